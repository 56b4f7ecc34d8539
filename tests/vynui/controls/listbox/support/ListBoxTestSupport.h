#pragma once
// A list box on a shown form bound to a plain frame, driven through the window system with real
// mouse and key messages, and a recorder of the events it fires in order.

#include "vynui/core/support/VynCoreTestSupport.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HeadlessBackend.h"
#include "vynui/controls/VynListBox.h"

#include <ostream>
#include <string>
#include <vector>

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}

// Every ActivateHint of the application's hint window, with its text.
class TCountingHintWindow : public THintWindow {
public:
    using THintWindow::THintWindow;
    static inline std::vector<String> Shown;
    void ActivateHint(const TRect& R, const String& AHint) override {
        Shown.push_back(AHint);
        THintWindow::ActivateHint(R, AHint);
    }
};

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        TCountingHintWindow::Shown.clear();
        SetHintWindowClass([](TComponent* O) { return new TCountingHintWindow(O); });
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 420, 340);
        Form->SetClientSize(400, 300);
        Form->Show();
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(400, 300);
        Frame->Back.Clear(0xFF0000FF);
        L = new TVynListBox(Form);
        L->SetDDForm(Frame);
        L->SetBounds(10, 10, 200, 150);
        L->SetParent(Form);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
        SetHintWindowClass(nullptr);
    }

    // n items "Item 0" ... and a full paint.
    void Fill(int n) {
        L->BeginUpdate();
        for (int i = 0; i < n; ++i)
            L->AddItem()->SetCaption("Item " + std::to_string(i));
        L->EndUpdate();
        Paint();
    }
    void Paint() {
        L->UpdateControlCanvas();
        PumpUi();
    }
    TVynLBoxItem* At(int i) { return L->GetItems(i); }
    TPoint Mid(TVynLBoxItem* It) {
        TRect r = It->ItemRect();
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }

    void PointerMove(TPoint P, Cardinal Shift = 0) {
        HeadlessBackend()->MouseMove(L->ClientToScreen(P), Shift);
        Application->ProcessMessages();
    }
    void PointerDown(TPoint P, Cardinal Shift = 0, int Button = 0) {
        PointerMove(P, Shift);
        HeadlessBackend()->MouseDown(L->ClientToScreen(P), Button, Shift);
        Application->ProcessMessages();
    }
    void PointerUp(TPoint P, Cardinal Shift = 0, int Button = 0) {
        HeadlessBackend()->MouseUp(L->ClientToScreen(P), Button, Shift);
        Application->ProcessMessages();
    }
    void Click(TPoint P, Cardinal Shift = 0) {
        PointerDown(P, Shift);
        PointerUp(P, Shift);
        PumpUi();
    }
    void Key(Word VK, Cardinal Shift = 0) {
        L->SetFocus();
        HeadlessBackend()->Key(VK, Shift);
        Application->ProcessMessages();
        PumpUi();
    }

    // Names each event with the item's index.
    std::vector<std::string> Log;
    std::string Name(const char* E, TVynLBoxItem* It) { return std::string(E) + " " + std::to_string(It->Index()); }
    void RecordEvents() {
        L->OnItemSelectChange = [this](TObject*, TVynLBoxItem* It) {
            Log.push_back(Name(It->Selected() ? "select" : "deselect", It));
        };
        L->OnItemMouseDown = [this](TObject*, TVynLBoxItem* It, TMouseButton, TShiftState, Integer, Integer,
                                    bool&) { Log.push_back(Name("down", It)); };
        L->OnItemMouseUp = [this](TObject*, TVynLBoxItem* It, TMouseButton, TShiftState, Integer, Integer,
                                  bool& Handled) {
            Log.push_back(Name("up", It));
            Handled = HandleUp;
        };
        L->OnItemClick = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("click", It)); };
        L->OnItemEnter = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("enter", It)); };
        L->OnItemLeave = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("leave", It)); };
        L->OnItemCheck = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("check", It)); };
        L->OnItemCheckChange = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("checkchange", It)); };
        L->OnItemDataDelete = [this](TObject*, TVynLBoxItem* It) { Log.push_back(Name("delete", It)); };
    }
    bool HandleUp = false;

    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TVynListBox* L = nullptr;
};

// The key bits the headless backend takes for a held modifier.
constexpr Cardinal ShiftKey = bsShift;
constexpr Cardinal CtrlKey = bsCtrl;
constexpr Cardinal LeftHeld = bsLeftButton;
