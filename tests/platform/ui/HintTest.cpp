// Hints and timers on a stepped clock: the pause before a hint, its hiding, CM_HINTSHOW, leave.

#include "support/UiHarness.h"

namespace {

class HintTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        ApplicationHintSettings() = THintSettings{};
    }
    bool HintShowing() { return ApplicationHintWindow() != nullptr; }
};

TEST_F(HintTest, HintShowsAfterThePauseAndHidesAfterTheHidePause) {
    TForm* f = NewForm(200, 100);
    auto* g = new TFillGraphic(f, clRed);
    g->SetBounds(10, 10, 50, 50);
    g->SetHint("Compatible");
    g->SetShowHint(true);
    g->SetParent(f);
    Pump();
    MoveTo(g->ClientToScreen({5, 5}));
    Step(499);
    EXPECT_FALSE(HintShowing());
    Step(1);
    ASSERT_TRUE(HintShowing());
    THintWindow* w = ApplicationHintWindow();
    EXPECT_EQ(w->Caption(), "Compatible");
    TRect r;
    GetWindowRect(w->Handle(), r);
    EXPECT_EQ(r.TopLeft(), g->ClientToScreen({5, 25})); // below the pointer
    EXPECT_TRUE(f->Active());                           // the hint took no activation
    Step(2499);
    EXPECT_TRUE(HintShowing());
    Step(1);
    EXPECT_FALSE(HintShowing());
    // Not again while the pointer stays.
    Step(5000);
    EXPECT_FALSE(HintShowing());
}

TEST_F(HintTest, LeavingOrPressingCancelsAndHintShowCanChangeOrRefuse) {
    TForm* f = NewForm(200, 100);
    auto* g = new TFillGraphic(f, clRed);
    g->SetBounds(10, 10, 50, 50);
    g->SetHint("first");
    g->SetShowHint(true);
    g->SetParent(f);
    Pump();
    MoveTo(g->ClientToScreen({5, 5}));
    Step(300);
    MoveTo(f->ClientToScreen({150, 80})); // the form has no hint
    Step(1000);
    EXPECT_FALSE(HintShowing());

    MoveTo(g->ClientToScreen({6, 6}));
    Step(500);
    ASSERT_TRUE(HintShowing());
    Press(g->ClientToScreen({6, 6}));
    EXPECT_FALSE(HintShowing());
    Release(g->ClientToScreen({6, 6}));

    bool refuse = false;
    g->WindowProc = [&, g](TMessage& m) {
        if (m.Msg == CM_HINTSHOW) {
            auto* info = reinterpret_cast<THintInfo*>(m.LParam);
            info->HintStr = "changed";
            m.Result = refuse ? 1 : 0;
            return;
        }
        g->WndProc(m);
    };
    MoveTo(f->ClientToScreen({150, 80}));
    MoveTo(g->ClientToScreen({7, 7}));
    Step(500);
    ASSERT_TRUE(HintShowing());
    EXPECT_EQ(ApplicationHintWindow()->Caption(), "changed");
    refuse = true;
    MoveTo(f->ClientToScreen({150, 80}));
    MoveTo(g->ClientToScreen({8, 8}));
    Step(1000);
    EXPECT_FALSE(HintShowing());
    g->WindowProc = [g](TMessage& m) { g->WndProc(m); };
}

TEST_F(HintTest, HintsOffShowNothing) {
    TForm* f = NewForm(200, 100);
    auto* g = new TFillGraphic(f, clRed);
    g->SetBounds(10, 10, 50, 50);
    g->SetHint("x");
    g->SetShowHint(true);
    g->SetParent(f);
    ApplicationHintSettings().ShowHint = false;
    Pump();
    MoveTo(g->ClientToScreen({5, 5}));
    Step(1000);
    EXPECT_FALSE(HintShowing());
}

} // namespace
