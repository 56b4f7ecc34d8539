#pragma once
// Event signatures shared across the toolkit and the base of its image lists.

#include "platform/gfx/GR32.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Windows.h"
#include "vynui/core/VynBaseCom.h"

#include <functional>

class TControl;
class TWinControl;

using TVynVirtualHintEvent = std::function<void(TObject* Sender, const String& HintInfo, TPoint Pt)>;
using TVynVirtualTabEvent = std::function<void(TObject* Sender, HWND& Handle)>;
using TVynVirtualMouseHoverEvent = std::function<void(TObject* Sender, bool MouseHover)>;
using TVynDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, TRect Arect)>;
using TVynFontEvent = std::function<void(TObject* Sender, TFont* AFont)>;
using TVynColorEvent = std::function<void(TObject* Sender, TColor& AColor)>;
using TVynAlphaEvent = std::function<void(TObject* Sender, Byte& AAlpha)>;
using TVynIntEvent = std::function<void(TObject* Sender, Integer& iValue)>;
using TVynScrollEvent = std::function<void(TObject* Sender, Integer& ScrollPos)>;
using TVynAutoFitEvent = std::function<void(TObject* Sender, Integer& W, Integer& H)>;
using TVynFormBmpEvent = std::function<void(TObject* Sender, TBitmap32*& FormBmp)>;
using TVynUpdateRectEvent = std::function<void(TObject* Sender, TRect UpdateR)>;
using TVynCanFocusEvent = std::function<void(TObject* Sender, bool& CanFocus)>;
using TVynPopupEvent = std::function<void(TObject* Sender, HWND PopupHandle)>;
using TVynFormDockEvent = std::function<void(TObject* Sender, TWinControl* ACtrl, bool& DoDock)>;
using TVynStdCtrlSnapShotEvent = std::function<void(TObject* Sender, TControl* ACtrl, TBitmap32* Snapshot)>;
using TVynCBoxBtnMeasureEvent = std::function<void(TObject* Sender, Integer& BtnWidth, Integer& BtnHeight)>;
using TVynDrawModeEvent = std::function<void(TObject* Sender, bool& DirectDraw)>;
using TVynDropFormColorEvent = std::function<void(TObject* Sender, TColor& BorderColor, TColor& FillColor)>;
using TVynDropFormDrawEvent = std::function<void(TObject* Sender, TBitmap32* dstbmp, TRect WorkRect)>;

// ---- TVynUIImgList ------------------------------------------------------------------------------

// The base of the toolkit's image lists: it holds the design size, opacity and scale and draws
// nothing; concrete lists supply the pictures.
class TVynUIImgList : public TComponent {
public:
    explicit TVynUIImgList(TComponent* AOwner);

    Byte Alpha() const { return FAlpha; }
    Integer ImgWidth() const { return FImgWidth; }
    void SetImgWidth(Integer v);
    Integer ImgHeight() const { return FImgHeight; }
    void SetImgHeight(Integer v);
    double Dfactor() const { return FDfactor; }
    // The image size at the current factor (rounded halves to even).
    Integer Width() const;
    Integer Height() const;
    Integer Count() { return GetCount(); }
    TBitmap32* WorkBmp() { return GetWorkBmp(); }

    virtual Integer GetCount();
    virtual void SetDfactor(double Value);
    virtual void SetAlpha(Byte Value);
    virtual TBitmap32* GetWorkBmp();
    virtual void Draw(TCanvas* ACanvas, Integer Left, Integer Top, Integer index, bool IsEnabled);
    virtual void DrawTo(TBitmap32* DstBmp, Integer Left, Integer Top, Integer index, bool IsEnabled);
    virtual void DrawStateTo(TBitmap32* DstBmp, Integer State, Integer Left, Integer Top, Integer index,
                             bool IsEnabled);
    virtual void DrawRect(TBitmap32* DstBmp, const TRect& dstRect, Integer index, bool Resize);
    virtual void DrawRect2(TBitmap32* DstBmp, const TRect& dstRect, Integer sw, Integer sh, Integer index);
    virtual void DrawRect3(TBitmap32* DstBmp, const TRect& dstRect, Integer sw, Integer sh, Integer index);

protected:
    Byte FAlpha = 255;
    Integer FImgWidth = 16;
    Integer FImgHeight = 16;
    double FDfactor = 1.0;
};

// ---- TVynNoActiveForm ---------------------------------------------------------------------------

// Messages that close a drop-down window; WM_USER + 3 closes it only when mouse presses are
// accepted, and otherwise just starts accepting them (so the next one closes it).
constexpr UINT VYN_CLOSEPOPUP1 = WM_USER + 1;
constexpr UINT VYN_CLOSEPOPUP2 = WM_USER + 2;
constexpr UINT VYN_CLOSEPOPUPMOUSE = WM_USER + 3;
constexpr UINT VYN_CLOSEPOPUP4 = WM_USER + 4;

// A borderless top-level window that clicks do not activate and whose owner keeps its active
// caption: the base of drop-down lists and the form frame's mask window. It closes itself when
// the application loses activation.
class TVynNoActiveForm : public TForm {
public:
    explicit TVynNoActiveForm(TComponent* AOwner);

    bool AcceptMouseDown() const { return FAcceptMouseDown; }
    void SetAcceptMouseDown(bool v) { FAcceptMouseDown = v; }
    bool FormShowing() const { return FFormShowing; }
    // The window that owns ours (none without an owner); known once our window exists.
    HWND ParentHanle() const { return FParentHanle; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;

    TNotifyEvent FOnMouseLeave;
    bool FAcceptMouseDown = true;
    HWND FParentHanle = nullptr;
    bool FFormShowing = false;
};
