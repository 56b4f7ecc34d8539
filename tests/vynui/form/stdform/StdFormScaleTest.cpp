// The factor: its rounding rules, where it comes from (Loaded, a monitor of another density), what
// it scales, and the size limits it multiplies.

#include "support/StdFormSupport.h"

#include "vynui/core/support/VynCoreTestSupport.h"

namespace {

TEST_F(StdFormTest, ScaledValuesRoundHalvesToEven) {
    SetMonitorDpi(144);
    Make({}, false);
    ASSERT_EQ(Std->Dfactor(), 1.5);
    EXPECT_EQ(Std->GetValueByDPI(25), 38); // 37.5
    EXPECT_EQ(Std->GetValueByDPI(5), 8);   // 7.5
    EXPECT_EQ(Std->GetValueByDPI(3), 4);   // 4.5
    EXPECT_EQ(Std->GetValueByDPI(46), 69);
    EXPECT_EQ(Std->GetValueByDPI(1.5), 2); // 2.25, not 1 x 1.5
    EXPECT_EQ(Std->GetRectByDPI(Rect(1, 2, 3, 10)), Rect(2, 3, 4, 15));
    // Font values: the form's font is measured at 96 dpi.
    EXPECT_EQ(Std->GetFontValueByDPI(4), 6);
    EXPECT_EQ(Std->GetFontValueByDPI(-12), -18);
}

TEST_F(StdFormTest, AtOneTheRectangleIsUntouched) {
    Make({}, false);
    EXPECT_EQ(Std->GetRectByDPI(Rect(1, 2, 3, 10)), Rect(1, 2, 3, 10));
    EXPECT_EQ(Std->GetValueByDPI(25), 25);
}

TEST_F(StdFormTest, LoadedScalesTheCaptionFontToTheScreen) {
    SetMonitorDpi(144);
    Make([](TForm*, TVynStdForm* S) { S->CaptionSet()->Font()->SetHeight(-11); }, false);
    // -11 pixels at 144 dpi is 6 points (rounded); 1.5 times that is 9 points, 18 pixels.
    EXPECT_EQ(Std->CaptionSet()->Font()->Size(), 9);
    EXPECT_EQ(Std->CaptionSet()->Font()->Height(), -18);
    EXPECT_EQ(Std->CaptionSet()->Height(), 48);
}

TEST_F(StdFormTest, MovingToAMonitorOf144DpiScalesTheFrameAndKeepsTheWindowSize) {
    SetMonitorDpi(96, 144);
    TTestGraphicControl* label = nullptr;
    int changes = 0;
    Make([&](TForm* F, TVynStdForm* S) {
        label = new TTestGraphicControl(F);
        label->SetBounds(10, 10, 50, 20);
        label->SetParent(F);
        S->OnDpiChange = [&](TObject*) { ++changes; };
    });
    const Integer size = Std->CaptionSet()->Font()->Size();
    const TRect before = WindowRect();
    Form->SetBounds(1700, 100, before.Width(), before.Height());
    Pump();
    EXPECT_EQ(Std->Dfactor(), 1.5);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Std->CaptionSet()->Font()->Size(), VynRound(size * 1.5));
    EXPECT_EQ(label->Dfactor(), 1.5);
    EXPECT_EQ(label->GetValueByDPI(10), 15);
    EXPECT_EQ(WindowRect().Width(), before.Width());
    EXPECT_EQ(WindowRect().Height(), before.Height());
    EXPECT_EQ(Std->CaptionRect().Height(), 48);
    EXPECT_EQ(Btn(VynBtnCodeClose).BtnRect().Height(), 45);
    // And back.
    Form->SetBounds(100, 100, before.Width(), before.Height());
    Pump();
    EXPECT_EQ(Std->Dfactor(), 1.0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Std->CaptionSet()->Font()->Size(), size);
}

TEST_F(StdFormTest, AnInactiveComponentKeepsTheFactorOfLoaded) {
    SetMonitorDpi(96, 144);
    Make([](TForm*, TVynStdForm* S) { S->SetActive(false); });
    ASSERT_EQ(Std->Dfactor(), 1.0);
    Form->SetBounds(1700, 100, 400, 300);
    Pump();
    EXPECT_EQ(Std->Dfactor(), 1.0);
}

TEST_F(StdFormTest, SizeLimitsComeFromFixSizeTimesTheFactor) {
    SetMonitorDpi(144);
    Make([](TForm*, TVynStdForm* S) {
        S->FixSize()->SetMinWidth(301); // 451.5, truncated
        S->FixSize()->SetMinHeight(200);
        S->FixSize()->SetMaxWidth(701);
    });
    TMinMaxInfo mm;
    mm.ptMinTrackSize = {11, 12};
    mm.ptMaxTrackSize = {13, 14};
    SendMessage(Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(mm.ptMinTrackSize, (TPoint{451, 300}));
    // No maximum height: the work area's.
    EXPECT_EQ(mm.ptMaxTrackSize, (TPoint{1051, 960}));
    EXPECT_EQ(mm.ptMaxPosition, (TPoint{0, 0}));
}

TEST_F(StdFormTest, DraggingTheBottomRightGripSizesWithinFixSize) {
    Make([](TForm*, TVynStdForm* S) {
        S->FixSize()->SetMinWidth(300);
        S->FixSize()->SetMinHeight(200);
        S->FixSize()->SetMaxWidth(500);
        S->FixSize()->SetMaxHeight(400);
    });
    const TRect start = WindowRect();
    const TPoint grip{start.Width() - 2, start.Height() - 2};
    MoveTo(grip);
    Press(grip);
    B().MouseMove(Screen({grip.X + 300, grip.Y + 300}), bsLeftButton);
    Pump();
    EXPECT_EQ(WindowRect(), Bounds(100, 100, 500, 400));
    B().MouseMove(Screen({grip.X - 400, grip.Y - 300}), bsLeftButton);
    Pump();
    EXPECT_EQ(WindowRect(), Bounds(100, 100, 300, 200));
    Release({0, 0});
    EXPECT_EQ(Form->ClientRect().Height(), 200 - 32);
}

TEST_F(StdFormTest, DraggingTheCaptionMovesTheWindow) {
    Make();
    const TPoint at{Form->Width() / 2, 16};
    MoveTo(at);
    Press(at);
    B().MouseMove(Screen({at.X + 120, at.Y + 80}), bsLeftButton);
    Pump();
    EXPECT_EQ(WindowRect().TopLeft(), (TPoint{220, 180}));
    B().MouseUp({0, 0}, 0);
    Pump();
    // The title drags the window too.
    const TPoint title = Centre(Std->TitleRect());
    MoveTo(title);
    Press(title);
    B().MouseMove(Screen({title.X - 20, title.Y}), bsLeftButton);
    Pump();
    EXPECT_EQ(WindowRect().TopLeft(), (TPoint{200, 180}));
    B().MouseUp({0, 0}, 0);
    Pump();
}

} // namespace
