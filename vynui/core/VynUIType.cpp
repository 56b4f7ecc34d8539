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

// ---- TVynNoActiveForm ---------------------------------------------------------------------------

TVynNoActiveForm::TVynNoActiveForm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    // Its owner places and sizes it in device pixels; scaling it to the screen's density when it
    // first shows would make it larger than the picture it carries.
    SetScaled(false);
}

void TVynNoActiveForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    FParentHanle = nullptr;
    if (auto* form = dynamic_cast<TCustomForm*>(Owner()); form && form != this) {
        FParentHanle = form->Handle();
    } else if (auto* ctl = dynamic_cast<TWinControl*>(Owner())) {
        TWinControl* top = ctl;
        while (top->Parent())
            top = top->Parent();
        FParentHanle = top->Handle();
    }
    Params.WndParent = FParentHanle;
}

void TVynNoActiveForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
        Message.Result = MA_NOACTIVATE;
        return;
    case WM_ACTIVATE:
        // Keep the owner's caption looking active while the drop-down has the activation.
        if (FParentHanle)
            SendMessage(FParentHanle, WM_NCACTIVATE, (Message.WParam & 0xFFFF) != WA_INACTIVE, 0);
        break;
    case WM_ACTIVATEAPP:
        if (Message.WParam == 0) Close();
        break;
    case VYN_CLOSEPOPUP1:
    case VYN_CLOSEPOPUP2:
    case VYN_CLOSEPOPUP4:
        Close();
        return;
    case VYN_CLOSEPOPUPMOUSE:
        if (FAcceptMouseDown)
            Close();
        else
            FAcceptMouseDown = true;
        return;
    default:
        break;
    }
    TForm::WndProc(Message);
}

void TVynNoActiveForm::CMShowingChanged(TMessage& Message) {
    FFormShowing = !FFormShowing;
    TForm::CMShowingChanged(Message);
}
