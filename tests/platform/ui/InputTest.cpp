// Mouse routing (windowed and windowless targets, capture, enter and leave), focus and keys,
// and a popup that does not take activation.

#include "support/UiHarness.h"

namespace {

class InputTest : public UiTest {
protected:
    // Screen point of a control's client point.
    TPoint At(TControl* C, int X, int Y) { return C->ClientToScreen({X, Y}); }
};

struct TMouseLog {
    std::vector<std::string> Events;
    void Attach(TControl* C, const std::string& Name) {
        C->OnMouseDown = [this, Name](TObject*, TMouseButton b, TShiftState, Integer x, Integer y) {
            Events.push_back(Name + " down " + std::to_string(x) + "," + std::to_string(y));
        };
        C->OnMouseUp = [this, Name](TObject*, TMouseButton, TShiftState, Integer x, Integer y) {
            Events.push_back(Name + " up " + std::to_string(x) + "," + std::to_string(y));
        };
        C->OnClick = [this, Name](TObject*) { Events.push_back(Name + " click"); };
        C->OnDblClick = [this, Name](TObject*) { Events.push_back(Name + " dblclick"); };
        C->OnMouseEnter = [this, Name](TObject*) { Events.push_back(Name + " enter"); };
        C->OnMouseLeave = [this, Name](TObject*) { Events.push_back(Name + " leave"); };
    }
};

TEST_F(InputTest, PressesReachTheControlUnderThemInItsCoordinates) {
    TForm* f = NewForm(200, 100);
    auto* win = new TFillControl(f, clRed);
    win->SetBounds(10, 10, 50, 50);
    win->SetParent(f);
    auto* graphic = new TFillGraphic(f, clBlue);
    graphic->SetBounds(100, 10, 40, 40);
    graphic->SetParent(f);
    Pump();
    TMouseLog log;
    log.Attach(f, "form");
    log.Attach(win, "win");
    log.Attach(graphic, "graphic");

    Click(At(win, 5, 6));
    Click(At(graphic, 7, 8));
    Click(At(f, 180, 90));
    std::vector<std::string> expected = {
        "win enter",     "win down 5,6",     "win click",     "win up 5,6",     "win leave",
        "graphic enter", "graphic down 7,8", "graphic click", "graphic up 7,8", "graphic leave",
        "form enter",    "form down 180,90", "form click",    "form up 180,90"};
    EXPECT_EQ(log.Events, expected);
}

TEST_F(InputTest, CaptureKeepsTheMouseWithThePressedControlUntilRelease) {
    TForm* f = NewForm(200, 100);
    auto* graphic = new TFillGraphic(f, clBlue);
    graphic->SetBounds(10, 10, 40, 40);
    graphic->SetParent(f);
    auto* other = new TFillControl(f, clRed);
    other->SetBounds(100, 10, 40, 40);
    other->SetParent(f);
    Pump();
    std::vector<std::string> moves;
    graphic->OnMouseMove = [&](TObject*, TShiftState s, Integer x, Integer y) {
        moves.push_back("graphic " + std::to_string(x) + "," + std::to_string(y));
    };
    other->OnMouseMove = [&](TObject*, TShiftState, Integer x, Integer y) { moves.push_back("other"); };
    bool clicked = false;
    graphic->OnClick = [&](TObject*) { clicked = true; };

    Press(At(graphic, 5, 5));
    EXPECT_TRUE(graphic->MouseCapture());
    MoveTo(At(other, 5, 5)); // over another window: still ours
    Release(At(other, 5, 5));
    EXPECT_FALSE(graphic->MouseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    MoveTo(At(other, 6, 6));
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0], "graphic 95,5");
    EXPECT_EQ(moves[1], "other");
    EXPECT_FALSE(clicked); // released outside it
}

TEST_F(InputTest, DoubleClickWithoutDoubleClickStyleIsASecondPress) {
    TForm* f = NewForm(100, 100);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(f);
    Pump();
    TMouseLog log;
    log.Attach(c, "c");
    Press(At(c, 1, 1), 0, 0, 2);
    Release(At(c, 1, 1));
    c->SetControlStyle(c->ControlStyle().Exclude(csDoubleClicks));
    Press(At(c, 2, 2), 0, 0, 2);
    Release(At(c, 2, 2));
    std::vector<std::string> expected = {"c enter",  "c dblclick", "c down 1,1", "c click",
                                         "c up 1,1", "c down 2,2", "c click",    "c up 2,2"};
    EXPECT_EQ(log.Events, expected);
}

TEST_F(InputTest, TrackMouseEventSendsOneLeaveWhenThePointerGoes) {
    TForm* f = NewForm(200, 100);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(f);
    Pump();
    int leaves = 0;
    TWndMethod old = c->WindowProc;
    c->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_MOUSELEAVE) ++leaves;
        if (m.Msg == WM_MOUSEMOVE) {
            TTrackMouseEvent t;
            t.dwFlags = TME_LEAVE;
            t.hwndTrack = c->Handle();
            TrackMouseEvent(t);
        }
        old(m);
    };
    MoveTo(At(c, 10, 10));
    MoveTo(At(c, 20, 20));
    EXPECT_EQ(leaves, 0);
    MoveTo(At(f, 150, 50));
    MoveTo(At(f, 160, 50));
    EXPECT_EQ(leaves, 1);
    c->WindowProc = old;
}

TEST_F(InputTest, NonClientLeaveComesWhenThePointerGoesIntoTheClientAreaOrAway) {
    TForm* f = NewForm(200, 100, bsSizeable);
    std::vector<UINT> got;
    TWndMethod old = f->WindowProc;
    f->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_NCMOUSEMOVE) {
            TTrackMouseEvent t;
            t.dwFlags = TME_LEAVE | TME_NONCLIENT;
            t.hwndTrack = f->Handle();
            TrackMouseEvent(t);
        }
        if (m.Msg == WM_NCMOUSELEAVE || m.Msg == WM_MOUSELEAVE) got.push_back(m.Msg);
        old(m);
    };
    TRect wr;
    GetWindowRect(f->Handle(), wr);
    MoveTo({wr.Left + 50, wr.Top + 15}); // the caption
    MoveTo({wr.Left + 60, wr.Top + 15});
    EXPECT_TRUE(got.empty());
    MoveTo(f->ClientToScreen({50, 50}));
    EXPECT_EQ(got, std::vector<UINT>{WM_NCMOUSELEAVE});
    MoveTo({wr.Left + 50, wr.Top + 15});
    MoveTo({wr.Right + 100, wr.Top + 15}); // off the window
    EXPECT_EQ(got, (std::vector<UINT>{WM_NCMOUSELEAVE, WM_NCMOUSELEAVE}));
    f->WindowProc = old;
}

TEST_F(InputTest, KeysGoToTheFocusedControlAndTabMovesOn) {
    TForm* f = NewForm(200, 100);
    auto* a = new TFillControl(f, clRed);
    a->SetBounds(0, 0, 50, 50);
    a->SetTabStop(true);
    a->SetParent(f);
    auto* b = new TFillControl(f, clBlue);
    b->SetBounds(60, 0, 50, 50);
    b->SetTabStop(true);
    b->SetParent(f);
    Pump();
    std::string typedA, typedB;
    std::vector<Word> downsB;
    a->OnKeyPress = [&](TObject*, char32_t& k) { typedA += char(k); };
    b->OnKeyPress = [&](TObject*, char32_t& k) { typedB += k < 0x80 ? char(k) : '?'; };
    b->OnKeyDown = [&](TObject*, Word& k, TShiftState) { downsB.push_back(k); };
    a->SetFocus();
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(f->ActiveControl(), a);
    Type("hi");
    Key(VK_TAB);
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(f->ActiveControl(), b);
    Key('X');
    Type("\xC3\xA9"); // one non-ASCII code point arrives as one character
    EXPECT_EQ(typedA, "hi");
    EXPECT_EQ(typedB, "?");
    EXPECT_EQ(downsB, std::vector<Word>{'X'});
    Key(VK_TAB, bsShift);
    EXPECT_TRUE(a->Focused());
}

TEST_F(InputTest, KeyPreviewLetsTheFormSwallowAKey) {
    TForm* f = NewForm(200, 100);
    auto* a = new TFillControl(f, clRed);
    a->SetBounds(0, 0, 50, 50);
    a->SetParent(f);
    Pump();
    a->SetFocus();
    int seen = 0;
    a->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++seen; };
    f->SetKeyPreview(true);
    f->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
        if (k == VK_F1) k = 0;
    };
    Key(VK_F1);
    Key(VK_F2);
    EXPECT_EQ(seen, 1);
}

TEST_F(InputTest, WheelGoesToTheFocusedControlThenUpToItsParent) {
    TForm* f = NewForm(200, 100);
    auto* a = new TFillControl(f, clRed);
    a->SetBounds(0, 0, 50, 50);
    a->SetParent(f);
    Pump();
    a->SetFocus();
    std::vector<std::string> got;
    a->OnMouseWheel = [&](TObject*, TShiftState, Integer d, TPoint, bool& h) {
        got.push_back("a " + std::to_string(d));
        h = d > 0;
    };
    f->OnMouseWheel = [&](TObject*, TShiftState, Integer d, TPoint, bool& h) {
        got.push_back("form " + std::to_string(d));
        h = true;
    };
    Wheel(At(f, 150, 50), 120);
    Wheel(At(f, 150, 50), -120);
    EXPECT_EQ(got, (std::vector<std::string>{"a 120", "a -120", "form -120"}));
}

// A borderless popup that does not take activation: clicks on it reach it, the form stays active
// and keeps its focused control, typing still goes there.
class TPopup : public TForm {
public:
    explicit TPopup(TComponent* O) : TForm(O) { SetBorderStyle(bsNone); }

protected:
    void CreateParams(TCreateParams& P) override {
        TForm::CreateParams(P);
        P.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_MOUSEACTIVATE) {
            M.Result = MA_NOACTIVATE;
            return;
        }
        TForm::WndProc(M);
    }
};

TEST_F(InputTest, NonActivatingPopupLeavesTheFormActiveAndTypingWhereItWas) {
    TForm* f = NewForm(200, 100);
    auto* edit = new TFillControl(f, clRed);
    edit->SetBounds(0, 0, 50, 50);
    edit->SetParent(f);
    Pump();
    edit->SetFocus();
    std::string typed;
    edit->OnKeyPress = [&](TObject*, char32_t& k) { typed += char(k); };
    int activations = 0, deactivations = 0;
    f->OnActivate = [&](TObject*) { ++activations; };
    f->OnDeactivate = [&](TObject*) { ++deactivations; };

    auto* popup = new TPopup(f);
    popup->SetBounds(150, 150, 80, 60);
    ShowWindow(popup->Handle(), SW_SHOWNOACTIVATE);
    popup->SetVisible(true);
    Pump();
    bool popupClicked = false;
    popup->OnClick = [&](TObject*) { popupClicked = true; };
    EXPECT_TRUE(IsWindowVisible(popup->Handle()));
    Click({160, 160});
    Type("ok");
    EXPECT_TRUE(popupClicked);
    EXPECT_TRUE(f->Active());
    EXPECT_EQ(Screen->ActiveForm(), f);
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(typed, "ok");
    EXPECT_EQ(deactivations, 0);
    EXPECT_EQ(activations, 0);
    // The popup is above its owner.
    auto tops = GetTopLevelWindows();
    EXPECT_LT(std::find(tops.begin(), tops.end(), popup->Handle()),
              std::find(tops.begin(), tops.end(), f->Handle()));
    delete popup;
}

TEST_F(InputTest, ClickingAnotherFormActivatesItAndDisabledFormsTakeNoInput) {
    TForm* a = NewForm(100, 100);
    TForm* b = NewForm(100, 100);
    b->SetBounds(500, 100, b->Width(), b->Height());
    Pump();
    EXPECT_TRUE(b->Active());
    std::vector<std::string> order;
    a->OnActivate = [&](TObject*) { order.push_back("a on"); };
    b->OnDeactivate = [&](TObject*) { order.push_back("b off"); };
    Click(a->ClientToScreen({10, 10}));
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(b->Active());
    EXPECT_EQ(order, (std::vector<std::string>{"b off", "a on"}));
    int presses = 0;
    b->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++presses; };
    b->SetEnabled(false);
    Click(b->ClientToScreen({10, 10}));
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(a->Active());
}

} // namespace

// A key handler may free the control it belongs to (a field that closes itself on Escape); the key
// paths must not touch it afterwards, and the form carries on taking keys.
TEST_F(InputTest, AControlFreedByItsOwnKeyHandlerIsLeftAlone) {
    enum TWho { kControl, kFormPreview };
    struct TCase {
        const char* Name;
        TWho Who;
        int Event; // 0 key down, 1 key press, 2 key up
    } cases[] = {
        {"its key down", kControl, 0},     {"its key press", kControl, 1},
        {"its key up", kControl, 2},       {"the form's previewed key down", kFormPreview, 0},
        {"the form's previewed key press", kFormPreview, 1},
        {"the form's previewed key up", kFormPreview, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TForm* f = NewForm(200, 100);
        auto* a = new TFillControl(f, clRed);
        a->SetBounds(0, 0, 50, 50);
        a->SetTabStop(true);
        a->SetParent(f);
        Pump();
        a->SetFocus();
        ASSERT_TRUE(a->Focused());
        TControl* alive = a;
        auto freeIt = [&] {
            if (!alive) return;
            alive = nullptr;
            delete a;
        };
        TWinControl* handler = c.Who == kControl ? static_cast<TWinControl*>(a) : f;
        f->SetKeyPreview(c.Who == kFormPreview);
        if (c.Event == 0) handler->OnKeyDown = [&](TObject*, Word&, TShiftState) { freeIt(); };
        if (c.Event == 1) handler->OnKeyPress = [&](TObject*, char32_t&) { freeIt(); };
        if (c.Event == 2) handler->OnKeyUp = [&](TObject*, Word&, TShiftState) { freeIt(); };
        Key('A');
        if (c.Event == 1) Type("a");
        EXPECT_EQ(alive, nullptr);
        // The form still takes keys.
        int formKeys = 0;
        f->SetKeyPreview(false);
        f->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++formKeys; };
        f->OnKeyPress = nullptr;
        f->OnKeyUp = nullptr;
        f->SetFocus();
        Key('B');
        EXPECT_EQ(formKeys, 1);
        f->Hide();
    }
}
