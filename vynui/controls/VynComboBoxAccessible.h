#pragma once
// The combo box as assistive technologies read it: a combo box named by its text, labelled by the
// captions that name it, expanded while its list shows; its one child is the list of its visible
// items, which shows while the list window does. The combo box's accessible owns the list's, and
// the list's the items'; an item's lives as long as the item.

#include "platform/ui/ControlAccessible.h"

#include "vynui/controls/VynItemAccessibles.h"

#include <memory>

class TVynComboBox;
class TVynCboxItem;
class TVynComboBoxAccessible;
class TVynComboListAccessible;

class TVynCboxItemAccessible : public TAccessible {
public:
    TVynCboxItemAccessible(TVynComboListAccessible* List, TVynCboxItem* Item);

    TAccRole Role() const override { return arListItem; }
    String Name() const override;
    TAccStates States() const override;
    TRect ScreenBounds() const override;
    TAccessible* Parent() const override;

private:
    TVynComboListAccessible* FList;
    TVynCboxItem* FItem;
};

class TVynComboListAccessible : public TAccessible {
public:
    explicit TVynComboListAccessible(TVynComboBoxAccessible* Combo);
    ~TVynComboListAccessible() override;
    TVynComboBox* Combo() const;

    TAccRole Role() const override { return arList; }
    TAccStates States() const override;
    TRect ScreenBounds() const override;
    TAccInterfaces Interfaces() const override { return {aiSelection}; }
    TAccessible* Parent() const override;
    Integer ChildCount() const override;
    TAccessible* Child(Integer Index) const override;
    // Chooses the item as a click on it would (the text follows).
    bool SetChildSelected(Integer Index, bool Select) override;

    TVynCboxItemAccessible* Row(TVynCboxItem* Item) const;
    void ItemGone(const TVynCboxItem* Item);

private:
    TVynComboBoxAccessible* FCombo;
    mutable TVynItemAccessibles<TVynCboxItem, TVynCboxItemAccessible, TVynComboListAccessible> FRows;
};

class TVynComboBoxAccessible : public TControlAccessible {
public:
    explicit TVynComboBoxAccessible(TVynComboBox* Combo);
    ~TVynComboBoxAccessible() override;
    TVynComboBox* Combo() const { return FCombo; }
    TVynComboListAccessible* List() const { return FList.get(); }

    TAccRole Role() const override { return arComboBox; }
    TAccStates States() const override;
    TAccInterfaces Interfaces() const override { return {aiAction}; }
    Integer ChildCount() const override { return 1; }
    TAccessible* Child(Integer Index) const override;
    // Opens or closes the list.
    Integer ActionCount() const override { return 1; }
    String ActionName(Integer Index) const override;
    bool DoAction(Integer Index) override;
    std::vector<TAccRelation> Relations() const override;

private:
    TVynComboBox* FCombo;
    std::unique_ptr<TVynComboListAccessible> FList;
};
