#pragma once
// The accessibles the framework gives its own controls and forms, the application's root, and the
// control layer's way of reporting changes (see Accessibility.h for the model and how a toolkit
// control describes itself).

#include "platform/ui/Accessibility.h"
#include "platform/ui/Forms.h"

// A control as the framework knows it: a panel named by its caption and described by its hint,
// at its place on the screen, enabled, visible and showing as the control is, focusable when it
// is a windowed tab stop, focused with the focus, with the child controls that are exposed as its
// children (a child whose CreateAccessible answers nullptr is left out, with what it holds).
class TControlAccessible : public TAccessible {
public:
    explicit TControlAccessible(TControl* Control) : FControl(Control) {}
    TControl* Control() const { return FControl; }

    TAccRole Role() const override { return arPanel; }
    String Name() const override;
    String Description() const override;
    TAccStates States() const override;
    TRect ScreenBounds() const override;
    TAccessible* Parent() const override;
    Integer ChildCount() const override;
    TAccessible* Child(Integer Index) const override;
    bool SetFocus() override;

protected:
    TControl* FControl;
};

// A form: a frame (a dialog when shown modally or with a dialog's border), active while it is the
// active window, modal while shown modally, a child of the application.
class TFormAccessible : public TControlAccessible {
public:
    explicit TFormAccessible(TCustomForm* Form) : TControlAccessible(Form), FForm(Form) {}
    TAccRole Role() const override;
    TAccStates States() const override;
    TAccessible* Parent() const override;

private:
    TCustomForm* FForm;
};

// The control layer's report of a change to C. Only an accessible that exists hears of it (nobody
// has asked about the others yet), except where the platform needs the object itself: the focus,
// a window's activation, a form showing or hiding.
void NotifyControlAccEvent(TControl* C, TAccEvent Event);
