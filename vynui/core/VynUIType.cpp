#include "vynui/core/VynUIType.h"

TVynUIImgList::TVynUIImgList(TComponent* AOwner) : TComponent(AOwner) {}

void TVynUIImgList::SetImgWidth(Integer v) {
    if (v != FImgWidth) FImgWidth = v;
}

void TVynUIImgList::SetImgHeight(Integer v) {
    if (v != FImgHeight) FImgHeight = v;
}

Integer TVynUIImgList::Width() const {
    return DPIScale(FImgWidth, FDfactor);
}

Integer TVynUIImgList::Height() const {
    return DPIScale(FImgHeight, FDfactor);
}

Integer TVynUIImgList::GetCount() {
    return 0;
}

void TVynUIImgList::SetDfactor(double Value) {
    if (Value != FDfactor) FDfactor = Value;
}

void TVynUIImgList::SetAlpha(Byte Value) {
    if (Value != FAlpha) FAlpha = Value;
}

TBitmap32* TVynUIImgList::GetWorkBmp() {
    return nullptr;
}

void TVynUIImgList::Draw(TCanvas* ACanvas, Integer Left, Integer Top, Integer index, bool IsEnabled) {}
void TVynUIImgList::DrawTo(TBitmap32* DstBmp, Integer Left, Integer Top, Integer index, bool IsEnabled) {}
void TVynUIImgList::DrawStateTo(TBitmap32* DstBmp, Integer State, Integer Left, Integer Top, Integer index,
                                bool IsEnabled) {}
void TVynUIImgList::DrawRect(TBitmap32* DstBmp, const TRect& dstRect, Integer index, bool Resize) {}
void TVynUIImgList::DrawRect2(TBitmap32* DstBmp, const TRect& dstRect, Integer sw, Integer sh,
                              Integer index) {}
void TVynUIImgList::DrawRect3(TBitmap32* DstBmp, const TRect& dstRect, Integer sw, Integer sh,
                              Integer index) {}
