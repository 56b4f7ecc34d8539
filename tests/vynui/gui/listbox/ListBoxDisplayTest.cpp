// A list box of 500 rows in a real window on an X display (the test command runs these under
// Xvfb): the wheel scrolls it, a click selects the row under the pointer, a Shift-click a range,
// and hovering a cut caption shows the whole caption as a hint. The screen is checked as well as
// the list's state. With TOLVIX_SHOT_DIR set, each step leaves a screenshot there.

#include "vynui/gui/support/DisplayFormTest.h"

#include "vynui/controls/VynListBox.h"
#include "vynui/skin/VynColorManager.h"

namespace {

class ListBoxDisplayTest : public DisplayFormTest {
protected:
    // A window manager gives the window the keyboard, so a held Shift reaches it as on a desktop.
    static void SetUpTestSuite() {
        if (const char* d = std::getenv("DISPLAY"); d && *d)
            GWindowManager = std::make_unique<TDisplayProgram>(std::vector<std::string>{"openbox"});
        DisplayFormTest::SetUpTestSuite();
    }
    static void TearDownTestSuite() { GWindowManager.reset(); }
    void SetUp() override {
        if (!OnDisplay()) GTEST_SKIP() << "no X display";
        MakeForm(420, 320);
        Colors = new TVynColorManager(Form);
        Frame->SetColorManaer(Colors);
        List = new TVynListBox(Form);
        List->SetDDForm(Frame);
        List->SetBounds(20, 20, 300, 262);
        List->SetScrollBars(VSsVert);
        List->SetMultiSelect(true);
        List->SetShowItemHint(true);
        List->BeginUpdate();
        for (int i = 0; i < 500; ++i)
            List->AddItem()->SetCaption(
                i % 7 == 3
                    ? "Row " + std::to_string(i) +
                          " has a caption far too long to fit in the width of its row, so it ends in dots"
                    : "Row " + std::to_string(i));
        List->EndUpdate();
        List->SetParent(Form);
        ShowForm();
    }
    // A point of the row near its right end, where no caption text lies.
    TPoint RowPoint(TVynLBoxItem* It) {
        TRect r = It->ItemRect();
        return List->ClientToScreen({r.Right - 30, (r.Top + r.Bottom) / 2});
    }
    TVynLBoxItem* RowAtScreen(TPoint P) { return List->ItemAtPos(List->ScreenToClient(P)); }

    static inline std::unique_ptr<TDisplayProgram> GWindowManager;
    TVynColorManager* Colors = nullptr;
    TVynListBox* List = nullptr;
};

TEST_F(ListBoxDisplayTest, TheWheelScrollsAClickSelectsAndShiftClickSelectsARange) {
    TVynVirtualScroll* bar = List->VertScrollBar();
    ASSERT_TRUE(bar->Visible());
    EXPECT_EQ(bar->Max(), 500 * 32 - 2);
    KeepShot("listbox-1-start");
    List->SetFocus();
    const TPoint mid = List->ClientToScreen({150, 130});
    Xdotool("mousemove " + At(mid) + " sleep 0.1 click 5 sleep 0.1 click 5");
    Settle();
    EXPECT_EQ(bar->Position(), 2 * bar->LargeChange());
    EXPECT_EQ(List->ScrollY(), -bar->Position());
    KeepShot("listbox-2-wheeled");

    // The row under the pointer after the wheel, without moving it.
    TVynLBoxItem* under = RowAtScreen(mid);
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(under->Index(), (2 * bar->LargeChange() + 130) / 32);
    Xdotool("click 1");
    Settle();
    EXPECT_EQ(List->SelectedItem(), under);
    EXPECT_EQ(List->SelectCount(), 1);
    // Move away so the colour seen is the selection's, not the hover's.
    Xdotool("mousemove " + At(List->ClientToScreen({360, 300})));
    Settle();
    uint32_t px = 0;
    ASSERT_TRUE(ScreenPixel(RowPoint(under), px));
    EXPECT_EQ(px, Rgb(ColorToRGB(clHighlight)));
    KeepShot("listbox-3-clicked");

    // The backend reads the modifiers when it takes the press from the display, so the key stays
    // down until the loop has seen the click.
    TVynLBoxItem* last = List->GetItems(under->Index() + 3);

    Xdotool("mousemove " + At(RowPoint(last)) + " sleep 0.1 keydown shift");
    Settle(200);
    Xdotool("click 1");
    Settle(300);
    Xdotool("keyup shift sleep 0.1 mousemove " + At(List->ClientToScreen({360, 300})));
    Settle();
    EXPECT_EQ(List->SelectCount(), 4);
    for (int i = under->Index(); i <= last->Index(); ++i)
        EXPECT_TRUE(List->GetItems(i)->Selected()) << i;
    ASSERT_TRUE(ScreenPixel(RowPoint(List->GetItems(under->Index() + 2)), px));
    EXPECT_EQ(px, Rgb(ColorToRGB(clHighlight)));
    ASSERT_TRUE(ScreenPixel(RowPoint(List->GetItems(last->Index() + 1)), px));
    EXPECT_EQ(px, Rgb(clWhite));
    KeepShot("listbox-4-range");
}

TEST_F(ListBoxDisplayTest, HoveringACutCaptionShowsItWholeInAHint) {
    TVynLBoxItem* cut = List->GetItems(3);
    TVynLBoxItem* fits = List->GetItems(2);
    Xdotool("mousemove " +
            At(List->ClientToScreen({60, (fits->ItemRect().Top + fits->ItemRect().Bottom) / 2})));
    Settle();
    EXPECT_EQ(ApplicationHintWindow(), nullptr);
    const TPoint p = List->ClientToScreen({60, (cut->ItemRect().Top + cut->ItemRect().Bottom) / 2});
    Xdotool("mousemove " + At(p));
    Settle();
    EXPECT_EQ(List->HintType(), VihCaption);
    EXPECT_EQ(List->Hint(), cut->Caption());
    THintWindow* hint = ApplicationHintWindow();
    ASSERT_NE(hint, nullptr);
    // The hint window shows below the pointer in the hint colour.
    uint32_t px = 0;
    TPoint inHint = hint->ClientToScreen({3, hint->Height() - 3});
    ASSERT_TRUE(ScreenPixel(inHint, px));
    EXPECT_EQ(px, Rgb(ColorToRGB(clInfoBk)));
    KeepShot("listbox-5-hint");
}

} // namespace
