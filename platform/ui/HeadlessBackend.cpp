#include "platform/ui/HeadlessBackend.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

THeadlessBackend::THeadlessBackend() {
    // One 1600 x 1000 screen at 96 dpi with a 40-pixel taskbar at the bottom: the size the display
    // tests run at, so a layout behaves the same with and without a display.
    TMonitorParams m;
    m.Bounds = Rect(0, 0, 1600, 1000);
    m.WorkArea = Rect(0, 0, 1600, 960);
    m.PixelsPerInch = 96;
    if (const char* d = std::getenv("TOLVIX_DPI")) {
        int v = std::atoi(d);
        if (v >= 48 && v <= 960) m.PixelsPerInch = v;
    }
    m.Primary = true;
    FMonitors.push_back(m);
}

TNativeWindow THeadlessBackend::CreateNativeWindow(const TNativeWindowParams& Params) {
    std::lock_guard<std::mutex> g(FLock);
    TNativeWindow id = FNextId++;
    TWindowState& s = FWindows[id];
    s.Params = Params;
    return id;
}

void THeadlessBackend::DestroyNativeWindow(TNativeWindow W) {
    std::lock_guard<std::mutex> g(FLock);
    FWindows.erase(W);
}

void THeadlessBackend::ShowNativeWindow(TNativeWindow W, bool Visible, bool Activate) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it == FWindows.end()) return;
    it->second.Visible = Visible;
    it->second.Activated = Visible && Activate;
}

void THeadlessBackend::SetNativeBounds(TNativeWindow W, const TRect& Bounds) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.Params.Bounds = Bounds;
}

void THeadlessBackend::SetNativeTitle(TNativeWindow W, const String& Title) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.Params.Title = Title;
}

void THeadlessBackend::SetNativeStyle(TNativeWindow W, const TNativeWindowParams& Params) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it == FWindows.end()) return;
    it->second.Params.Resizable = Params.Resizable;
    it->second.Params.SystemMenu = Params.SystemMenu;
    it->second.Params.MinimizeBox = Params.MinimizeBox;
    it->second.Params.MaximizeBox = Params.MaximizeBox;
}

void THeadlessBackend::SetNativeTopMost(TNativeWindow W, bool TopMost) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.Params.TopMost = TopMost;
}

void THeadlessBackend::RaiseNativeWindow(TNativeWindow W) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.RaiseCount++;
}

void THeadlessBackend::SetNativeState(TNativeWindow W, TNativeState State) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.State = State;
}

void THeadlessBackend::SetNativeOpacity(TNativeWindow W, Byte Opacity) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.Opacity = Opacity;
}

void THeadlessBackend::SetNativeSizeLimits(TNativeWindow W, TSize Min, TSize Max) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it == FWindows.end()) return;
    it->second.MinSize = Min;
    it->second.MaxSize = Max;
}

void THeadlessBackend::SetNativeFullScreen(TNativeWindow W, bool FullScreen) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it != FWindows.end()) it->second.FullScreen = FullScreen;
}

void THeadlessBackend::Present(TNativeWindow W, const uint32_t* Pixels, int Width, int Height, int Stride,
                               const TRect& Dirty) {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    if (it == FWindows.end() || Width <= 0 || Height <= 0) return;
    TWindowState& s = it->second;
    s.Width = Width;
    s.Height = Height;
    s.Pixels.resize(size_t(Width) * Height);
    for (int y = 0; y < Height; ++y)
        std::memcpy(&s.Pixels[size_t(y) * Width], Pixels + size_t(y) * Stride, size_t(Width) * 4);
    s.PresentCount++;
}

bool THeadlessBackend::WaitEvent(TBackendEvent& Event, uint32_t TimeoutMs) {
    std::unique_lock<std::mutex> g(FLock);
    if (FEvents.empty() && !FWoken && TimeoutMs > 0)
        FCond.wait_for(g, std::chrono::milliseconds(TimeoutMs), [&] { return !FEvents.empty() || FWoken; });
    FWoken = false;
    if (FEvents.empty()) return false;
    Event = FEvents.front();
    FEvents.pop_front();
    return true;
}

void THeadlessBackend::Wake() {
    {
        std::lock_guard<std::mutex> g(FLock);
        FWoken = true;
    }
    FCond.notify_all();
}

void THeadlessBackend::PushEvent(const TBackendEvent& Event) {
    {
        std::lock_guard<std::mutex> g(FLock);
        switch (Event.Kind) {
        case TBackendEventKind::MouseMove:
        case TBackendEventKind::MouseDown:
        case TBackendEventKind::MouseUp:
        case TBackendEventKind::MouseWheel:
            FMousePos = Event.ScreenPos;
            break;
        default:
            break;
        }
        FEvents.push_back(Event);
    }
    FCond.notify_all();
}

namespace {
TBackendEvent PointerEvent(TBackendEventKind K, TPoint P, int Button, Cardinal Shift) {
    TBackendEvent e;
    e.Kind = K;
    e.ScreenPos = P;
    e.Button = Button;
    e.Shift = Shift;
    return e;
}
} // namespace

void THeadlessBackend::MouseMove(TPoint P, Cardinal Shift) {
    PushEvent(PointerEvent(TBackendEventKind::MouseMove, P, 0, Shift));
}

void THeadlessBackend::MouseDown(TPoint P, int Button, Cardinal Shift, int Clicks) {
    TBackendEvent e = PointerEvent(TBackendEventKind::MouseDown, P, Button, Shift);
    e.Clicks = Clicks;
    PushEvent(e);
}

void THeadlessBackend::MouseUp(TPoint P, int Button, Cardinal Shift) {
    PushEvent(PointerEvent(TBackendEventKind::MouseUp, P, Button, Shift));
}

void THeadlessBackend::Click(TPoint P, int Button) {
    MouseDown(P, Button);
    MouseUp(P, Button);
}

void THeadlessBackend::Wheel(TPoint P, int Delta) {
    TBackendEvent e = PointerEvent(TBackendEventKind::MouseWheel, P, 0, 0);
    e.WheelDelta = Delta;
    PushEvent(e);
}

void THeadlessBackend::Key(Word VK, Cardinal Shift) {
    TBackendEvent e;
    e.Kind = TBackendEventKind::KeyDown;
    e.Key = VK;
    e.Shift = Shift;
    PushEvent(e);
    e.Kind = TBackendEventKind::KeyUp;
    PushEvent(e);
}

void THeadlessBackend::TypeText(const String& Text) {
    TBackendEvent e;
    e.Kind = TBackendEventKind::TextInput;
    e.Text = Text;
    PushEvent(e);
}

void THeadlessBackend::StartTextInput(TNativeWindow W, const TRect& CaretRect) {
    FTextInput = true;
    FTextInputRect = CaretRect;
}

const THeadlessBackend::TWindowState* THeadlessBackend::Window(TNativeWindow W) const {
    std::lock_guard<std::mutex> g(FLock);
    auto it = FWindows.find(W);
    return it == FWindows.end() ? nullptr : &it->second;
}

std::vector<TNativeWindow> THeadlessBackend::WindowIds() const {
    std::lock_guard<std::mutex> g(FLock);
    std::vector<TNativeWindow> ids;
    for (auto& [id, s] : FWindows)
        ids.push_back(id);
    return ids;
}

int THeadlessBackend::ShowDialog(const TDialogParams& Params) {
    int answer = 0;
    if (!FDialogAnswers.empty()) {
        answer = FDialogAnswers.front();
        FDialogAnswers.pop_front();
    } else {
        for (auto& b : Params.Buttons)
            if (b.Escape) answer = b.Result;
        if (answer == 0 && !Params.Buttons.empty()) answer = Params.Buttons.back().Result;
    }
    FDialogs.push_back({Params, answer});
    return answer;
}

bool THeadlessBackend::InputQuery(const String& Title, const String& Prompt, String& Value) {
    TDialogParams params;
    params.Kind = TDialogKind::dkCustom;
    params.Title = Title;
    params.Text = Prompt;
    bool ok = false;
    if (!FInputAnswers.empty()) {
        ok = FInputAnswers.front().first;
        if (ok) Value = FInputAnswers.front().second;
        FInputAnswers.pop_front();
    }
    FDialogs.push_back({params, ok ? 1 : 2});
    return ok;
}

// ---------------------------------------------------------------------------------------------

namespace {
// Never destroyed at exit: a thread the process abandoned (a worker a test leaves in its probes)
// may still wake the loop through the backend, which must not be gone under it. SetBackend frees
// what it replaces.
std::unique_ptr<TWindowBackend>& BackendSlot() {
    static auto* slot = new std::unique_ptr<TWindowBackend>;
    return *slot;
}
} // namespace

TWindowBackend* Backend() {
    auto& slot = BackendSlot();
    if (!slot) slot = std::make_unique<THeadlessBackend>();
    return slot.get();
}

std::unique_ptr<TWindowBackend> SetBackend(std::unique_ptr<TWindowBackend> B) {
    auto& slot = BackendSlot();
    std::unique_ptr<TWindowBackend> old = std::move(slot);
    slot = std::move(B);
    return old;
}

THeadlessBackend* HeadlessBackend() {
    return dynamic_cast<THeadlessBackend*>(Backend());
}
