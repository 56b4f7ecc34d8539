#pragma once
// TTimer: a component whose OnTimer fires on the UI thread every Interval ms.

#include "platform/rtl/Classes.h"
#include "platform/ui/Messages.h"
#include "platform/ui/Windows.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;

    // The timer runs while Enabled and Interval > 0; setting either restarts the count from now.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Cardinal Interval() const { return FInterval; }
    void SetInterval(Cardinal Value);

    // Fired on the UI thread with the timer as sender; an empty handler lets the ticks pass.
    TNotifyEvent OnTimer;

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Msg);

    bool FEnabled = true;
    Cardinal FInterval = 1000;
    HWND FWindowHandle = nullptr;
};
