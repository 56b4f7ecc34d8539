#pragma once
// The picture control: one skin item, or a picture of its own from a PNG, GIF or SVG file, a
// stream or an assignment, drawn at its natural size (cut to the control), centred or stretched.
// A stretched SVG picture is drawn again from its source at the new size. An animated GIF becomes
// a strip of cells, one per frame, that a timer steps through with the file's delays.

#include "vynui/core/VynUICore.h"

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
    TBitmap32* Picture() const { return FPicture.get(); }
    // Copies Value: a strip of AFrameCount cells side by side, rendered from ASvgSource when that is
    // not empty (a stretched picture is then drawn again from it).
    void SetPicture(const TBitmap32& Value, Integer AFrameCount = 1, const String& ASvgSource = String());
    // The SVG text the picture was rendered from; empty for other pictures.
    const String& PictureSvg() const { return FPictureSvg; }
    // ".png", ".gif" or ".svg"; a missing, unknown or unreadable file leaves the picture as it was.
    const String& GraphicFile() const { return FGrapicFile; }
    void SetGraphicFile(const String& Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool GifAnimated() const { return FGifAnimated; }
    void SetGifAnimated(bool Value);
    Integer FrameCount() const { return FFrameCount; }
    void SetFrameCount(Integer Value) { FFrameCount = Value; }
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

private:
    friend class TVynImageSkinSet;
    // Fill writes the new picture; the change handler hears of it once.
    void ReplacePicture(const std::function<void(TBitmap32&)>& Fill);
    void LoadGraphicFile();
    bool LoadGifFile(const String& FileName);
    // The new picture is in place: cells, delays and SVG text as given, the control fitted.
    void PictureLoaded(Integer AFrameCount, std::vector<Integer> Delays, const String& Svg);
    void FitToPicture();
    void UpdateAnimation();
    void AniTimerTick(TObject* Sender);
    void PictureChanged(TObject* Sender);
    void DrawSkinItem(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue);
    void DrawPicture(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue);

    std::unique_ptr<TBitmap32> FPicture;
    bool FCenter = false;
    String FGrapicFile;
    std::unique_ptr<TVynImageSkinSet> FSkinSet;
    bool FStretch = false;
    Integer FCurFrameIndex = 0;
    std::unique_ptr<TVynTimer> FAniTimer;
    Integer FFrameCount = 1;
    Integer FAniDelay = 300;
    std::vector<Integer> FArrInt;
    bool FGifAnimated = false;
    String FPictureSvg;
};
