// The combo box's drop-down list: its window, layout, picture and mouse.

#include "vynui/controls/VynComboBox.h"

#include "platform/gfx/GR32Filters.h"
#include "platform/ui/WinUser.h"
#include "vynui/controls/VynScrollBar.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynAnimate.h"
#include "vynui/form/VynPopupMenu.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

#include <algorithm>
#include <cmath>

namespace {

// Asks an open list to lay itself out again once the change that asked for it is over.
constexpr UINT VYN_COMBO_RELAYOUT = WM_USER + 0x172;
// Without a colour manager a hovered row takes this blue.
constexpr TColor HoverBlue = TColor(0x00F0CAA6);
// Row captions: one line, vertically centred, an end ellipsis when cut.
constexpr Cardinal RowCaptionFlags = DT_END_ELLIPSIS | DT_SINGLELINE | DT_VCENTER; // 0x8024
// The shadow picture the list's border is cut from.
constexpr Integer ShadowSize = 300;
constexpr TRect NoRect{-1, -1, -1, -1};

TRect WorkAreaAt(TPoint P) {
    TScreen* s = ScreenObject();
    if (TMonitor* m = s ? s->MonitorFromPoint(P) : nullptr) return m->WorkareaRect();
    return s ? s->WorkAreaRect() : Rect(0, 0, 1024, 768);
}

bool IsPress(UINT Msg) {
    return Msg == WM_LBUTTONDOWN || Msg == WM_RBUTTONDOWN || Msg == WM_MBUTTONDOWN || Msg == WM_LBUTTONDBLCLK ||
           Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK;
}

bool IsRelease(UINT Msg) {
    return Msg == WM_LBUTTONUP || Msg == WM_RBUTTONUP || Msg == WM_MBUTTONUP;
}

TMouseButton ButtonOf(UINT Msg) {
    switch (Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
        return mbLeft;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_RBUTTONUP:
        return mbRight;
    default:
        return mbMiddle;
    }
}

// Clears a flag however the scope ends.
class TFlagScope {
public:
    explicit TFlagScope(bool& F) : FFlag(F) { F = true; }
    ~TFlagScope() { FFlag = false; }
    TFlagScope(const TFlagScope&) = delete;
    TFlagScope& operator=(const TFlagScope&) = delete;

private:
    bool& FFlag;
};

} // namespace

// ---- the list window ----------------------------------------------------------------------------

TVynComboListForm::TVynComboListForm(TComponent* AOwner, TVynComboBox* ACombo)
    : TVynNoActiveForm(AOwner), FCombo(ACombo) {
    // The combo box decides what a press means; the window never holds the mouse for a drag.
    TControlStyle cs = ControlStyle();
    cs.Exclude(csCaptureMouse);
    cs.Exclude(csClickEvents);
    SetControlStyle(cs);
}

TVynComboListForm::~TVynComboListForm() = default;

void TVynComboListForm::CreateParams(TCreateParams& Params) {
    TVynNoActiveForm::CreateParams(Params);
    Params.ExStyle |= WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
}

void TVynComboListForm::WndProc(TMessage& M) {
    // The deferred free deletes the window inside this call: nothing of ours may run after it.
    if (M.Msg == CM_RELEASE) {
        TVynNoActiveForm::WndProc(M);
        return;
    }
    TVynDispatchCount count(FDispatch);
    const UINT msg = M.Msg;
    if (IsPopupMouseMessage(msg)) {
        if (FCombo) FCombo->ListMouse(M);
        return;
    }
    switch (msg) {
    case WM_ERASEBKGND:
        M.Result = 1;
        return;
    case WM_MOUSEWHEEL:
        if (FCombo) M.Result = FCombo->Perform(WM_MOUSEWHEEL, M.WParam, M.LParam);
        return;
    case VYN_COMBO_RELAYOUT:
        if (FCombo) FCombo->ListRelayout();
        return;
    case WM_CAPTURECHANGED:
        TVynNoActiveForm::WndProc(M);
        if (FCombo) FCombo->ListCaptureLost(reinterpret_cast<HWND>(M.LParam));
        return;
    default:
        break;
    }
    // The close messages of the frame and the application's deactivation close the window; its
    // close goes to the combo box.
    TVynNoActiveForm::WndProc(M);
}

void TVynComboListForm::DoClose(TCloseAction& Action) {
    // The window is the combo box's to hide: a plain close could end the application.
    Action = caNone;
    if (FCombo) FCombo->ListClosing();
}

// ---- geometry -----------------------------------------------------------------------------------

TRect TVynComboBox::ShadowInsets() {
    if (TVynSkinItem* it = SkinItem(FSkinSet->Form())) {
        TRect s = it->DPIShadow();
        const double f = Dfactor();
        if (f > 1.0 && !it->MultiDPI()) s = DPIScaleRect(s, f);
        return s;
    }
    const Integer w = FSetting->ShadowWidth();
    return {w, w, w, w};
}

void TVynComboBox::ListColors(TColor& Border, TColor& Fill) {
    TVynColorManager* cm = ColorManager();
    Fill = cm ? cm->Form()->Drop() : clWhite;
    Border = cm ? cm->Border()->Normal() : clNone;
    if (OnDropFormColorSelect) OnDropFormColorSelect(this, Border, Fill);
}

Integer TVynComboBox::ListBorder() {
    if (SkinItem(FSkinSet->Form())) return 1;
    TColor border, fill;
    ListColors(border, fill);
    return border != clNone ? 1 : 0;
}

Integer TVynComboBox::ScaledItemHeight(TVynCboxItem* Item) {
    Integer h = FSetting->ItemHeight();
    if (OnItemMeasure && Item) OnItemMeasure(Item, h);
    return DPIScale(h, Dfactor());
}

std::vector<TVynCboxItem*> TVynComboBox::VisibleItems() const {
    std::vector<TVynCboxItem*> v;
    v.reserve(size_t(Count()));
    for (Integer i = 0; i < Count(); ++i)
        if (TVynCboxItem* it = FitemList->Items(i); it->FVisible) v.push_back(it);
    return v;
}

Integer TVynComboBox::VisibleOrdinal(const TVynCboxItem* Item) const {
    Integer k = 0;
    for (Integer i = 0; i < Count(); ++i) {
        const TVynCboxItem* it = FitemList->Items(i);
        if (!it->FVisible) continue;
        if (it == Item) return k;
        ++k;
    }
    return -1;
}

Integer TVynComboBox::TopIndex() const {
    const bool bar = FVerDirectScroll && FVerDirectScroll->Visible();
    const Integer pos = bar ? FVerDirectScroll->Position() : FTopIndex;
    Integer visible = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (FitemList->Items(i)->FVisible) ++visible;
    // Pulled back so that the last page is full.
    return std::clamp<Integer>(pos, 0, std::max<Integer>(0, visible - FSetting->DropDownCount()));
}

void TVynComboBox::SetTopIndex(Integer Value) {
    if (FVerDirectScroll && FVerDirectScroll->Visible())
        FVerDirectScroll->SetPosition(Value);
    else
        FTopIndex = 0;
}

// ---- opening and closing ------------------------------------------------------------------------

void TVynComboBox::CreateListForm() {
    if (FListForm) return;
    FListForm = new TVynComboListForm(Owner(), this);
    FListForm->FreeNotification(this);
    FListForm->SetBounds(0, 0, 1, 1);
}

void TVynComboBox::EnsureScrollBar() {
    if (FVerDirectScroll || !FListForm) return;
    auto* bar = new TVynScrollBar(FListForm);
    // The list window holds the mouse and hands the bar its part.
    TControlStyle cs = bar->ControlStyle();
    cs.Exclude(csCaptureMouse);
    bar->SetControlStyle(cs);
    bar->SetMin(0);
    bar->SetSmallChange(1);
    bar->SetTabStop(false);
    bar->SetVisible(false);
    bar->SetDDForm(FDDForm);
    bar->SetParent(FListForm);
    bar->OnScroll = [this](TObject* S, Integer& P) { BarScroll(S, P); };
    bar->OnNeedPaint = [this](TObject*) {
        if (!FLayingOut) RefreshListForm();
    };
    FVerDirectScroll = bar;
    if (OnInitScroll) {
        TVynScrollBar* asked = bar;
        OnInitScroll(this, asked);
    }
}

void TVynComboBox::LayoutList(bool Open) {
    if (!FListForm) return;
    TFlagScope laying(FLayingOut);
    auto g = Guard();
    const TRect sh = ShadowInsets();
    const Integer border = ListBorder();
    const Integer ddc = FSetting->DropDownCount();
    const Integer count = Count();
    const std::vector<TVynCboxItem*> vis = VisibleItems();
    const Integer visible = Integer(vis.size());
    const Integer mi = FMarginSet->Item();
    const double factor = Dfactor();

    if (ddc < count) EnsureScrollBar();
    TVynScrollBar* bar = FVerDirectScroll;
    Integer barWidth = 0;
    if (bar) {
        TVynSkinItem* slider = SkinItem(bar->SkinSet()->Slider());
        TVynSkinItem* back = SkinItem(bar->SkinSet()->Back());
        barWidth = slider ? DPIScale(Integer((back ? back : slider)->DefWidth()), factor) : DPIScale(6, factor);
        if (ddc < visible) {
            bar->SetMax(visible - 1);
            bar->SetPageSize(ddc);
            bar->SetVisible(true);
        } else {
            bar->SetVisible(false);
        }
    }
    // A new opening shows the selection, as the last row when it has to scroll.
    if (Open && FSelItem && bar && bar->Visible()) {
        const Integer o = VisibleOrdinal(FSelItem);
        const Integer top = TopIndex();
        if (o >= 0 && (o < top || o >= top + ddc)) bar->SetPosition(o - ddc + 1);
    }

    Integer w = sh.Left + Width() + sh.Right;
    if (OnGetDropFormWidth) {
        Integer asked = w;
        OnGetDropFormWidth(this, asked);
        if (g.expired()) return;
        if (asked != w) w = DPIScaleSetting(asked, factor);
    }
    Integer h;
    if (OnItemMeasure) {
        if (count == 0) {
            h = sh.Top + sh.Bottom + ScaledItemHeight(nullptr) + 2 * mi;
        } else {
            h = sh.Top + sh.Bottom + 2 * border + mi;
            const Integer top = TopIndex();
            for (Integer k = top; k < visible && k < top + ddc; ++k) {
                h += mi + ScaledItemHeight(vis[size_t(k)]);
                if (g.expired()) return;
            }
        }
    } else {
        h = std::max<Integer>(std::min(ddc, count), 1) * (ScaledItemHeight(nullptr) + mi) + mi + sh.Top +
            sh.Bottom + 2 * border;
    }

    // Below the control, or above it when the list would leave the work area at the bottom.
    Integer ch = Height();
    if (auto* p = dynamic_cast<TVynUIParentControl*>(Parent()); p && p->InNcArea() && FDDForm &&
                                                               !FDDForm->IsDirectUI())
        ch -= FDDForm->CaptionRect().Height();
    const TPoint pt = ClientToScreen({0, ch});
    if (Open) FNeedChangeDisFormStyle = pt.Y + h > WorkAreaAt(pt).Bottom;
    const Integer top = FNeedChangeDisFormStyle ? pt.Y - h - ch : pt.Y;
    const Integer left = pt.X - sh.Left;

    if (bar && bar->Visible()) {
        const Integer half = Integer(FSetting->FormRound() / 2);
        bar->SetBounds(w - barWidth - sh.Right - border - half, sh.Top + border, barWidth,
                       h - sh.Top - sh.Bottom - 2 * border);
    }
    FListBounds = Bounds(left, top, w, h);
    FListForm->SetBounds(left, top, w, h);
    FListBuffer->SetSize(w, h);
}

void TVynComboBox::ShowNoActiveListForm() {
    if (FListShowing)
        CloseNoActiveListForm();
    else
        OpenList();
}

void TVynComboBox::OpenList() {
    if (FListShowing || Designing()) return;
    auto g = Guard();
    CreateListForm();
    FMouseItemOver = FMouseItemDown = FCheckItemOver = FCheckItemDown = nullptr;
    FBarHover = FListHasMouse = false;
    LayoutList(true);
    if (g.expired() || !FListForm) return;
    FListShowing = true;
    FListHandle = FListForm->Handle();
    FListForm->SetAcceptMouseDown(true);
    // An animated opening starts with nothing of the list out yet.
    FSlide = FSetting->DropAnimate() ? 0 : -1;
    PaintList();
    if (g.expired() || !FListShowing || !FListForm) return;
    HWND h = FListHandle;
    if (FDDForm)
        FDDForm->MenuShow(h);
    else if (OnPopupShow)
        OnPopupShow(this, h);
    if (g.expired() || !FListShowing || !FListForm) return;
    TCustomForm* form = GetParentForm(this);
    const bool topMost = form && form->FormStyle() == fsStayOnTop;
    SetWindowPos(h, topMost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (FSetting->DropAnimate()) StartDropAnimation();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    FListForm->SetVisible(true);
    // The list hears every press, so that a press anywhere else closes it.
    TakeCapture();
    UpdateControlCanvas();
    AccListShown();
}

void TVynComboBox::CloseNoActiveListForm() {
    if (!FListShowing) return;
    if (Editable()) {
        const Integer n = Length();
        const bool all = HasSelection() && std::min(SelStart(), SelEnd()) == 0 && std::max(SelStart(), SelEnd()) == n;
        if (!all) SetSel(n, -1);
    }
    FListShowing = false;
    if (FDropAnimation && FDropAnimation->Running()) FDropAnimation->Stop(false);
    FSlide = -1;
    FMouseItemOver = FMouseItemDown = FCheckItemOver = FCheckItemDown = nullptr;
    FisMouseBtnDown = false;
    FBarHover = FListHasMouse = false;
    CloseListItemHint();
    HWND h = FListHandle;
    FListHandle = nullptr;
    if (h && GetCapture() == h) {
        TFlagScope releasing(FReleasingCapture);
        ReleaseCapture();
    }
    if (FListForm) {
        ShowWindow(FListForm->Handle(), SW_HIDE);
        FListForm->SetVisible(false);
    }
    auto g = Guard();
    if (FDDForm)
        FDDForm->MenuClose(h);
    else if (OnPopupHide)
        OnPopupHide(this, h);
    if (g.expired()) return;
    AccListShown();
    if (HandleAllocated()) PostMessage(Handle(), VYN_DROPFORMCLOSED, 0, 0);
    UpdateControlCanvas();
}

void TVynComboBox::QuietClose() {
    if (!FListShowing) return;
    FListShowing = false;
    HWND h = FListHandle;
    FListHandle = nullptr;
    if (h && GetCapture() == h) {
        TFlagScope releasing(FReleasingCapture);
        ReleaseCapture();
    }
    if (FListForm && FListForm->HandleAllocated()) ShowWindow(FListForm->Handle(), SW_HIDE);
    if (FDDForm) FDDForm->MenuClose(h);
    AccListShown();
}

void TVynComboBox::ListClosing() {
    CloseNoActiveListForm();
}

void TVynComboBox::ListCaptureLost(HWND NewCapture) {
    if (FReleasingCapture || !FListShowing || (FListHandle && NewCapture == FListHandle)) return;
    // Another window took the mouse (a popup of its own): the list goes.
    CloseNoActiveListForm();
}

void TVynComboBox::TakeCapture() {
    if (!FListShowing || !FListHandle) return;
    // A capture the control itself holds from the press would be let go of after the release,
    // taking ours with it.
    if (GetCaptureControl() == this) SetMouseCapture(false);
    SetCapture(FListHandle);
}

void TVynComboBox::PostRelayout() {
    if (FRelayoutPosted || !FListHandle) return;
    FRelayoutPosted = true;
    PostMessage(FListHandle, VYN_COMBO_RELAYOUT, 0, 0);
}

void TVynComboBox::ListRelayout() {
    FRelayoutPosted = false;
    if (!FListShowing) return;
    auto g = Guard();
    LayoutList(false);
    if (g.expired()) return;
    PaintList();
}

void TVynComboBox::RefreshListForm() {
    if (FListShowing) PaintList();
}

// ---- painting -----------------------------------------------------------------------------------

void TVynComboBox::BuildShadow() {
    const Integer sw = FSetting->ShadowWidth();
    const TColor color = FSetting->ShadowColor();
    const double round = FSetting->FormRound();
    const String key = std::to_string(sw) + "/" + std::to_string(color) + "/" + std::to_string(round);
    if (key == FShadowKey && !FShadowBmp->Empty()) return;
    FShadowKey = key;
    TBitmap32& s = *FShadowBmp;
    s.SetSize(ShadowSize, ShadowSize);
    s.Clear(0);
    DrawRectangle(&s, Rect(sw, sw, ShadowSize - sw, ShadowSize - sw), color, 1, 255, true);
    GaussianBlur(s, float(sw));
    if (round <= 0) return;
    // Only what lies inside the rounded outline of the whole picture stays.
    TBitmap32 mask(ShadowSize, ShadowSize);
    mask.SetDrawMode(dmBlend);
    mask.SetCombineMode(cmMerge);
    mask.Clear(0);
    DrawRoundRect(&mask, mask.BoundsRect(), clNone, 1, 255, clBlack, float(round));
    for (Integer y = 0; y < ShadowSize; ++y) {
        TColor32* p = s.ScanLine(y);
        const TColor32* m = mask.ScanLine(y);
        for (Integer x = 0; x < ShadowSize; ++x) {
            const Byte a = VynMulDiv255(Byte(p[x] >> 24), Byte(m[x] >> 24));
            p[x] = (p[x] & 0x00FFFFFFu) | (TColor32(a) << 24);
        }
    }
}

void TVynComboBox::PaintListBack(TBitmap32& B) {
    const TRect sh = ShadowInsets();
    const TRect work{sh.Left, sh.Top, B.Width() - sh.Right, B.Height() - sh.Bottom};
    const double round = FSetting->FormRound();
    if (TVynSkinItem* it = SkinItem(FSkinSet->Form())) {
        TBitmap32* bmp = it->GetBmp();
        if (bmp && !bmp->Empty()) {
            const TRect src = it->GetDPIRect();
            TRect split = it->DPISplit();
            const double f = Dfactor();
            if (f > 1.0 && !it->MultiDPI()) split = DPIScaleRect(split, f);
            DrawSkinImage(&B, bmp, split, 0, src, B.BoundsRect());
        }
    } else {
        const Integer sw = FSetting->ShadowWidth();
        if (sw >= 1) {
            BuildShadow();
            const Integer m = sw + Integer(round / 2);
            DrawShadowFrame(&B, FShadowBmp.get(), Rect(m, m, m, m), 1.0);
        }
        TColor border, fill;
        ListColors(border, fill);
        if (round != 0) {
            DrawRoundRect(&B, work, border, 1, 255, fill, float(round));
        } else {
            if (fill != clNone) B.FillRectS(work, VynColor32(fill));
            if (border != clNone) B.FrameRectS(work, VynColor32(border));
        }
    }
    if (OnListFormBackDraw) OnListFormBackDraw(this, &B, work);
    if (const Byte a = FSetting->FormAlpha(); a < 255) {
        const Integer k = Integer(round / 2);
        SetRectAlpha(&B, Rect(work.Left + k, work.Top + k, work.Right - k, work.Bottom - k), a);
    }
}

void TVynComboBox::PaintList() {
    if (!FListForm || FListBounds.IsEmpty()) return;
    if (FPaintingList) {
        // Asked from a handler inside the paint: once it is over.
        PostRelayout();
        return;
    }
    TFlagScope painting(FPaintingList);
    auto g = Guard();
    const UInt64 version = FListVersion;
    TBitmap32& B = *FListBuffer;
    B.SetSize(FListBounds.Width(), FListBounds.Height());
    B.Clear(0);
    PaintListBack(B);
    if (g.expired()) return;
    const TRect sh = ShadowInsets();
    const Integer border = ListBorder();
    const Integer ddc = FSetting->DropDownCount();
    const Integer mi = FMarginSet->Item();
    TVynScrollBar* bar = FVerDirectScroll && FVerDirectScroll->Visible() ? FVerDirectScroll : nullptr;
    const Integer left = sh.Left + FMarginSet->Space();
    const Integer right = B.Width() - (bar ? bar->Width() : 0) - FMarginSet->Space() - sh.Right -
                          Integer(FSetting->FormRound() / 2);
    const Integer limit = B.Height() - sh.Bottom;
    const std::vector<TVynCboxItem*> vis = VisibleItems();
    const Integer start = TopIndex();
    FDrawList.clear();
    Integer y = sh.Top + border;
    for (Integer k = start; k < Integer(vis.size()) && k < start + ddc; ++k) {
        TVynCboxItem* it = vis[size_t(k)];
        const Integer ih = ScaledItemHeight(it);
        // A handler changed the items: the layout posted for that paints again.
        if (g.expired()) return;
        if (FListVersion != version) break;
        const TRect r{left, y + mi, right, y + mi + ih};
        if (r.Bottom > limit) break;
        it->FItemRect = r;
        y = r.Bottom;
        FDrawList.push_back(it);
        PaintRow(B, it);
        if (g.expired()) return;
        if (FListVersion != version) break;
    }
    if (bar) bar->DirectDrawCanvas(&B);
    ShowListPicture();
}

void TVynComboBox::DrawRowBack(TBitmap32& B, TVynCboxItem* Item) {
    const bool sel = Item == FSelItem, down = Item == FMouseItemDown, over = Item == FMouseItemOver;
    const bool disabled = !Item->FEnabled;
    const TRect& r = Item->FItemRect;
    if (TVynSkinItem* s = SkinItem(FSkinSet->Item())) {
        const Integer n = s->StateCount();
        Integer frame = 0;
        if (disabled && n >= 4)
            frame = 3;
        else if (sel && n == 5)
            frame = 4;
        else if ((down || sel) && n >= 3)
            frame = 2;
        else if (over && n > 1)
            frame = 1;
        SkinCell(&B, s, frame, r, 255);
        return;
    }
    TColor c = clNone;
    if (TVynColorManager* cm = ColorManager()) {
        TVynItemColor* ic = cm->Item();
        c = disabled ? ic->Disable() : sel ? ic->Select() : down ? ic->Down() : over ? ic->Over() : ic->Normal();
    } else {
        c = sel ? clHighlight : down ? clHotLight : over ? HoverBlue : clNone;
    }
    if (OnItemColorSelect) OnItemColorSelect(this, Item, c);
    if (c != clNone) B.FillRectS(r, VynColor32(c));
}

void TVynComboBox::DrawRowCheck(TBitmap32& B, TVynCboxItem* Item) {
    const TRect& r = Item->FItemRect;
    const TSize cs = CheckBoxSize();
    Item->FCheckRect = Bounds(r.Left + FMarginSet->CheckBox(), r.Top + (r.Height() - cs.cy) / 2, cs.cx, cs.cy);
    DrawCheckBox(&B, Item->FCheckRect, !Item->FEnabled || !Enabled(), Item == FCheckItemDown,
                 Item == FCheckItemOver, Item->FChecked, FSetting->RadioCheck(), Item, 255);
}

void TVynComboBox::PaintRow(TBitmap32& B, TVynCboxItem* Item) {
    auto g = Guard();
    const UInt64 version = FListVersion;
    auto gone = [&] { return g.expired() || FListVersion != version; };
    if (OnItemBeforeDraw) OnItemBeforeDraw(&B, Item);
    if (gone()) return;
    DrawRowBack(B, Item);
    if (gone()) return;
    bool def = true;
    if (OnItemOwnerDraw) OnItemOwnerDraw(&B, Item, def);
    if (gone()) return;
    if (def) {
        const TRect r = Item->FItemRect;
        Integer x = r.Left;
        bool box = FSetting->ShowCheckBox();
        if (box && OnItemGetCheckBox) OnItemGetCheckBox(this, Item, box);
        if (gone()) return;
        if (box) {
            DrawRowCheck(B, Item);
            if (gone()) return;
            x = Item->FCheckRect.Right;
        } else {
            Item->FCheckRect = NoRect;
        }
        if (TVynUIImgList* il = Fimagelist) {
            il->SetDfactor(Dfactor());
            il->SetAlpha(255);
            Item->FIconRect = TRect{0, 0, 0, 0};
            const Integer idx = Item->FImgindex;
            if (idx >= 0 && idx < il->Count()) {
                Item->FIconRect =
                    Bounds(x + FMarginSet->ImgList(), r.Top + (r.Height() - il->Height()) / 2, il->Width(), il->Height());
                il->DrawTo(&B, Item->FIconRect.Left, Item->FIconRect.Top, idx, Item->FEnabled);
            }
            x += il->Width() + FMarginSet->ImgList();
        }
        TFont font;
        font.Assign(*Font());
        if (OnItemFontSelect) OnItemFontSelect(this, Item, &font);
        if (gone()) return;
        B.Font().Assign(font);
        TSize ts;
        GetTextSize(&B, Item->FCaption, ts);
        const Integer tl = x + FMarginSet->Txt();
        Item->FCaptionRect = Rect(tl, r.Top, std::min(tl + ts.cx, r.Right), r.Bottom);
        Item->FTrackHint = tl + ts.cx > r.Right ? Item->FCaption : String();
        DrawTextTo(&B, &font, Item->FCaptionRect, RowCaptionFlags, Item->FCaption);
    }
    if (OnItemAfterDraw) OnItemAfterDraw(&B, Item);
}

void TVynComboBox::ShowListPicture() {
    if (!FListForm || !FListHandle || FListBuffer->Empty()) return;
    TPoint pos = FListBounds.TopLeft();
    TSize size{FListBounds.Width(), FListBounds.Height()};
    TPoint src{0, 0};
    // The slide shows the list's far end first, coming out of the control's edge.
    if (FSlide >= 0) {
        const Integer hidden = std::max<Integer>(0, size.cy - FSlide);
        src.Y = FNeedChangeDisFormStyle ? -hidden : hidden;
    }
    UpdateLayeredWindow(FListHandle, &pos, &size, FListBuffer.get(), &src, 255, ULW_ALPHA);
}

void TVynComboBox::StartDropAnimation() {
    if (!FDropAnimation) {
        FDropAnimation = std::make_unique<TVynUIIntegerAnimation>();
        FDropAnimation->SetAnimationType(VAniIn);
        FDropAnimation->SetDuration(0.1f);
        FDropAnimation->SetInterpolation(VIntLinear);
        FDropAnimation->OnTick = [this](TObject*) {
            if (!FListShowing) return;
            FSlide = FDropAnimation->Value();
            ShowListPicture();
        };
        FDropAnimation->OnEnd = [this](TObject*) {
            FSlide = -1;
            if (FListShowing) ShowListPicture();
        };
    }
    FDropAnimation->SetStartValue(0);
    FDropAnimation->SetStopValue(FListBounds.Height());
    FSlide = 0;
    FDropAnimation->Start();
}

void TVynComboBox::ScrollIntoView(TVynCboxItem* Item) {
    if (!FVerDirectScroll || !FVerDirectScroll->Visible() || !Item) return;
    const Integer o = VisibleOrdinal(Item);
    if (o < 0) return;
    const Integer top = TopIndex(), ddc = FSetting->DropDownCount();
    if (o < top)
        SetTopIndex(o);
    else if (o >= top + ddc)
        SetTopIndex(o - ddc + 1);
}

void TVynComboBox::BarScroll(TObject*, Integer& ScrollPos) {
    if (FLayingOut || !FListShowing) return;
    if (ScrollPos < 0 || ScrollPos > Count() - FSetting->DropDownCount()) return;
    auto g = Guard();
    if (OnItemMeasure) {
        LayoutList(false);
        if (g.expired()) return;
    }
    PaintList();
}

// ---- hints --------------------------------------------------------------------------------------

void TVynComboBox::ActiveListItemHint(const String& hintstr, Integer x, Integer y) {
    if (!FListForm) return;
    FListForm->SetHint(hintstr);
    FListForm->SetShowHint(true);
    ApplicationActivateHint(FListForm->ClientToScreen({x, y}));
}

void TVynComboBox::CloseListItemHint() {
    if (!FListForm || FListForm->Hint().empty()) return;
    FListForm->SetHint("");
    FListForm->SetShowHint(false);
    ApplicationCancelHint();
}

// ---- mouse --------------------------------------------------------------------------------------

bool TVynComboBox::InListPicture(TPoint P) const {
    const TBitmap32& B = *FListBuffer;
    if (P.X < 0 || P.Y < 0 || P.X >= B.Width() || P.Y >= B.Height()) return false;
    // Fully transparent parts of the picture are not the list: presses there land beyond it.
    return AlphaComponent(B.Pixel(P.X, P.Y)) != 0;
}

bool TVynComboBox::InToggleArea(TPoint Screen) const {
    if (!HandleAllocated() || !IsShowing() || !Enabled()) return false;
    if (WindowFromPoint(Screen) != const_cast<TVynComboBox*>(this)->Handle()) return false;
    const TPoint p = ScreenToClient(Screen);
    return PtInRect(ClientRect(), p) && (!Editable() || OverButton(p.X));
}

TVynCboxItem* TVynComboBox::RowAt(TPoint P) const {
    for (TVynCboxItem* it : FDrawList)
        if (it->FEnabled && PtInRect(it->FItemRect, P)) return it;
    return nullptr;
}

bool TVynComboBox::ForwardToBar(TMessage& M, TPoint P) {
    TVynScrollBar* bar = FVerDirectScroll;
    if (!bar || !bar->Visible()) return false;
    const bool inside = PtInRect(bar->BoundsRect(), P);
    const bool held = bar->MouseDownBtnLT() || bar->MouseDownBtnRB() || bar->MouseDownSlider() ||
                      bar->MouseDownLTArea() || bar->MouseDownRBArea();
    const LPARAM at = PointToLParam({P.X - bar->Left(), P.Y - bar->Top()});
    if (M.Msg == WM_MOUSEMOVE) {
        if (inside || held) {
            FBarHover = true;
            bar->Perform(WM_MOUSEMOVE, M.WParam, at);
            return true;
        }
        if (FBarHover) {
            FBarHover = false;
            bar->Perform(CM_MOUSELEAVE, 0, 0);
        }
        return false;
    }
    if (IsPress(M.Msg)) {
        if (!inside) return false;
        bar->Perform(M.Msg, M.WParam, at);
        return true;
    }
    if (IsRelease(M.Msg) && (held || inside)) {
        bar->Perform(M.Msg, M.WParam, at);
        return true;
    }
    return false;
}

void TVynComboBox::ListMouse(TMessage& M) {
    if (!FListShowing || !FListForm) return;
    const TPoint p = LParamToPoint(M.LParam);
    const TPoint screen = FListForm->ClientToScreen(p);
    const TShiftState shift = KeysToShiftState(M.WParam);
    if (M.Msg == WM_MOUSEMOVE) {
        if (ForwardToBar(M, p) || !InListPicture(p)) {
            if (FListHasMouse) ListLeave();
            return;
        }
        FListHasMouse = true;
        ListMove(shift, p);
        return;
    }
    if (IsPress(M.Msg)) {
        if (!InListPicture(p)) {
            ListOutsidePress(M, screen);
            return;
        }
        if (ForwardToBar(M, p)) return;
        const TMouseButton b = ButtonOf(M.Msg);
        if (b != mbMiddle) ListDown(b, shift, p);
        return;
    }
    if (IsRelease(M.Msg)) {
        if (ForwardToBar(M, p)) return;
        ListUp(ButtonOf(M.Msg), shift, p);
    }
}

void TVynComboBox::ListMove(TShiftState Shift, TPoint P) {
    auto g = Guard();
    TVynCboxItem* row = RowAt(P);
    bool repaint = false;
    if (row != FMouseItemOver) {
        // The row that loses the hover loses its hint and check hover with it.
        CloseListItemHint();
        FCheckItemOver = nullptr;
        FMouseItemOver = row;
        repaint = true;
        if (row && !row->FTrackHint.empty()) ActiveListItemHint(row->FTrackHint, P.X, P.Y);
    }
    if (row) {
        bool handled = false;
        if (OnItemMouseMove) {
            OnItemMouseMove(this, row, mbLeft, Shift, P.X, P.Y, handled);
            if (g.expired() || !FListShowing) return;
            if (!Alive(row)) return;
        }
        if (!handled && FSetting->ShowCheckBox()) {
            TVynCboxItem* c = PtInRect(row->FCheckRect, P) ? row : nullptr;
            if (c != FCheckItemOver) {
                FCheckItemOver = c;
                repaint = true;
            }
        }
    }
    if (repaint) PaintList();
}

void TVynComboBox::ListLeave() {
    FListHasMouse = false;
    CloseListItemHint();
    if (!FMouseItemOver && !FCheckItemOver) return;
    FMouseItemOver = nullptr;
    FCheckItemOver = nullptr;
    PaintList();
}

void TVynComboBox::ListDown(TMouseButton Button, TShiftState Shift, TPoint P) {
    auto g = Guard();
    if (Button == mbLeft && FCheckItemOver) {
        FCheckItemDown = FCheckItemOver;
        PaintList();
        return;
    }
    TVynCboxItem* row = FMouseItemOver;
    if (!row || RowAt(P) != row) return;
    FMouseItemDown = row;
    if (OnItemMouseDown) {
        bool handled = false;
        OnItemMouseDown(this, row, Button, Shift, P.X, P.Y, handled);
        if (g.expired() || !FListShowing) return;
    }
    PaintList();
}

void TVynComboBox::ListUp(TMouseButton Button, TShiftState Shift, TPoint P) {
    auto g = Guard();
    if (FCheckItemDown) {
        TVynCboxItem* c = FCheckItemDown;
        FCheckItemDown = nullptr;
        if (Button == mbLeft && c == FCheckItemOver && PtInRect(c->FCheckRect, P) &&
            !(FSetting->RadioCheck() && c->FChecked)) {
            c->SetChecked(!c->FChecked);
            if (g.expired()) return;
            if (Alive(c) && OnItemCheck) {
                OnItemCheck(this, c);
                if (g.expired()) return;
            }
        }
        if (FListShowing) PaintList();
        return;
    }
    TVynCboxItem* down = FMouseItemDown;
    if (!down) return;
    if (!RowAt(P)) {
        FMouseItemDown = nullptr;
        PaintList();
        return;
    }
    bool handled = false;
    if (OnItemMouseUp) {
        OnItemMouseUp(this, down, Button, Shift, P.X, P.Y, handled);
        if (g.expired()) return;
    }
    FMouseItemDown = nullptr;
    TVynCboxItem* under = FListShowing ? RowAt(P) : nullptr;
    if (handled || Button != mbLeft || !under) {
        if (FListShowing) PaintList();
        return;
    }
    ChooseItem(under);
}

void TVynComboBox::ListOutsidePress(TMessage& M, TPoint Screen) {
    auto g = Guard();
    if (InToggleArea(Screen)) {
        // The press toggles the list itself: the control hears it with the list still open.
        if (FListHandle && GetCapture() == FListHandle) {
            TFlagScope releasing(FReleasingCapture);
            ReleaseCapture();
        }
    } else {
        CloseNoActiveListForm();
        if (g.expired()) return;
    }
    PassPressBeyondPopup(M.Msg, Screen);
}
