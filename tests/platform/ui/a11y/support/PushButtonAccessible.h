#pragma once
// What a toolkit's push button gives the desktop, for the tests' own buttons: a push button named
// by its caption, whose one action, "click", presses it.

#include "platform/ui/ControlAccessible.h"

#include <functional>

class TPushButtonAccessible : public TControlAccessible {
public:
    TPushButtonAccessible(TControl* Button, std::function<void()> Press)
        : TControlAccessible(Button), FPress(std::move(Press)) {}
    TAccRole Role() const override { return arPushButton; }
    TAccInterfaces Interfaces() const override { return {aiAction}; }
    Integer ActionCount() const override { return 1; }
    String ActionName(Integer) const override { return "click"; }
    bool DoAction(Integer) override {
        FPress();
        return true;
    }

private:
    std::function<void()> FPress;
};
