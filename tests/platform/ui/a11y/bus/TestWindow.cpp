// A small window of the framework's own controls, shown to the desktop's accessibility bus, for
// the end-to-end test: a form with a label, three push buttons and a panel holding a plain
// control. "Rename" renames the label (counting), "Open dialog" shows a dialog modally (its "Close" button
// ends it), "Quit" closes the window.
//
// Usage: a11y_test_window [--no-bridge] [--quit-after MS]
//   --no-bridge     leaves the accessibility bus alone (idle measurements of the loop alone)
//   --quit-after    ends the program on its own after MS milliseconds

#include "platform/ui/Application.h"
#include "platform/ui/ControlAccessible.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/wm/DesktopAccessibility.h"
#include "platform/wm/SdlBackend.h"

#include "platform/ui/a11y/support/PushButtonAccessible.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// A windowless text, a label to the desktop.
class TTestLabel : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { Canvas()->TextOut(0, 0, Caption()); }
    std::unique_ptr<TAccessible> CreateAccessible() override {
        struct TAcc : TControlAccessible {
            using TControlAccessible::TControlAccessible;
            TAccRole Role() const override { return arLabel; }
        };
        return std::make_unique<TAcc>(this);
    }
};

// A push button: clicked by the mouse, by Space or Enter, or by the desktop's "click" action.
class TTestButton : public TCustomControl {
public:
    explicit TTestButton(TComponent* Owner) : TCustomControl(Owner) { SetTabStop(true); }
    std::function<void()> OnPress;

protected:
    void Paint() override {
        Canvas()->Brush().SetColor(Focused() ? clHighlight : clBtnFace);
        Canvas()->FillRect(ClientRect());
        Canvas()->TextOut(4, 4, Caption());
    }
    void Click() override {
        TCustomControl::Click();
        if (OnPress) OnPress();
    }
    void KeyDown(Word& Key, TShiftState Shift) override {
        if (Key == VK_SPACE || Key == VK_RETURN) Click();
        if ((Key == VK_INSERT || Key == 'X') && OnTaken) OnTaken("key");
        TCustomControl::KeyDown(Key, Shift);
    }
    void KeyPress(char32_t& Key) override {
        if (Key == 'x' && OnTaken) OnTaken("key's text");
        TCustomControl::KeyPress(Key);
    }

public:
    // Insert and x are the screen reader's: this tells when one came through all the same.
    std::function<void(const String& What)> OnTaken;

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override {
        return std::make_unique<TPushButtonAccessible>(this, [this] { Click(); });
    }
};

template <class T> T* Place(TWinControl* Parent, const String& Caption, TRect R) {
    auto* C = new T(Parent);
    C->SetParent(Parent);
    C->SetBoundsRect(R);
    C->SetCaption(Caption);
    return C;
}

} // namespace

int main(int argc, char** argv) {
    bool Bridge = true;
    int QuitAfter = 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--no-bridge"))
            Bridge = false;
        else if (!std::strcmp(argv[i], "--quit-after") && i + 1 < argc)
            QuitAfter = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "usage: a11y_test_window [--no-bridge] [--quit-after MS]\n");
            return 64;
        }
    }
    if (InstallWindowSystem() != "sdl2") {
        std::fprintf(stderr, "a11y_test_window: no display\n");
        return 1;
    }
    Application->SetTitle("Tolvix accessibility test");
    TForm* Main = nullptr;
    Application->CreateForm(Main);
    Main->SetCaption("Accessibility test");
    Main->SetBorderStyle(bsSingle);
    Main->SetBounds(100, 100, 400, 260);

    auto* Status = Place<TTestLabel>(Main, "Status: waiting", Bounds(16, 16, 300, 20));
    auto* Rename = Place<TTestButton>(Main, "Rename", Bounds(16, 48, 110, 28));
    Rename->SetHint("Renames the status");
    int Renames = 0;
    Rename->OnPress = [Status, &Renames] {
        Status->SetCaption("Status: renamed " + std::to_string(++Renames));
    };
    Rename->OnTaken = [Status](const String& What) {
        Status->SetCaption("Status: a taken " + What + " reached the window");
    };
    auto* Open = Place<TTestButton>(Main, "Open dialog", Bounds(136, 48, 110, 28));
    auto* Quit = Place<TTestButton>(Main, "Quit", Bounds(256, 48, 110, 28));
    Quit->OnPress = [Main] { Main->Close(); };
    // A plain panel and control: what the framework gives without help.
    auto* Details = Place<TCustomControl>(Main, "Details", Bounds(16, 96, 350, 100));
    Place<TGraphicControl>(Details, "Inside the details", Bounds(8, 8, 200, 20));

    Open->OnPress = [Main] {
        TForm Dialog(nullptr);
        Dialog.SetCaption("A dialog");
        Dialog.SetBorderStyle(bsDialog);
        Dialog.SetBounds(180, 180, 240, 120);
        auto* Close = Place<TTestButton>(&Dialog, "Close", Bounds(16, 16, 100, 28));
        Close->OnPress = [&Dialog] { Dialog.SetModalResult(mrOk); };
        Dialog.SetActiveControl(Close);
        Dialog.ShowModal();
    };

    TTimer* Ending = nullptr;
    if (QuitAfter > 0) {
        Ending = new TTimer(Main);
        Ending->SetInterval(Cardinal(QuitAfter));
        Ending->OnTimer = [Main](TObject*) { Main->Close(); };
    }
    if (Bridge) StartDesktopAccessibility();
    Main->SetActiveControl(Rename);
    Main->Show();
    Application->Run();
    StopDesktopAccessibility();
    return 0;
}
