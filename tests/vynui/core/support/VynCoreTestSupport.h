#pragma once
// A form component that answers plainly, a control that fills its content and notes what it was
// asked to do, and a headless pump.

#include "platform/ui/Application.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUICore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class TTestFormComponent : public TVynFormComponent {
public:
    explicit TTestFormComponent(TComponent* AOwner) : TVynFormComponent(AOwner) {}
    TBitmap32 Back;
    bool LockFlag = false;
    std::vector<TControl*> MouseDowns;
    std::vector<WPARAM> ShortCutKeys; // keys offered as shortcuts
    bool TakeShortCuts = false;

    std::vector<std::pair<TControl*, bool>> TopLayers;
    bool MenuOpen = false;
    std::vector<TControl*> FormSnapShots, CtrlSnapShots; // the printed controls, per hook

    void SetFactor(double Value) { FDFactor = Value; }
    void FormSnapShot(TControl* control, TBitmap32*) override { FormSnapShots.push_back(control); }
    void CtrlSnapShot(TControl* ACtrl, TBitmap32*) override { CtrlSnapShots.push_back(ACtrl); }

    TBitmap32* GetBuffer() override { return &Back; }
    bool GetIsLock() override { return LockFlag; }
    void CtrlMouseDown(TControl* Actrl) override { MouseDowns.push_back(Actrl); }
    bool DoWithShortCut(TMessage& msg) override {
        ShortCutKeys.push_back(msg.WParam);
        return TakeShortCuts;
    }
    // The rest answer plainly: no frame chrome, no scaling, nothing composed.
    void RePaintForm() override {}
    void SetGetControlBack() override {}
    TRect GetClientRect(TControl* ACtrl) override { return ACtrl ? ACtrl->ClientRect() : TRect{}; }
    TRect GetWorkRect() override { return Back.BoundsRect(); }
    TBitmap32* GetImgBack() override { return &Back; }
    void DoFramePaint(TVynUIBaseFrameControl*) override {}
    TPoint NormalizePoint(const TPoint& Pt) override { return Pt; }
    void BindControl(TControl*) override {}
    void UpdateCaptionBtnHint() override {}
    void UpdateTopLayer(TControl* ACtrl, bool IsTop) override { TopLayers.emplace_back(ACtrl, IsTop); }
    TCustomForm* GetParentForm() override { return dynamic_cast<TCustomForm*>(Owner()); }
    Integer GetValueByDPI(Integer Value) override { return Value; }
    Integer GetFontValueByDPI(Integer Value) override { return Value; }
    TRect GetRectByDPI(const TRect& R) override { return R; }
    void DoCaptionChange() override {}
    void InitFrame(TVynUIBaseFrameControl*) override {}
    void ActiveCaptionHint(const TPoint&, const String&) override {}
    void HideCaptionHint() override {}
    void UpdateFormCaption() override {}
    void Lock() override { LockFlag = true; }
    void UnLock() override { LockFlag = false; }
    void SetFrameControlDpi(TVynUIBaseFrameControl*) override {}
    bool IsMenuShow() override { return MenuOpen; }
    void MenuShow(HWND) override { MenuOpen = true; }
    void MenuClose(HWND) override { MenuOpen = false; }
    void AskFormUpdateRect(const TRect&) override {}
};

class TTestParentControl : public TVynUIParentControl {
public:
    explicit TTestParentControl(TComponent* AOwner) : TVynUIParentControl(AOwner) {}
    TColor32 Content = 0; // 0: draw no content
    TColor Border = clNone;
    int CopyParentCalls = 0;
    int Updates = 0;
    int ContentDraws = 0;
    std::vector<std::string> Log;

    void CopyParentBack() override {
        ++CopyParentCalls;
        Log.push_back("parent");
        TVynUIParentControl::CopyParentBack();
    }
    void UpdateControlCanvas() override {
        ++Updates;
        TVynUIParentControl::UpdateControlCanvas();
    }
    TColor GetBorderColor() override { return Border; }
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override {
        ++ContentDraws;
        Log.push_back("content");
        if (Content)
            DstBmp->FillRectS(Arect.Left + 2, Arect.Top + 2, Arect.Right - 2, Arect.Bottom - 2, Content);
    }
    void SetUpdateRect(const TRect& R) { FUpdateRect = R; }
    void PaintNow() { Paint(); }
};

// The windowless counterpart: fills its content inset by 2 and counts the draws.
class TTestGraphicControl : public TVynUIGraphicControl {
public:
    explicit TTestGraphicControl(TComponent* AOwner) : TVynUIGraphicControl(AOwner) {}
    TColor32 Content = 0; // 0: draw no content
    int ContentDraws = 0;

    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte) override {
        ++ContentDraws;
        if (Content)
            DstBmp->FillRectS(Arect.Left + 2, Arect.Top + 2, Arect.Right - 2, Arect.Bottom - 2, Content);
    }
};

// Windowless and windowed controls the system draws, each in one colour.
class TFlatGraphic : public TGraphicControl {
public:
    TFlatGraphic(TComponent* AOwner, TColor C) : TGraphicControl(AOwner), Fill(C) {}
    TColor Fill;

protected:
    void Paint() override { FillDCRect(Canvas(), ClientRect(), Fill); }
};

class TFlatControl : public TCustomControl {
public:
    TFlatControl(TComponent* AOwner, TColor C) : TCustomControl(AOwner), Fill(C) {}
    TColor Fill;

protected:
    void Paint() override { FillDCRect(Canvas(), ClientRect(), Fill); }
};

inline void PumpUi() {
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        if (!HasPendingPaint()) break;
    }
    PaintPendingWindows();
}
