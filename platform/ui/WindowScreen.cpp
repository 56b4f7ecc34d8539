// The screen as the window system sees it: the monitors the backend reports (one 1024 x 768 monitor
// when it reports none), their work areas and densities, and the system metrics and parameters.

#include "platform/ui/WindowSystem.h"

#include <algorithm>

namespace {
std::vector<TMonitorParams> MonitorList() {
    auto monitors = Backend()->Monitors();
    if (monitors.empty()) {
        TMonitorParams only;
        only.Bounds = only.WorkArea = Rect(0, 0, 1024, 768);
        only.Primary = true;
        monitors.push_back(only);
    }
    return monitors;
}
Integer PrimaryMonitorIndex(const std::vector<TMonitorParams>& monitors) {
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Primary) return Integer(i);
    return 0;
}
} // namespace

Integer MonitorCount() {
    return Integer(MonitorList().size());
}

HMONITOR MonitorFromPoint(TPoint P) {
    auto monitors = MonitorList();
    for (size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].Bounds.Contains(P)) return HMONITOR(i + 1);
    // The nearest one.
    Int64 best = -1;
    size_t nearest = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        Int64 dx = std::max<Int64>(
            {Int64(monitors[i].Bounds.Left) - P.X, 0, Int64(P.X) - monitors[i].Bounds.Right + 1});
        Int64 dy = std::max<Int64>(
            {Int64(monitors[i].Bounds.Top) - P.Y, 0, Int64(P.Y) - monitors[i].Bounds.Bottom + 1});
        Int64 d = dx * dx + dy * dy;
        if (best < 0 || d < best) {
            best = d;
            nearest = i;
        }
    }
    return HMONITOR(nearest + 1);
}

HMONITOR MonitorFromRect(const TRect& R) {
    auto monitors = MonitorList();
    Int64 best = 0;
    HMONITOR most = 0;
    for (size_t i = 0; i < monitors.size(); ++i) {
        TRect overlap;
        if (IntersectRect(overlap, monitors[i].Bounds, R) &&
            Int64(overlap.Width()) * overlap.Height() > best) {
            best = Int64(overlap.Width()) * overlap.Height();
            most = HMONITOR(i + 1);
        }
    }
    return most ? most : MonitorFromPoint({R.Left + R.Width() / 2, R.Top + R.Height() / 2});
}

HMONITOR MonitorFromWindow(HWND Wnd) {
    TRect r;
    if (!GetWindowRect(Wnd, r)) return HMONITOR(PrimaryMonitorIndex(MonitorList()) + 1);
    return MonitorFromRect(r);
}

bool GetMonitorInfo(HMONITOR M, TMonitorInfo& Info) {
    auto monitors = MonitorList();
    if (M < 1 || size_t(M) > monitors.size()) return false;
    const TMonitorParams& monitor = monitors[size_t(M) - 1];
    Info.rcMonitor = monitor.Bounds;
    Info.rcWork = monitor.WorkArea;
    Info.Primary = monitor.Primary;
    Info.PixelsPerInch = monitor.PixelsPerInch;
    return true;
}

UINT GetDoubleClickTime() {
    return UINT(std::max(1, Backend()->DoubleClickTime()));
}

UINT GetDpiForWindow(HWND Wnd) {
    TMonitorInfo mi;
    return GetMonitorInfo(MonitorFromWindow(Wnd), mi) ? UINT(mi.PixelsPerInch) : 96;
}

Integer GetSystemMetrics(Integer Index) {
    auto monitors = MonitorList();
    const TMonitorParams& primary = monitors[size_t(PrimaryMonitorIndex(monitors))];
    switch (Index) {
    case SM_CXSCREEN:
        return primary.Bounds.Width();
    case SM_CYSCREEN:
        return primary.Bounds.Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVTHUMB:
        return 17;
    case SM_CYCAPTION:
        return NC_CAPTION_HEIGHT;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXPADDEDBORDER:
        return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXMINTRACK:
        return 136;
    case SM_CYMINTRACK:
        return 39;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CMONITORS:
        return Integer(monitors.size());
    default:
        return 0;
    }
}

bool SystemParametersInfo(UINT Action, UINT Param, void* Value, UINT WinIni) {
    if (!Value) return false;
    int delay = 1, speed = 31;
    switch (Action) {
    case SPI_GETWORKAREA: {
        auto monitors = MonitorList();
        *static_cast<TRect*>(Value) = monitors[size_t(PrimaryMonitorIndex(monitors))].WorkArea;
        return true;
    }
    case SPI_GETKEYBOARDDELAY:
        Backend()->KeyboardRepeat(delay, speed);
        *static_cast<Integer*>(Value) = std::clamp(delay, 0, 3);
        return true;
    case SPI_GETKEYBOARDSPEED:
        Backend()->KeyboardRepeat(delay, speed);
        *static_cast<Integer*>(Value) = std::clamp(speed, 0, 31);
        return true;
    default:
        return false;
    }
}
