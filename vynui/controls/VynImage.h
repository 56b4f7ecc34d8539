#pragma once
// The picture control: one skin item, or a picture of its own from a PNG, GIF or SVG file, a
// stream or an assignment, drawn at its natural size (cut to the control), centred or stretched.
// A stretched SVG picture is drawn again from its source at the new size. An animated GIF becomes
// a strip of cells, one per frame, that a timer steps through with the file's delays.

#include "vynui/core/VynUICore.h"
#include "vynui/skin/VynPicture.h"

#include <functional>
#include <memory>
#include <vector>

class TStream;
class TVynImage;
class TVynTimer;

class TVynImageSkinSet : public TVynBaseSkinSet {
public:
    explicit TVynImageSkinSet(TVynImage* AOwner);

    // The skin item to show; a valid one wins over the picture.
    TVynSkinOrder Graph() const { return FGraph; }
    void SetGraph(TVynSkinOrder Value);

    void Assign(TPersistent* Source) override;

private:
    TVynImage* FImage;
    TVynSkinOrder FGraph = VynNoSkin;
};

class TVynImage : public TVynUIGraphicControl {
public:
    explicit TVynImage(TComponent* AOwner);
    ~TVynImage() override;

    TVynImageSkinSet* SkinSet() const { return FSkinSet.get(); }
    // The own picture: its pixels, the cells of its strip and, for an SVG picture, the text it was
    // rendered from (a stretched SVG picture is drawn again from that text).
    TVynPicture* Picture() const { return FPicture.get(); }
    // Copies Value whole: pixels, cells and SVG text.
    void SetPicture(const TVynPicture& Value);
    // Plain pixels: one cell, no SVG text.
    void SetPicture(const TBitmap32& Value);
    // ".png", ".gif" or ".svg"; a missing, unknown or unreadable file leaves the picture as it was.
    const String& GraphicFile() const { return FGrapicFile; }
    void SetGraphicFile(const String& Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool GifAnimated() const { return FGifAnimated; }
    void SetGifAnimated(bool Value);
    // The cells of the picture's strip.
    Integer FrameCount() const { return FPicture->FrameCount(); }
    void SetFrameCount(Integer Value) { FPicture->SetFrameCount(Value); }
    // Milliseconds per cell when the picture brought no delays of its own.
    Integer AniDelay() const { return FAniDelay; }
    void SetAniDelay(Integer Value) { FAniDelay = Value; }
    Integer CurFrameIndex() const { return FCurFrameIndex; }
    // The per-cell delays a GIF brought, in milliseconds.
    const std::vector<Integer>& Delays() const { return FArrInt; }
    // The animation timer (null until the first animation).
    TVynTimer* AniTimer() const { return FAniTimer.get(); }

    // Reads a picture of the given kind; the readers' errors reach the caller and leave the
    // picture as it was. VynItUnknown does nothing.
    void LoadFromStream(TStream& Stream, TVynUIImageType ImgFormat);

    void SetAutoFit(bool Value) override;
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) override;

    TNotifyEvent OnChange;

protected:
    void Loaded() override;
    // An image, named by its hint, else by its caption (the picture itself says nothing).
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    friend class TVynImageSkinSet;
    // Fill writes the new picture (pixels, cells, SVG text); the change handler hears of it once.
    void ReplacePicture(const std::function<void(TVynPicture&)>& Fill);
    void LoadGraphicFile();
    bool LoadGifFile(const String& FileName);
    // The new picture is in place: its delays as given (a picture brings its own or none), the
    // animation back to the first cell, the control fitted.
    void PictureLoaded(std::vector<Integer> Delays);
    void FitToPicture();
    void UpdateAnimation();
    void AniTimerTick(TObject* Sender);
    void PictureChanged(TObject* Sender);
    void DrawSkinItem(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue);
    void DrawPicture(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue);

    std::unique_ptr<TVynPicture> FPicture;
    bool FCenter = false;
    String FGrapicFile;
    std::unique_ptr<TVynImageSkinSet> FSkinSet;
    bool FStretch = false;
    Integer FCurFrameIndex = 0;
    std::unique_ptr<TVynTimer> FAniTimer;
    Integer FAniDelay = 300;
    std::vector<Integer> FArrInt;
    bool FGifAnimated = false;
};
