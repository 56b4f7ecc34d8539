#include "platform/wm/DesktopAccessibility.h"

#include "platform/wm/AtkPeers.h"
#include "platform/wm/SdlBackend.h"

#include <atk-bridge.h>

#include <cstdlib>

namespace {

bool GRunning = false;

void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

bool StartDesktopAccessibility() {
    if (GRunning) return false;
    if (const char* No = std::getenv("NO_AT_BRIDGE"); No && std::atoi(No) == 1) return false;
    // Without the SDL backend's wait nobody would iterate GLib's context for the bridge.
    if (!dynamic_cast<TSdlBackend*>(Backend())) return false;
    InstallAtkPlatform();
    // Without a session bus (or an accessibility bus on it) the bridge says so on standard error;
    // the program carries on without, and quietly.
    const GLogFunc Previous = g_log_set_default_handler(Quiet, nullptr);
    // A null argv: given the program's, the bridge would take its own options out of it.
    const int Result = atk_bridge_adaptor_init(nullptr, nullptr);
    g_log_set_default_handler(Previous, nullptr);
    if (Result != 0) {
        RemoveAtkPlatform();
        return false;
    }
    GRunning = true;
    return true;
}

void StopDesktopAccessibility() {
    if (!GRunning) return;
    GRunning = false;
    atk_bridge_adaptor_cleanup();
    RemoveAtkPlatform();
}

bool DesktopAccessibilityRunning() {
    return GRunning;
}

bool DesktopAccessibilityKey(const TAccKeyEvent& Key) {
    return GRunning &&
           AtkKeyEvent(Key.Press, Key.KeySym, Key.KeyCode, Key.Modifiers, Key.TimeMs, Key.Text.c_str());
}
