#include "vynui/controls/VynImage.h"

#include "platform/gfx/GR32Resamplers.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/ControlAccessible.h"
#include "vynui/controls/VynBitmapScopes.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/controls/VynUIGifDecoder.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"

#include <algorithm>

namespace {

// The first frame of a GIF: its colours, and transparent where its mask is white.
void FirstGifFrame(TVynUIGifDecoder& Gif, TBitmap32& Dst) {
    TBitmap* cell = Gif.Bitmap();
    if (!cell || cell->Empty()) throw EInvalidGraphic("The GIF picture has no frame");
    cell->AssignTo(Dst);
    if (TBitmap* mask = Gif.Mask())
        for (Integer y = 0; y < Dst.Height() && y < mask->Height(); ++y)
            for (Integer x = 0; x < Dst.Width() && x < mask->Width(); ++x)
                if (mask->Index(x, y) != 0) Dst.SetPixel(x, y, 0);
}

// What the SVG control rendered, into a picture that can be drawn again from its text.
void TakeSvg(TVynPicture& P, const TVynSVG& Svg) {
    P.Assign(*Svg.SvgBmp());
    P.SetSvgSource(Svg.SourceXml());
}

class TVynImageAccessible : public TControlAccessible {
public:
    using TControlAccessible::TControlAccessible;
    TAccRole Role() const override { return arImage; }
    String Name() const override { return FControl->Hint().empty() ? FControl->Caption() : FControl->Hint(); }
    // The hint, where there is one, is the name already.
    String Description() const override { return String(); }
};

} // namespace

// ---- TVynImageSkinSet ---------------------------------------------------------------------------

TVynImageSkinSet::TVynImageSkinSet(TVynImage* AOwner) : TVynBaseSkinSet(AOwner), FImage(AOwner) {}

void TVynImageSkinSet::SetGraph(TVynSkinOrder Value) {
    if (Value == FGraph) return;
    FGraph = Value;
    if (FImage) FImage->UpdateControlCanvas();
}

void TVynImageSkinSet::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TVynImageSkinSet*>(Source)) {
        SetGraph(s->FGraph);
        return;
    }
    TVynBaseSkinSet::Assign(Source);
}

// ---- TVynImage ----------------------------------------------------------------------------------

TVynImage::TVynImage(TComponent* AOwner)
    : TVynUIGraphicControl(AOwner), FPicture(std::make_unique<TVynPicture>()),
      FSkinSet(std::make_unique<TVynImageSkinSet>(this)) {
    FPicture->Bitmap()->OnChange = [this](TObject* Sender) { PictureChanged(Sender); };
    SetBounds(Left(), Top(), 100, 100);
    // A picture does not change under the mouse.
    SetMouseMoveChange(false);
}

std::unique_ptr<TAccessible> TVynImage::CreateAccessible() {
    return std::make_unique<TVynImageAccessible>(this);
}

TVynImage::~TVynImage() {
    FPicture->Bitmap()->OnChange = nullptr;
    // The timer's ticks reach into us: it goes first.
    FAniTimer.reset();
}

void TVynImage::PictureChanged(TObject*) {
    if (OnChange) OnChange(this);
    Perform(CM_CHANGED, 0, LPARAM(this));
}

void TVynImage::ReplacePicture(const std::function<void(TVynPicture&)>& Fill) {
    TBitmap32& bmp = *FPicture->Bitmap();
    {
        TBitmapUpdateScope update(bmp);
        Fill(*FPicture);
        FPicture->SetFrameCount(std::max(FPicture->FrameCount(), 1));
        bmp.SetCombineMode(cmMerge);
        bmp.SetDrawMode(dmBlend);
        bmp.SetMasterAlpha(255);
    }
    // One new picture is one change, however many steps made it.
    bmp.Changed();
}

void TVynImage::SetPicture(const TVynPicture& Value) {
    if (&Value == FPicture.get()) return;
    ReplacePicture([&](TVynPicture& P) { P.Assign(Value); });
    PictureLoaded({});
    UpdateControlCanvas();
}

void TVynImage::SetPicture(const TBitmap32& Value) {
    if (&Value == FPicture->Bitmap()) return;
    ReplacePicture([&](TVynPicture& P) { P.Assign(Value); });
    PictureLoaded({});
    UpdateControlCanvas();
}

void TVynImage::SetGraphicFile(const String& Value) {
    if (Value == FGrapicFile) return;
    FGrapicFile = Value;
    if (HaveLoaded()) LoadGraphicFile();
    UpdateControlCanvas();
}

void TVynImage::SetStretch(bool Value) {
    if (Value == FStretch) return;
    FStretch = Value;
    UpdateControlCanvas();
}

void TVynImage::SetCenter(bool Value) {
    if (Value == FCenter) return;
    FCenter = Value;
    UpdateControlCanvas();
}

void TVynImage::SetGifAnimated(bool Value) {
    if (Value == FGifAnimated) return;
    FGifAnimated = Value;
    UpdateAnimation();
}

void TVynImage::SetAutoFit(bool Value) {
    TVynUIGraphicControl::SetAutoFit(Value);
    const TBitmap32& bmp = *FPicture->Bitmap();
    if (IsDesigning() && !bmp.Empty()) SetBounds(Left(), Top(), bmp.Width(), bmp.Height());
}

void TVynImage::Loaded() {
    TVynUIGraphicControl::Loaded();
    if (!HaveLoaded()) return;
    LoadGraphicFile();
    UpdateAnimation();
}

void TVynImage::PictureLoaded(std::vector<Integer> Delays) {
    FArrInt = std::move(Delays);
    FCurFrameIndex = 0;
    FitToPicture();
    UpdateAnimation();
}

void TVynImage::FitToPicture() {
    const TBitmap32& bmp = *FPicture->Bitmap();
    if (!AutoFit() || bmp.Empty()) return;
    const Integer cells = FrameCount() >= 2 ? FrameCount() : 1;
    SetBounds(Left(), Top(), bmp.Width() / cells, bmp.Height());
}

void TVynImage::LoadGraphicFile() {
    if (FGrapicFile.empty() || !FileExists(FGrapicFile)) return;
    const String ext = LowerCase(ExtractFileExt(FGrapicFile));
    try {
        if (ext == ".png") {
            TPortableNetworkGraphic32 png;
            png.LoadFromFile(FGrapicFile);
            // A new picture: one cell, no SVG text.
            ReplacePicture([&](TVynPicture& P) {
                png.DrawToBitmap32(*P.Bitmap());
                P.SetFrameCount(1);
                P.SetSvgSource(String());
            });
            PictureLoaded({});
        } else if (ext == ".gif") {
            LoadGifFile(FGrapicFile);
        } else if (ext == ".svg") {
            TVynSVG svg(nullptr);
            svg.LoadFromFile(FGrapicFile);
            if (!svg.IsValid()) return;
            TVynPicture pic;
            TakeSvg(pic, svg);
            SetPicture(pic);
        }
    } catch (const std::exception&) {
        // An unreadable file (or one too large to hold) leaves the picture as it was.
    }
}

bool TVynImage::LoadGifFile(const String& FileName) {
    std::unique_ptr<TVynUIGifDecoder> gif = TVynUIGifDecoder::CreateFromFile(FileName);
    if (!gif) return false;
    const Integer n = gif->NumFrames(), w = gif->Width(), h = gif->Height();
    if (n < 1 || w <= 0 || h <= 0) return false;
    // Built aside, so a failure half-way leaves the picture as it was.
    TBitmap32 strip;
    strip.SetSize(w * n, h);
    strip.Clear(0);
    std::vector<Integer> delays(static_cast<size_t>(n));
    // The decoder counts frames from 1 and takes 0 for its last one: cell 0 shows the last frame,
    // cell i frame i. Playing starts on cell 0, so the frames come in their file order.
    for (Integer i = 0; i < n; ++i) {
        gif->SetCurrentFrame(i);
        delays[size_t(i)] = gif->GetDelay(i + 1);
        gif->Draw(strip.Canvas(), i * w, 0, w, h);
    }
    // Pure black is the see-through colour of these pictures.
    SetRectAlpha(&strip, strip.BoundsRect(), 255);
    BlackToTransparent(&strip);
    ReplacePicture([&](TVynPicture& P) {
        P.Assign(strip);
        P.SetFrameCount(n);
    });
    PictureLoaded(std::move(delays));
    return true;
}

void TVynImage::LoadFromStream(TStream& Stream, TVynUIImageType ImgFormat) {
    TVynPicture pic;
    switch (ImgFormat) {
    case VynItUnknown:
        return;
    case VynItICON:
        throw EInvalidGraphic("Icon pictures cannot be read here");
    case VynItJPG:
        throw EInvalidGraphic("JPEG pictures cannot be read here");
    case VynItBMP:
        pic.Bitmap()->LoadFromStream(Stream);
        break;
    case VynItGIF: {
        std::unique_ptr<TVynUIGifDecoder> gif = TVynUIGifDecoder::CreateFromStream(Stream);
        if (!gif) throw EInvalidGraphic("The stream holds no readable GIF picture");
        FirstGifFrame(*gif, *pic.Bitmap());
        break;
    }
    case VynItPNG: {
        TPortableNetworkGraphic32 png;
        png.LoadFromStream(Stream);
        png.DrawToBitmap32(*pic.Bitmap());
        break;
    }
    case VynItSVG: {
        TVynSVG svg(nullptr);
        svg.LoadFromStream(&Stream);
        if (!svg.IsValid()) throw EInvalidGraphic("The stream holds no readable SVG picture");
        TakeSvg(pic, svg);
        break;
    }
    }
    SetPicture(pic);
}

void TVynImage::UpdateAnimation() {
    if (!HaveLoaded()) return;
    if (!FGifAnimated || FrameCount() <= 1) {
        if (FAniTimer) FAniTimer->SetEnabled(false);
    } else {
        if (!FAniTimer) {
            FAniTimer = std::make_unique<TVynTimer>(nullptr);
            FAniTimer->SetInterval(100);
            FAniTimer->OnTimer = [this](TObject* Sender) { AniTimerTick(Sender); };
        }
        FCurFrameIndex = 0;
        FAniTimer->SetEnabled(true);
    }
    UpdateControlCanvas();
}

void TVynImage::AniTimerTick(TObject*) {
    // Each cell stays for its own delay; pictures without delays use AniDelay for all.
    const bool own = FCurFrameIndex >= 0 && size_t(FCurFrameIndex) < FArrInt.size();
    FAniTimer->SetInterval(Cardinal(std::max(own ? FArrInt[size_t(FCurFrameIndex)] : FAniDelay, 0)));
    FCurFrameIndex = FCurFrameIndex + 1 >= FrameCount() ? 0 : FCurFrameIndex + 1;
    UpdateControlCanvas();
}

bool TVynImage::DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) {
    // Composed by the frame: a picture that fills the control needs no background under it.
    if (!IsDirectDraw()) return false;
    if (!FStretch && !AutoFit() && !Transparent() && Color() != clNone)
        DrawRectangle(DstBmp, Rect, Color(), 1, Alpha, true);
    return true;
}

void TVynImage::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) {
    if (!DstBmp || DstBmp->Empty()) return;
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Graph()))
        DrawSkinItem(DstBmp, Arect, AlphaValue);
    else
        DrawPicture(DstBmp, Arect, AlphaValue);
}

void TVynImage::DrawSkinItem(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) {
    TVynSkinItem* it = SkinManager()->Skins()->Items(FSkinSet->Graph());
    TBitmap32* bmp = it->GetBmp();
    if (!bmp || bmp->Empty()) return;
    const TRect src = it->GetDPIRect();
    TRect dst = Arect;
    if (!FStretch && !AutoFit()) {
        const Integer w = DPIScaleSetting(Integer(it->DefWidth()), Dfactor());
        const Integer h = DPIScaleSetting(Integer(it->DefHeight()), Dfactor());
        if (FCenter)
            dst = Bounds(Arect.Left + (Width() - w) / 2, Arect.Top + (Height() - h) / 2, w, h);
        else
            dst = Bounds(Arect.Left, Arect.Top, std::min(w, Arect.Width()), std::min(h, Arect.Height()));
    }
    TMasterAlphaScope alpha(*bmp, AlphaValue);
    bmp->DrawTo(*DstBmp, dst, src);
}

void TVynImage::DrawPicture(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) {
    TBitmap32& pic = *FPicture->Bitmap();
    if (pic.Empty()) return;
    const Integer frames = FrameCount();
    const Integer cells = frames > 1 ? frames : 1;
    const Integer cw = pic.Width() / cells, ch = pic.Height();
    TRect src(0, 0, cw, ch);
    if (frames > 1 && FAniTimer && FAniTimer->Enabled())
        src = TRect(FCurFrameIndex * cw, 0, (FCurFrameIndex + 1) * cw, ch);
    const Integer sw = DPIScaleSetting(cw, Dfactor()), sh = DPIScaleSetting(ch, Dfactor());
    TRect dst = Arect;
    if (FStretch || AutoFit()) {
        if (!FPicture->SvgSource().empty()) {
            // Drawn again from the source: sharp at any size, as a resampled bitmap is not.
            TVynSVG svg(nullptr);
            svg.LoadFromXml(FPicture->SvgSource());
            svg.SvgBmp()->SetMasterAlpha(AlphaValue);
            svg.DrawTo(DstBmp, Arect);
            return;
        }
        if (pic.ResamplerClassName() != ResamplerList()[1]) {
            TBitmapUpdateScope quiet(pic);
            pic.SetResamplerClassName(ResamplerList()[1]);
        }
    } else if (FCenter) {
        dst = Bounds(Arect.Left + (Width() - sw) / 2, Arect.Top + (Height() - sh) / 2, sw, sh);
    } else {
        dst = Bounds(Arect.Left, Arect.Top, sw, sh);
        if (Arect.Width() < sw) {
            src.Right = src.Left + Arect.Width();
            dst.Right = Arect.Right;
        }
        if (Arect.Height() < sh) {
            src.Bottom = src.Top + Arect.Height();
            dst.Bottom = Arect.Bottom;
        }
    }
    TMasterAlphaScope alpha(pic, AlphaValue);
    pic.DrawTo(*DstBmp, dst, src);
}
