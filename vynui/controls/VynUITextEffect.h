#pragma once
// The parameters of an outlined, filled and shadowed caption image, as a component a label refers
// to; the image itself is composed by the toolkit's text-effect drawing over the mask font.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "vynui/core/VynUIUtils.h"

#include <memory>

class TVynUITextEffect : public TComponent {
public:
    explicit TVynUITextEffect(TComponent* AOwner);
    ~TVynUITextEffect() override;

    // The effect image of Str in Afont (whose colour is the fill colour); null for an empty text or
    // no font.
    std::unique_ptr<TBitmap32> GetEffectBmp(const TFont* Afont, const String& Str) const;
    // Draws that image onto Dstbmp with its top-left at Dstrect's; nothing for an empty text, no
    // font, an empty rectangle or an empty bitmap.
    void DoDrawEffect(TBitmap32* Dstbmp, const TRect& Dstrect, const TFont* Afont, const String& Str) const;

    // Stored for the designer; the image is not turned.
    TVynUIAngle Angle() const { return FAngle; }
    void SetAngle(TVynUIAngle Value);
    TVynUITextQuality TextQuality() const { return FTextQuality; }
    void SetTextQuality(TVynUITextQuality Value) { Store(FTextQuality, Value); }
    TVynUIBlurStrength BlurStrength() const { return FBlurStrength; }
    void SetBlurStrength(TVynUIBlurStrength Value);
    // clNone: no shadow.
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value) { Store(FShadowColor, Value); }
    // The outline; clNone: none.
    TColor Pathcolor() const { return FPathcolor; }
    void SetPathcolor(TColor Value) { Store(FPathcolor, Value); }
    // Pen width on the supersampled surface.
    Integer PathWidth() const { return FPathWidth; }
    void SetPathWidth(Integer Value) { Store(FPathWidth, Value); }
    TVynUIBackMode BackMode() const { return FBackMode; }
    void SetBackMode(TVynUIBackMode Value) { Store(FBackMode, Value); }
    TVynUIGradualStyle GradualStyle() const { return FGradualStyle; }
    void SetGradualStyle(TVynUIGradualStyle Value) { Store(FGradualStyle, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { Store(FStartColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { Store(FEndColor, Value); }
    TVynUITextureMode TextureMode() const { return FTextureMode; }
    void SetTextureMode(TVynUITextureMode Value) { Store(FTextureMode, Value); }
    const TVynGraphic* Texture() const { return FTexture.get(); }
    // Copies the picture.
    void SetTexture(const TVynGraphic& Value);

    // Fired by every setter whose value changed.
    TNotifyEvent OnEffectChange;

private:
    template <class V> void Store(V& Field, V Value) {
        if (Field == Value) return;
        Field = Value;
        Changed();
    }
    void Changed();
    TVynTextEffectParams Params(const TFont* Afont, const String& Str) const;

    TVynUIAngle FAngle = 0;
    TVynUITextQuality FTextQuality = aqNormal;
    TVynUIBlurStrength FBlurStrength = 50;
    TColor FShadowColor = clNone;
    TColor FPathcolor = clNone;
    Integer FPathWidth = 2;
    TVynUIBackMode FBackMode = BmNone;
    TVynUIGradualStyle FGradualStyle = gsTopToBottom;
    TColor FStartColor = TColor(0x0000FFFF);
    TColor FEndColor = TColor(0x000000FF);
    TVynUITextureMode FTextureMode = tmNormal;
    std::unique_ptr<TVynGraphic> FTexture;
};
