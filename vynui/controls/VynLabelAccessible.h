#pragma once
// A caption as assistive technologies read it: a label named by its caption (the caption of the
// control it names), or a link whose one action is its click, in the tab order when it has a focus
// slot.

#include "platform/ui/ControlAccessible.h"

#include <vector>

class TVynLabel;

class TVynLabelAccessible : public TControlAccessible {
public:
    explicit TVynLabelAccessible(TVynLabel* Label);

    TAccRole Role() const override;
    String Name() const override;
    String Description() const override;
    TAccStates States() const override;
    TAccInterfaces Interfaces() const override;
    bool SetFocus() override;
    Integer ActionCount() const override;
    String ActionName(Integer Index) const override;
    bool DoAction(Integer Index) override;
    std::vector<TAccRelation> Relations() const override;

private:
    TVynLabel* FLabel;
};

// The accessibles of the labels beside C (under its parent) that name it.
std::vector<TAccessible*> AccLabelsOf(TControl* C);
