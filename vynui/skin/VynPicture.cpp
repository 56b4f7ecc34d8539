#include "vynui/skin/VynPicture.h"

TVynPicture::TVynPicture() {
    FBitmap.SetDrawMode(dmBlend);
    FBitmap.SetCombineMode(cmMerge);
}

void TVynPicture::Assign(const TVynPicture& Source) {
    if (&Source == this) return;
    FBitmap.Assign(Source.FBitmap);
    FFrameCount = Source.FFrameCount;
    FSvgSource = Source.FSvgSource;
}

void TVynPicture::Assign(const TBitmap32& Source) {
    FBitmap.Assign(Source);
    FFrameCount = 1;
    FSvgSource.clear();
}
