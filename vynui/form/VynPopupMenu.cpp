#include "vynui/form/VynPopupMenu.h"

#include "platform/gfx/GR32Filters.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/WinUser.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynUISvgRes.h"

#include <algorithm>
#include <cmath>

namespace {

// Asks an open menu to lay its levels out again once the change that asked for it is over.
constexpr UINT VYN_MENU_RELAYOUT = WM_USER + 0x171;

// Every live menu, so that an item going away can tell each one that may point at it.
std::vector<TVynPopupMenu*>& LiveMenus() {
    static std::vector<TVynPopupMenu*> menus;
    return menus;
}

void PrepareBitmap(TBitmap32& B) {
    B.SetDrawMode(dmBlend);
    B.SetCombineMode(cmMerge);
}

std::unique_ptr<TBitmap32> NewBitmap() {
    auto b = std::make_unique<TBitmap32>();
    PrepareBitmap(*b);
    return b;
}

TRect Inset(const TRect& R, Integer L, Integer T, Integer Rt, Integer B) {
    return {R.Left + L, R.Top + T, R.Right - Rt, R.Bottom - B};
}

TRect Centered(const TRect& Area, Integer W, Integer H) {
    Integer x = Area.Left + (Area.Width() - W) / 2, y = Area.Top + (Area.Height() - H) / 2;
    return Bounds(x, y, W, H);
}

// Runs Fn with the skin item's picture at a master alpha of its own times Alpha.
template <class TFn> void WithSkinPicture(TVynSkinItem* It, TFn&& Fn) {
    TBitmap32* bmp = It->GetBmp();
    const TRect src = It->GetDPIRect(); // once: a one-shot source rectangle is used up
    Fn(bmp, src);
}

} // namespace

// ---- level windows --------------------------------------------------------------------------------

TVynMenuForm::TVynMenuForm(TVynPopupMenu* AMenu, Integer ALevel, TComponent* AOwnerRef, bool AActivates)
    : TForm(nullptr), FMenu(AMenu), FLevel(ALevel), FOwnerRef(AOwnerRef), FActivates(AActivates) {
    SetBorderStyle(bsNone);
    SetPosition(poDesigned);
    SetFormStyle(fsStayOnTop);
    // The menu lays its levels out in device pixels already; scaling them again to the screen's
    // density would make the window larger than the picture it shows.
    SetScaled(false);
    // The menu decides what a press means; the window itself never holds the mouse for a drag.
    TControlStyle cs = ControlStyle();
    cs.Exclude(csCaptureMouse);
    cs.Exclude(csClickEvents);
    SetControlStyle(cs);
}

TVynMenuForm::~TVynMenuForm() = default;

void TVynMenuForm::CreateParams(TCreateParams& Params) {
    TForm::CreateParams(Params);
    Params.ExStyle |= WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    if (!FActivates) Params.ExStyle |= WS_EX_NOACTIVATE;
    FParentHandle = nullptr;
    if (auto* f = dynamic_cast<TCustomForm*>(FOwnerRef); f && f != this) {
        FParentHandle = f->Handle();
    } else if (auto* c = dynamic_cast<TControl*>(FOwnerRef)) {
        TWinControl* top = dynamic_cast<TWinControl*>(c);
        if (!top) top = c->Parent();
        while (top && top->Parent())
            top = top->Parent();
        if (top) FParentHandle = top->Handle();
    }
    Params.WndParent = FParentHandle;
}

void TVynMenuForm::WndProc(TMessage& M) {
    // The deferred free deletes the window inside this call: nothing of ours may run after it.
    if (M.Msg == CM_RELEASE) {
        TForm::WndProc(M);
        return;
    }
    TVynDispatchCount count(FDispatch);

    const UINT msg = M.Msg;
    if (IsPopupMouseMessage(msg)) {
        if (FMenu) FMenu->LevelMouse(this, M);
        return;
    }
    switch (msg) {
    case WM_MOUSEACTIVATE:
        M.Result = MA_NOACTIVATE;
        return;
    case WM_ERASEBKGND:
        M.Result = 1;
        return;
    case WM_MOUSEWHEEL:
        if (FMenu) M.Result = FMenu->DoWithMouseWhell(M) ? 1 : 0;
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (FMenu && FMenu->DoWithShortCut(M)) return;
        break;
    case VYN_MENU_RELAYOUT:
        if (FMenu) FMenu->Relayout();
        return;
    default:
        break;
    }
    TForm::WndProc(M);
    switch (msg) {
    case WM_ACTIVATE: {
        bool active = (M.WParam & 0xFFFF) != WA_INACTIVE;
        if (active) FReadyShow = true;
        // The owner keeps its active caption while the menu has the activation.
        if (FParentHandle && IsTreeWindow(FParentHandle))
            SendMessage(FParentHandle, WM_NCACTIVATE, active ? 1 : 0, 0);
        if (!active && FMenu) FMenu->LevelDeactivated(this);
        break;
    }
    case WM_KILLFOCUS:
        FReadyShow = false;
        break;
    case WM_CAPTURECHANGED:
        if (FMenu) FMenu->LevelCaptureLost(this, reinterpret_cast<HWND>(M.LParam));
        break;
    case WM_ACTIVATEAPP:
        if (M.WParam == 0 && FMenu) FMenu->LevelCloseMessage(this, msg);
        break;
    case VYN_CLOSEPOPUP1:
    case VYN_CLOSEPOPUP2:
    case VYN_CLOSEPOPUPMOUSE:
    case VYN_CLOSEPOPUP4:
        if (FMenu) FMenu->LevelCloseMessage(this, msg);
        break;
    default:
        break;
    }
}

// ---- the menu: life -------------------------------------------------------------------------------

TVynPopupMenu::TVynPopupMenu(TComponent* AOwner)
    : TVynPopupComponent(AOwner), FOwnItems(std::make_unique<TVynMenuItems>(this)), FItems(FOwnItems.get()),
      FBarSetting(std::make_unique<TVynMenuBarSetting>(this)),
      FMenuSetting(std::make_unique<TVynMenuSetting>(this)),
      FSkinSet(std::make_unique<TVynMenuSkinSet>(this)), FShadowBmp(NewBitmap()),
      FPauseTimer(std::make_unique<TTimer>(nullptr)) {
    LiveMenus().push_back(this);
    for (TLevel& l : FLevels) {
        l.Back = NewBitmap();
        l.Draw = NewBitmap();
    }
    FPauseTimer->SetEnabled(false);
    FPauseTimer->SetInterval(300);
    FPauseTimer->OnTimer = [this](TObject* S) { PauseTimerTick(S); };
}

TVynPopupMenu::~TVynPopupMenu() {
    auto& menus = LiveMenus();
    menus.erase(std::remove(menus.begin(), menus.end(), this), menus.end());
    FLife.reset();
    QuietClose();
    FPauseTimer.reset();
    FUpDownClickTimer.reset();
    FShortCutList.clear();
    // A borrowed list stays with its owner.
    FOwnItems->Clear();
    if (FImageList) FImageList->RemoveFreeNotification(this);
    if (auto* c = FBindCtrl) c->RemoveFreeNotification(this);
}

void TVynPopupMenu::QuietClose() {
    if (!FMenuShowing) return;
    HWND h = MenuHandle();
    FMenuShowing = false;
    if (FLevels[0].Form && GetCapture() == FLevels[0].Form->Handle()) ReleaseCapture();
    for (Integer l : {1, 2, 0})
        FreeLevelForm(FLevels[size_t(l)]);
    if (FDDForm) FDDForm->MenuClose(h);
}

void TVynPopupMenu::Loaded() {
    TVynPopupComponent::Loaded();
    if (IsDesigning()) return;
    RebuildShortCutList();
    TFont* f = FMenuSetting->MenuFont();
    double ratio = f->PixelsPerInch() / 96.0;
    if (ratio > 1.0 && GetDFactor() > 1.0) f->SetSize(VynRound(f->Size() * ratio));
}

void TVynPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TVynPopupComponent::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FImageList) FImageList = nullptr;
    if (AComponent == FBindCtrl) FBindCtrl = nullptr;
}

void TVynPopupMenu::SetImageList(TVynUIImgList* Value) {
    if (Value == FImageList) return;
    if (FImageList) FImageList->RemoveFreeNotification(this);
    FImageList = Value;
    if (Value) Value->FreeNotification(this);
}

void TVynPopupMenu::SetBindCtrl(TControl* Value) {
    if (Value == FBindCtrl) return;
    if (FBindCtrl) FBindCtrl->RemoveFreeNotification(this);
    FBindCtrl = Value;
    if (Value) Value->FreeNotification(this);
}

void TVynPopupMenu::Dispatch(TMessage& Message) {
    if (Message.Msg == VYN_CLOSEPOPUP1) CloseMenu(true);
}

HWND TVynPopupMenu::MenuHandle() const {
    const TVynMenuForm* f = FLevels[0].Form;
    return FMenuShowing && f && f->HandleAllocated() ? const_cast<TVynMenuForm*>(f)->Handle() : nullptr;
}

TVynSkinManager* TVynPopupMenu::GetSkinManager() {
    if (FDDForm && FDDForm->SkinManager()) return FDDForm->SkinManager();
    return DefaultSkinManager();
}

TVynColorManager* TVynPopupMenu::ColorManager() const {
    if (FDDForm) return FDDForm->ColorManager();
    return DefaultColorManager();
}

double TVynPopupMenu::GetDFactor() {
    double f = 1.0;
    if (FDDForm)
        f = FDDForm->Dfactor();
    else if (ScreenObject())
        f = ScreenObject()->PixelsPerInch() / 96.0;
    if (f <= 0) f = 1.0;
    if (TVynSvgResManager* r = SvgResManager()) r->SetDfactor(f);
    return f;
}

void TVynPopupMenu::DoDPIChange(Integer olddpi, Integer newdpi) {
    if (olddpi <= 0) return;
    TFont* f = FMenuSetting->MenuFont();
    f->SetSize(VynRound(double(f->Size()) * newdpi / olddpi));
    BackChanged();
}

std::optional<TVynMenuColors> TVynPopupMenu::GetMenuColors() {
    return std::nullopt;
}

TRect TVynPopupMenu::OutAlphaBox() {
    if (TVynSkinItem* it = SkinItem(FSkinSet->Form())) {
        TRect s = it->DPIShadow();
        double f = GetDFactor();
        if (f > 1.0 && !it->MultiDPI()) s = DPIScaleRect(s, f);
        return s;
    }
    return FMenuSetting->GetRect();
}

TVynSkinItem* TVynPopupMenu::SkinItem(TVynSkinOrder Index) {
    TVynSkinManager* sm = GetSkinManager();
    if (!sm || !sm->ValidSkinIndex(Index)) return nullptr;
    return sm->Skins()->Items(Index);
}

void TVynPopupMenu::BackChanged() {
    FShadowValid = false;
    for (TLevel& l : FLevels)
        l.BackValid = false;
}

// ---- the menu: items ------------------------------------------------------------------------------

TVynMenuItem* TVynPopupMenu::AddItem() {
    return FItems->Add();
}

TVynMenuItem* TVynPopupMenu::InsertItem(Integer index) {
    return FItems->Insert(index);
}

void TVynPopupMenu::DeleteItem(TVynMenuItem* Aitem) {
    Integer i = FItems->IndexOf(Aitem);
    if (i < 0) return;
    auto g = Guard();
    if (OnMenuItemDataDelete) OnMenuItemDataDelete(this, Aitem);
    if (g.expired()) return;
    i = FItems->IndexOf(Aitem);
    if (i < 0) return;
    Aitem->FVisible = false;
    RefrushMenuItem(Aitem);
    FShortCutList.erase(std::remove(FShortCutList.begin(), FShortCutList.end(), Aitem), FShortCutList.end());
    FItems->Delete(i);
}

void TVynPopupMenu::Clear() {
    if (FCloneMode) return;
    auto g = Guard();
    while (FItems->Count() > 0) {
        TVynMenuItem* last = FItems->Items(FItems->Count() - 1);
        if (OnMenuItemDataDelete) OnMenuItemDataDelete(this, last);
        if (g.expired()) return;
        Integer i = FItems->IndexOf(last);
        if (i >= 0) FItems->Delete(i);
    }
    FShortCutList.clear();
}

void TVynPopupMenu::CloneList(TVynMenuItems* AMenuItems) {
    if (FMenuShowing) CloseMenu(false);
    FItems = AMenuItems ? AMenuItems : FOwnItems.get();
    FCloneMode = AMenuItems != nullptr && AMenuItems != FOwnItems.get();
    RebuildShortCutList();
}

void TVynPopupMenu::CollectShortCuts(TVynMenuItems* List) {
    for (Integer i = 0; i < List->Count(); ++i) {
        TVynMenuItem* it = List->Items(i);
        if (it->FShortCut != scNone) FShortCutList.push_back(it);
        CollectShortCuts(it->FChildList.get());
    }
}

void TVynPopupMenu::RebuildShortCutList() {
    FShortCutList.clear();
    CollectShortCuts(FItems);
}

void TVynPopupMenu::ItemChanged(TVynMenuItem* Item) {
    RebuildShortCutList();
    Integer l;
    if (FMenuShowing && (InOpenLevel(Item, l) || (Item && Item->FParent && InOpenLevel(Item->FParent, l))))
        PostRelayout();
}

void TVynPopupMenu::ItemGoneEverywhere(TVynMenuItem* Item) {
    std::vector<TVynPopupMenu*> menus = LiveMenus();
    for (TVynPopupMenu* m : menus)
        m->ItemGone(Item);
}

void TVynPopupMenu::ItemGone(TVynMenuItem* Item) {
    FShortCutList.erase(std::remove(FShortCutList.begin(), FShortCutList.end(), Item), FShortCutList.end());
    if (FClicking == Item) FClicking = nullptr;
    if (FMenuItemOver == Item) FMenuItemOver = nullptr;
    if (FMenuItemDown == Item) FMenuItemDown = nullptr;
    if (FReadyItemRoot == Item) {
        FReadyItemRoot = nullptr;
        if (FPauseTimer) FPauseTimer->SetEnabled(false);
    }
    if (!FMenuShowing) {
        if (FMainItemRoot == Item) FMainItemRoot = nullptr;
        if (FSubItemRoot == Item) FSubItemRoot = nullptr;
        return;
    }
    // A level listing the children of the item that goes cannot stay.
    if (FMainItemRoot == Item)
        CloseLevel(1);
    else if (FSubItemRoot == Item)
        CloseLevel(2);
    PostRelayout();
}

bool TVynPopupMenu::InOpenLevel(const TVynMenuItem* Item, Integer& L) const {
    if (!Item) return false;
    for (Integer k = 0; k < 3; ++k) {
        const TLevel& lv = FLevels[size_t(k)];
        if (lv.Form && lv.Items && lv.Items->IndexOf(Item) >= 0) {
            L = k;
            return true;
        }
    }
    return false;
}

void TVynPopupMenu::Levelize(TVynMenuItems* List, Integer Lv, TVynMenuItem* Parent) {
    for (Integer i = 0; i < List->Count(); ++i) {
        TVynMenuItem* it = List->Items(i);
        it->FLevel = std::min(Lv, 2);
        if (Parent) it->FParent = Parent;
    }
}

void TVynPopupMenu::RefrushMenuItem(TVynMenuItem* Aitem) {
    Integer l;
    if (!FMenuShowing || !InOpenLevel(Aitem, l)) return;
    DrawLevel(l);
    ShowLevel(l);
}

void TVynPopupMenu::ReBliudMenu(TVynMenuItem* Parentitem) {
    if (!FMenuShowing) return;
    if (!Parentitem) {
        DrawLevel(0);
        ShowLevel(0);
        return;
    }
    Integer l;
    if (!InOpenLevel(Parentitem, l) || l >= 2) return;
    CloseLevel(l + 1);
    OpenLevel(l + 1, Parentitem);
}

void TVynPopupMenu::DoRadioChecked(TVynMenuItem* Aitem) {
    if (!Aitem || !Aitem->FRadioItem || Aitem->FGroupIndex == -1) return;
    TVynMenuItems* siblings = Aitem->FOwner ? Aitem->FOwner : FItems;
    for (Integer i = 0; i < siblings->Count(); ++i) {
        TVynMenuItem* s = siblings->Items(i);
        if (s != Aitem && s->FRadioItem && s->FChecked && s->FGroupIndex == Aitem->FGroupIndex)
            s->FChecked = false;
    }
}

void TVynPopupMenu::PostRelayout() {
    if (FRelayoutPosted || !FLevels[0].Form) return;
    FRelayoutPosted = true;
    PostMessage(FLevels[0].Form->Handle(), VYN_MENU_RELAYOUT, 0, 0);
}

void TVynPopupMenu::Relayout() {
    FRelayoutPosted = false;
    if (!FMenuShowing) return;
    for (Integer l = 0; l < 3; ++l) {
        TLevel& lv = FLevels[size_t(l)];
        if (!lv.Form) continue;
        Integer w = lv.MenuWidth, h = lv.MenuHeight;
        Measure(l);
        if (lv.MenuWidth != w || lv.MenuHeight != h) lv.BackValid = false;
        lv.Itemindex = std::min(lv.Itemindex, std::max(0, lv.Items->Count() - 1));
        DrawLevel(l);
        ShowLevel(l);
    }
}

// ---- the menu: measuring --------------------------------------------------------------------------

Integer TVynPopupMenu::LineHeight() {
    if (TVynSkinItem* it = SkinItem(FSkinSet->Line())) return it->DPIWidth();
    return VynRound(GetDFactor());
}

Integer TVynPopupMenu::ArrowWidth() {
    if (TVynSkinItem* it = SkinItem(FSkinSet->ArrowSub())) return it->DPIWidth();
    return VynRound(14 * GetDFactor());
}

Integer TVynPopupMenu::ItemHeightOf(Integer L, TVynMenuItem* Item, bool Round) {
    if (Item->IsLine()) return LineHeight();
    Integer h = FMenuSetting->ItemHeight();
    if (OnMenuItemMeasure) OnMenuItemMeasure(this, L, Item, h);
    double v = h * GetDFactor();
    return Round ? VynRound(v) : Integer(std::trunc(v));
}

TRect TVynPopupMenu::WorkAreaAt(TPoint P) const {
    TScreen* s = ScreenObject();
    if (TMonitor* m = s ? s->MonitorFromPoint(P) : nullptr) return m->WorkareaRect();
    return s ? s->WorkAreaRect() : Rect(0, 0, 1024, 768);
}

void TVynPopupMenu::Measure(Integer L) {
    TLevel& lv = FLevels[size_t(L)];
    lv.MenuWidth = lv.MenuHeight = 0;
    lv.CanScroll = false;
    lv.BtnUpRect = lv.BtnDownRect = TRect{-1, -1, -1, -1};
    TVynMenuItems* items = lv.Items;
    if (!items) return;
    const double f = GetDFactor();
    TBitmap32& m = *lv.Draw;
    m.SetFont(*FMenuSetting->MenuFont());
    Integer sum = 0, widest = 0;
    const Integer n = items->Count();
    for (Integer i = 0; i < n; ++i) {
        TVynMenuItem* it = items->Items(i);
        if (!it->FVisible) continue;
        sum += ItemHeightOf(L, it, true);
        if (!it->IsLine()) {
            GetTextSize(&m, it->FCaption, it->FTs);
            String sc = ShortCutToText(it->FShortCut);
            if (sc.empty())
                it->FShortTs = TSize{0, 0};
            else
                GetTextSize(&m, sc, it->FShortTs);
            Integer w = it->FTs.cx + (sc.empty() ? VynRound(30 * f) : it->FShortTs.cx + VynRound(50 * f));
            if (it->Count() > 0) w += ArrowWidth();
            widest = std::max(widest, w);
        }
        if (i != n - 1) sum += FMenuSetting->MarginItem();
    }
    const TRect box = OutAlphaBox();
    Integer w = box.Left + widest + box.Right + FMenuSetting->MarginTxt();
    if (FImageList) w += FImageList->Width();
    if (L == 0 && FBarSetting->ShowBar()) w += FMenuSetting->BarWidth();
    w = std::max(w, FMenuSetting->MenuMinWidth());
    Integer h = box.Top + sum + box.Bottom + 2 * FMenuSetting->Space();
    const TRect wa = WorkAreaAt(FPopupPt);
    if (h > wa.Height()) {
        h = box.Top + wa.Height() + box.Bottom;
        lv.CanScroll = true;
        Integer bw = VynRound(14 * f), bh = bw;
        if (TVynSkinItem* b = SkinItem(FSkinSet->BtnUPDown())) {
            bw = b->DPIWidth();
            bh = b->DPIHeight();
        }
        const Integer mb = FMenuSetting->MarginBtn();
        lv.BtnUpRect = Bounds((w - bw) / 2, box.Top + mb, bw, bh);
        lv.BtnDownRect = Bounds((w - bw) / 2, h - box.Bottom - mb - bh, bw, bh);
    }
    lv.MenuWidth = w;
    lv.MenuHeight = h;
}

// ---- the menu: drawing ----------------------------------------------------------------------------

void TVynPopupMenu::BuildShadow() {
    if (FShadowValid) return;
    FShadowValid = true;
    TBitmap32& s = *FShadowBmp;
    s.SetSize(300, 300);
    s.Clear(0);
    const Integer sw = FMenuSetting->ShadowWidth();
    const TRect box{sw, sw, 300 - sw, 300 - sw};
    const double r = FMenuSetting->FormRound();
    if (r > 0)
        DrawRoundRect(&s, box, clNone, 1, 255, FMenuSetting->ShadowColor(), float(r));
    else
        s.FillRectS(box, VynColor32(FMenuSetting->ShadowColor()));
    if (sw > 0) GaussianBlur(s, float(sw));
}

TColor TVynPopupMenu::FillColor() {
    TColor fill = clWhite;
    if (auto rec = GetMenuColors())
        fill = rec->Fill;
    else if (TVynColorManager* cm = ColorManager())
        fill = cm->Form()->Menu();
    if (OnBorderSelect) OnBorderSelect(this, fill);
    return fill;
}

void TVynPopupMenu::BuildBack(Integer L) {
    TLevel& lv = FLevels[size_t(L)];
    TBitmap32& b = *lv.Back;
    if (lv.BackValid && b.Width() == lv.MenuWidth && b.Height() == lv.MenuHeight) return;
    lv.BackValid = true;
    b.SetSize(lv.MenuWidth, lv.MenuHeight);
    b.Clear(0);
    const double f = GetDFactor();
    const TRect box = OutAlphaBox();
    const TRect inner{box.Left, box.Top, lv.MenuWidth - box.Right, lv.MenuHeight - box.Bottom};
    const double formRound = FMenuSetting->FormRound();
    auto rec = GetMenuColors();
    TVynColorManager* cm = ColorManager();
    if (TVynSkinItem* it = SkinItem(FSkinSet->Form())) {
        WithSkinPicture(it, [&](TBitmap32* bmp, const TRect& src) {
            TRect split = it->DPISplit();
            if (f != 1.0 && !it->MultiDPI()) split = DPIScaleRect(split, f);
            if (split.Left == 0 && split.Top == 0 && split.Right == 0 && split.Bottom == 0)
                bmp->DrawTo(b, b.BoundsRect(), src);
            else
                DrawSkinImage(&b, bmp, split, 0, src, b.BoundsRect());
        });
    } else {
        if (FMenuSetting->ShadowWidth() >= 1) {
            BuildShadow();
            const Integer m = FMenuSetting->ShadowWidth() + Integer(formRound / 2);
            const TRect split{m, m, 300 - m, 300 - m};
            if (!DrawNineSlices(&b, FShadowBmp.get(), split, FShadowBmp->BoundsRect(), b.BoundsRect()))
                FShadowBmp->DrawTo(b, b.BoundsRect());
        }
        const TColor fill = FillColor();
        TColor border = clNone;
        if (rec)
            border = rec->Border;
        else if (cm)
            border = cm->Border()->Normal();
        if (formRound != 0) {
            // The shadow must not show through the box: clear it first, then fill.
            DrawRoundRect(&b, inner, clNone, 1, 255, clNone, float(formRound));
            DrawRoundRect(&b, inner, border, 1, 255, fill, float(formRound));
        } else {
            if (fill != clNone) b.FillRectS(inner, VynColor32(fill));
            if (border != clNone) b.FrameRectS(inner, VynColor32(border));
        }
    }
    if (OnMenuFormAfterDraw) OnMenuFormAfterDraw(this, &b);
    const Byte alpha = FMenuSetting->Alpha();
    if (alpha < 255) {
        const Integer k = Integer(formRound / 2);
        FadeRect(&b, Inset(inner, k, k, k, k), alpha);
    }
    if (L == 0 && FBarSetting->ShowBar()) DrawBar(&b, L);
}

void TVynPopupMenu::DrawBar(TBitmap32* Bmp, Integer L) {
    const TLevel& lv = FLevels[size_t(L)];
    const TRect box = OutAlphaBox();
    const double f = GetDFactor();
    const TRect strip{box.Left + 1, box.Top + 1, box.Left + FMenuSetting->BarWidth(),
                      lv.MenuHeight - box.Bottom - 1};
    if (strip.IsEmpty()) return;
    TVynMenuBarSetting& bs = *FBarSetting;
    if (bs.Back()->Empty()) {
        TColor c = bs.Color();
        if (auto rec = GetMenuColors()) c = rec->Bar;
        if (c != clNone) {
            const double rv = FMenuSetting->RoundValue();
            if (rv != 0)
                DrawRoundRect(Bmp, strip, clNone, 1, 255, c, float(rv));
            else
                Bmp->FillRectS(strip, VynColor32(c));
        }
    } else {
        DrawVerSplit(Bmp, bs.Back(), *bs.Split(), strip);
    }
    Integer captionBottom = lv.MenuHeight - box.Bottom - 2;
    if (!bs.Logo()->Empty()) {
        const Integer lw = Integer(bs.Logo()->Width() * f), lh = Integer(bs.Logo()->Height() * f);
        const Integer left = box.Left + (strip.Width() - lw) / 2;
        const Integer top = lv.MenuHeight - box.Bottom - 2 - lh;
        bs.Logo()->DrawTo(*Bmp, Bounds(left, top, lw, lh));
        captionBottom = top - 2;
    }
    if (bs.Caption().empty()) return;
    TFont font;
    font.Assign(*FMenuSetting->MenuFont());
    if (OnMenuBarFontSelect) OnMenuBarFontSelect(this, &font);
    TBitmap32 probe;
    probe.SetFont(font);
    TSize ts;
    GetTextSize(&probe, bs.Caption(), ts);
    RotatedTextOut(Bmp, &font, box.Left + (strip.Width() - ts.cy) / 2, captionBottom, bs.Caption(), 90);
}

void TVynPopupMenu::DrawLevel(Integer L) {
    TLevel& lv = FLevels[size_t(L)];
    if (lv.MenuWidth <= 0 || lv.MenuHeight <= 0 || !lv.Items) return;
    BuildBack(L);
    TBitmap32& d = *lv.Draw;
    d.SetSize(lv.MenuWidth, lv.MenuHeight);
    std::copy(lv.Back->Bits(), lv.Back->Bits() + size_t(lv.MenuWidth) * lv.MenuHeight, d.Bits());
    const TRect box = OutAlphaBox();
    const double f = GetDFactor();
    const TVynMenuSetting& s = *FMenuSetting;
    Integer left = box.Left + s.Space();
    if (L == 0 && FBarSetting->ShowBar()) left += s.BarWidth();
    const Integer right = lv.MenuWidth - box.Right - s.Space();
    Integer y = box.Top + s.Space();
    Integer limit = lv.MenuHeight - box.Bottom;
    if (lv.CanScroll) {
        y += s.MarginBtn() + lv.BtnUpRect.Height();
        limit = lv.BtnDownRect.Top;
    }
    TVynMenuItems* items = lv.Items;
    lv.DisPlayItemCount = 0;
    lv.LastShown = -1;
    lv.LastCut = false;
    const TRect oldClip = d.ClipRect();
    d.SetClipRect(Rect(0, 0, lv.MenuWidth, limit));
    auto g = Guard();
    for (Integer i = 0; i < items->Count(); ++i) {
        TVynMenuItem* it = items->Items(i);
        it->FItemRect = it->FCheckRect = it->FIconRect = it->FCaptionRect = TRect{-1, -1, -1, -1};
        if (i < lv.Itemindex || !it->FVisible) continue;
        const Integer h = it->IsLine() ? LineHeight() : ItemHeightOf(L, it, false);
        if (y >= limit) continue;
        it->FItemRect = Rect(left, y, right, y + h);
        ++lv.DisPlayItemCount;
        lv.LastShown = i;
        lv.LastCut = y + h > limit;
        bool defaultDraw = true;
        if (OnMenuItemOwnerDraw) OnMenuItemOwnerDraw(this, &d, it, defaultDraw);
        if (g.expired()) return;
        if (defaultDraw) DrawItem(L, &d, it);
        if (OnMenuItemAfterDraw) OnMenuItemAfterDraw(this, &d, it);
        if (g.expired()) return;
        y += h + s.MarginItem();
    }
    d.SetClipRect(oldClip);
    if (lv.CanScroll) DrawScrollButtons(L, &d);
    (void)f;
}

void TVynPopupMenu::DrawItem(Integer L, TBitmap32* Bmp, TVynMenuItem* It) {
    const TVynMenuSetting& s = *FMenuSetting;
    const double f = GetDFactor();
    const TRect r = It->FItemRect;
    TVynColorManager* cm = ColorManager();
    auto rec = GetMenuColors();
    // 1. separator
    if (It->IsLine()) {
        if (TVynSkinItem* line = SkinItem(FSkinSet->Line())) {
            WithSkinPicture(line, [&](TBitmap32* bmp, const TRect& src) {
                bmp->DrawTo(*Bmp, Inset(r, s.Space(), 0, s.Space(), 0), src);
            });
        } else {
            TColor c = 0x00808080;
            if (rec)
                c = rec->Line;
            else if (cm)
                c = cm->Line()->MenuSplit();
            DrawHorzLine(Bmp, r.Left + s.Space(), r.Top, 0.5, 255, c, r.Right - s.Space());
        }
        return;
    }
    const bool down = It == FMenuItemDown;
    const bool openParent = (L == 0 && It == FMainItemRoot) || (L == 1 && It == FSubItemRoot);
    const bool over = It == FMenuItemOver || openParent;
    // 2. highlight
    if (TVynSkinItem* skin = SkinItem(FSkinSet->Item())) {
        Integer n = skin->StateCount(), state = -1;
        if ((down || It->FSelected) && n > 1)
            state = 1;
        else if (over)
            state = 0;
        else if (!It->FEnabled && n == 3)
            state = 2;
        if (state >= 0)
            WithSkinPicture(skin, [&](TBitmap32* bmp, const TRect& src) {
                DrawStateHorzSlices(Bmp, bmp, std::max<Integer>(1, src.Width() / std::max<Integer>(1, n)),
                                    state, src, r, skin->DPISplit());
            });
    } else if (down || over || It->FSelected) {
        TColor c;
        if (cm)
            c = down ? cm->MenuBar()->Down() : over ? cm->MenuBar()->Over() : cm->MenuBar()->Select();
        else
            c = (down || over) ? TColor(0x00F0CAA6) : clHighlight;
        if (OnMenuItemColorSelect) OnMenuItemColorSelect(this, L, It, c);
        const double rv = s.RoundValue();
        if (rv != 0)
            DrawRoundRect(Bmp, r, clNone, 1, 255, c, float(rv));
        else
            DrawRectangle(Bmp, r, c, 0.5, 255, true);
    }
    // 3. content start
    Integer x = r.Left;
    if (OnMenuItemOffSet) {
        Integer off = 0;
        OnMenuItemOffSet(this, It, off);
        x += f > 1.0 ? VynRound(off * f) : off;
    }
    const Integer markSize = FImageList ? FImageList->Width() : Integer(16 * f);
    TVynSkinItem* checkSkin = SkinItem(FSkinSet->CheckRadio());
    // 4. check mark
    if (It->FChecked) {
        TRect cr;
        if (checkSkin) {
            Integer w = checkSkin->DPIWidth(), h = checkSkin->DPIHeight();
            cr = Bounds(x + s.MarginCheck(), r.Top + (r.Height() - h) / 2, w, h);
        } else {
            Integer w = FImageList ? FImageList->Width() : Integer(16 * f);
            Integer h = FImageList ? FImageList->Height() : Integer(16 * f);
            cr = Centered(Rect(x, r.Top, x + s.MarginCheck() * 2 + w, r.Bottom), w, h);
        }
        It->FCheckRect = cr;
        if (checkSkin) {
            Integer images = checkSkin->ImgCount(), states = checkSkin->StateCount();
            Integer image = images == 2 && It->FRadioItem ? 1 : 0;
            Integer state = states == 3 && over ? 2 : states == 2 && !It->FEnabled ? 1 : 0;
            TBitmap32* bmp = checkSkin->GetBmp();
            TRect src = checkSkin->GetCountDPIRect(image);
            DrawStateCellFrom(Bmp, bmp, std::max<Integer>(1, src.Width() / std::max<Integer>(1, states)),
                              state, src, cr);
        } else if (UseSvgRes()) {
            TBitmap32* pic = It->FRadioItem ? SvgResManager()->Radio() : SvgResManager()->Check();
            TRect dr = cr;
            if (It->FRadioItem)
                dr = Inset(cr, cr.Width() / 8, cr.Height() / 8, cr.Width() / 8, cr.Height() / 8);
            if (pic && !pic->Empty()) pic->DrawTo(*Bmp, dr, Rect(0, 0, pic->Height(), pic->Height()));
        } else {
            TColor c = clBlack;
            if (cm)
                c = !It->FEnabled ? cm->Check()->Disable()
                    : down        ? cm->Check()->Down()
                    : over        ? cm->Check()->Over()
                                  : cm->Check()->Normal();
            if (OnMenuItemCheckColorSelect) OnMenuItemCheckColorSelect(this, L, It, c);
            if (It->FRadioItem)
                DrawEllipse(Bmp, Inset(cr, cr.Width() / 4, cr.Height() / 4, cr.Width() / 4, cr.Height() / 4),
                            c, 1, 255, true);
            else
                DrawCheckMark(Bmp, cr, c, 255, f);
        }
        x += s.MarginCheck() + cr.Width();
    } else if (FImageList) {
        // 5. image or the empty check column
        const Integer iw = FImageList->Width(), ih = FImageList->Height();
        if (It->FImgIndex >= 0 && It->FImgIndex < FImageList->Count()) {
            It->FIconRect = Bounds(x, r.Top + (r.Height() - ih) / 2, iw, ih);
            FImageList->DrawTo(Bmp, x, It->FIconRect.Top, It->FImgIndex, It->FEnabled);
        }
        x += iw + s.MarginImgList();
    } else {
        x += s.MarginCheck() + (checkSkin ? checkSkin->DPIWidth() : VynRound(16 * f));
    }
    (void)markSize;
    // 6. caption
    TFont font;
    font.Assign(*s.MenuFont());
    if (cm) {
        TVynBaseMenuColor* mc = cm->Font()->Menu();
        font.SetColor(!It->FEnabled                 ? mc->Disable()
                      : It->FSelected || openParent ? mc->Select()
                      : down                        ? mc->Down()
                      : It == FMenuItemOver         ? mc->Over()
                                                    : mc->Normal());
    } else if (!It->FEnabled) {
        font.SetColor(clGray);
    }
    if (OnMenuItemFontSelect) OnMenuItemFontSelect(this, L, It, &font);
    Integer arrow = It->Count() > 0 ? ArrowWidth() : 0;
    TRect cap;
    Cardinal flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    switch (s.Alignment()) {
    case VmaLeft:
        cap = Rect(x + s.MarginTxt(), r.Top, std::min(x + s.MarginTxt() + It->FTs.cx, r.Right), r.Bottom);
        flags |= DT_LEFT | DT_END_ELLIPSIS;
        break;
    case VmaRight:
        cap = Rect(x, r.Top, r.Right, r.Bottom);
        flags |= DT_RIGHT;
        break;
    case VmaCenter:
        cap = Rect(x, r.Top, r.Right, r.Bottom);
        flags |= DT_CENTER;
        break;
    }
    It->FCaptionRect = cap;
    DrawTextTo(Bmp, &font, cap, flags, It->FCaption);
    // 7. shortcut
    if (It->FShortCut != scNone) {
        String sc = ShortCutToText(It->FShortCut);
        TRect sr = Rect(x, r.Top, r.Right - s.Space() - arrow, r.Bottom);
        DrawTextTo(Bmp, &font, sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, sc);
    }
    // 8. sub-menu arrow
    if (arrow > 0) {
        const bool hot = over;
        if (TVynSkinItem* a = SkinItem(FSkinSet->ArrowSub())) {
            Integer n = std::max<Integer>(1, a->StateCount());
            TRect ar =
                Bounds(r.Right - arrow, r.Top + (r.Height() - a->DPIHeight()) / 2, arrow, a->DPIHeight());
            WithSkinPicture(a, [&](TBitmap32* bmp, const TRect& src) {
                DrawStateCellFrom(Bmp, bmp, std::max<Integer>(1, src.Width() / n), hot && n > 1 ? 1 : 0, src,
                                  ar);
            });
        } else {
            const Integer as = VynRound(14 * f);
            TRect ar = Bounds(r.Right - as, r.Top + (r.Height() - as) / 2, as, as);
            TBitmap32* pic = UseSvgRes() ? SvgResManager()->ArrowRight() : nullptr;
            if (pic && !pic->Empty()) {
                Integer cw = pic->Height(), cell = !It->FEnabled ? 3 : hot ? 1 : 0;
                DrawStateCell(Bmp, pic, cw, cell, ar);
            } else {
                TColor c = cm ? cm->Triangle()->Normal() : clBlack;
                if (OnMenuItemArrowColorSelect) OnMenuItemArrowColorSelect(this, L, It, c);
                DrawTriangle(Bmp, 2, ar, VynRound(8 * f), c, true, 255, 1);
            }
        }
    }
}

void TVynPopupMenu::DrawScrollButtons(Integer L, TBitmap32* Bmp) {
    const TLevel& lv = FLevels[size_t(L)];
    auto state = [](bool over, bool down) { return down ? 2 : over ? 1 : 0; };
    const Integer up = state(lv.BtnUpOver, lv.BtnUpDown), dn = state(lv.BtnDownOver, lv.BtnDownDown);
    if (TVynSkinItem* b = SkinItem(FSkinSet->BtnUPDown())) {
        Integer n = std::max<Integer>(1, b->StateCount());
        TBitmap32* bmp = b->GetBmp();
        TRect su = b->GetCountDPIRect(0), sd = b->ImgCount() > 1 ? b->GetCountDPIRect(1) : su;
        DrawStateCellFrom(Bmp, bmp, std::max<Integer>(1, su.Width() / n), std::min(up, n - 1), su,
                          lv.BtnUpRect);
        DrawStateCellFrom(Bmp, bmp, std::max<Integer>(1, sd.Width() / n), std::min(dn, n - 1), sd,
                          lv.BtnDownRect);
        return;
    }
    TBitmap32* pu = UseSvgRes() ? SvgResManager()->ArrowUp() : nullptr;
    TBitmap32* pd = UseSvgRes() ? SvgResManager()->ArrowDown() : nullptr;
    if (pu && pd && !pu->Empty() && !pd->Empty()) {
        DrawStateCell(Bmp, pu, pu->Height(), up, lv.BtnUpRect);
        DrawStateCell(Bmp, pd, pd->Height(), dn, lv.BtnDownRect);
        return;
    }
    TVynColorManager* cm = ColorManager();
    auto color = [&](Integer st) -> TColor {
        if (!cm) return clBlack;
        return st == 2 ? cm->Triangle()->Down() : st == 1 ? cm->Triangle()->Over() : cm->Triangle()->Normal();
    };
    DrawTriangle(Bmp, 1, lv.BtnUpRect, lv.BtnUpRect.Height() / 2, color(up), true, 255, 1);
    DrawTriangle(Bmp, 3, lv.BtnDownRect, lv.BtnDownRect.Height() / 2, color(dn), true, 255, 1);
}

void TVynPopupMenu::ShowLevel(Integer L) {
    TLevel& lv = FLevels[size_t(L)];
    if (!lv.Form || lv.Draw->Empty()) return;
    TPoint pos = lv.Pos, src{0, 0};
    TSize size{lv.MenuWidth, lv.MenuHeight};
    const Byte alpha = L == 1 ? 255 : FMenuSetting->Alpha();
    UpdateLayeredWindow(lv.Form->Handle(), &pos, &size, lv.Draw.get(), &src, alpha, ULW_ALPHA);
}

// ---- the menu: opening and closing ----------------------------------------------------------------

void TVynPopupMenu::Popup(Integer x, Integer y, bool GetFocus) {
    if (FMenuShowing) CloseMenu(false);
    auto g = Guard();
    bool canShow = true;
    if (OnBeforPopup) OnBeforPopup(this, canShow);
    if (g.expired() || !canShow) return;
    if (OnPopup) OnPopup(this);
    if (g.expired() || FItems->Count() == 0 || FMenuShowing) return;
    RebuildShortCutList();
    FOnMouseEnter = false;
    for (TLevel& l : FLevels)
        l.Itemindex = 0;
    FPopupPt = {x, y};
    FGetFocus = GetFocus;
    TLevel& lv = FLevels[0];
    lv.Items = FItems;
    Levelize(FItems, 0, nullptr);
    Measure(0);
    if (lv.MenuWidth <= 0 || lv.MenuHeight <= 0) return;

    TComponent* ownerRef =
        FDDForm && FDDForm->ParentForm() ? static_cast<TComponent*>(FDDForm->ParentForm()) : Owner();
    lv.Form = new TVynMenuForm(this, 0, ownerRef, GetFocus);

    const TRect wa = WorkAreaAt(FPopupPt);
    const TRect box = OutAlphaBox();
    Integer top = y, left = x;
    if (lv.CanScroll) {
        top = wa.Top;
    } else if (y - box.Top + lv.MenuHeight > wa.Bottom) {
        top = wa.Bottom + 2 * box.Bottom - lv.MenuHeight;
        if (FBindCtrl) top = FBindCtrl->ClientToScreen({0, 0}).Y + box.Top + box.Bottom - lv.MenuHeight;
    }
    if (x - box.Left + lv.MenuWidth > wa.Right) left = x - lv.MenuWidth;
    top -= box.Top;
    left -= box.Left;
    if (OnMenuShowPosition) OnMenuShowPosition(this, lv.MenuWidth, lv.MenuHeight, left, top);
    if (g.expired()) return;
    lv.Pos = {left, top};
    lv.BtnUpOver = lv.BtnUpDown = lv.BtnDownOver = lv.BtnDownDown = false;
    lv.Form->SetBounds(left, top, lv.MenuWidth, lv.MenuHeight);
    FMenuShowing = true;
    DrawLevel(0);
    if (g.expired() || !lv.Form) return;
    ShowLevel(0);
    HWND h = lv.Form->Handle();
    if (FDDForm)
        FDDForm->MenuShow(h);
    else if (OnPopupShow)
        OnPopupShow(this, h);
    if (g.expired() || !FMenuShowing || !lv.Form) return;
    if (GetFocus) {
        ShowWindow(h, SW_SHOW);
        lv.Form->SetVisible(true);
        SetForegroundWindow(h);
    } else {
        ShowWindow(h, SW_SHOWNOACTIVATE);
        lv.Form->SetVisible(true);
    }
    // The menu hears every press, so that a click anywhere else closes it (the display reports
    // presses beyond our windows to the window holding the mouse).
    if (FMenuShowing && lv.Form) SetCapture(h);
}

void TVynPopupMenu::OpenLevel(Integer L, TVynMenuItem* Root) {
    if (L < 1 || L > 2 || !Root || !FMenuShowing) return;
    auto g = Guard();
    if (L == 1) {
        if (OnSubMenuShow) OnSubMenuShow(Root);
    } else if (OnLastMenuShow) {
        OnLastMenuShow(this);
    }
    if (g.expired() || !FMenuShowing) return;
    Integer pl;
    if (!InOpenLevel(Root, pl) || pl != L - 1) return;
    TLevel& lv = FLevels[size_t(L)];
    const TLevel& parent = FLevels[size_t(L - 1)];
    lv.Items = Root->FChildList.get();
    lv.Itemindex = 0;
    Levelize(lv.Items, L, Root);
    Measure(L);
    if (lv.MenuWidth <= 0 || lv.MenuHeight <= 0) {
        lv.Items = nullptr;
        return;
    }
    (L == 1 ? FMainItemRoot : FSubItemRoot) = Root;
    TComponent* ownerRef =
        FDDForm && FDDForm->ParentForm() ? static_cast<TComponent*>(FDDForm->ParentForm()) : Owner();
    lv.Form = new TVynMenuForm(this, L, ownerRef, false);
    const TRect wa = WorkAreaAt(FPopupPt);
    const TRect box = OutAlphaBox();
    Integer top = parent.Pos.Y + Root->FItemRect.Top;
    if (lv.CanScroll) {
        top = wa.Top - box.Top;
    } else if (top + lv.MenuHeight > wa.Bottom) {
        top = L == 1 ? parent.Pos.Y + Root->FItemRect.Top - lv.MenuHeight
                     : parent.Pos.Y + parent.MenuHeight - lv.MenuHeight;
        top = std::max(top, wa.Top);
    }
    Integer left = parent.Pos.X + parent.MenuWidth - (box.Left + box.Right) * 3 / 4;
    if (left + lv.MenuWidth > wa.Right) left = parent.Pos.X - lv.MenuWidth;
    lv.Pos = {left, top};
    lv.BtnUpOver = lv.BtnUpDown = lv.BtnDownOver = lv.BtnDownDown = false;
    lv.Form->SetBounds(left, top, lv.MenuWidth, lv.MenuHeight);
    DrawLevel(L);
    if (g.expired() || !lv.Form) return;
    ShowLevel(L);
    ShowWindow(lv.Form->Handle(), SW_SHOWNOACTIVATE);
    lv.Form->SetVisible(true);
    // The parent item now shows as the open parent.
    DrawLevel(L - 1);
    ShowLevel(L - 1);
}

void TVynPopupMenu::FreeLevelForm(TLevel& Lv) {
    TVynMenuForm* f = Lv.Form;
    Lv.Form = nullptr;
    Lv.Items = nullptr;
    Lv.Itemindex = 0;
    Lv.BtnUpDown = Lv.BtnDownDown = Lv.BtnUpOver = Lv.BtnDownOver = false;
    if (!f) return;
    f->Detach();
    if (f->HandleAllocated()) ShowWindow(f->Handle(), SW_HIDE);
    if (f->InDispatch())
        f->Release();
    else
        delete f;
}

void TVynPopupMenu::CloseLevel(Integer L) {
    for (Integer k = 2; k >= L && k >= 1; --k) {
        TLevel& lv = FLevels[size_t(k)];
        if (!lv.Form) continue;
        if (FMenuItemOver) {
            Integer hl;
            if (InOpenLevel(FMenuItemOver, hl) && hl == k) FMenuItemOver = nullptr;
        }
        if (FMenuItemDown) {
            Integer dl;
            if (InOpenLevel(FMenuItemDown, dl) && dl == k) FMenuItemDown = nullptr;
        }
        FreeLevelForm(lv);
        (k == 1 ? FMainItemRoot : FSubItemRoot) = nullptr;
        if (FUpDownLevel == k && FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
        // The parent item no longer shows as the open parent.
        if (FLevels[size_t(k - 1)].Form) {
            DrawLevel(k - 1);
            ShowLevel(k - 1);
        }
    }
}

void TVynPopupMenu::CloseMenu(bool IsNormal) {
    if (!FMenuShowing || FClosing) return;
    FClosing = true;
    HWND h = MenuHandle();
    if (FDDForm) FDDForm->MenuClose(h);
    FOnMouseEnter = false;
    FMenuItemOver = FMenuItemDown = FMainItemRoot = FSubItemRoot = FReadyItemRoot = nullptr;
    FRightMode = false;
    FMenuShowing = false;
    FAcceptMouseDown = true;
    FPauseTimer->SetEnabled(false);
    if (FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
    ApplicationCancelHint();
    if (FLevels[0].Form && FLevels[0].Form->HandleAllocated() && GetCapture() == FLevels[0].Form->Handle())
        ReleaseCapture();
    for (Integer l : {1, 2, 0})
        FreeLevelForm(FLevels[size_t(l)]);
    FClosing = false;
    auto g = Guard();
    if (!FDDForm && OnPopupHide) OnPopupHide(this, h);
    if (g.expired()) return;
    if (OnMenuClose) OnMenuClose(this, IsNormal);
}

// ---- the menu: mouse ------------------------------------------------------------------------------

Integer TVynPopupMenu::LevelOfForm(const TVynMenuForm* F) const {
    for (Integer k = 0; k < 3; ++k)
        if (FLevels[size_t(k)].Form == F) return k;
    return -1;
}

Integer TVynPopupMenu::LevelAt(TPoint Screen) const {
    for (Integer k = 2; k >= 0; --k) {
        const TLevel& lv = FLevels[size_t(k)];
        if (!lv.Form || lv.Draw->Empty()) continue;
        TPoint p{Screen.X - lv.Pos.X, Screen.Y - lv.Pos.Y};
        if (p.X < 0 || p.Y < 0 || p.X >= lv.Draw->Width() || p.Y >= lv.Draw->Height()) continue;
        // Fully transparent parts of the picture are not the menu: clicks there land beyond it.
        if (AlphaComponent(lv.Draw->Pixel(p.X, p.Y)) == 0) continue;
        return k;
    }
    return -1;
}

bool TVynPopupMenu::Selectable(const TVynMenuItem* Item) const {
    return Item && Item->FVisible && Item->FEnabled && !Item->IsLine();
}

TVynMenuItem* TVynPopupMenu::ItemAt(Integer L, TPoint P) const {
    const TLevel& lv = FLevels[size_t(L)];
    if (!lv.Items) return nullptr;
    if (lv.CanScroll && (P.Y < lv.BtnUpRect.Bottom || P.Y >= lv.BtnDownRect.Top)) return nullptr;
    for (Integer i = lv.Itemindex; i < lv.Items->Count(); ++i) {
        TVynMenuItem* it = lv.Items->Items(i);
        if (Selectable(it) && it->FItemRect.Left >= 0 && it->FItemRect.Contains(P)) return it;
    }
    return nullptr;
}

void TVynPopupMenu::LevelMouse(TVynMenuForm* Source, TMessage& M) {
    if (!FMenuShowing || LevelOfForm(Source) < 0) return;
    TPoint screen = Source->ClientToScreen(LParamToPoint(M.LParam));
    TShiftState shift = KeysToShiftState(M.WParam);
    const Integer l = LevelAt(screen);
    auto local = [&](Integer k) {
        const TLevel& lv = FLevels[size_t(k)];
        return TPoint{screen.X - lv.Pos.X, screen.Y - lv.Pos.Y};
    };
    switch (M.Msg) {
    case WM_MOUSEMOVE:
        if (l == 0) FOnMouseEnter = true;
        if (l >= 0) {
            LevelMove(l, local(l), shift);
        } else {
            // Beyond every level: only hovering ends, the open levels stay.
            bool changed = false;
            for (Integer k = 0; k < 3; ++k) {
                TLevel& lv = FLevels[size_t(k)];
                if (!lv.Form) continue;
                Integer hl;
                bool hov = FMenuItemOver && InOpenLevel(FMenuItemOver, hl) && hl == k;
                if (hov || lv.BtnUpOver || lv.BtnDownOver) {
                    if (hov) FMenuItemOver = nullptr;
                    lv.BtnUpOver = lv.BtnDownOver = false;
                    DrawLevel(k);
                    ShowLevel(k);
                    changed = true;
                }
            }
            if (changed) ApplicationCancelHint();
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        if (l < 0) {
            OutsidePress(M, screen);
            return;
        }
        TMouseButton b = (M.Msg == WM_LBUTTONDOWN || M.Msg == WM_LBUTTONDBLCLK)   ? mbLeft
                         : (M.Msg == WM_RBUTTONDOWN || M.Msg == WM_RBUTTONDBLCLK) ? mbRight
                                                                                  : mbMiddle;
        if (b != mbMiddle) LevelDown(l, b, local(l), shift);
        break;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        TMouseButton b = M.Msg == WM_LBUTTONUP ? mbLeft : mbRight;
        if (l >= 0) {
            LevelUp(l, b, local(l), shift);
        } else {
            for (TLevel& lv : FLevels)
                lv.BtnUpDown = lv.BtnDownDown = false;
            if (FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
            FMenuItemDown = nullptr;
        }
        break;
    }
    default:
        break;
    }
}

void TVynPopupMenu::LevelMove(Integer L, TPoint P, TShiftState Shift) {
    if (L == 0 && FRightMode) return;
    TLevel& lv = FLevels[size_t(L)];
    bool repaint = false;
    bool enteredUp = false;
    if (lv.CanScroll) {
        bool up = lv.BtnUpRect.Contains(P), dn = lv.BtnDownRect.Contains(P);
        enteredUp = up && !lv.BtnUpOver;
        if (up != lv.BtnUpOver || dn != lv.BtnDownOver) repaint = true;
        lv.BtnUpOver = up;
        lv.BtnDownOver = dn;
    }
    auto g = Guard();
    if (!enteredUp) {
        TVynMenuItem* item = ItemAt(L, P);
        if (item != FMenuItemOver) {
            TVynMenuItem* old = FMenuItemOver;
            Integer oldLevel = -1;
            if (old) InOpenLevel(old, oldLevel);
            if (old) ApplicationCancelHint();
            FMenuItemOver = item;
            if (item && item->FShowHint && !item->FHint.empty() && lv.Form->Hint() != item->FHint) {
                lv.Form->SetHint(item->FHint);
                ApplicationActivateHint(lv.Form->ClientToScreen(P));
            }
            if (FMenuItemDown != item) FMenuItemDown = nullptr;
            if (L < 2) {
                TVynMenuItem* openRoot = L == 0 ? FMainItemRoot : FSubItemRoot;
                if (item != openRoot) {
                    CloseLevel(L + 1);
                    FPauseTimer->SetEnabled(false);
                    FReadyItemRoot = nullptr;
                    if (item && item->Count() > 0) {
                        FReadyItemRoot = item;
                        FPauseTimer->SetEnabled(true);
                    }
                }
            }
            repaint = true;
            if (oldLevel >= 0 && oldLevel != L && FLevels[size_t(oldLevel)].Form) {
                DrawLevel(oldLevel);
                ShowLevel(oldLevel);
            }
        }
        if (item && OnMenuItemMouseMove) {
            bool handled = false;
            OnMenuItemMouseMove(this, item, Shift, P.X, P.Y, handled);
            if (g.expired() || !FMenuShowing) return;
        }
    }
    if (repaint && lv.Form) {
        DrawLevel(L);
        ShowLevel(L);
    }
}

void TVynPopupMenu::PauseTimerTick(TObject*) {
    FPauseTimer->SetEnabled(false);
    TVynMenuItem* item = FReadyItemRoot;
    FReadyItemRoot = nullptr;
    if (!FMenuShowing || !item || item != FMenuItemOver) return;
    Integer l;
    if (!InOpenLevel(item, l) || l > 1) return;
    OpenLevel(l + 1, item);
}

bool TVynPopupMenu::ScrollLevel(Integer L, Integer Delta) {
    TLevel& lv = FLevels[size_t(L)];
    if (!lv.Form || !lv.CanScroll || !lv.Items) return false;
    bool moved = false;
    if (Delta > 0) {
        bool below = lv.LastCut || lv.LastShown < 0;
        for (Integer i = lv.LastShown + 1; !below && i < lv.Items->Count(); ++i)
            below = lv.Items->Items(i)->FVisible;
        if (below && lv.Itemindex < lv.Items->Count() - 1) {
            ++lv.Itemindex;
            moved = true;
        }
    } else if (Delta < 0 && lv.Itemindex > 0) {
        --lv.Itemindex;
        moved = true;
    }
    if (moved) {
        DrawLevel(L);
        ShowLevel(L);
    }
    return moved;
}

void TVynPopupMenu::UpDownTimerTick(TObject*) {
    if (!FMenuShowing || FUpDownLevel < 0) {
        FUpDownClickTimer->SetEnabled(false);
        return;
    }
    Integer speed = 0;
    SystemParametersInfo(SPI_GETKEYBOARDSPEED, 0, &speed);
    FUpDownClickTimer->SetInterval(Cardinal(std::max(1, VynRound(1000.0 / ((speed + 1) * 2.3)))));
    const TLevel& lv = FLevels[size_t(FUpDownLevel)];
    bool held = FUpDownIsUp ? lv.BtnUpDown : lv.BtnDownDown;
    if (!held || !ScrollLevel(FUpDownLevel, FUpDownIsUp ? -1 : 1)) FUpDownClickTimer->SetEnabled(false);
}

void TVynPopupMenu::LevelDown(Integer L, TMouseButton B, TPoint P, TShiftState Shift) {
    TLevel& lv = FLevels[size_t(L)];
    if (B == mbLeft && lv.CanScroll && (lv.BtnUpRect.Contains(P) || lv.BtnDownRect.Contains(P))) {
        const bool up = lv.BtnUpRect.Contains(P);
        (up ? lv.BtnUpDown : lv.BtnDownDown) = true;
        DrawLevel(L);
        ShowLevel(L);
        ScrollLevel(L, up ? -1 : 1);
        if (!FUpDownClickTimer) {
            FUpDownClickTimer = std::make_unique<TTimer>(nullptr);
            FUpDownClickTimer->OnTimer = [this](TObject* S) { UpDownTimerTick(S); };
        }
        Integer delay = 1;
        SystemParametersInfo(SPI_GETKEYBOARDDELAY, 0, &delay);
        FUpDownLevel = L;
        FUpDownIsUp = up;
        FUpDownClickTimer->SetEnabled(false);
        FUpDownClickTimer->SetInterval(Cardinal(delay * 200 + 200));
        FUpDownClickTimer->SetEnabled(true);
        return;
    }
    TVynMenuItem* item = ItemAt(L, P);
    if (!item || item != FMenuItemOver) return;
    FMenuItemDown = item;
    auto g = Guard();
    if (OnMenuItemMouseDown) {
        bool handled = false;
        OnMenuItemMouseDown(this, item, Shift, P.X, P.Y, handled);
        if (g.expired() || !FMenuShowing) return;
    }
    DrawLevel(L);
    ShowLevel(L);
}

void TVynPopupMenu::LevelUp(Integer L, TMouseButton B, TPoint P, TShiftState Shift) {
    TLevel& lv = FLevels[size_t(L)];
    if (lv.BtnUpDown || lv.BtnDownDown) {
        lv.BtnUpDown = lv.BtnDownDown = false;
        if (FUpDownClickTimer) FUpDownClickTimer->SetEnabled(false);
        DrawLevel(L);
        ShowLevel(L);
        return;
    }
    TVynMenuItem* down = FMenuItemDown;
    if (!down) return;
    auto g = Guard();
    if (OnMenuItemMouseUP) {
        bool handled = false;
        OnMenuItemMouseUP(this, down, Shift, P.X, P.Y, handled);
        if (g.expired() || !FMenuShowing) return;
        if (handled) {
            FMenuItemDown = nullptr;
            return;
        }
    }
    if (FMenuItemDown != down) return;
    TVynMenuItem* under = ItemAt(L, P);
    if (B == mbLeft) {
        if (under == down && down == FMenuItemOver) ClickItem(down);
        return;
    }
    if (under != down) return;
    switch (L) {
    case 0:
        if (OnMenuItemRightClick) {
            FRightMode = true;
            OnMenuItemRightClick(this, down);
            if (g.expired()) return;
            if (FMenuItemDown == down && down->Count() > 0) FMenuItemDown = nullptr;
        }
        break;
    case 1:
        if (OnSubMenuItemRightClick) {
            FRightMode = true;
            OnSubMenuItemRightClick(this, down);
        }
        break;
    default:
        FRightMode = true;
        if (OnLastMenuItemRightClick) OnLastMenuItemRightClick(this, down);
        break;
    }
}

void TVynPopupMenu::ClickItem(TVynMenuItem* Item) {
    if (Item->Count() > 0) {
        FMenuItemDown = nullptr;
        return;
    }
    if (Item->FAutoCheck) {
        Item->FChecked = !Item->FChecked;
        if (Item->FChecked) DoRadioChecked(Item);
    }
    auto g = Guard();
    FClicking = Item;
    if (Item->FAutoClose) {
        CloseMenu(true);
    } else {
        FMenuItemDown = nullptr;
        RefrushMenuItem(Item);
    }
    if (g.expired() || FClicking != Item) return;
    FClicking = nullptr;
    // The handler may free the item, the menu or both: nothing of either is touched after it.
    if (Item->OnClick) {
        TNotifyEvent click = Item->OnClick;
        click(Item);
    }
}

void TVynPopupMenu::OutsidePress(TMessage& M, TPoint Screen) {
    const UINT msg = M.Msg;
    CloseMenu(true);
    PassPressBeyondPopup(msg, Screen);
}

void PassPressBeyondPopup(UINT Msg, TPoint Screen) {
    if (!WindowFromPoint(Screen)) return;
    TBackendEvent e;
    e.Kind = TBackendEventKind::MouseDown;
    e.ScreenPos = Screen;
    e.Button = (Msg == WM_LBUTTONDOWN || Msg == WM_LBUTTONDBLCLK)   ? 0
               : (Msg == WM_RBUTTONDOWN || Msg == WM_RBUTTONDBLCLK) ? 1
                                                                    : 2;
    e.Clicks = (Msg == WM_LBUTTONDBLCLK || Msg == WM_RBUTTONDBLCLK || Msg == WM_MBUTTONDBLCLK) ? 2 : 1;
    TShiftState s = KeyboardStateToShiftState();
    e.Shift = ((s & ssShift) ? Cardinal(bsShift) : 0u) | ((s & ssCtrl) ? Cardinal(bsCtrl) : 0u) |
              ((s & ssAlt) ? Cardinal(bsAlt) : 0u);
    DispatchBackendEvent(e);
}

void TVynPopupMenu::LevelDeactivated(TVynMenuForm* Source) {
    if (LevelOfForm(Source) == 0 && !FRightMode) CloseMenu(true);
}

void TVynPopupMenu::LevelCloseMessage(TVynMenuForm* Source, UINT Msg) {
    if (LevelOfForm(Source) < 0) return;
    if (Msg == VYN_CLOSEPOPUPMOUSE) {
        if (FAcceptMouseDown)
            CloseMenu(true);
        else
            FAcceptMouseDown = true;
        return;
    }
    CloseMenu(true);
}

void TVynPopupMenu::LevelCaptureLost(TVynMenuForm* Source, HWND NewCapture) {
    if (FClosing || !FMenuShowing || LevelOfForm(Source) != 0) return;
    for (const TLevel& lv : FLevels)
        if (lv.Form && lv.Form->HandleAllocated() && lv.Form->Handle() == NewCapture) return;
    CloseMenu(false);
}

// ---- the menu: wheel and keys ---------------------------------------------------------------------

bool TVynPopupMenu::DoWithMouseWhell(TMessage& Msg) {
    if (!FMenuShowing) return false;
    bool any = false;
    Integer deepest = 0;
    for (Integer k = 0; k < 3; ++k) {
        const TLevel& lv = FLevels[size_t(k)];
        if (!lv.Form) continue;
        deepest = k;
        any = any || lv.CanScroll;
    }
    const Integer delta = GET_WHEEL_DELTA_WPARAM(Msg.WParam);
    if (FLevels[size_t(deepest)].CanScroll && delta != 0) {
        Integer notches = std::max(1, std::abs(delta) / WHEEL_DELTA);
        for (Integer i = 0; i < notches; ++i)
            if (!ScrollLevel(deepest, delta > 0 ? -1 : 1)) break;
    }
    return any;
}

bool TVynPopupMenu::NavigateKey(Word Key) {
    Integer L = 0;
    for (Integer k = 0; k < 3; ++k)
        if (FLevels[size_t(k)].Form) L = k;
    TLevel& lv = FLevels[size_t(L)];
    if (!lv.Items) return false;
    Integer hl = -1;
    TVynMenuItem* cur = FMenuItemOver && InOpenLevel(FMenuItemOver, hl) && hl == L ? FMenuItemOver : nullptr;
    auto hover = [&](Integer level, TVynMenuItem* it) {
        FMenuItemOver = it;
        FPauseTimer->SetEnabled(false);
        FReadyItemRoot = nullptr;
        TLevel& v = FLevels[size_t(level)];
        // Keep the item in view.
        Integer idx = v.Items->IndexOf(it);
        if (v.CanScroll && idx >= 0) {
            if (idx < v.Itemindex) v.Itemindex = idx;
            DrawLevel(level);
            while (idx > v.LastShown && v.Itemindex < idx) {
                ++v.Itemindex;
                DrawLevel(level);
            }
        }
        DrawLevel(level);
        ShowLevel(level);
    };
    switch (Key) {
    case VK_DOWN:
    case VK_UP: {
        const Integer n = lv.Items->Count();
        if (n == 0) return true;
        Integer i = cur ? lv.Items->IndexOf(cur) : (Key == VK_DOWN ? -1 : n);
        for (Integer step = 0; step < n; ++step) {
            i = Key == VK_DOWN ? (i + 1) % n : (i - 1 + n) % n;
            if (Selectable(lv.Items->Items(i))) {
                hover(L, lv.Items->Items(i));
                break;
            }
        }
        return true;
    }
    case VK_RIGHT:
        if (cur && cur->Count() > 0 && L < 2) {
            OpenLevel(L + 1, cur);
            TLevel& next = FLevels[size_t(L + 1)];
            if (next.Form)
                for (Integer i = 0; i < next.Items->Count(); ++i)
                    if (Selectable(next.Items->Items(i))) {
                        hover(L + 1, next.Items->Items(i));
                        break;
                    }
        }
        return true;
    case VK_LEFT:
    case VK_ESCAPE:
        if (L > 0) {
            TVynMenuItem* root = L == 1 ? FMainItemRoot : FSubItemRoot;
            CloseLevel(L);
            if (root) hover(L - 1, root);
        } else if (Key == VK_ESCAPE) {
            CloseMenu(true);
        }
        return true;
    case VK_RETURN:
    case VK_SPACE:
        if (cur) {
            if (cur->Count() > 0) return NavigateKey(VK_RIGHT);
            ClickItem(cur);
        }
        return true;
    default:
        return false;
    }
}

bool TVynPopupMenu::DoWithShortCut(TMessage& msg) {
    if (msg.Msg != WM_KEYDOWN && msg.Msg != WM_SYSKEYDOWN) return false;
    const Word key = Word(msg.WParam);
    if (FMenuShowing && NavigateKey(key)) return true;
    TShiftState shift = KeyboardStateToShiftState() & (ssShift | ssCtrl | ssAlt);
    if (msg.Msg == WM_SYSKEYDOWN) shift |= ssAlt;
    const TShortCut sc = ShortCut(key, shift);
    if (sc == scNone) return false;
    std::vector<TVynMenuItem*> list = FShortCutList;
    for (TVynMenuItem* it : list) {
        if (it->FShortCut != sc || !it->FEnabled || !it->FVisible) continue;
        auto g = Guard();
        FClicking = it;
        CloseMenu(true);
        if (g.expired() || FClicking != it) return true;
        FClicking = nullptr;
        if (it->OnClick) {
            TNotifyEvent click = it->OnClick;
            click(it);
        }
        return true;
    }
    return false;
}
