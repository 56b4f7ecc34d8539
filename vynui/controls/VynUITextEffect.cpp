#include "vynui/controls/VynUITextEffect.h"

#include <algorithm>

TVynUITextEffect::TVynUITextEffect(TComponent* AOwner)
    : TComponent(AOwner), FTexture(std::make_unique<TVynGraphic>()) {}

TVynUITextEffect::~TVynUITextEffect() = default;

void TVynUITextEffect::SetAngle(TVynUIAngle Value) {
    Store(FAngle, std::clamp<TVynUIAngle>(Value, -360, 360));
}

void TVynUITextEffect::SetBlurStrength(TVynUIBlurStrength Value) {
    Store(FBlurStrength, std::min<TVynUIBlurStrength>(Value, 100));
}

void TVynUITextEffect::SetTexture(const TVynGraphic& Value) {
    if (&Value == FTexture.get()) return;
    FTexture->Bitmap().Assign(Value.Bitmap());
    FTexture->SetIsIcon(Value.IsIcon());
    Changed();
}

void TVynUITextEffect::Changed() {
    if (OnEffectChange) OnEffectChange(this);
}

TVynTextEffectParams TVynUITextEffect::Params(const TFont* Afont, const String& Str) const {
    TVynTextEffectParams p;
    p.Text = Str;
    p.Font = Afont;
    p.Quality = FTextQuality;
    p.OutlineColor = FPathcolor;
    p.OutlineWidth = FPathWidth;
    p.ShadowColor = FShadowColor;
    p.BlurStrength = FBlurStrength;
    p.FillMode = FBackMode;
    p.GradualStyle = FGradualStyle;
    p.StartColor = FStartColor;
    p.EndColor = FEndColor;
    p.TextureMode = FTextureMode;
    p.Texture = FTexture.get();
    return p;
}

std::unique_ptr<TBitmap32> TVynUITextEffect::GetEffectBmp(const TFont* Afont, const String& Str) const {
    if (Str.empty() || !Afont) return nullptr;
    return std::unique_ptr<TBitmap32>(MakeTextEffectBitmap(Params(Afont, Str)));
}

void TVynUITextEffect::DoDrawEffect(TBitmap32* Dstbmp, const TRect& Dstrect, const TFont* Afont,
                                    const String& Str) const {
    if (Str.empty() || !Afont || Dstrect.IsEmpty() || !Dstbmp || Dstbmp->Empty()) return;
    DrawTextEffect(Dstrect, Dstbmp, Params(Afont, Str));
}
