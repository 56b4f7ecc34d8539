#pragma once
// The pointer on the headless display, each step followed by the UI's answer to it.

#include "platform/ui/HeadlessBackend.h"
#include "vynui/core/support/VynCoreTestSupport.h"

inline void MovePointer(TPoint Screen) {
    HeadlessBackend()->MouseMove(Screen);
    PumpUi();
}
inline void PressPointer(TPoint Screen, int Button = 0) {
    MovePointer(Screen);
    HeadlessBackend()->MouseDown(Screen, Button);
    PumpUi();
}
inline void ReleasePointer(TPoint Screen, int Button = 0) {
    HeadlessBackend()->MouseUp(Screen, Button);
    PumpUi();
}
inline void ClickPointer(TPoint Screen, int Button = 0) {
    PressPointer(Screen, Button);
    ReleasePointer(Screen, Button);
}
