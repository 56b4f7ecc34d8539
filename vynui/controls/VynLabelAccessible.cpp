#include "vynui/controls/VynLabelAccessible.h"

#include "vynui/controls/VynLabel.h"

TVynLabelAccessible::TVynLabelAccessible(TVynLabel* Label) : TControlAccessible(Label), FLabel(Label) {}

TAccRole TVynLabelAccessible::Role() const {
    return FLabel->IsLink() ? arLink : arLabel;
}

String TVynLabelAccessible::Name() const {
    return FLabel->AccCaption();
}

String TVynLabelAccessible::Description() const {
    return FLabel->AccHint();
}

TAccStates TVynLabelAccessible::States() const {
    TAccStates S = TControlAccessible::States();
    if (FLabel->TabStop()) S.Include(asFocusable);
    if (FLabel->Focused()) S.Include(asFocused);
    return S;
}

TAccInterfaces TVynLabelAccessible::Interfaces() const {
    if (FLabel->IsLink()) return {aiAction};
    return {};
}

bool TVynLabelAccessible::SetFocus() {
    if (!FLabel->CanFocus()) return false;
    FLabel->SetFocus();
    return true;
}

Integer TVynLabelAccessible::ActionCount() const {
    return FLabel->IsLink() ? 1 : 0;
}

String TVynLabelAccessible::ActionName(Integer Index) const {
    return FLabel->IsLink() && Index == 0 ? "jump" : String();
}

bool TVynLabelAccessible::DoAction(Integer Index) {
    if (!FLabel->IsLink() || Index != 0 || !FLabel->Enabled()) return false;
    FLabel->ClickWithoutMouse();
    return true;
}

std::vector<TAccRelation> TVynLabelAccessible::Relations() const {
    TControl* Named = FLabel->FocusControl();
    TAccessible* Target = Named ? Named->Accessible() : nullptr;
    if (!Target) return {};
    return {TAccRelation{rkLabelFor, {Target}}};
}

std::vector<TAccessible*> AccLabelsOf(TControl* C) {
    std::vector<TAccessible*> Out;
    TWinControl* P = C ? C->Parent() : nullptr;
    if (!P) return Out;
    for (Integer i = 0, n = P->ControlCount(); i < n; ++i)
        if (auto* L = dynamic_cast<TVynLabel*>(P->Controls(i)); L && L->FocusControl() == C)
            if (TAccessible* A = L->Accessible()) Out.push_back(A);
    return Out;
}
