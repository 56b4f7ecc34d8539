#include "vynui/controls/VynListBox.h"

#include "platform/gfx/StateSavers.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Application.h"
#include "platform/ui/WinUser.h"
#include "vynui/controls/VynListBoxAccessible.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynAnimate.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynUISvgRes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// Without a colour manager hovered and pressed items, and the rubber band, take this blue.
constexpr TColor HoverBlue = TColor(0x00F0CAA6);
// Caption flags: one line, no accelerator prefixes, an end ellipsis unless the list scrolls
// sideways.
constexpr Cardinal CaptionFlagsClipped = DT_SINGLELINE | DT_NOPREFIX;
constexpr Cardinal CaptionFlagsEllipsis = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
// How far the pointer moves with the button held before a press turns into a drag.
constexpr Integer DragThreshold = 5;

TRect Shifted(TRect R, const TPoint& By) {
    OffsetRect(R, By.X, By.Y);
    return R;
}

bool Held(TShiftState Shift, TShiftState Flag) {
    return (Shift & Flag) != 0;
}

// SrcRect of Src, all four channels, onto Dst with its top-left at At.
void CopyBlock(TBitmap32& Src, const TRect& SrcRect, TBitmap32& Dst, const TPoint& At) {
    const TDrawMode old = Src.DrawMode();
    Src.SetDrawMode(dmOpaque);
    try {
        Src.DrawTo(Dst, At.X, At.Y, SrcRect);
    } catch (...) {
        Src.SetDrawMode(old);
        throw;
    }
    Src.SetDrawMode(old);
}

// One state cell of a skin item nine-sliced (by its split) into R.
void DrawSkinCell(TBitmap32* Dst, TVynSkinItem* Item, Integer Cell, const TRect& R, Byte Alpha) {
    Item->SetAlpha(Alpha);
    TBitmap32* bmp = Item->GetBmp();
    const TRect src = Item->GetDPIRect();
    const Integer n = std::max<Integer>(1, Item->StateCount());
    const Integer cw = src.Width() / n;
    const TRect cell{src.Left + Cell * cw, src.Top, src.Left + (Cell + 1) * cw, src.Bottom};
    DrawSkinImage(Dst, bmp, Item->DPISplit(), 0, cell, R);
}

} // namespace

// ---- TVynLBoxItem -------------------------------------------------------------------------------

TVynLBoxItem::TVynLBoxItem(TVynListBox* AListBox) : FOwner(AListBox) {}

Integer TVynLBoxItem::Index() const {
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TVynLBoxItem::SetCaption(const String& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    if (FOwner) FOwner->InvalidateItem(this);
}

void TVynLBoxItem::SetImgIndex(Integer Value) {
    if (Value == FImgIndex) return;
    FImgIndex = Value;
    if (FOwner) FOwner->InvalidateItem(this);
}

void TVynLBoxItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (FOwner) FOwner->InvalidateItem(this);
}

void TVynLBoxItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    bool allow = true;
    if (FOwner && FOwner->OnItemAllowCheck) FOwner->OnItemAllowCheck(FOwner, this, allow);
    if (!allow) return;
    FChecked = Value;
    if (!FOwner) return;
    if (FOwner->OnItemCheckChange) FOwner->OnItemCheckChange(FOwner, this);
    FOwner->InvalidateItem(this);
}

void TVynLBoxItem::SetSelected(bool Value) {
    if (Value == FSelected) return;
    FSelected = Value;
    if (!FOwner) return;
    if (Value && !FOwner->MultiSelect()) {
        FOwner->ClearSelection(this);
        FSelected = true;
    }
    FOwner->AccSelectionChanged(this);
    if (FOwner->OnItemSelectChange) FOwner->OnItemSelectChange(FOwner, this);
}

void TVynLBoxItem::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (!FOwner) return;
    FOwner->ItemsChanged();
    FOwner->AccChildrenChanged();
    FOwner->UpdateControlCanvas();
}

TRect TVynLBoxItem::ItemRect() const {
    return FOwner ? FOwner->LaidOutRect(this) : FItemRect;
}

// ---- TVynLBoxMarginSet --------------------------------------------------------------------------

double TVynLBoxMarginSet::Dfactor() const {
    return FOwner ? FOwner->Dfactor() : 1.0;
}

void TVynLBoxMarginSet::Store(Integer& Field, Integer Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner) FOwner->UpdateControlCanvas();
}

void TVynLBoxMarginSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynLBoxMarginSet*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FCheckBox = s->FCheckBox;
    FImgList = s->FImgList;
    FTxt = s->FTxt;
    FItem = s->FItem;
    if (FOwner) FOwner->UpdateControlCanvas();
}

// ---- TVynLBoxSkinSet ----------------------------------------------------------------------------

TVynLBoxSkinSet::TVynLBoxSkinSet(TVynListBox* AOwner) : TVynBaseSkinSet(AOwner) {}

void TVynLBoxSkinSet::Store(TVynSkinOrder& Field, TVynSkinOrder Value) {
    if (Field == Value) return;
    Field = Value;
    if (auto* lb = dynamic_cast<TVynListBox*>(FOwner)) lb->UpdateControlCanvas();
}

void TVynLBoxSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynLBoxSkinSet*>(Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FBack = s->FBack;
    FItem = s->FItem;
    FCheck = s->FCheck;
    if (auto* lb = dynamic_cast<TVynListBox*>(FOwner)) lb->UpdateControlCanvas();
}

// ---- TVynListBox: life and settings -------------------------------------------------------------

TVynListBox::TVynListBox(TComponent* AOwner)
    : TVynUIScrollParentControl(AOwner), FMarginSet(std::make_unique<TVynLBoxMarginSet>(this)),
      FSkinSet(std::make_unique<TVynLBoxSkinSet>(this)) {
    SetColor(clWhite);
    SetBounds(Left(), Top(), 200, 150);
    SetDoubleBuffered(true);
    FControlStyle.Include(csCaptureMouse);
    FControlStyle.Include(csClickEvents);
    FControlStyle.Include(csDoubleClicks);
    FControlStyle.Exclude(csAcceptsControls);
    SetMouseMoveChange(false);
    FBackCopy = std::make_unique<TBitmap32>();
    FBackCopy->SetDrawMode(dmOpaque);
    FBackCopy->SetCombineMode(cmMerge);
}

TVynListBox::~TVynListBox() {
    // The accessible and its rows read the items.
    DestroyAccessible();
    if (FAnimater) {
        FAnimater->OnTick = nullptr;
        FAnimater->Stop(false);
        FAnimater.reset();
    }
    if (FHintType != VihNone) Application->CancelHint();
    Clear();
    if (FImageList) FImageList->RemoveFreeNotification(this);
}

void TVynListBox::SetItemHeight(Integer Value) {
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::SetMultiSelect(bool Value) {
    if (Value == FMultiSelect) return;
    FMultiSelect = Value;
    UpdateControlCanvas();
}

void TVynListBox::SetShowCheckBox(bool Value) {
    if (Value == FShowCheckBox) return;
    FShowCheckBox = Value;
    if (!Value) FCheckItemOver = FCheckItemDown = nullptr;
    UpdateControlCanvas();
}

void TVynListBox::SetImageList(TVynUIImgList* Value) {
    if (Value == FImageList) return;
    if (FImageList) FImageList->RemoveFreeNotification(this);
    FImageList = Value;
    if (FImageList) FImageList->FreeNotification(this);
    UpdateControlCanvas();
}

void TVynListBox::Notification(TComponent* AComponent, TOperation Operation) {
    TVynUIScrollParentControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImageList) {
        FImageList = nullptr;
        UpdateControlCanvas();
    }
}

void TVynListBox::Resize() {
    ItemsChanged();
    TVynUIScrollParentControl::Resize();
}

void TVynListBox::EndUpdate() {
    ItemsChanged();
    TVynUIScrollParentControl::EndUpdate();
}

// ---- counts and lookups -------------------------------------------------------------------------

TVynLBoxItem* TVynListBox::SelectedItem() const {
    for (const auto& it : FItemList)
        if (it->FSelected) return it.get();
    return nullptr;
}

Integer TVynListBox::SelectedItemIndex() const {
    const TVynLBoxItem* it = SelectedItem();
    return it ? it->FIndex : -1;
}

Integer TVynListBox::SelectCount() const {
    return Integer(std::count_if(FItemList.begin(), FItemList.end(), [](auto& i) { return i->FSelected; }));
}

Integer TVynListBox::CheckCount() const {
    return Integer(std::count_if(FItemList.begin(), FItemList.end(), [](auto& i) { return i->FChecked; }));
}

Integer TVynListBox::VisCount() const {
    return Integer(std::count_if(FItemList.begin(), FItemList.end(), [](auto& i) { return i->FVisible; }));
}

TVynLBoxItem* TVynListBox::GetItems(Integer Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FItemList[size_t(Index)].get();
}

Integer TVynListBox::IndexOf(const TVynLBoxItem* Aitem) const {
    if (!Aitem || Aitem->FIndex < 0 || Aitem->FIndex >= Count()) return -1;
    return FItemList[size_t(Aitem->FIndex)].get() == Aitem ? Aitem->FIndex : -1;
}

TVynLBoxItem* TVynListBox::GetItembyCaption(const String& cap) const {
    for (const auto& it : FItemList)
        if (SameText(it->FCaption, cap)) return it.get();
    return nullptr;
}

TVynLBoxItem* TVynListBox::ItemAtPos(const TPoint& pt) const {
    for (TVynLBoxItem* it : FDrawList)
        if (it->FVisible && PtInRect(it->FItemRect, pt)) return it;
    return nullptr;
}

bool TVynListBox::InDrawList(const TVynLBoxItem* Item) const {
    return std::find(FDrawList.begin(), FDrawList.end(), Item) != FDrawList.end();
}

// ---- the set of items ---------------------------------------------------------------------------

void TVynListBox::ItemsChanged() {
    FNeedSumVScrollMax = true;
    FNeedMeasure = true;
}

void TVynListBox::Renumber(size_t From) {
    for (size_t i = From; i < FItemList.size(); ++i)
        FItemList[i]->FIndex = Integer(i);
    ++FListVersion;
    AccChildrenChanged();
}

void TVynListBox::ClearTargets() {
    FMouseItemOver = FMouseItemDown = FCheckItemOver = FCheckItemDown = nullptr;
    FShiftItemStart = FShiftItemEnd = nullptr;
}

// No stored pointer may outlive the item it names.
void TVynListBox::ForgetItem(const TVynLBoxItem* Item) {
    ClearTargets();
    FDrawList.erase(std::remove(FDrawList.begin(), FDrawList.end(), Item), FDrawList.end());
    if (FNeedCheckHorzItem == Item) FNeedCheckHorzItem = nullptr;
    if (TVynListBoxAccessible* A = ListAccessible()) A->ItemGone(Item);
}

TVynLBoxItem* TVynListBox::AddItem() {
    auto* item = new TVynLBoxItem(this);
    Additem(item);
    return item;
}

void TVynListBox::Additem(TVynLBoxItem* Item) {
    if (!Item || IndexOf(Item) >= 0) return;
    // One list holds an item at a time: the one that had it lets it go without freeing it.
    if (TVynListBox* old = Item->FOwner; old && old != this) {
        Integer i = old->IndexOf(Item);
        if (i >= 0) {
            old->ForgetItem(Item);
            old->FItemList[size_t(i)].release();
            old->FItemList.erase(old->FItemList.begin() + i);
            old->Renumber(size_t(i));
            old->ItemsChanged();
            old->UpdateControlCanvas();
        }
    }
    Item->FOwner = this;
    FItemList.emplace_back(Item);
    Item->FIndex = Count() - 1;
    ++FListVersion;
    AccChildrenChanged();
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::InsertItem(Integer Beforeindex, TVynLBoxItem* Item) {
    if (!Item || IndexOf(Item) >= 0 || Beforeindex > Count() || Beforeindex < -1) return;
    // An item another list still holds would be freed twice.
    if (Item->FOwner && Item->FOwner != this && Item->FOwner->IndexOf(Item) >= 0) return;
    if (Beforeindex < 0) throw EListError("List index out of bounds (" + IntToStr(Beforeindex) + ")");
    FItemList.emplace(FItemList.begin() + Beforeindex, Item);
    Renumber(size_t(Beforeindex));
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::DeleteItem(TVynLBoxItem* Aitem) {
    if (IndexOf(Aitem) < 0) return;
    if (OnItemDataDelete) OnItemDataDelete(this, Aitem);
    // The handler may have taken it out already.
    const Integer i = IndexOf(Aitem);
    if (i < 0) return;
    ForgetItem(Aitem);
    FItemList.erase(FItemList.begin() + i);
    Renumber(size_t(i));
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::DeleteSelected() {
    bool removed = false;
    for (Integer i = Count() - 1; i >= 0; --i) {
        i = std::min(i, Count() - 1);
        if (i < 0) break;
        TVynLBoxItem* it = FItemList[size_t(i)].get();
        if (!it->FSelected) continue;
        if (OnItemDataDelete) OnItemDataDelete(this, it);
        const Integer at = IndexOf(it);
        if (at < 0) continue;
        ForgetItem(it);
        FItemList.erase(FItemList.begin() + at);
        removed = true;
    }
    if (!removed) return;
    Renumber(0);
    ClearTargets();
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::Clear() {
    while (!FItemList.empty()) {
        TVynLBoxItem* it = FItemList.back().get();
        if (OnItemDataDelete) OnItemDataDelete(this, it);
        // A handler that deleted items itself leaves fewer to free here.
        const Integer at = IndexOf(it);
        if (at >= 0) {
            ForgetItem(it);
            FItemList.erase(FItemList.begin() + at);
            Renumber(size_t(at));
        }
    }
    ++FListVersion;
    ClearTargets();
    FDrawList.clear();
    FNeedCheckHorzItem = nullptr;
    ItemsChanged();
}

void TVynListBox::SortItemList(const TVynLBoxCompare& Compare) {
    if (Count() <= 1 || !Compare) return;
    // Merge sorting never reads outside the list, whatever the compare function answers.
    std::stable_sort(FItemList.begin(), FItemList.end(),
                     [&](const auto& A, const auto& B) { return Compare(A.get(), B.get()) < 0; });
    Renumber(0);
    ItemsChanged();
    UpdateControlCanvas();
}

void TVynListBox::MoveItem(TVynLBoxItem* SrcItem, TVynLBoxItem* DestItem) {
    const Integer from = IndexOf(SrcItem), to = IndexOf(DestItem);
    if (from < 0 || to < 0) return;
    SrcItem->SetSelected(false);
    // The deselect handler may have changed the list.
    const Integer f = IndexOf(SrcItem), t = IndexOf(DestItem);
    if (f < 0 || t < 0) return;
    auto owned = std::move(FItemList[size_t(f)]);
    FItemList.erase(FItemList.begin() + f);
    FItemList.insert(FItemList.begin() + t, std::move(owned));
    Renumber(size_t(std::min(f, t)));
    ItemsChanged();
    UpdateControlCanvas();
}

// ---- selection ----------------------------------------------------------------------------------

void TVynListBox::ClearSelection(TVynLBoxItem* Except) {
    for (size_t i = 0; i < FItemList.size(); ++i) {
        TVynLBoxItem* it = FItemList[i].get();
        if (it != Except && it->FSelected) it->SetSelected(false);
    }
}

void TVynListBox::DoCancelAllSelected() {
    BeginUpdate();
    try {
        ClearSelection(nullptr);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TVynListBox::SelectOnPress(TVynLBoxItem* Item, TShiftState Shift) {
    const bool ctrl = Held(Shift, ssCtrl), shift = Held(Shift, ssShift);
    if (!FMultiSelect || (!ctrl && !shift)) {
        ClearSelection(nullptr);
        Item->SetSelected(true);
        FShiftItemStart = Item;
        FShiftItemEnd = nullptr;
        return;
    }
    if (ctrl) {
        Item->SetSelected(true);
        if (!FShiftItemStart) FShiftItemStart = Item;
        return;
    }
    if (!FShiftItemStart) {
        FShiftItemStart = Item;
        Item->SetSelected(true);
        return;
    }
    if (FShiftItemEnd) ClearSelection(nullptr);
    FShiftItemEnd = Item;
    Integer a = IndexOf(FShiftItemStart), b = IndexOf(FShiftItemEnd);
    if (a < 0 || b < 0 || a == b) return;
    if (a > b) std::swap(a, b);
    BeginUpdate();
    try {
        for (Integer i = a; i <= b && i < Count(); ++i)
            if (FItemList[size_t(i)]->FVisible) FItemList[size_t(i)]->SetSelected(true);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TVynListBox::SelectNeighbour(bool Previous) {
    if (FItemList.empty()) return false;
    TVynVirtualScroll* v = FVertScrollBar.get();
    BeginUpdate();
    try {
        TVynLBoxItem* cur = SelectedItem();
        const Integer m = FMarginSet->Item();
        if (Previous) {
            if (!cur) {
                FItemList.front()->SetSelected(true);
            } else if (const Integer i = cur->FIndex; i > 0) {
                cur->SetSelected(false);
                TVynLBoxItem* nw = GetItems(i - 1);
                const Integer top = Insets().Top;
                if (nw && v->Visible() && v->Position() > 0) {
                    const TRect nr = LaidOutRect(nw);
                    if (nr.Top < top) v->SetPosition(nr.Top + v->Position() - top);
                }
                if (nw) nw->SetSelected(true);
            }
        } else {
            FNeedCheckHorzItem = nullptr;
            if (!cur) {
                FItemList.back()->SetSelected(true);
            } else if (const Integer i = cur->FIndex; i < Count() - 1) {
                cur->SetSelected(false);
                TVynLBoxItem* nw = GetItems(i + 1);
                if (nw && v->Visible()) {
                    const TRect cr = LaidOutRect(cur), nr = LaidOutRect(nw);
                    const Integer barH = FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0;
                    if (nr.IsEmpty() || nr.Top != cr.Bottom + m) {
                        v->SetPosition(v->Position() + cr.Height() + m);
                        if (!FHorzScrollBar->Visible()) FNeedCheckHorzItem = nw;
                    } else if (nr.Top >= 0 && nr.Bottom > Height() - Insets().Bottom - barH) {
                        v->SetPosition(nr.Bottom + barH - VertPageSize() - Insets().Top);
                    }
                }
                if (nw) nw->SetSelected(true);
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    return true;
}

void TVynListBox::MakeItemVisible(TVynLBoxItem* Aitem, bool Ani) {
    if (!Aitem || !Aitem->FVisible || FItemList.empty() || IndexOf(Aitem) < 0) return;
    ClearSelection(Aitem);
    Aitem->SetSelected(true);
    TVynVirtualScroll* v = FVertScrollBar.get();
    if (!v->Visible()) {
        UpdateControlCanvas();
        return;
    }
    const Integer inset = Insets().Top, m = FMarginSet->Item();
    Int64 top = inset;
    for (size_t i = 0; i < FItemList.size() && FItemList[i].get() != Aitem; ++i)
        if (FItemList[i]->FVisible) top += MeasureItem(FItemList[i].get()) + m;
    const Int64 span = MeasureItem(Aitem) + m;
    Integer target;
    if (top + span > Int64(v->PageSize()) + v->Position()) {
        target = Integer(std::min<Int64>(top, INT_MAX));
    } else if (top + span >= v->Position()) {
        UpdateControlCanvas();
        return;
    } else {
        target = Integer(top - inset);
    }
    if (Ani) {
        AnimateScrollTo(target);
    } else {
        v->SetPosition(target);
        UpdateControlCanvas();
    }
}

void TVynListBox::AnimateScrollTo(Integer Target) {
    if (!FVertScrollBar->Visible()) return;
    if (!FAnimater) {
        FAnimater = std::make_unique<TVynUIIntegerAnimation>();
        FAnimater->SetAnimationType(VAniIn);
        FAnimater->SetAutoReverse(false);
        FAnimater->SetDelayTime(0);
        FAnimater->SetDuration(0.3f);
        FAnimater->SetInterpolation(VIntLinear);
        FAnimater->SetLoop(false);
        FAnimater->SetRealTime(false);
        FAnimater->OnTick = [this](TObject*) { FVertScrollBar->SetPosition(FAnimater->Value()); };
    }
    // A run still going would fight the new one.
    FAnimater->Stop(false);
    FAnimater->SetDuration(0.3f);
    FAnimater->SetStartValue(FVertScrollBar->Position());
    FAnimater->SetStopValue(Target);
    FAnimater->Start();
}

// ---- layout -------------------------------------------------------------------------------------

TVynListBox::TInsets TVynListBox::Insets() {
    const Integer b = BorderWidth();
    return {std::max(Padding().Left(), b), std::max(Padding().Top(), b), std::max(Padding().Right(), b),
            std::max(Padding().Bottom(), b)};
}

Integer TVynListBox::ShownBarWidth() {
    const TVynVirtualScroll* v = FVertScrollBar.get();
    return v->Visible() && (!v->AutoHide() || IsMouseOver()) ? v->Width() : 0;
}

Integer TVynListBox::ShownBarHeight() {
    const TVynVirtualScroll* h = FHorzScrollBar.get();
    return h->Visible() && (!h->AutoHide() || IsMouseOver()) ? h->Height() : 0;
}

TRect TVynListBox::ClientArea() {
    const TInsets in = Insets();
    return {in.Left, in.Top, Width() - in.Right - ShownBarWidth(), Height() - in.Bottom - ShownBarHeight()};
}

Integer TVynListBox::MeasureItem(TVynLBoxItem* Item) {
    Integer h = FItemHeight;
    if (OnItemMeasure) OnItemMeasure(this, Item, h);
    // A negative height would run the layout backwards.
    return std::max<Integer>(0, DPIScaleSetting(h, Dfactor()));
}

bool TVynListBox::LayoutFits() const {
    return FLayout.Valid && !FNeedMeasure && FLayout.Tops.size() == FItemList.size() &&
           FLayout.Factor == Dfactor() && FLayout.ItemHeight == FItemHeight && FLayout.Gap == FMarginSet->Item();
}

void TVynListBox::EnsureLayout() {
    if (LayoutFits()) return;
    FNeedMeasure = false;
    const UInt64 version = FListVersion;
    const Integer m = FMarginSet->Item();
    const size_t n = FItemList.size();
    FLayout.Tops.resize(n);
    FLayout.Heights.resize(n);
    Int64 y = 0;
    for (size_t i = 0; i < n && version == FListVersion; ++i) {
        TVynLBoxItem* it = FItemList[i].get();
        FLayout.Tops[i] = Integer(y);
        FLayout.Heights[i] = it->FVisible ? MeasureItem(it) : 0;
        if (it->FVisible) y = std::min<Int64>(y + FLayout.Heights[i] + m, INT_MAX / 2);
    }
    FLayout.Sum = Integer(y);
    FLayout.Factor = Dfactor();
    FLayout.ItemHeight = FItemHeight;
    FLayout.Gap = m;
    // A measure handler that changed the list leaves heights for another list.
    FLayout.Valid = version == FListVersion;
    if (!FLayout.Valid) FNeedMeasure = true;
}

Integer TVynListBox::ContentHeight() {
    if (FItemList.empty()) return 0;
    EnsureLayout();
    const Integer bar = FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0;
    return std::max<Integer>(0, FLayout.Sum - FMarginSet->Item()) + bar;
}

TRect TVynListBox::LaidOutRect(const TVynLBoxItem* Item) const {
    const Integer i = IndexOf(Item);
    if (i < 0 || !FLaidValid || size_t(i) >= FLaidFirst || !LayoutFits()) return Item->FItemRect;
    if (!Item->FVisible) return {-1, -1, -1, -1};
    const Integer top = FLaidY0 + FLayout.Tops[size_t(i)];
    return {FLaidX, top, FLaidRight, top + FLayout.Heights[size_t(i)]};
}

void TVynListBox::UpdateScrollRanges() {
    TVynVirtualScroll* h = FHorzScrollBar.get();
    TVynVirtualScroll* v = FVertScrollBar.get();
    h->SetMax(FMaxItemWidth);
    h->SetSmallChange(VynRound(Dfactor() * FItemHeight));
    if (FNeedSumVScrollMax) {
        FNeedSumVScrollMax = false;
        v->SetMax(ContentHeight());
    }
    v->SetSmallChange(VynRound(Dfactor() * FItemHeight) + FMarginSet->Item());
    v->SetLargeChange(3 * v->SmallChange());
    TVynUIScrollParentControl::UpdateScrollRanges();
}

// ---- painting -----------------------------------------------------------------------------------

bool TVynListBox::DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) {
    TVynSkinManager* sm = SkinManager();
    if (!sm || !sm->ValidSkinIndex(FSkinSet->Back())) return false;
    DrawSkinCell(DstBmp, sm->Skins()->Items(FSkinSet->Back()), 0, Rect, Alpha);
    return true;
}

void TVynListBox::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) {
    if (!DstBmp || DstBmp->Empty()) return;
    if (OnAfterBackDraw) OnAfterBackDraw(this, DstBmp, Arect);
    FBackCopy->SetSize(std::max(Arect.Width(), 0), std::max(Arect.Height(), 0));
    FBackCopy->Clear(0);
    CopyBlock(*DstBmp, Arect, *FBackCopy, {0, 0});
    // A new scale, item height or gap changes every row as a change of the items does.
    if (!FItemList.empty() && !LayoutFits()) FNeedSumVScrollMax = true;
    if (FNeedSumVScrollMax) UpdateScrollRanges();
    DrawItems(DstBmp, Arect, alphavalue);
    if (FNeedSumVScrollMax) UpdateScrollRanges();
    if (FNeedCheckHorzItem) {
        TVynLBoxItem* it = FNeedCheckHorzItem;
        FNeedCheckHorzItem = nullptr;
        if (FHorzScrollBar->Visible() &&
            it->FItemRect.Bottom > Height() - Insets().Bottom - FHorzScrollBar->Height())
            FVertScrollBar->SetPosition(FVertScrollBar->Position() + FHorzScrollBar->Height());
    }
    if (FMultiSelect && !FSelRect.IsEmpty()) {
        TVynColorManager* cm = ColorManager();
        const TColor c = cm ? cm->Select()->ListBox() : HoverBlue;
        if (c != clNone) {
            const bool direct = IsDirectDraw();
            if (!direct) DstBmp->SetCombineMode(cmBlend);
            DrawRectangle(DstBmp, Shifted(FSelRect, Arect.TopLeft()), c, 1, 128, true);
            if (!direct) DstBmp->SetCombineMode(cmMerge);
        }
    }
    TVynUIScrollParentControl::DrawControlRect(DstBmp, Arect, alphavalue);
    if (FDragging && FDragBmp)
        FDragBmp->DrawTo(*DstBmp, FDragPt.X + Arect.Left, FDragPt.Y + Arect.Top);
    else
        FDragBmp.reset();
}

void TVynListBox::DrawItems(TBitmap32* Dst, const TRect& ARect, Byte Alpha) {
    if (FItemList.empty()) {
        FDrawList.clear();
        FLaidValid = false;
        return;
    }
    const bool direct = IsDirectDraw();
    TRect clip;
    IntersectRect(clip, Shifted(ClientArea(), ARect.TopLeft()), Dst->ClipRect());
    TClipRectSaver clipSaver(*Dst, clip);
    std::optional<TDCStateSaver> dcSaver;
    if (!direct) {
        dcSaver.emplace(Dst->Canvas());
        TRect logical = clip;
        OffsetRect(logical, -Dst->Canvas().Origin().X, -Dst->Canvas().Origin().Y);
        Dst->Canvas().SetClipRect(logical);
    }

    const TInsets in = Insets();
    const Integer m = FMarginSet->Item();
    const Integer x = ScrollX() + in.Left;
    const Integer right = Width() - in.Right - ShownBarWidth();
    const Integer limit = Height() - in.Bottom - ShownBarHeight();
    const Integer viewBottom =
        Height() - Padding().Bottom() - (FHorzScrollBar->Visible() ? FHorzScrollBar->Height() : 0);
    FMaxItemWidth = 0;
    FDrawList.clear();

    // Rows above the view are placed by their measured tops alone: the first one in view is
    // found by halving, so a long list paints as fast as a short one.
    EnsureLayout();
    const Integer y0 = in.Top + ScrollY();
    const std::vector<Integer>& tops = FLayout.Tops;
    const std::vector<Integer>& heights = FLayout.Heights;
    size_t lo = 0, hi = FItemList.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (Int64(y0) + tops[mid] + heights[mid] <= in.Top)
            lo = mid + 1;
        else
            hi = mid;
    }
    FLaidFirst = lo;
    FLaidX = x;
    FLaidY0 = y0;
    FLaidRight = right;
    FLaidValid = true;

    const UInt64 version = FListVersion;
    Int64 y = lo < tops.size() ? Int64(y0) + tops[lo] : y0;
    for (size_t i = lo; i < FItemList.size(); ++i) {
        TVynLBoxItem* it = FItemList[i].get();
        if (!it->FVisible) {
            it->FItemRect = {-1, -1, -1, -1};
            continue;
        }
        const Integer h = MeasureItem(it);
        const Integer top = Integer(std::clamp<Int64>(y, INT_MIN / 2, INT_MAX / 2));
        it->FItemRect = {x, top, right, top + h};
        y = Int64(top) + h + m;
        if (it->FItemRect.Bottom > in.Top && it->FItemRect.Top < viewBottom) {
            FDrawList.push_back(it);
            DrawItem(Dst, ARect, it, Alpha);
            // A handler that changed the list ends this layout; the change asked for another.
            if (version != FListVersion) break;
        }
        if (y > limit) break;
    }
}

void TVynListBox::ApplyRubberBand(TVynLBoxItem* Item) {
    // Only a band being drawn decides; otherwise every paint would undo the selection.
    if (!FDoMSel || FSelRect.IsEmpty()) return;
    FTopD = (FEndy < FDowny ? FSelRect.Top : FSelRect.Bottom) - ScrollY();
    const TRect r = Shifted(Item->FItemRect, {-ScrollX(), -ScrollY()});
    const TRect band{FSelRect.Left, std::min(FTopC, FTopD), FSelRect.Right, std::max(FTopC, FTopD)};
    Item->SetSelected(RectsOverlap(r, band));
}

void TVynListBox::DrawItemBack(TBitmap32* Dst, const TRect& R, TVynLBoxItem* Item, Byte Alpha) {
    const bool over = Item == FMouseItemOver, down = Item == FMouseItemDown;
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Item())) {
        TVynSkinItem* si = sm->Skins()->Items(FSkinSet->Item());
        const Integer n = si->StateCount();
        Integer frame = 0;
        if (Item->FSelected && n > 4)
            frame = 4;
        else if (!Item->FEnabled && n >= 4)
            frame = 3;
        else if ((down || Item->FSelected) && n >= 3)
            frame = 2;
        else if (over && n > 1)
            frame = 1;
        DrawSkinCell(Dst, si, frame, R, Alpha);
        return;
    }
    TColor c = clNone;
    if (TVynColorManager* cm = ColorManager()) {
        TVynItemColor* ic = cm->Item();
        c = !Item->FEnabled   ? ic->Disable()
            : Item->FSelected ? ic->Select()
            : down            ? ic->Down()
            : over            ? ic->Over()
                              : ic->Normal();
    } else if (over || down) {
        c = HoverBlue;
    }
    if (OnItemColorSelect) OnItemColorSelect(this, Item, c);
    if (c != clNone) DrawRectangle(Dst, R, c, 1, Alpha, true);
}

void TVynListBox::DrawItemCheck(TBitmap32* Dst, const TRect& R, TVynLBoxItem* Item, Byte Alpha) {
    const bool disabled = !Enabled() || !Item->FEnabled;
    const bool pressed = Item == FCheckItemDown, hovered = Item == FCheckItemOver;
    const Integer checked = Item->FChecked ? 1 : 0;
    TVynSkinManager* sm = SkinManager();
    if (sm && sm->ValidSkinIndex(FSkinSet->Check())) {
        TVynSkinItem* si = sm->Skins()->Items(FSkinSet->Check());
        const Integer n = si->StateCount();
        Integer f = disabled && n >= 8 ? 6 : pressed && n > 5 ? 4 : hovered && n > 3 ? 2 : 0;
        f = std::min(f + checked, std::max<Integer>(0, n - 1));
        TBitmap32* bmp = si->GetBmp();
        const TRect src = si->GetDPIRect();
        DrawStateCellFrom(Dst, bmp, src.Width() / std::max<Integer>(1, n), f, src, R);
        return;
    }
    if (UseSvgRes()) {
        TBitmap32* strip = SvgResManager()->CheckBox();
        const Integer f = (disabled ? 6 : pressed ? 4 : hovered ? 2 : 0) + checked;
        if (strip && !strip->Empty()) DrawStateCell(Dst, strip, strip->Width() / 8, f, R);
        return;
    }
    TColor c = clBlack;
    if (TVynColorManager* cm = ColorManager()) {
        TVynCheckColor* cc = cm->Check();
        c = disabled ? cc->Disable() : pressed ? cc->Down() : hovered ? cc->Over() : cc->Normal();
    }
    if (c == clNone) return;
    Dst->FrameRectTS(R, VynColor32(c, Alpha));
    if (checked) DrawCheckMark(Dst, R, c, Alpha, Dfactor());
}

void TVynListBox::DrawItem(TBitmap32* Dst, const TRect& ARect, TVynLBoxItem* Item, Byte Alpha) {
    if (FMultiSelect) ApplyRubberBand(Item);
    bool def = true;
    if (OnItemOwnerDraw) OnItemOwnerDraw(this, Dst, ARect, Item, def);
    if (!def) return;
    if (OnItemBeforeDraw) OnItemBeforeDraw(this, Dst, ARect, Item);
    const TPoint off = ARect.TopLeft();
    const TRect ir = Item->FItemRect;
    const Integer ih = ir.Height();
    DrawItemBack(Dst, Shifted(ir, off), Item, Alpha);

    Integer x = ir.Left, lead = 0;
    bool box = FShowCheckBox;
    if (box && OnItemShowCheckBox) OnItemShowCheckBox(this, Item, box);
    if (box) {
        TVynSkinManager* sm = SkinManager();
        Integer bw = 12, bh = 12;
        if (sm && sm->ValidSkinIndex(FSkinSet->Check())) {
            TVynSkinItem* si = sm->Skins()->Items(FSkinSet->Check());
            bw = Integer(si->DefWidth());
            bh = Integer(si->DefHeight());
        }
        bw = DPIScaleSetting(bw, Dfactor());
        bh = DPIScaleSetting(bh, Dfactor());
        const Integer mc = FMarginSet->CheckBox();
        const Integer top = ir.Top + (ih - bh) / 2;
        Item->FCheckRect = {x + mc, top, x + mc + bw, top + bh};
        x += mc + bw;
        lead = mc + bw;
        DrawItemCheck(Dst, Shifted(Item->FCheckRect, off), Item, Alpha);
    } else {
        // No box was drawn, so none can be hovered or pressed.
        Item->FCheckRect = {-1, -1, -1, -1};
    }

    if (TVynUIImgList* il = FImageList) {
        il->SetDfactor(Dfactor());
        il->SetAlpha(Alpha);
        Integer idx = Item->FImgIndex;
        if (OnItemGetImgIndex) OnItemGetImgIndex(this, Item, idx);
        Item->FIconRect = {0, 0, 0, 0};
        if (idx >= 0 && idx < il->Count()) {
            const Integer mi = FMarginSet->ImgList();
            const Integer left = x + mi, top = ir.Top + (ih - il->Height()) / 2;
            Item->FIconRect = Bounds(left, top, il->Width(), il->Height());
            il->DrawTo(Dst, left + off.X, top + off.Y, idx, Item->FEnabled);
            x += il->Width() + mi;
            lead = il->Width() + mi;
        }
    }

    String text = Item->FCaption;
    if (OnItemGetCaption) OnItemGetCaption(this, Item, text);
    if (!text.empty()) {
        Dst->Font().Assign(*Font());
        if (OnItemFontSelect) OnItemFontSelect(this, Item, &Dst->Font());
        TSize sz;
        GetTextSize(Dst, text, sz);
        Item->FTw = sz.cx;
        const Integer mt = FMarginSet->Txt();
        const Integer left = x + mt, top = ir.Top + (ih - sz.cy) / 2;
        Item->FCaptionRect = {left, top, std::min(left + sz.cx, ir.Right), top + sz.cy};
        if (mt + lead + sz.cx > FMaxItemWidth) {
            FMaxItemWidth = mt + lead + sz.cx;
            FNeedSumVScrollMax = true;
        }
        const Cardinal flags = FHorzScrollBar->Visible() ? CaptionFlagsClipped : CaptionFlagsEllipsis;
        const TRect tr = Shifted(Item->FCaptionRect, off);
        if (IsDirectDraw())
            DrawTextTo(Dst, nullptr, tr, flags, text);
        else
            Dst->Textout(tr, flags, text);
    }
    if (OnItemAfterDraw) OnItemAfterDraw(this, Dst, ARect, Item);
}

bool TVynListBox::ParentsVisible() const {
    for (const TWinControl* p = Parent(); p; p = p->Parent())
        if (!p->Visible()) return false;
    return true;
}

bool TVynListBox::PopupShowing() const {
    return FPopupMenu && FPopupMenu->MenuShowing();
}

TBitmap32* TVynListBox::FormBuffer() {
    TBitmap32* fb = FDDForm ? FDDForm->GetBuffer() : nullptr;
    if (!fb && OnGetFormBmp) OnGetFormBmp(this, fb);
    return fb && !fb->Empty() ? fb : nullptr;
}

void TVynListBox::InvalidateItem(TVynLBoxItem* Aitem) {
    if (Locked() || !Visible() || !ParentsVisible() || !Aitem || !Aitem->FVisible || !InDrawList(Aitem) ||
        PopupShowing())
        return;
    const TRect ir = Aitem->FItemRect;
    if (IsDirectDraw()) {
        TBitmap32* fb = FormBuffer();
        if (!fb) return;
        TRect cur = CurRect();
        if (cur.IsEmpty()) cur = GetWorkRect();
        if (FBackCopy->Width() != cur.Width() || FBackCopy->Height() != cur.Height()) return;
        const TInsets in = Insets();
        const TRect inner{cur.Left + in.Left, cur.Top + in.Top, cur.Right - in.Right, cur.Bottom - in.Bottom};
        TRect clip = CurClip().IsEmpty() ? cur : CurClip();
        IntersectRect(clip, clip, inner);
        IntersectRect(clip, clip, fb->ClipRect());
        TRect upd;
        {
            TClipRectSaver saver(*fb, clip);
            CopyBlock(*FBackCopy, ir, *fb, Shifted(ir, cur.TopLeft()).TopLeft());
            DrawItem(fb, cur, Aitem, GetCurAlpha());
        }
        if (!IntersectRect(upd, Shifted(ir, cur.TopLeft()), clip)) return;
        if (FDDForm)
            FDDForm->AskFormUpdateRect(upd);
        else if (OnAskUpdateRect)
            OnAskUpdateRect(this, upd);
        return;
    }
    TBitmap32* buf = FBuffer.get();
    if (buf->Empty() || FBackCopy->Width() != buf->Width() || FBackCopy->Height() != buf->Height()) {
        UpdateControlCanvas();
        return;
    }
    const TRect client = ClientArea();
    {
        TClipRectSaver saver(*buf, client);
        TDCStateSaver dc(buf->Canvas());
        buf->Canvas().SetClipRect(client);
        CopyBlock(*FBackCopy, ir, *buf, ir.TopLeft());
        DrawItem(buf, Rect(0, 0, ClientWidth(), ClientHeight()), Aitem, GetAlpha());
    }
    TRect upd;
    if (HandleAllocated() && IntersectRect(upd, ir, client)) InvalidateRect(Handle(), &upd, false);
}

void TVynListBox::RepaintBar(TVynVirtualScroll* Bar, const TVynAlphaEvent& GetAlphaEvent) {
    const bool shown = Bar->Visible() &&
                       (FScrollBars == VSsBoth || FScrollBars == (Bar == FVertScrollBar.get() ? VSsVert : VSsHorz));
    if (Locked() || !Visible() || !shown) {
        UpdateControlCanvas();
        return;
    }
    const TRect br = Bar->BoundRect();
    if (IsDirectDraw()) {
        TBitmap32* fb = FormBuffer();
        TRect cur = CurRect();
        if (cur.IsEmpty()) cur = GetWorkRect();
        if (!fb || FBackCopy->Width() != cur.Width() || FBackCopy->Height() != cur.Height()) {
            UpdateControlCanvas();
            return;
        }
        Byte a = GetCurAlpha();
        if (GetAlphaEvent) GetAlphaEvent(this, a);
        CopyBlock(*FBackCopy, br, *fb, Shifted(br, cur.TopLeft()).TopLeft());
        Bar->Draw(fb, cur, a);
        if (FDDForm)
            FDDForm->AskFormUpdateRect(Shifted(br, cur.TopLeft()));
        else if (OnAskUpdateRect)
            OnAskUpdateRect(this, Shifted(br, cur.TopLeft()));
        return;
    }
    TBitmap32* buf = FBuffer.get();
    if (buf->Empty() || FBackCopy->Width() != buf->Width() || FBackCopy->Height() != buf->Height()) {
        UpdateControlCanvas();
        return;
    }
    Byte a = GetAlpha();
    if (GetAlphaEvent) GetAlphaEvent(this, a);
    CopyBlock(*FBackCopy, br, *buf, br.TopLeft());
    Bar->Draw(buf, ClientRect(), a);
    if (HandleAllocated()) InvalidateRect(Handle(), &br, false);
}

void TVynListBox::VertBarChanged() {
    RepaintBar(FVertScrollBar.get(), OnVertScrollGetAlpha);
}

void TVynListBox::HorzBarChanged() {
    RepaintBar(FHorzScrollBar.get(), OnHorzScrollGetAlpha);
}

// ---- hints --------------------------------------------------------------------------------------

void TVynListBox::ShowItemHintText(TVynItemHintType Type, const String& Text, Integer x, Integer y) {
    if (FHintType == VihNone) {
        FOldHint = Hint();
        FOldShowHint = ShowHint();
    }
    FHintType = Type;
    SetHint(Text);
    SetShowHint(true);
    Application->ActivateHint(ClientToScreen({x, y}));
}

void TVynListBox::ShowHoverHint(TVynLBoxItem* Item, Integer X, Integer Y) {
    if (PopupShowing() || !FShowItemHint || !Item) return;
    if (!Item->FHint.empty()) {
        if (FHintType != VihNone && FHintType != VihItem) return;
        if (OnVirtualHint)
            OnVirtualHint(this, Item->FHint, {X, Y});
        else
            ShowItemHintText(VihItem, Item->FHint, X, Y);
        return;
    }
    if (!PtInRect(Item->FItemRect, {X, Y})) {
        if (FHintType == VihCaption) CancelCaptionHint();
        return;
    }
    // The caption is cut when it runs past the item's right edge (ellipsis or clip).
    const bool fits = Item->FCaptionRect.Left + Item->FTw <= Item->FItemRect.Right;
    if (fits || (FHintType != VihNone && FHintType != VihCaption)) return;
    String cap = Item->FCaption;
    if (OnItemGetCaption) OnItemGetCaption(this, Item, cap);
    if (OnVirtualHint)
        OnVirtualHint(this, cap, {X, Y});
    else
        ShowItemHintText(VihCaption, cap, X, Y);
}

void TVynListBox::ActiveItemHint(const String& Str, Integer x, Integer y) {
    if (Str == Hint()) return;
    if (OnVirtualHint)
        OnVirtualHint(this, Str, {x, y});
    else
        ShowItemHintText(VihUser, Str, x, y);
}

void TVynListBox::CloseItemHint() {
    if (FHintType != VihItem && FHintType != VihUser) return;
    FHintType = VihNone;
    SetHint(FOldHint);
    SetShowHint(FOldShowHint);
    Application->CancelHint();
}

void TVynListBox::CancelCaptionHint() {
    if (FHintType != VihCaption && FHintType != VihSubCation && FHintType != VihUser) return;
    FHintType = VihNone;
    SetHint(FOldHint);
    SetShowHint(FOldShowHint);
    Application->CancelHint();
}

void TVynListBox::RemoveHints() {
    CancelCaptionHint();
    CloseItemHint();
}

// ---- mouse and keys -----------------------------------------------------------------------------

void TVynListBox::LeaveItem(TVynLBoxItem* Item) {
    FMouseItemOver = nullptr;
    if (FCheckItemOver == Item) FCheckItemOver = nullptr;
    InvalidateItem(Item);
    RemoveHints();
    if (OnItemLeave) OnItemLeave(this, Item);
}

void TVynListBox::HoverAt(TShiftState Shift, Integer X, Integer Y) {
    const TPoint pt{X, Y};
    bool hit = false;
    for (size_t k = 0; k < FDrawList.size(); ++k) {
        TVynLBoxItem* it = FDrawList[k];
        if (!it->FEnabled) continue;
        if (!PtInRect(it->FItemRect, pt)) {
            if (it == FMouseItemOver) LeaveItem(it);
            continue;
        }
        if (it != FMouseItemOver) {
            if (TVynLBoxItem* old = FMouseItemOver) LeaveItem(old);
            FMouseItemOver = it;
            InvalidateItem(it);
            if (OnItemEnter) OnItemEnter(this, it);
            if (FMouseItemOver != it) return; // the handler changed the list
            ShowHoverHint(it, X, Y);
        }
        if (FShowCheckBox) {
            const bool inBox = PtInRect(it->FCheckRect, pt);
            if (inBox != (FCheckItemOver == it)) {
                FCheckItemOver = inBox ? it : nullptr;
                InvalidateItem(it);
            }
        }
        bool handled = false;
        if (OnItemMouseMove) OnItemMouseMove(this, it, mbLeft, Shift, X, Y, handled);
        hit = true;
        break;
    }
    // A hover item that scrolled out of view no longer lies under the pointer either.
    if (!hit && FMouseItemOver && !InDrawList(FMouseItemOver)) LeaveItem(FMouseItemOver);
}

void TVynListBox::ScrollAtEdge(Integer Y) {
    TVynVirtualScroll* v = FVertScrollBar.get();
    if (!v->Visible()) return;
    const Integer pos = v->Position(), lc = v->LargeChange();
    if (Y <= Insets().Top) {
        if (pos > 0) v->SetPosition(std::max(0, pos - lc));
    } else if (Y >= ClientArea().Bottom) {
        if (pos < v->MaxPos()) v->SetPosition(pos + lc > v->MaxPos() ? v->MaxPos() : pos + lc);
    }
}

void TVynListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    const bool left = Held(Shift, ssLeft);
    if (left && (FVertScrollBar->IsScrollIng() || FHorzScrollBar->IsScrollIng())) {
        TVynUIScrollParentControl::MouseMove(Shift, X, Y);
        return;
    }
    if (left && (FDragPending || FDragging)) {
        if (!FDragging && (std::abs(X - FDragDownPt.X) > DragThreshold || std::abs(Y - FDragDownPt.Y) > DragThreshold)) {
            FDragging = true;
            FDragPending = false;
            if (OnStartDrag) OnStartDrag(this);
        }
        if (FDragging) {
            DragOverSelf(X, Y);
            return;
        }
    }
    if (left && FMultiSelect && FDownx >= 0) {
        FEndx = X;
        FEndy = Y;
        const Integer d = GetValueByDPI(5);
        if (!FDoMSel && std::abs(X - FDownx) > d && std::abs(Y - FDowny) > d) FDoMSel = true;
        if (FDoMSel) ScrollAtEdge(Y);
        UpdateSelRect();
        UpdateControlCanvas();
        TVynUIScrollParentControl::MouseMove(Shift, X, Y);
        return;
    }
    HoverAt(Shift, X, Y);
    TVynUIScrollParentControl::MouseMove(Shift, X, Y);
}

void TVynListBox::UpdateSelRect() {
    FSelRect = TRect{};
    if (FDownx < 0 || FDowny < 0 || FEndx < 0 || FEndy < 0) return;
    if (std::abs(FDownx - FEndx) < 10 && std::abs(FDowny - FEndy) < 10) return;
    TRect r{FDownx, FDowny, FEndx, FEndy};
    NormalizeRect(r, false);
    IntersectRect(FSelRect, r, ClientArea());
}

void TVynListBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    try {
        if (Button == mbLeft) {
            FDragDownPt = {X, Y};
            if (FMultiSelect) {
                FDownx = X;
                FDowny = Y;
                FDoMSel = false;
                FTopC = FDowny - ScrollY();
            }
        }
        // The wheel may have moved another row under a pointer that did not move since.
        if (ItemAtPos({X, Y}) != FMouseItemOver) HoverAt(Shift, X, Y);
        if (Button != mbRight) {
            if (FCheckItemOver) {
                FCheckItemDown = FCheckItemOver;
                InvalidateItem(FCheckItemDown);
            } else if (TVynLBoxItem* it = FMouseItemOver) {
                FMouseItemDown = it;
                if (Button == mbLeft) SelectOnPress(it, Shift);
                bool handled = false;
                if (IndexOf(it) >= 0 && OnItemMouseDown) OnItemMouseDown(this, it, Button, Shift, X, Y, handled);
                UpdateControlCanvas();
                if (Button == mbLeft && FDragMode == dmAutomatic && !Designing() && !Held(Shift, ssDouble) &&
                    FMouseItemDown == it && (!Held(Shift, ssShift) || Held(Shift, ssCtrl)))
                    FDragPending = true;
            } else {
                const bool onVert = FVertScrollBar->Visible() &&
                                    X > Width() - FVertScrollBar->Width() - Padding().Right();
                const bool onHorz = FHorzScrollBar->Visible() &&
                                    Y > Height() - FHorzScrollBar->Height() - Padding().Bottom();
                if (!onVert && !onHorz) {
                    ClearSelection(nullptr);
                    FMouseItemOver = nullptr;
                    FCheckItemOver = nullptr;
                    FShiftItemStart = nullptr;
                    UpdateControlCanvas();
                }
            }
        } else if (FRightSelect && FMouseItemOver) {
            TVynLBoxItem* it = FMouseItemOver;
            if (!it->FSelected) ClearSelection(nullptr);
            it->SetSelected(true);
            UpdateControlCanvas();
            bool handled = false;
            if (IndexOf(it) >= 0 && OnItemMouseDown) OnItemMouseDown(this, it, Button, Shift, X, Y, handled);
        }
    } catch (...) {
        TVynUIScrollParentControl::MouseDown(Button, Shift, X, Y);
        throw;
    }
    TVynUIScrollParentControl::MouseDown(Button, Shift, X, Y);
}

void TVynListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    try {
        if (Button == mbLeft) FDragPending = false;
        if (Button == mbLeft && FDragging) {
            EndDragging(true, X, Y);
        } else if (Button == mbLeft && FMultiSelect && FDoMSel) {
            FDownx = FDowny = FEndx = FEndy = -1;
            FDoMSel = false;
            FMouseItemDown = nullptr;
            FCheckItemDown = nullptr;
            UpdateSelRect();
            UpdateControlCanvas();
        } else {
            if (Button == mbLeft && FMultiSelect) FDownx = FDowny = FEndx = FEndy = -1;
            if (TVynLBoxItem* box = FCheckItemDown) {
                // Released elsewhere, the press ends without a toggle.
                FCheckItemDown = nullptr;
                if (box == FCheckItemOver) {
                    box->SetChecked(!box->FChecked);
                    if (IndexOf(box) >= 0 && OnItemCheck) OnItemCheck(this, box);
                } else {
                    InvalidateItem(box);
                }
            } else if (TVynLBoxItem* it = FMouseItemDown) {
                bool handled = false;
                if (OnItemMouseUp) OnItemMouseUp(this, it, Button, Shift, X, Y, handled);
                if (!handled && Button == mbLeft && FMouseItemDown == it && FMouseItemOver == it && OnItemClick)
                    OnItemClick(this, it);
                if (FMouseItemDown == it) {
                    FMouseItemDown = nullptr;
                    InvalidateItem(it);
                }
            }
        }
    } catch (...) {
        TVynUIScrollParentControl::MouseUp(Button, Shift, X, Y);
        throw;
    }
    TVynUIScrollParentControl::MouseUp(Button, Shift, X, Y);
}

void TVynListBox::DblClick() {
    TVynUIScrollParentControl::DblClick();
    if (FMouseItemOver && !FCheckItemOver && OnItemDbClick) OnItemDbClick(this, FMouseItemOver);
}

void TVynListBox::CMMouseLeave(TMessage& Message) {
    TVynUIScrollParentControl::CMMouseLeave(Message);
    RemoveHints();
    if (PopupShowing() || FDragging) return;
    TVynLBoxItem* it = FMouseItemOver;
    if (it && OnItemLeave) OnItemLeave(this, it);
    const bool had = it || FCheckItemOver;
    FMouseItemOver = nullptr;
    FCheckItemOver = nullptr;
    if (had) {
        if (it) InvalidateItem(it);
    }
}

void TVynListBox::KeyDown(Word& Key, TShiftState Shift) {
    if (FDragging && Key == VK_ESCAPE) {
        EndDragging(false, FDragPt.X, FDragPt.Y);
        return;
    }
    if (Key == VK_LEFT || Key == VK_UP || Key == VK_RIGHT || Key == VK_DOWN) {
        if (SelectNeighbour(Key == VK_LEFT || Key == VK_UP)) return;
    }
    TVynUIScrollParentControl::KeyDown(Key, Shift);
}

bool TVynListBox::SelectByKey(Word Key) {
    if (Key != VK_HOME && Key != VK_END && Key != VK_PRIOR && Key != VK_NEXT) return false;
    std::vector<TVynLBoxItem*> shown;
    for (const auto& it : FItemList)
        if (it->FVisible) shown.push_back(it.get());
    if (shown.empty()) return false;
    TVynLBoxItem* cur = SelectedItem();
    const Integer at = Integer(std::find(shown.begin(), shown.end(), cur) - shown.begin());
    // A page is as many items as the view shows whole, one at least.
    const Integer page =
        std::max<Integer>(1, VertPageSize() / std::max<Integer>(1, MeasureItem(shown.front()) + FMarginSet->Item()));
    TVynLBoxItem* target = shown[size_t(KeyedRowIndex(Key, at, Integer(shown.size()), page))];
    if (target != cur || !target->FSelected) MakeItemVisible(target, false);
    return true;
}

Integer KeyedRowIndex(Word Key, Integer Current, Integer Count, Integer Page) {
    if (Count <= 0) return -1;
    const bool none = Current < 0 || Current >= Count;
    Integer i = 0;
    switch (Key) {
    case VK_UP:
        i = none ? 0 : Current - 1;
        break;
    case VK_DOWN:
        i = none ? 0 : Current + 1;
        break;
    case VK_HOME:
        i = 0;
        break;
    case VK_END:
        i = Count - 1;
        break;
    case VK_PRIOR:
        i = none ? 0 : Current - Page;
        break;
    case VK_NEXT:
        i = none ? 0 : Current + Page;
        break;
    default:
        return -1;
    }
    return std::clamp<Integer>(i, 0, Count - 1);
}

// ---- assistive technologies ---------------------------------------------------------------------

std::unique_ptr<TAccessible> TVynListBox::CreateAccessible() {
    return std::make_unique<TVynListBoxAccessible>(this);
}

TVynListBoxAccessible* TVynListBox::ListAccessible() const {
    return dynamic_cast<TVynListBoxAccessible*>(AccessibleIfMade());
}

TVynLBoxAccInfo TVynListBox::ItemAccInfo(TVynLBoxItem* Item) {
    TVynLBoxAccInfo Info;
    if (!Item) return Info;
    Info.Name = Item->FCaption;
    if (OnItemGetCaption) OnItemGetCaption(this, Item, Info.Name);
    if (OnItemAccInfo) OnItemAccInfo(this, Item, Info);
    return Info;
}

TAccessible* TVynListBox::ItemAccessible(TVynLBoxItem* Item) {
    TVynListBoxAccessible* A = ListAccessible();
    return A && IndexOf(Item) >= 0 ? A->Row(Item) : nullptr;
}

void TVynListBox::AccChildrenChanged() {
    NotifyAccEvent(aeReorder, AccessibleIfMade());
}

void TVynListBox::AccSelectionChanged(TVynLBoxItem* Item) {
    TAccessible* Row = ItemAccessible(Item);
    if (!Row) return;
    if (!Item->FSelected) {
        NotifyAccEvent(aeSelectionRemove, Row);
        return;
    }
    NotifyAccEvent(FMultiSelect ? aeSelectionAdd : aeSelection, Row);
    // The selected item is where the keyboard is.
    if (Focused() && !FTakingFocus && SelectedItem() == Item) NotifyAccEvent(aeFocus, Row);
}

void TVynListBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_GETDLGCODE:
        Message.Result = DLGC_WANTARROWS;
        return;
    case WM_SETFOCUS:
        // An item selected by a handler of the focus change is told of once, below.
        FTakingFocus = true;
        try {
            TVynUIScrollParentControl::WndProc(Message);
        } catch (...) {
            FTakingFocus = false;
            throw;
        }
        FTakingFocus = false;
        // After the list itself: the technology then reads the item the keyboard is on.
        NotifyAccEvent(aeFocus, ItemAccessible(SelectedItem()));
        return;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
    case WM_KILLFOCUS:
        // The release that would end a drag no longer comes here.
        if (FDragging && (Message.Msg != WM_CAPTURECHANGED || !HandleAllocated() ||
                          reinterpret_cast<HWND>(Message.LParam) != Handle()))
            EndDragging(false, FDragPt.X, FDragPt.Y);
        FDragPending = false;
        if (Message.Msg == WM_KILLFOCUS) {
            TVynUIScrollParentControl::WndProc(Message);
            NotifyAccEvent(aeStateChange, ItemAccessible(SelectedItem()));
            return;
        }
        break;
    default:
        break;
    }
    TVynUIScrollParentControl::WndProc(Message);
}

// ---- dragging -----------------------------------------------------------------------------------

void TVynListBox::DragOverSelf(Integer X, Integer Y) {
    bool accept = false;
    if (OnDragOver) {
        accept = true;
        OnDragOver(this, this, X, Y, dsDragMove, accept);
    }
    FDragAccepted = accept;
    if (accept) {
        FDragPt = {X, Y};
        if (!FDragBmp && (std::abs(X - FDragDownPt.X) > 4 || std::abs(Y - FDragDownPt.Y) > 4)) BuildDragImage();
        if (FDragBmp) UpdateControlCanvas();
    }
    ScrollAtEdge(Y);
}

void TVynListBox::BuildDragImage() {
    TVynLBoxItem* it = SelectedItem();
    if (!it || it->FItemRect.IsEmpty()) return;
    TBitmap32* src = FBuffer.get();
    TRect r = it->FItemRect;
    if (IsDirectDraw()) {
        src = FormBuffer();
        TRect cur = CurRect().IsEmpty() ? GetWorkRect() : CurRect();
        r = Shifted(r, cur.TopLeft());
    }
    if (!src || src->Empty()) return;
    FDragBmp = std::make_unique<TBitmap32>(r.Width(), r.Height());
    FDragBmp->Clear(0);
    CopyBlock(*src, r, *FDragBmp, {0, 0});
    FDragBmp->SetDrawMode(dmBlend);
    FDragBmp->SetCombineMode(cmMerge);
    FDragBmp->SetMasterAlpha(128);
}

void TVynListBox::EndDragging(bool Drop, Integer X, Integer Y) {
    if (!FDragging) return;
    FDragging = false;
    FDragPending = false;
    const bool dropped = Drop && FDragAccepted;
    FDragAccepted = false;
    FMouseItemDown = nullptr;
    FDragBmp.reset();
    if (dropped && OnDragDrop) OnDragDrop(this, this, X, Y);
    if (OnEndDrag) OnEndDrag(this, dropped ? this : nullptr, X, Y);
    UpdateControlCanvas();
}

