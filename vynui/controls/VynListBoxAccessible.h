#pragma once
// The list box as assistive technologies read it: a list whose children are its visible items,
// named, described and marked busy as the host says (TVynListBox::OnItemAccInfo), selectable, and
// focused while the list has the focus and the item is the selected one. The list's accessible
// owns the items' accessibles; each lives as long as its item.

#include "platform/ui/ControlAccessible.h"

#include "vynui/controls/VynItemAccessibles.h"

#include <memory>

class TVynListBox;
class TVynLBoxItem;
class TVynListBoxAccessible;

class TVynLBoxItemAccessible : public TAccessible {
public:
    TVynLBoxItemAccessible(TVynListBoxAccessible* List, TVynLBoxItem* Item);
    TVynLBoxItem* Item() const { return FItem; }

    TAccRole Role() const override { return arListItem; }
    String Name() const override;
    String Description() const override;
    TAccStates States() const override;
    TRect ScreenBounds() const override;
    TAccessible* Parent() const override;
    // Focuses the list and selects the item.
    bool SetFocus() override;

private:
    TVynListBoxAccessible* FList;
    TVynLBoxItem* FItem;
};

class TVynListBoxAccessible : public TControlAccessible {
public:
    explicit TVynListBoxAccessible(TVynListBox* List);
    // The items' accessibles go first.
    ~TVynListBoxAccessible() override;
    TVynListBox* List() const { return FList; }

    TAccRole Role() const override { return arList; }
    TAccStates States() const override;
    TAccInterfaces Interfaces() const override { return {aiSelection}; }
    Integer ChildCount() const override;
    TAccessible* Child(Integer Index) const override;
    bool SetChildSelected(Integer Index, bool Select) override;

    // The item's accessible, made when first asked for.
    TVynLBoxItemAccessible* Row(TVynLBoxItem* Item) const;
    // The item leaves the list: its accessible goes.
    void ItemGone(const TVynLBoxItem* Item);

private:
    TVynListBox* FList;
    mutable TVynItemAccessibles<TVynLBoxItem, TVynLBoxItemAccessible, TVynListBoxAccessible> FRows;
};
