// The one popup open on a window: which messages tell it to close, and when.

#include "support/StdFormSupport.h"

#include "vynui/core/support/VynCoreTestSupport.h"

namespace {

TEST_F(StdFormTest, ANewPopupClosesTheOpenOneAndOnlyItsOwnCloseForgetsIt) {
    Make();
    TPopupRecorder first, second;
    EXPECT_FALSE(Std->IsMenuShow());
    Std->MenuShow(first.Wnd);
    EXPECT_TRUE(Std->IsMenuShow());
    EXPECT_EQ(Std->GetPopupHandle(), first.Wnd);
    Std->MenuShow(second.Wnd);
    Pump();
    EXPECT_EQ(first.Received, std::vector<UINT>{VYN_CLOSEPOPUP2});
    EXPECT_TRUE(second.Received.empty());
    // Showing the open one again posts nothing.
    Std->MenuShow(second.Wnd);
    Std->MenuClose(first.Wnd);
    EXPECT_EQ(Std->GetPopupHandle(), second.Wnd);
    Std->MenuClose(second.Wnd);
    EXPECT_FALSE(Std->IsMenuShow());
    Pump();
    EXPECT_TRUE(second.Received.empty());
}

TEST_F(StdFormTest, PressesAndMovesTellTheOpenPopup) {
    TTestParentControl* panel = nullptr;
    Make([&](TForm* F, TVynStdForm*) {
        panel = new TTestParentControl(F);
        panel->SetBounds(200, 100, 100, 80);
        panel->SetParent(F);
    });
    TPopupRecorder popup;
    Std->MenuShow(popup.Wnd);
    // A press on the bare client area, on the caption, a right press on the caption.
    const TPoint client{40, 200}, caption{Form->Width() / 2, 16};
    Click(client);
    MoveTo(caption);
    Press(caption);
    B().MouseUp(Screen(caption), 0);
    Pump();
    B().MouseDown(Screen(caption), 1);
    B().MouseUp(Screen(caption), 1);
    Pump();
    EXPECT_EQ(popup.Received, (std::vector<UINT>{VYN_CLOSEPOPUP1, VYN_CLOSEPOPUP1, VYN_CLOSEPOPUP1}));
    popup.Received.clear();
    // A press on a toolkit control: the control's own notice, with its name.
    panel->SetName("Panel1");
    const TPoint p = Screen({250, 32 + 140});
    B().MouseDown(p, 0);
    B().MouseUp(p, 0);
    Pump();
    EXPECT_EQ(popup.Received, std::vector<UINT>{VYN_CLOSEPOPUPMOUSE});
    popup.Received.clear();
    // The window moving.
    Form->SetLeft(Form->Left() + 10);
    Pump();
    EXPECT_EQ(popup.Received, std::vector<UINT>{VYN_CLOSEPOPUP4});
}

} // namespace
