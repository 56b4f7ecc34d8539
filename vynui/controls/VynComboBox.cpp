#include "vynui/controls/VynComboBox.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/WinUser.h"
#include "vynui/controls/VynBitmapScopes.h"
#include "vynui/controls/VynComboBoxAccessible.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/controls/VynScrollBar.h"
#include "vynui/core/VynUIUtils.h"
#include "vynui/form/VynAnimate.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynUISvgRes.h"

#include <algorithm>

namespace {

constexpr TRect NoRect{-1, -1, -1, -1};

TRect Shifted(TRect R, const TPoint& By) {
    OffsetRect(R, By.X, By.Y);
    return R;
}

bool Placed(const TRect& R) {
    return R.Left >= 0 && !R.IsEmpty();
}

} // namespace

// One state cell of a skin item at the paint alpha: nine-sliced by the item's split when it has
// one, stretched otherwise.
void TVynComboBox::SkinCell(TBitmap32* Dst, TVynSkinItem* Item, Integer Cell, const TRect& R, Byte Alpha) {
    if (!Item || R.IsEmpty()) return;
    TBitmap32* bmp = Item->GetBmp();
    if (!bmp || bmp->Empty()) return;
    const TRect src = Item->GetDPIRect(); // read once: a one-shot source rectangle is used up
    const Integer n = std::max<Integer>(1, Item->StateCount());
    const Integer cw = std::max<Integer>(1, src.Width() / n);
    const Integer c = std::clamp<Integer>(Cell, 0, n - 1);
    const TRect cell{src.Left + c * cw, src.Top, src.Left + (c + 1) * cw, src.Bottom};
    TMasterAlphaScope alpha(*bmp, Alpha);
    DrawSkinImage(Dst, bmp, Item->DPISplit(), 0, cell, R);
}

// ---- TVynCboxItem -------------------------------------------------------------------------------

TVynCboxItem::TVynCboxItem(TVynComboBoxItems* AOwner) : FCollection(AOwner) {}

// The collection tells OnItemDataDelete before it frees an item.
TVynCboxItem::~TVynCboxItem() = default;

TVynComboBox* TVynCboxItem::Owner() const {
    return FCollection ? FCollection->Owner() : nullptr;
}

Integer TVynCboxItem::Index() const {
    return FCollection ? FCollection->IndexOfItem(this) : -1;
}

void TVynCboxItem::Changed() {
    if (TVynComboBox* c = Owner()) c->ItemsChanged();
}

void TVynCboxItem::SetCaption(const String& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    Changed();
    if (TVynComboBox* c = Owner()) c->ItemCaptionChanged(this);
}

void TVynCboxItem::SetImgIndex(Integer Value) {
    if (Value == FImgindex) return;
    FImgindex = Value;
    Changed();
}

void TVynCboxItem::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TVynCboxItem::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    Changed();
}

void TVynCboxItem::SetChecked(bool Value) {
    if (Value == FChecked) return;
    TVynComboBox* c = Owner();
    if (!c) {
        FChecked = Value;
        return;
    }
    auto g = c->Guard();
    TVynComboBoxItems* items = FCollection;
    bool allow = true;
    if (c->OnItemAllowCheck) c->OnItemAllowCheck(c, this, allow);
    if (g.expired() || !allow || !c->Alive(this)) return;
    auto tell = [&](TVynCboxItem* It) {
        if (c->OnItemCheckChanged) c->OnItemCheckChanged(c, It);
        return !g.expired();
    };
    if (!c->Setting()->RadioCheck()) {
        FChecked = Value;
        if (!tell(this)) return;
    } else {
        // One checked item at most: the others go, and this one stays checked whatever was set.
        for (Integer i = 0; i < items->Count(); ++i) {
            TVynCboxItem* o = items->Items(i);
            if (o == this || !o->FChecked) continue;
            o->FChecked = false;
            if (!tell(o)) return;
        }
        if (!c->Alive(this)) return;
        if (!FChecked) {
            FChecked = true;
            if (!tell(this)) return;
        }
    }
    c->ItemsChanged();
}

void TVynCboxItem::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynCboxItem*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FCaption = s->FCaption;
    FUserStr = s->FUserStr;
    FImgindex = s->FImgindex;
    FEnabled = s->FEnabled;
    FVisible = s->FVisible;
    FChecked = s->FChecked;
    FData = s->FData;
    FTag = s->FTag;
    Changed();
}

// ---- TVynComboBoxItems --------------------------------------------------------------------------

TVynComboBoxItems::TVynComboBoxItems(TVynComboBox* AOwner) : FOwner(AOwner) {}

TVynComboBoxItems::~TVynComboBoxItems() = default;

TVynCboxItem* TVynComboBoxItems::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[size_t(Index)].get();
}

void TVynComboBoxItems::SetItems(Integer Index, TVynCboxItem* Item) {
    Items(Index)->Assign(Item);
}

TVynCboxItem* TVynComboBoxItems::Adopt(std::unique_ptr<TVynCboxItem> Item, Integer Index) {
    TVynCboxItem* it = Item.get();
    FItems.insert(FItems.begin() + Index, std::move(Item));
    if (FOwner) FOwner->ItemsChanged();
    return it;
}

TVynCboxItem* TVynComboBoxItems::Add() {
    return Adopt(std::make_unique<TVynCboxItem>(this), Count());
}

TVynCboxItem* TVynComboBoxItems::Add(const String& Info) {
    auto it = std::make_unique<TVynCboxItem>(this);
    it->FCaption = Info;
    return Adopt(std::move(it), Count());
}

TVynCboxItem* TVynComboBoxItems::Insert(Integer Index) {
    if (Index == -1) Index = Count();
    if (Index < 0 || Index > Count()) return nullptr;
    return Adopt(std::make_unique<TVynCboxItem>(this), Index);
}

void TVynComboBoxItems::Delete(Integer Index) {
    Items(Index); // the index error
    std::unique_ptr<TVynCboxItem> it = std::move(FItems[size_t(Index)]);
    FItems.erase(FItems.begin() + Index);
    TVynComboBox* c = FOwner;
    if (!c) return;
    // Nothing may point at the item any more by the time a handler hears of it.
    c->ItemGone(it.get());
    if (it->FData) {
        auto g = c->Guard();
        if (c->OnItemDataDelete) c->OnItemDataDelete(c, it.get());
        it->FData = nullptr;
        if (g.expired()) return;
    }
    it.reset();
    c->ItemsChanged();
}

void TVynComboBoxItems::Clear() {
    auto g = FOwner ? FOwner->Guard() : std::weak_ptr<int>();
    const bool owned = FOwner != nullptr;
    while (!FItems.empty()) {
        Delete(Count() - 1);
        // A handler may have freed the combo box, and with it this list.
        if (owned && g.expired()) return;
    }
}

Integer TVynComboBoxItems::IndexOf(const String& Text) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i]->FCaption == Text) return Integer(i);
    return -1;
}

Integer TVynComboBoxItems::IndexOfItem(const TVynCboxItem* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item) return Integer(i);
    return -1;
}

void TVynComboBoxItems::SaveToFile(const String& FileName) const {
    TStringList lines;
    for (const auto& it : FItems)
        lines.Add(it->FCaption);
    lines.SaveToFile(FileName);
}

void TVynComboBoxItems::LoadFromFile(const String& FileName) {
    TStringList lines;
    lines.LoadFromFile(FileName);
    for (Integer i = 0; i < lines.Count(); ++i)
        Add(lines[i]);
}

void TVynComboBoxItems::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynComboBoxItems*>(Source);
    if (!s) return TPersistent::Assign(Source);
    if (s == this) return;
    Clear();
    for (Integer i = 0; i < s->Count(); ++i)
        Add()->Assign(s->Items(i));
}

// ---- setting objects ----------------------------------------------------------------------------

Integer TVynComboBoxMarginSet::Scaled(Integer Value) const {
    return DPIScaleSetting(Value, FOwner ? FOwner->Dfactor() : 1.0);
}

void TVynComboBoxMarginSet::Store(Integer& Field, Integer Value) {
    if (Value == Field) return;
    Field = Value;
    if (!FOwner) return;
    FOwner->UpdateControlCanvas();
    FOwner->ItemsChanged();
}

void TVynComboBoxMarginSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynComboBoxMarginSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FItem = s->FItem;
    FSpace = s->FSpace;
    FBtn = s->FBtn;
    FCheckBox = s->FCheckBox;
    FImgList = s->FImgList;
    FTxt = s->FTxt;
    if (FOwner) FOwner->UpdateControlCanvas();
}

TVynComboBoxSkinSet::TVynComboBoxSkinSet(TVynComboBox* AOwner)
    : TVynBaseSkinSet(AOwner), FPopup(std::make_unique<TVynMenuSkinSet>(AOwner)) {}

TVynComboBoxSkinSet::~TVynComboBoxSkinSet() = default;

void TVynComboBoxSkinSet::Store(TVynSkinOrder& Field, TVynSkinOrder Value) {
    if (Value == Field) return;
    Field = Value;
    if (auto* c = dynamic_cast<TVynComboBox*>(FOwner)) {
        c->UpdateControlCanvas();
        c->ItemsChanged();
    }
}

void TVynComboBoxSkinSet::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynComboBoxSkinSet*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FBox = s->FBox;
    FForm = s->FForm;
    FBtn = s->FBtn;
    FCheck = s->FCheck;
    FItem = s->FItem;
    FInput = s->FInput;
    FPass = s->FPass;
    FPopup->Assign(s->FPopup.get());
    if (auto* c = dynamic_cast<TVynComboBox*>(FOwner)) c->UpdateControlCanvas();
}

void TVynComboBoxSetting::ListChanged() {
    if (FOwner) FOwner->ItemsChanged();
}

void TVynComboBoxSetting::SetItemHeight(Integer Value) {
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    ListChanged();
}

void TVynComboBoxSetting::SetDropDownCount(Integer Value) {
    // A list of no rows would have no page for its bar to scroll.
    if (Value < 1 || Value == FDropDownCount) return;
    FDropDownCount = Value;
    ListChanged();
}

void TVynComboBoxSetting::SetFormAlpha(Byte Value) {
    if (Value == FFormAlpha) return;
    FFormAlpha = Value;
    ListChanged();
}

double TVynComboBoxSetting::FormRound() const {
    const double f = FOwner ? FOwner->Dfactor() : 1.0;
    return f > 1.0 ? FFormRound * f : FFormRound;
}

void TVynComboBoxSetting::SetFormRound(double Value) {
    FFormRound = Value;
}

Integer TVynComboBoxSetting::ShadowWidth() const {
    return DPIScaleSetting(FShadowWidth, FOwner ? FOwner->Dfactor() : 1.0);
}

void TVynComboBoxSetting::SetShadowWidth(Integer Value) {
    FShadowWidth = std::max<Integer>(0, Value);
}

void TVynComboBoxSetting::SetShadowColor(TColor Value) {
    FShadowColor = Value;
}

void TVynComboBoxSetting::SetShowCheckBox(bool Value) {
    if (Value == FShowCheckBox) return;
    FShowCheckBox = Value;
    ListChanged();
}

void TVynComboBoxSetting::SetRadioCheck(bool Value) {
    if (Value == FRadioCheck) return;
    FRadioCheck = Value;
    ListChanged();
}

void TVynComboBoxSetting::Assign(TPersistent* Source) {
    auto* s = dynamic_cast<TVynComboBoxSetting*>(Source);
    if (!s) return TPersistent::Assign(Source);
    FItemHeight = s->FItemHeight;
    FDropDownCount = s->FDropDownCount;
    FDropAnimate = s->FDropAnimate;
    FFormAlpha = s->FFormAlpha;
    FFormRound = s->FFormRound;
    FShadowWidth = s->FShadowWidth;
    FShadowColor = s->FShadowColor;
    FShowCheckBox = s->FShowCheckBox;
    FRadioCheck = s->FRadioCheck;
    ListChanged();
}

// ---- TVynComboBox: life -------------------------------------------------------------------------

TVynComboBox::TVynComboBox(TComponent* AOwner)
    : TVynCustomEdit(AOwner), FitemList(std::make_unique<TVynComboBoxItems>(this)),
      FListBuffer(std::make_unique<TBitmap32>()), FSkinSet(std::make_unique<TVynComboBoxSkinSet>(this)),
      FMarginSet(std::make_unique<TVynComboBoxMarginSet>(this)),
      FSetting(std::make_unique<TVynComboBoxSetting>(this)), FShadowBmp(std::make_unique<TBitmap32>()) {
    for (TBitmap32* b : {FListBuffer.get(), FShadowBmp.get()}) {
        b->SetDrawMode(dmBlend);
        b->SetCombineMode(cmMerge);
    }
    SetBounds(Left(), Top(), 150, 25);
    SetColor(clWhite);
}

TVynComboBox::~TVynComboBox() {
    // The accessible reads the items and the list.
    DestroyAccessible();
    QuietClose();
    FDropAnimation.reset();
    if (TVynComboListForm* f = FListForm) {
        FListForm = nullptr;
        f->RemoveFreeNotification(this);
        f->Detach();
        if (TVynScrollBar* bar = FVerDirectScroll) {
            bar->OnScroll = nullptr;
            bar->OnNeedPaint = nullptr;
        }
        FVerDirectScroll = nullptr;
        // Freed from inside one of its own messages (a handler freed us), it goes once that is over.
        if (f->InDispatch())
            f->Release();
        else
            delete f;
    }
    // Items carrying data tell their handler while the combo box is still whole.
    FitemList->Clear();
    FLife.reset();
    if (Fimagelist) Fimagelist->RemoveFreeNotification(this);
}

void TVynComboBox::Notification(TComponent* AComponent, TOperation Operation) {
    TVynCustomEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == Fimagelist) {
        Fimagelist = nullptr;
        UpdateControlCanvas();
    }
    if (AComponent == FListForm) ListFormGone();
}

void TVynComboBox::ListFormGone() {
    FListForm = nullptr;
    FVerDirectScroll = nullptr;
    FDrawList.clear();
    if (!FListShowing) return;
    FListShowing = false;
    HWND h = FListHandle;
    FListHandle = nullptr;
    if (FDDForm) FDDForm->MenuClose(h);
}

// ---- properties ---------------------------------------------------------------------------------

Integer TVynComboBox::ItemIndex() const {
    return FSelItem ? FitemList->IndexOfItem(FSelItem) : -1;
}

void TVynComboBox::SetItemIndex(Integer Value) {
    if (Value == ItemIndex()) return;
    if (Value == -1) {
        FSelItem = nullptr;
        AccSelectionChanged();
        SetImgIndex(-1);
        RefreshListForm();
        return;
    }
    if (Value < -1 || Value >= Count()) return;
    TVynCboxItem* it = FitemList->Items(Value);
    FSelItem = it;
    AccSelectionChanged();
    SetImgIndex(it->FImgindex);
    if (!FitContent().empty()) SetFitContent("");
    auto g = Guard();
    SetText(it->FCaption);
    if (g.expired()) return;
    RefreshListForm();
}

void TVynComboBox::SetStyle(TVynCbStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    const bool editable = Value != CbsDropDownList;
    SetOnlyRead(!editable);
    SetShowInput(editable);
    if (!editable) SetSel(-1, -1);
    UpdateControlCanvas();
}

void TVynComboBox::SetBtnStyle(TVynComBoxBtnStyle Value) {
    Store(FBtnStyle, Value);
}

void TVynComboBox::SetImgIndex(Integer Value) {
    Store(FImgIndex, Value);
}

void TVynComboBox::SetImageList(TVynUIImgList* Value) {
    if (Value == Fimagelist) return;
    Link(Fimagelist, Value);
    UpdateControlCanvas();
}

void TVynComboBox::SetShowCheckBox(bool Value) {
    Store(FShowCheckBox, Value);
}

void TVynComboBox::SetChecked(bool Value) {
    if (Value == FChecked) return;
    FChecked = Value;
    auto g = Guard();
    if (OnCheckChange) OnCheckChange(this);
    if (g.expired()) return;
    Perform(CM_CHANGED, 0, 0);
    if (HaveLoaded()) DoHasChanged();
    UpdateControlCanvas();
}

Integer TVynComboBox::CheckCount() const {
    Integer n = 0;
    for (Integer i = 0; i < Count(); ++i)
        if (FitemList->Items(i)->FChecked) ++n;
    return n;
}

bool TVynComboBox::FormShowing() const {
    return FListShowing && FListForm && FListForm->Visible();
}

TRect TVynComboBox::GetUserBtnRect(Integer index) const {
    if (index < 0 || index >= Integer(FArrUserBtnRect.size())) return NoRect;
    return FArrUserBtnRect[size_t(index)];
}

// ---- items --------------------------------------------------------------------------------------

TVynCboxItem* TVynComboBox::AddItem() {
    return FitemList->Add();
}

TVynCboxItem* TVynComboBox::InsertItem(Integer Index) {
    if (Index < -1 || Index > Count()) return nullptr;
    return FitemList->Insert(Index);
}

void TVynComboBox::DeleteItem(TVynCboxItem* Aitem) {
    const Integer i = FitemList->IndexOfItem(Aitem);
    if (i >= 0) FitemList->Delete(i);
}

void TVynComboBox::ItemGone(TVynCboxItem* Item) {
    ++FListVersion;
    if (FSelItem == Item) FSelItem = nullptr;
    if (FMouseItemOver == Item) {
        FMouseItemOver = nullptr;
        CloseListItemHint();
    }
    if (FMouseItemDown == Item) FMouseItemDown = nullptr;
    if (FCheckItemOver == Item) FCheckItemOver = nullptr;
    if (FCheckItemDown == Item) FCheckItemDown = nullptr;
    FDrawList.erase(std::remove(FDrawList.begin(), FDrawList.end(), Item), FDrawList.end());
    if (TVynComboBoxAccessible* A = ComboAccessible()) A->List()->ItemGone(Item);
}

void TVynComboBox::ItemsChanged() {
    ++FListVersion;
    if (FListShowing) PostRelayout();
    if (TVynComboBoxAccessible* A = ComboAccessible()) NotifyAccEvent(aeReorder, A->List());
}

void TVynComboBox::ItemCaptionChanged(TVynCboxItem* Item) {
    TVynComboBoxAccessible* A = ComboAccessible();
    if (!A) return;
    NotifyAccEvent(aeNameChange, A->List()->Row(Item));
    // The box is named by its text, which the chosen item gave it.
    if (Item == FSelItem) NotifyAccEvent(aeNameChange, A);
}

void TVynComboBox::ClearEdit() {
    FSelItem = nullptr;
    if (!FitContent().empty()) SetFitContent("");
    auto g = Guard();
    // A read-only edit does not clear itself: the text goes here.
    SetText("");
    if (g.expired()) return;
    TVynCustomEdit::Clear();
}

void TVynComboBox::Clear() {
    auto g = Guard();
    ClearEdit();
    if (g.expired()) return;
    FitemList->Clear();
    if (g.expired()) return;
    FTopIndex = 0;
    if (FVerDirectScroll) FVerDirectScroll->SetPosition(0);
}

void TVynComboBox::Restore() {
    Clear();
}

// ---- the control: layout and painting -----------------------------------------------------------

// Design sizes by the factor the control measures by, as its margins are, so that the parts never
// drift apart while the frame has not yet pushed its factor into the control.
Integer TVynComboBox::ScaledByFrame(Integer Value) const {
    return DPIScale(Value, Dfactor());
}

TVynSkinItem* TVynComboBox::SkinItem(TVynSkinOrder Index) {
    TVynSkinManager* sm = SkinManager();
    if (!sm || !sm->ValidSkinIndex(Index)) return nullptr;
    return sm->Skins()->Items(Index);
}

void TVynComboBox::InitUserButtons() {
    FUserBtnCount = 0;
    FUserSkinBtn = VynNoSkin;
    if (OnInitUserSkinBtn) {
        TVynSkinOrder s = VynNoSkin;
        OnInitUserSkinBtn(this, s);
        if (TVynSkinItem* it = SkinItem(s)) {
            FUserSkinBtn = s;
            FUserBtnCount = std::max<Integer>(0, it->ImgCount());
            FUserBtnStateCount = std::max<Integer>(1, it->StateCount());
            FUserBtnWidth = ScaledByFrame(Integer(it->DefWidth()));
            FUserBtnHeight = ScaledByFrame(Integer(it->DefHeight()));
        }
    } else if (OnInitUserBtn) {
        Integer count = 0, states = 1;
        TBitmap32* pic = nullptr;
        OnInitUserBtn(this, count, pic, states);
        states = std::max<Integer>(1, states);
        if (count >= 1 && pic && !pic->Empty() && pic->Width() / count / states > 0) {
            // Our own copy: the handler's picture may not outlive the call.
            if (!FImgUserBtn) FImgUserBtn = std::make_unique<TBitmap32>();
            FImgUserBtn->Assign(*pic);
            FImgUserBtn->SetDrawMode(dmBlend);
            FUserBtnCount = count;
            FUserBtnStateCount = states;
            FUserBtnWidth = pic->Width() / count / states;
            FUserBtnHeight = pic->Height();
        }
    }
    if (FUserBtnCount == 0 && (FUserBtnOverIndex >= 0 || FUserBtnDownIndex >= 0)) {
        FUserBtnDownIndex = -1;
        SetUserBtnHover(-1, 0, 0);
    }
}

void TVynComboBox::Layout() {
    const Integer w = Width(), h = Height();
    const TVynComboBoxMarginSet& m = *FMarginSet;
    FBtnRect = NoRect;
    Integer rightPart = w; // the left edge of what stands right of the text
    if (FStyle != CbsSimple) {
        Integer bw = 0, bh = 0;
        bool lifted = false;
        TBitmap32* svg = UseSvgRes() ? SvgResManager()->ArrowDown() : nullptr;
        if (TVynSkinItem* s = SkinItem(FSkinSet->Btn())) {
            bw = ScaledByFrame(Integer(s->DefWidth()));
            bh = ScaledByFrame(Integer(s->DefHeight()));
        } else if (svg && !svg->Empty()) {
            bw = bh = ScaledByFrame(14);
        } else {
            bw = FBtnStyle == VcsArrow ? 8 : 10;
            bh = 8;
            if (OnBtnGetSize) OnBtnGetSize(this, bw, bh);
            bw = ScaledByFrame(bw);
            bh = ScaledByFrame(bh);
            lifted = FBtnStyle == VcsArrow;
        }
        const Integer right = w - (m.Space() + m.Btn());
        Integer top = (h - bh) / 2;
        if (lifted) top -= bh / 4;
        FBtnRect = Rect(right - bw, top, right, top + bh);
        rightPart = FBtnRect.Left;
    }
    InitUserButtons();
    FArrUserBtnRect.clear();
    Integer ur = (Placed(FBtnRect) ? FBtnRect.Left : w) - m.Btn() - m.Space();
    for (Integer i = 0; i < FUserBtnCount; ++i) {
        const TRect r = Bounds(ur - FUserBtnWidth, (h - FUserBtnHeight) / 2, FUserBtnWidth, FUserBtnHeight);
        FArrUserBtnRect.push_back(r);
        ur = r.Left - m.Btn();
        rightPart = r.Left;
    }
    Integer x = m.Space();
    FimgRect = NoRect;
    FCheckRect = NoRect;
    if (FShowCheckBox) {
        const TSize cs = CheckBoxSize();
        FCheckRect = Bounds(x + m.CheckBox(), (h - cs.cy) / 2, cs.cx, cs.cy);
        x += m.CheckBox() + cs.cx;
    } else if (TVynUIImgList* il = Fimagelist) {
        il->SetDfactor(Dfactor());
        if (FImgIndex >= 0 && FImgIndex < il->Count())
            FimgRect = Bounds(x + m.ImgList(), (h - il->Height()) / 2, il->Width(), il->Height());
        x += m.ImgList() + il->Width();
    }
    FEditLeft = x + m.Txt();
    FEditRight = w - rightPart + m.Space();
}

void TVynComboBox::Resize() {
    TVynCustomEdit::Resize();
    if (HaveLoaded()) Layout();
}

Integer TVynComboBox::GetLeftInset() {
    return FEditLeft;
}

Integer TVynComboBox::GetRightInset() {
    return FEditRight;
}

TVynMenuSkinSet* TVynComboBox::GetEditMenuSkinSet() {
    return FSkinSet->Popup();
}

TColor TVynComboBox::GetHintColor() {
    TColor c = TVynCustomEdit::GetHintColor();
    if (OnTxtHintColorSelect)
        OnTxtHintColorSelect(this, c);
    else if (TVynColorManager* cm = ColorManager())
        c = cm->Font()->Edit()->Disable();
    return c;
}

bool TVynComboBox::DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) {
    TVynSkinItem* s = SkinItem(FSkinSet->Box());
    if (!s) return false;
    const Integer n = s->StateCount();
    const bool open = FormShowing(), focused = Focused();
    Integer frame = 0;
    if (!Enabled() && n >= 4)
        frame = 3;
    else if (n > 4 && (focused || open))
        frame = 4;
    else if (n > 2 && (IsMouseDown() || focused || open))
        frame = 2;
    else if (IsMouseOver() && n > 1)
        frame = 1;
    SkinCell(DstBmp, s, frame, Rect, Alpha);
    return true;
}

void TVynComboBox::DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) {
    if (!DstBmp || DstBmp->Empty()) return;
    Layout();
    const TPoint at = Arect.TopLeft();
    DrawButton(DstBmp, at, alphavalue);
    DrawUserButtons(DstBmp, at, alphavalue);
    DrawLeftPart(DstBmp, at, alphavalue);
    TVynCustomEdit::DrawControlRect(DstBmp, Arect, alphavalue);
}

void TVynComboBox::DrawButton(TBitmap32* Dst, const TPoint& At, Byte Alpha) {
    if (!Placed(FBtnRect)) return;
    const TRect r = Shifted(FBtnRect, At);
    const bool open = FormShowing(), disabled = !Enabled();
    if (TVynSkinItem* s = SkinItem(FSkinSet->Btn())) {
        const Integer n = s->StateCount();
        const Integer frame = disabled && n >= 4               ? 3
                              : FisMouseBtnDown && n > 2       ? 2
                              : (FIsMouseBtnOver || open) && n > 1 ? 1
                                                               : 0;
        SkinCell(Dst, s, frame, r, Alpha);
        return;
    }
    if (TBitmap32* svg = UseSvgRes() ? SvgResManager()->ArrowDown() : nullptr; svg && !svg->Empty()) {
        const Integer cell = disabled ? 3 : FisMouseBtnDown ? 2 : (FIsMouseBtnOver || open) ? 1 : 0;
        TMasterAlphaScope alpha(*svg, Alpha);
        DrawStateCell(Dst, svg, svg->Height(), cell, r);
        return;
    }
    TColor c = clBlack;
    if (TVynColorManager* cm = ColorManager()) {
        TVynTriangleColor* t = cm->Triangle();
        c = disabled ? t->Disable() : FisMouseBtnDown ? t->Down() : (FIsMouseBtnOver || open) ? t->Over() : t->Normal();
    }
    if (OnBtnColorSelect) OnBtnColorSelect(this, c);
    if (c == clNone) return;
    switch (FBtnStyle) {
    case VcsRect:
        DrawRectangle(Dst, r, c, 1, Alpha, true);
        break;
    case VcsTriangle:
        // Corners (left, top), (right, top) and (left + width / 2, bottom), antialiased.
        DrawRectTriangle(Dst, 3, r, c, true, Alpha, 1);
        break;
    case VcsArrow:
        DrawChevron(Dst, 3, r.Width(), 1.5 * Dfactor(), Alpha, c, r);
        break;
    }
}

void TVynComboBox::DrawUserButtons(TBitmap32* Dst, const TPoint& At, Byte Alpha) {
    if (FUserBtnCount <= 0) return;
    const Integer n = FUserBtnStateCount;
    TVynSkinItem* skin = SkinItem(FUserSkinBtn);
    for (Integer i = 0; i < FUserBtnCount && i < Integer(FArrUserBtnRect.size()); ++i) {
        Integer cell = 0;
        if (!Enabled() && n >= 4)
            cell = 3;
        else if (FUserBtnDownIndex == i && n > 2)
            cell = 2;
        else if (FUserBtnOverIndex == i && (skin || n >= 2))
            cell = 1;
        cell = std::min(cell, n - 1);
        const TRect r = Shifted(FArrUserBtnRect[size_t(i)], At);
        if (skin) {
            TBitmap32* bmp = skin->GetBmp();
            if (!bmp || bmp->Empty()) return;
            const TRect area = skin->GetCountDPIRect(i);
            TMasterAlphaScope alpha(*bmp, Alpha);
            DrawStateCellFrom(Dst, bmp, std::max<Integer>(1, area.Width() / n), cell, area, r);
        } else if (FImgUserBtn) {
            const Integer cw = FUserBtnWidth;
            const TRect area{i * n * cw, 0, (i + 1) * n * cw, FImgUserBtn->Height()};
            TMasterAlphaScope alpha(*FImgUserBtn, Alpha);
            DrawStateCellFrom(Dst, FImgUserBtn.get(), cw, cell, area, r);
        }
    }
}

TSize TVynComboBox::CheckBoxSize() {
    Integer w = 12, h = 12;
    if (TVynSkinItem* s = SkinItem(FSkinSet->Check())) {
        w = Integer(s->DefWidth());
        h = Integer(s->DefHeight());
    }
    return {ScaledByFrame(w), ScaledByFrame(h)};
}

void TVynComboBox::DrawCheckBox(TBitmap32* Dst, const TRect& R, bool Disabled, bool Pressed, bool Hovered,
                                bool IsChecked, bool Radio, TVynCboxItem* Item, Byte Alpha) {
    const Integer checked = IsChecked ? 1 : 0;
    if (TVynSkinItem* s = SkinItem(FSkinSet->Check())) {
        const Integer n = s->StateCount();
        const Integer f = Disabled && n >= 8 ? 6 : Pressed && n > 5 ? 4 : Hovered && n > 3 ? 2 : 0;
        SkinCell(Dst, s, f + checked, R, Alpha);
        return;
    }
    if (UseSvgRes()) {
        TBitmap32* strip = Radio ? SvgResManager()->RadioBox() : SvgResManager()->CheckBox();
        if (strip && !strip->Empty()) {
            const Integer f = (Disabled ? 6 : Pressed ? 4 : Hovered ? 2 : 0) + checked;
            TMasterAlphaScope alpha(*strip, Alpha);
            DrawStateCell(Dst, strip, std::max<Integer>(1, strip->Width() / 8), f, R);
            return;
        }
    }
    TColor c = clBlack;
    if (TVynColorManager* cm = ColorManager()) {
        TVynCheckColor* cc = cm->Check();
        c = Disabled ? cc->Disable() : Pressed ? cc->Down() : Hovered ? cc->Over() : cc->Normal();
    }
    if (Item && OnItemCheckColorSelect) OnItemCheckColorSelect(this, Item, c);
    if (c == clNone) return;
    if (Radio) {
        DrawEllipse(Dst, R, c, 2, 255, false);
        if (IsChecked) {
            const Integer dx = R.Width() / 4, dy = R.Height() / 4;
            DrawEllipse(Dst, Rect(R.Left + dx, R.Top + dy, R.Right - dx, R.Bottom - dy), c, 1, 255, true);
        }
        return;
    }
    Dst->FrameRectTS(R, VynColor32(c, Alpha));
    if (IsChecked) DrawCheckMark(Dst, R, c, Alpha, Dfactor());
}

void TVynComboBox::DrawLeftPart(TBitmap32* Dst, const TPoint& At, Byte Alpha) {
    if (FShowCheckBox) {
        DrawCheckBox(Dst, Shifted(FCheckRect, At), !Enabled(), FCheckDown, FCheckOver, FChecked, false, nullptr,
                     Alpha);
        return;
    }
    if (TVynUIImgList* il = Fimagelist; il && Placed(FimgRect)) {
        il->SetAlpha(Alpha);
        il->DrawTo(Dst, FimgRect.Left + At.X, FimgRect.Top + At.Y, FImgIndex, Enabled());
    }
}

// ---- the control: mouse -------------------------------------------------------------------------

bool TVynComboBox::OverButton(Integer X) const {
    return Placed(FBtnRect) && X >= FBtnRect.Left && X < FBtnRect.Right;
}

Integer TVynComboBox::UserButtonAt(Integer X, Integer Y) const {
    for (size_t i = 0; i < FArrUserBtnRect.size(); ++i)
        if (PtInRect(FArrUserBtnRect[i], {X, Y})) return Integer(i);
    return -1;
}

void TVynComboBox::SetUserBtnHover(Integer Index, Integer X, Integer Y) {
    FUserBtnOverIndex = Index;
    if (FUserHintShown) {
        FUserHintShown = false;
        SetHint(FSavedHint);
        SetShowHint(FSavedShowHint);
        ApplicationCancelHint();
    }
    if (Index < 0 || !OnUserBtnHint) return;
    String hint;
    OnUserBtnHint(this, Index, hint);
    if (hint.empty()) return;
    FSavedHint = Hint();
    FSavedShowHint = ShowHint();
    FUserHintShown = true;
    SetHint(hint);
    SetShowHint(true);
    ApplicationActivateHint(ClientToScreen({X, Y}));
}

void TVynComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    const TPoint p{X, Y};
    bool part = false;
    FTogglePress = FTextPress = false;
    // While the list holds the mouse no move reached us: what lies under the press is found here.
    if (FShowCheckBox) FCheckOver = PtInRect(FCheckRect, p);
    FIsMouseBtnOver = OverButton(X);
    if (const Integer user = UserButtonAt(X, Y); user != FUserBtnOverIndex) SetUserBtnHover(user, X, Y);
    if (Button == mbLeft) {
        if (FShowCheckBox && PtInRect(FCheckRect, p)) {
            FCheckDown = part = true;
        } else if (Placed(FimgRect) && PtInRect(FimgRect, p)) {
            Fimglistdown = part = true;
        } else if (FUserBtnOverIndex >= 0) {
            FUserBtnDownIndex = FUserBtnOverIndex;
            part = true;
        } else if (FIsMouseBtnOver) {
            FisMouseBtnDown = part = true;
        }
        FTogglePress = FisMouseBtnDown || (!Editable() && !part);
        FTextPress = !part;
    }
    // The frame hears of this press and would close the list the press is about to toggle.
    if (FListShowing && FTogglePress && FListForm) FListForm->SetAcceptMouseDown(false);
    if (part) UpdateControlCanvas();
    if (!FListShowing && !part)
        TVynCustomEdit::MouseDown(Button, Shift, X, Y);
    else
        TVynUIParentControl::MouseDown(Button, Shift, X, Y);
}

void TVynComboBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
    auto g = Guard();
    const TPoint p{X, Y};
    const bool skipEdit = ShowEditMenu() && Button == mbRight && FStyle == CbsDropDownList;
    if (FCheckDown) {
        FCheckDown = false;
        if (PtInRect(FCheckRect, p)) SetChecked(!FChecked);
    } else if (Fimglistdown) {
        Fimglistdown = false;
        if (PtInRect(FimgRect, p) && OnImgListClick) OnImgListClick(this);
    } else if (FUserBtnDownIndex >= 0) {
        const Integer i = FUserBtnDownIndex;
        FUserBtnDownIndex = -1;
        if (UserButtonAt(X, Y) == i && OnUserBtnClick) OnUserBtnClick(this, i);
    } else if (Button == mbLeft) {
        const bool overControl = PtInRect(ClientRect(), p);
        const bool overButton = overControl && OverButton(X);
        const bool btnPress = FisMouseBtnDown;
        FisMouseBtnDown = false;
        bool toggle = false;
        if (FStyle == CbsDropDownList)
            toggle = FTogglePress && overControl;
        else if (FStyle != CbsSimple)
            toggle = (btnPress || (FTextPress && !Placed(FimgRect))) && overButton;
        if (toggle) {
            if (btnPress && overButton && OnBtnClick) {
                OnBtnClick(this);
                if (g.expired()) return;
            }
            ShowNoActiveListForm();
        }
    }
    if (g.expired()) return;
    FTogglePress = FTextPress = false;
    if (skipEdit)
        TVynUIParentControl::MouseUp(Button, Shift, X, Y);
    else
        TVynCustomEdit::MouseUp(Button, Shift, X, Y);
    if (g.expired()) return;
    // A press that toggled nothing let the list's mouse go: it takes it back.
    if (FListShowing && FListHandle && GetCapture() != FListHandle) TakeCapture();
    UpdateControlCanvas();
}

void TVynComboBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
    if (!Enabled()) {
        TVynUIParentControl::MouseMove(Shift, X, Y);
        return;
    }
    const TPoint p{X, Y};
    const bool inside = PtInRect(ClientRect(), p);
    bool changed = false;
    if (FShowCheckBox) {
        const bool over = inside && PtInRect(FCheckRect, p);
        if (over != FCheckOver) {
            FCheckOver = over;
            changed = true;
        }
    }
    const bool overButton = inside && OverButton(X);
    if (overButton != FIsMouseBtnOver) {
        FIsMouseBtnOver = overButton;
        changed = true;
        SetCursor(overButton || !Editable() ? crDefault : crIBeam);
    }
    const Integer user = inside ? UserButtonAt(X, Y) : -1;
    if (user != FUserBtnOverIndex) {
        SetUserBtnHover(user, X, Y);
        changed = true;
    }
    if (changed) UpdateControlCanvas();
    if (ShowInput() && !FCheckOver && !FIsMouseBtnOver && FUserBtnOverIndex < 0)
        TVynCustomEdit::MouseMove(Shift, X, Y);
    else
        TVynUIParentControl::MouseMove(Shift, X, Y);
}

void TVynComboBox::CMMouseLeave(TMessage& Message) {
    const bool any = FIsMouseBtnOver || FCheckOver || FUserBtnOverIndex >= 0;
    FIsMouseBtnOver = false;
    FCheckOver = false;
    if (FUserBtnOverIndex >= 0) SetUserBtnHover(-1, 0, 0);
    if (any) UpdateControlCanvas();
    TVynCustomEdit::CMMouseLeave(Message);
}

void TVynComboBox::DoDblClickSelect() {
    if (Editable()) TVynCustomEdit::DoDblClickSelect();
}

void TVynComboBox::FocusChanged() {
    auto g = Guard();
    TVynCustomEdit::FocusChanged();
    if (g.expired() || Focused()) return;
    TVynPopupMenu* menu = EditMenu();
    const bool menuOpen = menu && menu->MenuShowing();
    if (!FListShowing && !menuOpen) return;
    if (HWND h = FDDForm ? FDDForm->PopupHandle() : nullptr) PostMessage(h, VYN_CLOSEPOPUP1, 0, 0);
    CloseNoActiveListForm();
    if (g.expired()) return;
    if (menuOpen && menu->MenuShowing()) menu->CloseMenu(false);
}

// ---- the control: keys --------------------------------------------------------------------------

void TVynComboBox::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_CHAR: {
        // The drop-down list takes no typing at all.
        if (!Editable()) return;
        auto g = Guard();
        const String before = Text();
        TVynCustomEdit::WndProc(Message);
        if (!g.expired() && Text() != before) TypedChar();
        return;
    }
    case WM_MOUSEWHEEL:
        if (FListShowing) {
            if (FVerDirectScroll && FVerDirectScroll->Visible())
                FVerDirectScroll->MouseWheel(GET_WHEEL_DELTA_WPARAM(Message.WParam));
            Message.Result = 1;
            return;
        }
        break;
    case VYN_DROPFORMCLOSED: {
        auto g = Guard();
        if (OnDropFormClose) OnDropFormClose(this);
        if (!g.expired()) UpdateControlCanvas();
        return;
    }
    default:
        break;
    }
    TVynCustomEdit::WndProc(Message);
}

TVynCboxItem* TVynComboBox::FirstContaining(const String& Text, bool IgnoreCase) const {
    if (Text.empty()) return nullptr;
    const String want = IgnoreCase ? AnsiUpperCase(Text) : Text;
    for (Integer i = 0; i < Count(); ++i) {
        TVynCboxItem* it = FitemList->Items(i);
        if (!it->FVisible) continue;
        const String cap = IgnoreCase ? AnsiUpperCase(it->FCaption) : it->FCaption;
        if (cap.find(want) != String::npos) return it;
    }
    return nullptr;
}

void TVynComboBox::TypedChar() {
    if (!HaveLoaded() || Count() == 0) return;
    auto g = Guard();
    const String text = Text();
    if (FAutoDropDown && Editable()) {
        if (!FListShowing) {
            OpenList();
            if (g.expired()) return;
        }
        TVynCboxItem* m = FirstContaining(text, true);
        if (m != FSelItem) {
            FSelItem = m;
            if (m) ScrollIntoView(m);
            RefreshListForm();
        }
    }
    if (FAutoComplete) {
        // Matches are by containment, so the suggestion is the caption past the typed length.
        TVynCboxItem* m = FirstContaining(text, true);
        String rest;
        if (m) {
            const std::u32string cap = Utf8ToUtf32(m->FCaption);
            const size_t typed = Utf8ToUtf32(text).size();
            if (typed < cap.size()) rest = Utf32ToUtf8(cap.substr(typed));
        }
        SetFitContent(rest);
        if (m && FListShowing && !FAutoDropDown && m != FSelItem) {
            FSelItem = m;
            ScrollIntoView(m);
            RefreshListForm();
        }
    }
}

void TVynComboBox::StepItemIndex(bool Previous) {
    const Integer n = Count();
    if (n == 0) return;
    auto g = Guard();
    const Integer i = ItemIndex();
    if (n == 1)
        SetItemIndex(0);
    else if (Previous && i > 0)
        SetItemIndex(i - 1);
    else if (!Previous && i < n - 1)
        SetItemIndex(i + 1);
    if (g.expired()) return;
    SelectAll();
    if (FListShowing && FSelItem) {
        ScrollIntoView(FSelItem);
        RefreshListForm();
    }
}

void TVynComboBox::KeyDown(Word& Key, TShiftState Shift) {
    // The desktop's keys for a drop-down: F4, or Alt with an up or down arrow, open and close it.
    if (Key == VK_F4 || ((Shift & ssAlt) && (Key == VK_DOWN || Key == VK_UP))) {
        if (Count() > 0 || FListShowing) ShowNoActiveListForm();
        Key = 0;
        return;
    }
    if (FListShowing && ListKey(Key)) {
        Key = 0;
        return;
    }

    if (Editable() && Count() > 0 && (Key == VK_UP || Key == VK_DOWN)) {
        StepItemIndex(Key == VK_UP);
        Key = 0;
        return;
    }
    TVynCustomEdit::KeyDown(Key, Shift);
}

// ---- assistive technologies ---------------------------------------------------------------------

std::unique_ptr<TAccessible> TVynComboBox::CreateAccessible() {
    return std::make_unique<TVynComboBoxAccessible>(this);
}

TVynComboBoxAccessible* TVynComboBox::ComboAccessible() const {
    return dynamic_cast<TVynComboBoxAccessible*>(AccessibleIfMade());
}

void TVynComboBox::AccListShown() {
    TVynComboBoxAccessible* A = ComboAccessible();
    if (!A) return;
    NotifyAccEvent(aeStateChange, A);
    NotifyAccEvent(FListShowing ? aeShow : aeHide, A->List());
    if (!Focused()) return;
    // The keyboard is in the list while it shows, back on the box once it closes.
    if (FListShowing && FSelItem)
        NotifyAccEvent(aeFocus, A->List()->Row(FSelItem));
    else if (!FListShowing) {
        // Closed without a choice, the selection is the chosen item again.
        if (FSelItem) NotifyAccEvent(aeSelection, A->List()->Row(FSelItem));
        NotifyAccEvent(aeFocus, A);
    }
}

void TVynComboBox::AccKeyItemMoved() {
    TVynComboBoxAccessible* A = ComboAccessible();
    if (!A || !FMouseItemOver || !Focused()) return;
    NotifyAccEvent(aeSelection, A->List()->Row(FMouseItemOver));
    NotifyAccEvent(aeFocus, A->List()->Row(FMouseItemOver));
}

void TVynComboBox::AccSelectionChanged() {
    TVynComboBoxAccessible* A = ComboAccessible();
    if (A && FSelItem) NotifyAccEvent(aeSelection, A->List()->Row(FSelItem));
}

bool TVynComboBox::ListKey(Word Key) {
    switch (Key) {
    case VK_ESCAPE:
        CloseNoActiveListForm();
        return true;
    case VK_RETURN: {
        TVynCboxItem* it = FMouseItemOver ? FMouseItemOver : FSelItem;
        auto g = Guard();
        if (it && it->FEnabled) ChooseItem(it);
        if (!g.expired()) CloseNoActiveListForm();
        return true;
    }
    case VK_PRIOR:
    case VK_NEXT:
        MoveKeyItem(Key);
        return true;
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
        // The editable styles keep Home and End for the text and step the selection with the arrows.
        if (Editable()) return false;
        MoveKeyItem(Key);
        return true;
    default:
        return false;
    }
}

void TVynComboBox::MoveKeyItem(Word Key) {
    std::vector<TVynCboxItem*> rows;
    for (TVynCboxItem* it : VisibleItems())
        if (it->FEnabled) rows.push_back(it);
    if (rows.empty()) return;
    TVynCboxItem* cur = FMouseItemOver ? FMouseItemOver : FSelItem;
    const Integer at = Integer(std::find(rows.begin(), rows.end(), cur) - rows.begin());
    const Integer i = KeyedRowIndex(Key, at, Integer(rows.size()), FSetting->DropDownCount());
    if (i < 0) return;
    if (rows[size_t(i)] != FMouseItemOver) CloseListItemHint();
    FMouseItemOver = rows[size_t(i)];
    FCheckItemOver = nullptr;
    ScrollIntoView(FMouseItemOver);
    RefreshListForm();
    AccKeyItemMoved();
}

void TVynComboBox::ChooseItem(TVynCboxItem* Item) {
    auto g = Guard();
    if (Item->FImgindex != -1) {
        bool handled = false;
        const Integer index = Item->FImgindex;
        if (OnImgIndexChange) {
            OnImgIndexChange(this, index, handled);
            if (g.expired() || !Alive(Item)) return;
        }
        if (!handled) SetImgIndex(index);
    }
    FSelItem = Item;
    AccSelectionChanged();
    if (!FitContent().empty()) SetFitContent("");
    SetText(Item->FCaption);
    if (g.expired()) return;
    if (Alive(Item) && OnItemClick) {
        OnItemClick(this, Item);
        if (g.expired()) return;
    }
    if (Editable()) SelectAll();
    RefreshListForm();
    if (FAutoCloseUp) CloseNoActiveListForm();
    if (!g.expired()) UpdateControlCanvas();
}
