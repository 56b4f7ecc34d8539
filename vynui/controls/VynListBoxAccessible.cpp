#include "vynui/controls/VynListBoxAccessible.h"

#include "vynui/controls/VynListBox.h"

namespace {

// The visible items, in order.
std::vector<TVynLBoxItem*> Shown(const TVynListBox* L) {
    std::vector<TVynLBoxItem*> Out;
    for (Integer i = 0, n = L->Count(); i < n; ++i)
        if (TVynLBoxItem* It = L->GetItems(i); It->Visible()) Out.push_back(It);
    return Out;
}

} // namespace

// ---- an item ------------------------------------------------------------------------------------

TVynLBoxItemAccessible::TVynLBoxItemAccessible(TVynListBoxAccessible* List, TVynLBoxItem* Item)
    : FList(List), FItem(Item) {}

String TVynLBoxItemAccessible::Name() const {
    return FList->List()->ItemAccInfo(FItem).Name;
}

String TVynLBoxItemAccessible::Description() const {
    return FList->List()->ItemAccInfo(FItem).Description;
}

TAccStates TVynLBoxItemAccessible::States() const {
    TVynListBox* L = FList->List();
    TAccStates S{asSelectable, asFocusable};
    if (FItem->Enabled() && FList->States().Contains(asEnabled)) S.Include(asEnabled);
    if (FItem->Visible()) S.Include(asVisible);
    if (FItem->Visible() && L->IsShowing() && L->ItemInView(FItem)) S.Include(asShowing);
    if (FItem->Selected()) S.Include(asSelected);
    if (L->Focused() && L->SelectedItem() == FItem) S.Include(asFocused);
    if (L->ItemAccInfo(FItem).Busy) S.Include(asBusy);
    return S;
}

TRect TVynLBoxItemAccessible::ScreenBounds() const {
    const TRect R = FItem->ItemRect();
    if (R.Left < 0 && R.Top < 0 && R.Right < 0 && R.Bottom < 0) return {};
    const TPoint O = FList->List()->ClientToScreen(R.TopLeft());
    return Bounds(O.X, O.Y, R.Width(), R.Height());
}

TAccessible* TVynLBoxItemAccessible::Parent() const {
    return FList;
}

bool TVynLBoxItemAccessible::SetFocus() {
    TVynListBox* L = FList->List();
    if (!L->CanFocus() || !FItem->Visible()) return false;
    L->SetFocus();
    L->MakeItemVisible(FItem, false);
    return true;
}

// ---- the list -----------------------------------------------------------------------------------

TVynListBoxAccessible::TVynListBoxAccessible(TVynListBox* List) : TControlAccessible(List), FList(List) {}

TVynListBoxAccessible::~TVynListBoxAccessible() {
    FRows.Clear();
}

TAccStates TVynListBoxAccessible::States() const {
    TAccStates S = TControlAccessible::States();
    if (FList->MultiSelect()) S.Include(asMultiSelectable);
    return S;
}

Integer TVynListBoxAccessible::ChildCount() const {
    return FList->VisCount();
}

TAccessible* TVynListBoxAccessible::Child(Integer Index) const {
    const auto Items = Shown(FList);
    return Index >= 0 && size_t(Index) < Items.size() ? Row(Items[size_t(Index)]) : nullptr;
}

bool TVynListBoxAccessible::SetChildSelected(Integer Index, bool Select) {
    const auto Items = Shown(FList);
    if (Index < 0 || size_t(Index) >= Items.size()) return false;
    Items[size_t(Index)]->SetSelected(Select);
    FList->UpdateControlCanvas();
    return true;
}

TVynLBoxItemAccessible* TVynListBoxAccessible::Row(TVynLBoxItem* Item) const {
    return FRows.Of(const_cast<TVynListBoxAccessible*>(this), Item);
}

void TVynListBoxAccessible::ItemGone(const TVynLBoxItem* Item) {
    FRows.Gone(Item);
}
