#include "vynui/controls/VynComboBoxAccessible.h"

#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynLabelAccessible.h"

#include <algorithm>

namespace {

std::vector<TVynCboxItem*> Shown(const TVynComboBox* C) {
    std::vector<TVynCboxItem*> Out;
    for (Integer i = 0, n = C->Count(); i < n; ++i)
        if (TVynCboxItem* It = C->Items()->Items(i); It->Visible()) Out.push_back(It);
    return Out;
}

// The row the keyboard is on while the list shows.
const TVynCboxItem* CurrentRow(const TVynComboBox* C) {
    if (!C->FormShowing()) return nullptr;
    return C->KeyItem() ? C->KeyItem() : C->SelItem();
}

} // namespace

// ---- an item ------------------------------------------------------------------------------------

TVynCboxItemAccessible::TVynCboxItemAccessible(TVynComboListAccessible* List, TVynCboxItem* Item)
    : FList(List), FItem(Item) {}

String TVynCboxItemAccessible::Name() const {
    return FItem->Caption();
}

TAccStates TVynCboxItemAccessible::States() const {
    TVynComboBox* C = FList->Combo();
    TAccStates S{asSelectable, asFocusable};
    if (FItem->Enabled() && FList->States().Contains(asEnabled)) S.Include(asEnabled);
    if (FItem->Visible()) S.Include(asVisible);
    const auto& Drawn = C->DrawList();
    if (C->FormShowing() && std::find(Drawn.begin(), Drawn.end(), FItem) != Drawn.end()) S.Include(asShowing);
    // While the list shows, the row the keyboard is on is the selected one, as in the desktop's own
    // drop-downs: a reader announces a focused row without the state as "not selected".
    const TVynCboxItem* Current = CurrentRow(C);
    if (FItem == (Current ? Current : C->SelItem())) S.Include(asSelected);
    if (FItem == Current && C->Focused()) S.Include(asFocused);
    return S;
}

TRect TVynCboxItemAccessible::ScreenBounds() const {
    TVynComboBox* C = FList->Combo();
    const TRect R = FItem->ItemRect();
    if (!C->FormShowing() || R.Left < 0 || R.IsEmpty()) return {};
    const TRect L = C->ListBounds();
    return Bounds(L.Left + R.Left, L.Top + R.Top, R.Width(), R.Height());
}

TAccessible* TVynCboxItemAccessible::Parent() const {
    return FList;
}

// ---- the list -----------------------------------------------------------------------------------

TVynComboListAccessible::TVynComboListAccessible(TVynComboBoxAccessible* Combo) : FCombo(Combo) {}

TVynComboListAccessible::~TVynComboListAccessible() {
    FRows.Clear();
}

TVynComboBox* TVynComboListAccessible::Combo() const {
    return FCombo->Combo();
}

TAccStates TVynComboListAccessible::States() const {
    TAccStates S;
    if (FCombo->States().Contains(asEnabled)) S.Include(asEnabled);
    if (Combo()->FormShowing()) {
        S.Include(asVisible);
        S.Include(asShowing);
    }
    return S;
}

TRect TVynComboListAccessible::ScreenBounds() const {
    return Combo()->FormShowing() ? Combo()->ListBounds() : TRect();
}

TAccessible* TVynComboListAccessible::Parent() const {
    return FCombo;
}

Integer TVynComboListAccessible::ChildCount() const {
    return Integer(Shown(Combo()).size());
}

TAccessible* TVynComboListAccessible::Child(Integer Index) const {
    const auto Items = Shown(Combo());
    return Index >= 0 && size_t(Index) < Items.size() ? Row(Items[size_t(Index)]) : nullptr;
}

bool TVynComboListAccessible::SetChildSelected(Integer Index, bool Select) {
    const auto Items = Shown(Combo());
    if (!Select || Index < 0 || size_t(Index) >= Items.size() || !Items[size_t(Index)]->Enabled()) return false;
    Combo()->SetItemIndex(Items[size_t(Index)]->Index());
    return true;
}

TVynCboxItemAccessible* TVynComboListAccessible::Row(TVynCboxItem* Item) const {
    return FRows.Of(const_cast<TVynComboListAccessible*>(this), Item);
}

void TVynComboListAccessible::ItemGone(const TVynCboxItem* Item) {
    FRows.Gone(Item);
}

// ---- the combo box ------------------------------------------------------------------------------

TVynComboBoxAccessible::TVynComboBoxAccessible(TVynComboBox* Combo)
    : TControlAccessible(Combo), FCombo(Combo), FList(std::make_unique<TVynComboListAccessible>(this)) {}

TVynComboBoxAccessible::~TVynComboBoxAccessible() {
    FList.reset();
}

TAccStates TVynComboBoxAccessible::States() const {
    TAccStates S = TControlAccessible::States();
    S.Include(asExpandable);
    S.Include(asHasPopup);
    S.Include(FCombo->FormShowing() ? asExpanded : asCollapsed);
    if (FCombo->Style() == CbsDropDownList) S.Include(asReadOnly);
    return S;
}

TAccessible* TVynComboBoxAccessible::Child(Integer Index) const {
    return Index == 0 ? FList.get() : nullptr;
}

String TVynComboBoxAccessible::ActionName(Integer Index) const {
    return Index == 0 ? "press" : String();
}

bool TVynComboBoxAccessible::DoAction(Integer Index) {
    if (Index != 0 || !FCombo->Enabled()) return false;
    FCombo->ShowNoActiveListForm();
    return true;
}

std::vector<TAccRelation> TVynComboBoxAccessible::Relations() const {
    std::vector<TAccessible*> Labels = AccLabelsOf(FCombo);
    if (Labels.empty()) return {};
    return {TAccRelation{rkLabelledBy, std::move(Labels)}};
}
