#pragma once
// A decoded GIF ready to play: the composed strip (one cell per frame) with its mask, the frames'
// positions, delays and disposals, frame selection and drawing of the current cell.

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Types.h"
#include "vynui/controls/VynUIGifDecodeBase.h"

#include <memory>
#include <vector>

class TStream;
class TWinControl;

enum TDisposalType { dtUndefined, dtDoNothing, dtToBackground, dtToPrevious };

struct TgfFrame {
    Integer frLeft = 0;
    Integer frTop = 0;
    Integer frWidth = 0;
    Integer frHeight = 0;
    Integer frDelay = 0; // milliseconds
    TDisposalType frDisposalMethod = dtUndefined;
    bool IsCopy = false;
};
using TgfFrameList = std::vector<TgfFrame>;

// The strip bitmap and, for a transparent GIF, its monochrome mask (white = transparent).
struct TGifStrip {
    std::unique_ptr<TBitmap> Bitmap;
    std::unique_ptr<TBitmap> Mask;
};

class TVynUIGifDecoder : public TObject {
public:
    // Builds the strip and the frame list of a parsed GIF; raises what the strip building raises.
    explicit TVynUIGifDecoder(const TVynUIGif& Gif);
    ~TVynUIGifDecoder() override;

    // A decoder for a GIF file or stream, or null when it cannot be read or decoded; never raises.
    static std::unique_ptr<TVynUIGifDecoder> CreateFromFile(const String& FileName) noexcept;
    static std::unique_ptr<TVynUIGifDecoder> CreateFromStream(TStream& Stream) noexcept;
    // A decoder sharing Item's strip. Item must outlive the copy.
    static std::unique_ptr<TVynUIGifDecoder> CreateCopy(const TVynUIGifDecoder& Item);

    // The first cell alone, as a plain bitmap; the mask of that cell (null unless transparent).
    TBitmap* Bitmap();
    TBitmap* MaskedBitmap();
    TBitmap* Mask();

    bool IsAnimated() const { return FAnimated; }
    bool IsTransparent() const { return FTransparent; }
    TColor TransparentColor() const { return FTransparentColor; }
    Integer NumFrames() const { return FNumFrames; }
    Integer NumIterations() const { return FNumIterations; } // 0 = for ever
    Integer Width() const { return FImageWidth; }
    Integer Height() const { return FImageHeight; }
    Integer Duration() const { return FDuration; }
    bool Animate() const { return FAnimate; }
    void SetAnimate(bool Value);
    Integer CurrentFrame() const { return FCurrentFrame; }
    void SetCurrentFrame(Integer AFrame);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool IsCopy() const { return FIsCopy; }
    const TRect& StretchedRect() const { return FStretchedRect; }

    // Delay of frame Index (1-based) in milliseconds.
    Integer GetDelay(Integer Index) const;
    // Draws the current frame's cell stretched into (X, Y, X + Wid, Y + Ht).
    void Draw(TCanvas& Canvas, Integer X, Integer Y, Integer Wid, Integer Ht);
    // Self-timed playback: moves on a frame once its delay has passed and repaints the stretched
    // rectangle of WinControl (may be null). The second form takes the millisecond clock's reading.
    void CheckTime(TWinControl* WinControl);
    void CheckTime(TWinControl* WinControl, DWORD Now);

    TGifStrip* Strip = nullptr; // own or, in a copy, the original's
    TgfFrameList Frames;
    TDisposalType WasDisposal = dtUndefined;

private:
    TVynUIGifDecoder() = default;
    TBitmap* FirstCell(std::unique_ptr<TBitmap>& Cache, const TBitmap* Source);

    std::unique_ptr<TGifStrip> FOwnStrip;
    bool FAnimated = false;
    Integer FCurrentFrame = 1;
    Integer FImageWidth = 0;
    Integer FImageHeight = 0;
    Integer FDuration = 0;
    Integer FNumFrames = 0;
    Integer FNumIterations = 1;
    bool FTransparent = false;
    TColor FTransparentColor = clNone;
    bool FVisible = true;
    std::unique_ptr<TBitmap> FBitmap;
    std::unique_ptr<TBitmap> FMaskedBitmap;
    std::unique_ptr<TBitmap> FMask;
    bool FAnimate = false;
    TRect FStretchedRect;
    Integer CurrentIteration = 0;
    DWORD LastTime = 0;
    Integer CurrentInterval = 0;
    bool FIsCopy = false;
};
