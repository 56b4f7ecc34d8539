#include "vynui/controls/VynUIGifDecoder.h"

#include "platform/gfx/BmpStream.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Threads.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WinUser.h"

#include <algorithm>
#include <cstring>

TVynUIGifDecoder::TVynUIGifDecoder(const TVynUIGif& Gif) {
    FOwnStrip = std::make_unique<TGifStrip>();
    FOwnStrip->Bitmap = Gif.GetStripBitmap(FOwnStrip->Mask);
    Strip = FOwnStrip.get();

    FNumFrames = Gif.ImageCount();
    FAnimated = FNumFrames > 1;
    FImageWidth = Gif.Width();
    FImageHeight = Gif.Height();
    const Integer Loops = Gif.LoopCount();
    FNumIterations = Loops < 0 ? 1 : Loops == 0 ? 0 : Loops + 1;
    FTransparent = Gif.Transparent();
    FTransparentColor = Gif.TransparentColor();

    Frames.reserve(size_t(FNumFrames));
    for (Integer i = 0; i < FNumFrames; ++i) {
        const TGifImageDescriptor& id = Gif.ImageDescriptor(i);
        const TGifGraphicControl* gc = id.GraphicControl();
        TgfFrame f;
        f.frLeft = id.idLeft;
        f.frTop = id.idTop;
        f.frWidth = id.idWidth;
        f.frHeight = id.idHeight;
        const Integer Delay = gc ? gc->gcDelay : 0;
        // Many files say 0 or 1 and mean "as fast as you like"; nobody can see 10 ms frames.
        f.frDelay = Delay == 0 ? 100 : std::max(30, 10 * Delay);
        f.frDisposalMethod = TDisposalType(gc ? gc->Disposal() : 0);
        FDuration += f.frDelay;
        Frames.push_back(f);
    }
    if (FAnimated) WasDisposal = dtToBackground;
}

TVynUIGifDecoder::~TVynUIGifDecoder() = default;

std::unique_ptr<TVynUIGifDecoder> TVynUIGifDecoder::CreateFromStream(TStream& Stream) noexcept {
    try {
        TVynUIGif Gif;
        Gif.LoadFromStream(Stream);
        return std::make_unique<TVynUIGifDecoder>(Gif);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TVynUIGifDecoder> TVynUIGifDecoder::CreateFromFile(const String& FileName) noexcept {
    try {
        TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
        return CreateFromStream(Stream);
    } catch (...) {
        return nullptr;
    }
}

std::unique_ptr<TVynUIGifDecoder> TVynUIGifDecoder::CreateCopy(const TVynUIGifDecoder& Item) {
    std::unique_ptr<TVynUIGifDecoder> d(new TVynUIGifDecoder());
    d->Strip = Item.Strip;
    d->Frames = Item.Frames;
    for (TgfFrame& f : d->Frames)
        f.IsCopy = true;
    d->FAnimated = Item.FAnimated;
    d->FImageWidth = Item.FImageWidth;
    d->FImageHeight = Item.FImageHeight;
    d->FDuration = Item.FDuration;
    d->FNumFrames = Item.FNumFrames;
    d->FNumIterations = Item.FNumIterations;
    d->FTransparent = Item.FTransparent;
    d->FTransparentColor = Item.FTransparentColor;
    d->WasDisposal = Item.FAnimated ? dtToBackground : dtUndefined;
    d->FIsCopy = true;
    return d;
}

TBitmap* TVynUIGifDecoder::FirstCell(std::unique_ptr<TBitmap>& Cache, const TBitmap* Source) {
    if (!Cache && Source) {
        const Integer w = std::min(FImageWidth, Source->Width());
        const Integer h = Source->Height();
        auto b = std::make_unique<TBitmap>(w, h, Source->PixelFormat());
        if (Source->PixelFormat() == pf1bit) {
            for (Integer y = 0; y < h; ++y)
                for (Integer x = 0; x < w; ++x)
                    b->SetIndex(x, y, Source->Index(x, y));
        } else {
            const size_t RowBytes = size_t(w) * (Source->PixelFormat() == pf32bit ? 4 : 3);
            for (Integer y = 0; y < h; ++y)
                std::memcpy(b->ScanLine(y), Source->ScanLine(y), RowBytes);
        }
        Cache = std::move(b);
    }
    return Cache.get();
}

TBitmap* TVynUIGifDecoder::Bitmap() {
    return FirstCell(FBitmap, Strip ? Strip->Bitmap.get() : nullptr);
}

TBitmap* TVynUIGifDecoder::MaskedBitmap() {
    return FirstCell(FMaskedBitmap, Strip ? Strip->Bitmap.get() : nullptr);
}

TBitmap* TVynUIGifDecoder::Mask() {
    if (!FTransparent || !Strip) return nullptr;
    return FirstCell(FMask, Strip->Mask.get());
}

void TVynUIGifDecoder::SetAnimate(bool Value) {
    if (Value == FAnimate) return;
    FAnimate = Value;
    if (FAnimate && FNumFrames > 1) {
        CurrentInterval = Frames[size_t(FCurrentFrame - 1)].frDelay;
        LastTime = GetTickCount();
    }
}

void TVynUIGifDecoder::SetCurrentFrame(Integer AFrame) {
    if (FNumFrames == 0) return;
    WasDisposal = Frames[size_t(FCurrentFrame - 1)].frDisposalMethod;
    if (AFrame > FNumFrames)
        FCurrentFrame = 1;
    else if (AFrame <= 0)
        FCurrentFrame = FNumFrames;
    else
        FCurrentFrame = AFrame;
    if (FAnimated) WasDisposal = dtToBackground;
}

Integer TVynUIGifDecoder::GetDelay(Integer Index) const {
    if (FNumFrames < 2) return 100;
    if (Index < 1 || Index > FNumFrames) throw EListError("Frame index out of range");
    return std::max(Frames[size_t(Index - 1)].frDelay, 1);
}

void TVynUIGifDecoder::Draw(TCanvas& Canvas, Integer X, Integer Y, Integer Wid, Integer Ht) {
    FStretchedRect = Rect(X, Y, X + Wid, Y + Ht);
    if (!FVisible || FNumFrames == 0 || !Strip || !Strip->Bitmap) return;
    const TRect Cell(FImageWidth * (FCurrentFrame - 1), 0, FImageWidth * FCurrentFrame, FImageHeight);
    Canvas.StretchDrawMasked(FStretchedRect, *Strip->Bitmap, Cell,
                             FTransparent ? Strip->Mask.get() : nullptr);
}

void TVynUIGifDecoder::CheckTime(TWinControl* WinControl) {
    CheckTime(WinControl, GetTickCount());
}

void TVynUIGifDecoder::CheckTime(TWinControl* WinControl, DWORD Now) {
    if (!FAnimate || FNumFrames < 2) return;
    if (Int64(DWORD(Now - LastTime)) < CurrentInterval) return;
    LastTime = Now;
    if (FCurrentFrame == FNumFrames) {
        ++CurrentIteration;
        if (FNumIterations > 0 && CurrentIteration >= FNumIterations) {
            // The last frame stays on screen once the loops are done.
            SetAnimate(false);
            return;
        }
    }
    SetCurrentFrame(FCurrentFrame + 1);
    if (WinControl) InvalidateRect(WinControl->Handle(), &FStretchedRect, true);
    CurrentInterval = Frames[size_t(FCurrentFrame - 1)].frDelay;
}
