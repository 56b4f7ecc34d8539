#include "platform/ui/ControlAccessible.h"

#include "platform/ui/WinUser.h"

namespace {

// The children of a control that are exposed, in z-order (bottom first: the order they were
// placed in, which is the order they read in).
std::vector<TAccessible*> ExposedChildren(TControl* C) {
    std::vector<TAccessible*> Out;
    if (auto* W = dynamic_cast<TWinControl*>(C))
        for (Integer i = 0, n = W->ControlCount(); i < n; ++i)
            if (TAccessible* A = W->Controls(i)->Accessible()) Out.push_back(A);
    return Out;
}

bool EnabledWithParents(const TControl* C) {
    for (; C; C = C->Parent())
        if (!C->Enabled()) return false;
    return true;
}

} // namespace

String TControlAccessible::Name() const {
    return FControl->Caption();
}

String TControlAccessible::Description() const {
    return FControl->Hint();
}

TAccStates TControlAccessible::States() const {
    TAccStates S;
    if (EnabledWithParents(FControl)) S.Include(asEnabled);
    if (FControl->Visible()) S.Include(asVisible);
    if (FControl->IsShowing()) S.Include(asShowing);
    if (auto* W = dynamic_cast<TWinControl*>(FControl)) {
        if (W->TabStop() && !W->TopLevelWindow()) S.Include(asFocusable);
        if (W->Focused()) S.Include(asFocused);
    }
    return S;
}

TRect TControlAccessible::ScreenBounds() const {
    if (TWinControl* P = FControl->Parent()) {
        const TPoint O = P->ClientToScreen({FControl->Left(), FControl->Top()});
        return Bounds(O.X, O.Y, FControl->Width(), FControl->Height());
    }
    // A top-level window: where its window is, frame included.
    TRect R;
    if (auto* W = dynamic_cast<TWinControl*>(FControl);
        W && W->HandleAllocated() && GetWindowRect(W->Handle(), R))
        return R;
    return FControl->BoundsRect();
}

TAccessible* TControlAccessible::Parent() const {
    // The nearest exposed control above; a top-level window's parent is the application.
    for (TWinControl* P = FControl->Parent(); P; P = P->Parent())
        if (TAccessible* A = P->Accessible()) return A;
    return nullptr;
}

Integer TControlAccessible::ChildCount() const {
    return Integer(ExposedChildren(FControl).size());
}

TAccessible* TControlAccessible::Child(Integer Index) const {
    const auto C = ExposedChildren(FControl);
    return Index >= 0 && size_t(Index) < C.size() ? C[size_t(Index)] : nullptr;
}

bool TControlAccessible::SetFocus() {
    auto* W = dynamic_cast<TWinControl*>(FControl);
    if (!W || !W->CanFocus()) return false;
    W->SetFocus();
    return true;
}

// ---- forms ---------------------------------------------------------------------------------------

TAccRole TFormAccessible::Role() const {
    return FForm->Modal() || FForm->BorderStyle() == bsDialog ? arDialog : arFrame;
}

TAccStates TFormAccessible::States() const {
    TAccStates S = TControlAccessible::States();
    if (FForm->Active()) S.Include(asActive);
    if (FForm->Modal()) S.Include(asModal);
    if (FForm->BorderStyle() == bsSizeable || FForm->BorderStyle() == bsSizeToolWin) S.Include(asSizeable);
    return S;
}

TAccessible* TFormAccessible::Parent() const {
    return FForm->Parent() ? TControlAccessible::Parent() : ApplicationAccessible();
}

// ---- the application ----------------------------------------------------------------------------

namespace {

class TApplicationAccessible : public TAccessible {
public:
    TAccRole Role() const override { return arApplication; }
    String Name() const override { return DialogApplicationTitle(); }
    TAccessible* Parent() const override { return nullptr; }
    Integer ChildCount() const override { return Integer(Windows().size()); }
    TAccessible* Child(Integer Index) const override {
        const auto W = Windows();
        return Index >= 0 && size_t(Index) < W.size() ? W[size_t(Index)] : nullptr;
    }
    TAccessible* HitTest(const TPoint& Screen) override {
        // The windows lie over one another: the window system knows which one is on top there.
        HWND Top = GetAncestor(WindowFromPoint(Screen), GA_ROOT);
        TWinControl* C = Top ? TWinControl::FindControl(Top) : nullptr;
        TAccessible* A = C ? C->Accessible() : nullptr;
        return A ? A->HitTest(Screen) : nullptr;
    }

private:
    // The shown top-level forms.
    static std::vector<TAccessible*> Windows() {
        std::vector<TAccessible*> Out;
        TScreen* S = ScreenObject();
        for (Integer i = 0, n = S->FormCount(); i < n; ++i) {
            TCustomForm* F = S->Forms(i);
            if (!F->Parent() && F->Visible())
                if (TAccessible* A = F->Accessible()) Out.push_back(A);
        }
        return Out;
    }
};

} // namespace

TAccessible* ApplicationAccessible() {
    // Never destroyed: platforms may hold it until the very end.
    static TApplicationAccessible* Root = new TApplicationAccessible;
    return Root;
}

void NotifyControlAccEvent(TControl* C, TAccEvent Event) {
    if (!AccPlatform() || !C) return;
    const bool Needed =
        Event == aeFocus || Event == aeForeground ||
        ((Event == aeShow || Event == aeHide) && dynamic_cast<TCustomForm*>(C) && !C->Parent());
    NotifyAccEvent(Event, Needed ? C->Accessible() : C->AccessibleIfMade());
}
