#include "support/ControlTestSupport.h"
#include "vynui/core/support/VynScrollSettingChanges.h"

#include "vynui/controls/VynScrollBar.h"
#include "vynui/controls/VynTimer.h"
#include "vynui/core/VynUIUtils.h"

namespace {

constexpr TColor32 White32 = 0xFFFFFFFF;

// Counts the repaint requests the bar makes.
class TCountingBar : public TVynScrollBar {
public:
    using TVynScrollBar::TVynScrollBar;
    int Repaints = 0;
    void UpdateControlCanvas() override {
        ++Repaints;
        TVynScrollBar::UpdateControlCanvas();
    }
};

class ScrollBarTest : public ControlFormTest {
protected:
    void SetUp() override {
        ControlFormTest::SetUp();
        Bar = Place(new TCountingBar(Form), Bounds(20, 0, 15, 200));
        Bar->SetColor(clWhite);
        Bar->OnScroll = [this](TObject* Sender, Integer& Pos) {
            EXPECT_EQ(Sender, Bar);
            Scrolls.push_back(Pos);
        };
        PumpUi();
    }
    std::unique_ptr<TBitmap32> Paint() {
        auto b = std::make_unique<TBitmap32>(Bar->Width(), Bar->Height());
        b->Clear(0xFF123456);
        Bar->DrawControlRect(b.get(), b->BoundsRect(), 255);
        return b;
    }
    void Move(Integer X, Integer Y, bool Held = false) {
        Bar->Perform(WM_MOUSEMOVE, Held ? MK_LBUTTON : 0, MAKELPARAM(Word(X), Word(Y)));
    }
    void Press(Integer X, Integer Y) {
        Move(X, Y);
        Bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(Word(X), Word(Y)));
    }
    void Release(Integer X, Integer Y) { Bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(Word(X), Word(Y))); }
    // Moves the clock on and answers whether the position moved.
    bool Step(UInt64 Ms) {
        const Integer before = Bar->Position();
        Clock.Advance(Ms);
        return ServeUntil([&] { return Bar->Position() != before; }, 2000);
    }
    bool Quiet(UInt64 Ms) {
        const Integer before = Bar->Position();
        Clock.Advance(Ms);
        ServeFor(30);
        return Bar->Position() == before;
    }

    TStepClock Clock;
    TCountingBar* Bar = nullptr;
    std::vector<Integer> Scrolls;
};

TEST_F(ScrollBarTest, DefaultsAndValueRules) {
    EXPECT_EQ(Bar->Min(), 0);
    EXPECT_EQ(Bar->Max(), 100);
    EXPECT_EQ(Bar->PageSize(), 1);
    EXPECT_EQ(Bar->SmallChange(), 1);
    EXPECT_EQ(Bar->LargeChange(), 1);
    EXPECT_EQ(Bar->Kind(), skVer);
    EXPECT_FALSE(Bar->ControlStyle().Contains(csAcceptsControls));
    EXPECT_EQ(TVynScrollBar(nullptr).Color(), clNone);

    Bar->SetPageSize(10);
    EXPECT_EQ(Bar->MaxPos(), 91);
    Bar->SetPosition(200);
    EXPECT_EQ(Bar->Position(), 91);
    EXPECT_TRUE(Bar->IsPositionMax());
    // A shorter range takes the position back onto its last page.
    Bar->SetMax(50);
    EXPECT_EQ(Bar->Position(), 41);
    // The page moves the position quietly and says so by OnPageMaxChange.
    int pageChanges = 0;
    Bar->OnPageMaxChange = [&](TObject*) { ++pageChanges; };
    Scrolls.clear();
    Bar->SetPageSize(500);
    EXPECT_EQ(Bar->PageSize(), 51);
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_TRUE(Scrolls.empty());
    Bar->SetPageSize(-3);
    EXPECT_EQ(Bar->PageSize(), 51);
    EXPECT_EQ(pageChanges, 1);
    // Min not above Max, raising the position with it.
    Bar->SetPageSize(1);
    Bar->SetMax(100);
    Bar->SetMin(70);
    EXPECT_EQ(Bar->Position(), 70);
    EXPECT_EQ(Scrolls, std::vector<Integer>{70});
    Bar->SetMin(80);
    Bar->SetMax(10);
    EXPECT_EQ(Bar->Max(), 80);
}

TEST_F(ScrollBarTest, PositionSetInCodeTellsOnScrollButDoesNotRepaint) {
    Bar->Repaints = 0;
    Bar->SetPosition(30);
    EXPECT_EQ(Scrolls, std::vector<Integer>{30});
    EXPECT_EQ(Bar->Repaints, 0);
    Bar->SetPosition(30);
    EXPECT_EQ(Scrolls.size(), 1u);
    // The handler holds the stored position itself; what it leaves stays within the range.
    Bar->OnScroll = [](TObject*, Integer& Pos) { Pos = 1000; };
    Bar->SetPosition(40);
    EXPECT_EQ(Bar->Position(), 100);
}

TEST_F(ScrollBarTest, ItsSkinSetAndSettingRepaintItOnAChangeOnly) {
    for (const TScrollSettingChange& k : ScrollSettingChanges()) {
        SCOPED_TRACE(k.Name);
        Bar->Repaints = 0;
        k.Apply(*Bar->SkinSet(), *Bar->Setting());
        EXPECT_EQ(Bar->Repaints, 1);
        k.Apply(*Bar->SkinSet(), *Bar->Setting()); // the same value again
        EXPECT_EQ(Bar->Repaints, 1);
    }
}

TEST_F(ScrollBarTest, TheSlidersCornerRadiusFollowsTheFactorOnce) {
    Bar->SetPageSize(50);
    auto paintWith = [&](double Factor, double Round) {
        Frame->SetFactor(Factor);
        Bar->SetDfactor(Factor);
        Bar->Setting()->SetSliderRound(Round);
        return Paint();
    };
    auto same = [](const TBitmap32& A, const TBitmap32& B) {
        return std::equal(A.Bits(), A.Bits() + size_t(A.Width()) * A.Height(), B.Bits());
    };
    const auto twice = paintWith(2.0, 3);
    EXPECT_EQ(Bar->Setting()->SliderRound(), 6.0);
    const auto six = paintWith(1.0, 6), twelve = paintWith(1.0, 12);
    ASSERT_FALSE(same(*six, *twelve)); // the two radii look different on this slider
    EXPECT_TRUE(same(*twice, *six));
}

TEST_F(ScrollBarTest, TheLayoutFollowsButtonsPageAndTrackLength) {
    struct Case {
        const char* Name;
        bool Buttons, Join;
        Integer Offset, Length, Page;
        TRect BtnLT, BtnRB, Back, Slider;
    } cases[] = {
        // The slider is the page's share, at least one and a half thumbs (17 x 3 div 2 = 25).
        {"no buttons", false, false, 0, 200, 10, TRect{-1, -1, -1, -1}, TRect{-1, -1, -1, -1},
         TRect(0, 0, 15, 200), TRect(0, 0, 15, 25)},
        {"buttons at both ends", true, false, 0, 200, 50, TRect(0, 0, 15, 15), TRect(0, 185, 15, 200),
         TRect(0, 15, 15, 185), TRect(0, 15, 15, 99)},
        {"joined at the far end, reaching 2 into the track", true, true, 2, 200, 10, TRect(0, 170, 15, 185),
         TRect(0, 185, 15, 200), TRect(0, 0, 15, 172), TRect(0, 0, 15, 25)},
        {"track shorter than a slider", true, false, 0, 40, 10, TRect(0, 0, 15, 15), TRect(0, 25, 15, 40),
         TRect(0, 15, 15, 25), TRect{-1, -1, -1, -1}},
        {"page as large as the range", false, false, 0, 200, 101, TRect{-1, -1, -1, -1},
         TRect{-1, -1, -1, -1}, TRect(0, 0, 15, 200), TRect{-1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Bar->Setting()->SetShowButton(k.Buttons);
        Bar->Setting()->SetButtonjoin(k.Join);
        Bar->Setting()->SetBtnOffset(k.Offset);
        Bar->SetBounds(20, 0, 15, k.Length);
        Bar->SetPageSize(k.Page);
        Paint();
        EXPECT_EQ(Bar->BtnLTRect(), k.BtnLT);
        EXPECT_EQ(Bar->BtnRBRect(), k.BtnRB);
        EXPECT_EQ(Bar->BackRect(), k.Back);
        EXPECT_EQ(Bar->SliderRect(), k.Slider);
        // The page areas cover the track beside the slider (all of it without one).
        const Integer slider = k.Slider.IsEmpty() ? 0 : k.Slider.Height();
        EXPECT_EQ(Bar->LTArea().Height() + slider + Bar->RBArea().Height(), k.Back.Height());
    }
    // Across: a horizontal bar, and a slider skin narrower than the bar centred in it.
    Bar->SetKind(skHor);
    Bar->Setting()->SetShowButton(false);
    Bar->SetBounds(20, 0, 200, 15);
    Bar->SetPageSize(10);
    Bar->SkinSet()->SetSlider(AddCellItem(*Skins, 9, 9, {0xFF00C000}));
    Paint();
    EXPECT_EQ(Bar->SliderRect(), TRect(0, 3, 25, 12));
}

TEST_F(ScrollBarTest, AHeldButtonStepsAtOnceAfterTheKeyboardDelayThenAtTheRepeatRate) {
    Bar->Setting()->SetShowButton(true);
    Bar->SetLargeChange(5);
    Press(7, 192);
    EXPECT_TRUE(Bar->MouseDownBtnRB());
    EXPECT_EQ(Bar->Position(), 5);
    EXPECT_TRUE(Quiet(399)); // (1 + 1) x 200 ms
    EXPECT_TRUE(Step(1));
    EXPECT_EQ(Bar->Position(), 10);
    EXPECT_TRUE(Quiet(13)); // then every [1000 / (32 x 2.3)] = 14 ms
    EXPECT_TRUE(Step(1));
    EXPECT_TRUE(Step(14));
    EXPECT_EQ(Bar->Position(), 20);
    Release(7, 192);
    EXPECT_FALSE(Bar->MouseDownBtnRB());
    EXPECT_FALSE(Bar->RepeatTimer()->HasThread());
    EXPECT_TRUE(Quiet(1000));
    // Arrow buttons step by LargeChange like the arrow keys.
    Press(7, 5);
    EXPECT_EQ(Bar->Position(), 15);
    Release(7, 5);
}

TEST_F(ScrollBarTest, AReleasedPageAreaDoesNotPageAgainAndAHeldOneStopsAtTheSlider) {
    Bar->SetPageSize(10);
    Paint(); // slider 0..25
    Press(7, 150);
    EXPECT_TRUE(Bar->MouseDownRBArea());
    EXPECT_EQ(Bar->Position(), 10);
    Release(7, 150);
    EXPECT_FALSE(Bar->MouseDownRBArea());
    Move(7, 150);
    EXPECT_TRUE(Bar->MouseOnRBArea());
    EXPECT_TRUE(Quiet(2000));
    // Held, it pages until the slider reaches the mouse: from 10 by 10 to 70, the slider then at
    // [175 x 70 / 91] = 135 .. 160.
    Press(7, 150);
    EXPECT_EQ(Bar->Position(), 20);
    EXPECT_TRUE(Step(400));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Step(14));
    EXPECT_TRUE(Quiet(14));
    EXPECT_EQ(Bar->Position(), 70);
    EXPECT_FALSE(Bar->MouseOnRBArea());
    EXPECT_TRUE(PtInRect(Bar->SliderRect(), TPoint{7, 150}));
    Release(7, 150);
}

TEST_F(ScrollBarTest, AThumbGrabbedAtItsFirstPixelFollowsTheMouse) {
    Bar->SetPageSize(10);
    Paint();
    ASSERT_EQ(Bar->SliderRect().Top, 0);
    Press(7, 0);
    EXPECT_TRUE(Bar->MouseDownSlider());
    Scrolls.clear();
    Bar->Repaints = 0;
    Move(7, 100, true);
    // Slider start 100 on a travel of 175 over 91 positions.
    EXPECT_EQ(Bar->Position(), VynRound(100.0 / 175 * 91));
    EXPECT_GT(Bar->Repaints, 0);
    EXPECT_FALSE(Scrolls.empty());
    Move(7, 400, true);
    EXPECT_EQ(Bar->Position(), 91);
    Move(7, -50, true);
    EXPECT_EQ(Bar->Position(), 0);
    Release(7, 0);
    EXPECT_FALSE(Bar->MouseDownSlider());
    Move(7, 100, true); // no grab any more
    EXPECT_EQ(Bar->Position(), 0);
}

TEST_F(ScrollBarTest, KeysStepByTheirRuleAndTheWheelByTheSmallChange) {
    Bar->SetPageSize(10);
    Bar->SetLargeChange(4);
    Bar->SetSmallChange(3);
    Bar->SetPosition(50);
    struct Case {
        Word Key;
        Integer Position;
    } cases[] = {{VK_NEXT, 60}, {VK_PRIOR, 50}, {VK_DOWN, 54}, {VK_RIGHT, 58},
                 {VK_UP, 54},   {VK_LEFT, 50},  {VK_END, 91},  {VK_HOME, 0}};
    Bar->SetFocus();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Key);
        Bar->Perform(WM_KEYDOWN, k.Key, 0);
        EXPECT_EQ(Bar->Position(), k.Position);
    }
    EXPECT_EQ(Bar->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
    // The wheel: up a notch is back by SmallChange; with SmallChange 0 by the delta itself.
    Bar->SetPosition(50);
    Bar->MouseWheel(-120);
    EXPECT_EQ(Bar->Position(), 53);
    Bar->MouseWheel(120);
    EXPECT_EQ(Bar->Position(), 50);
    Bar->SetSmallChange(0);
    Bar->MouseWheel(-20);
    EXPECT_EQ(Bar->Position(), 70);
    // The window's wheel turns it only while it has the focus.
    Bar->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-5)), 0);
    EXPECT_EQ(Bar->Position(), 75);
    int lost = 0;
    Bar->OnLostFocus = [&](TObject*) { ++lost; };
    auto* other = Place(new TVynScrollBar(Form), Bounds(100, 0, 15, 100));
    other->SetFocus();
    EXPECT_EQ(lost, 1);
    Bar->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-5)), 0);
    EXPECT_EQ(Bar->Position(), 75);
}

TEST_F(ScrollBarTest, FlatPartsTakeTheColourManagersStateColoursAndTheGripIsCrisp) {
    Bar->Setting()->SetShowButton(true);
    Bar->Setting()->SetShowCenter(true);
    Bar->SetPageSize(50);
    Colors->Btn()->SetNormal(TColor(0x00E0E0E0));
    Colors->Btn()->SetOver(TColor(0x00C0C0FF));
    Colors->Btn()->SetDown(TColor(0x008080FF));
    Colors->Slider()->SetNormal(TColor(0x00A0A0A0));
    Colors->Slider()->SetDown(TColor(0x00404040));
    Colors->Triangle()->SetNormal(TColor(0x00000080));
    auto p = Paint();
    EXPECT_EQ(p->Pixel(7, 150), Color32(clWhite));           // track
    EXPECT_EQ(p->Pixel(0, 0), Color32(TColor(0x00E0E0E0)));  // button corner
    EXPECT_EQ(p->Pixel(7, 8), Color32(TColor(0x00000080)));  // arrow
    EXPECT_EQ(p->Pixel(0, 20), Color32(TColor(0x00A0A0A0))); // slider 15..99
    // The grip: three lines across the slider's middle (57), one pixel high each, nothing between.
    const TColor32 grip = Color32(TColor(0x00808080));
    EXPECT_EQ(p->Pixel(1, 57), grip);
    EXPECT_EQ(p->Pixel(13, 57), grip);
    EXPECT_EQ(p->Pixel(0, 57), Color32(TColor(0x00A0A0A0)));
    EXPECT_EQ(p->Pixel(3, 55), grip);
    EXPECT_EQ(p->Pixel(3, 59), grip);
    for (Integer y : {54, 56, 58, 60})
        EXPECT_EQ(p->Pixel(7, y), Color32(TColor(0x00A0A0A0))) << y;
    Integer gripColour = 0;
    Bar->OnCenterColorSelect = [&](TObject*, TColor& C) {
        ++gripColour;
        C = clNone;
    };
    EXPECT_EQ(Paint()->Pixel(7, 57), Color32(TColor(0x00A0A0A0)));
    EXPECT_EQ(gripColour, 1);

    // Hovered and pressed parts.
    Move(7, 190);
    EXPECT_EQ(Paint()->Pixel(0, 199), Color32(TColor(0x00C0C0FF)));
    Press(7, 30);
    EXPECT_EQ(Paint()->Pixel(0, 20), Color32(TColor(0x00404040)));
    Release(7, 30);
    // Disabled: a grey track; the manager's disabled slider colour is none, so no slider.
    Bar->SetEnabled(false);
    p = Paint();
    EXPECT_EQ(p->Pixel(7, 150), Color32(TColor(0x00808080)));
    EXPECT_EQ(p->Pixel(0, 20), Color32(TColor(0x00808080)));
}

TEST_F(ScrollBarTest, SkinnedPartsTakeTheirCellsByState) {
    const std::vector<TColor32> cells{0xFF100000, 0xFF200000, 0xFF300000, 0xFF400000};
    Bar->Setting()->SetShowButton(true);
    Bar->SkinSet()->SetBtnLT(AddCellItem(*Skins, 15, 15, cells));
    Bar->SkinSet()->SetBtnRB(AddCellItem(*Skins, 15, 15, cells));
    Bar->SkinSet()->SetBack(AddCellItem(*Skins, 15, 15, {0xFF00A000, 0xFF005000}));
    EXPECT_EQ(Paint()->Pixel(7, 7), cells[0]);
    EXPECT_EQ(Paint()->Pixel(7, 100), 0xFF00A000u);
    Move(7, 7);
    EXPECT_EQ(Paint()->Pixel(7, 7), cells[1]);
    Press(7, 7);
    EXPECT_EQ(Paint()->Pixel(7, 7), cells[2]);
    Release(7, 7);
    Bar->SetEnabled(false);
    auto p = Paint();
    EXPECT_EQ(p->Pixel(7, 7), cells[3]);
    EXPECT_EQ(p->Pixel(7, 195), cells[3]);
    EXPECT_EQ(p->Pixel(7, 100), 0xFF005000u);
}

// A toolkit parent with a picture of its own, like the combo box's drop-down list.
class TPictureParent : public TVynUIParentControl {
public:
    using TVynUIParentControl::TVynUIParentControl;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte) override {
        DstBmp->FillRectS(Arect, 0xFF3366CC);
    }
};

TEST_F(ScrollBarTest, DrawnBoundIntoItsOwnersPictureItTakesTheMouseThere) {
    auto* list = Place(new TPictureParent(Form), Bounds(100, 20, 120, 150));
    auto* bar = new TVynScrollBar(Form);
    bar->Setting()->SetShowButton(true);
    bar->SetBounds(105, 0, 15, 150);
    bar->SetParent(list);
    bar->SetIsBind(true);
    PumpUi();
    TBitmap32 pic(120, 150);
    pic.Clear(0xFF3366CC);
    bar->DirectDrawCanvas(&pic);
    EXPECT_EQ(bar->BtnRBRect(), TRect(105, 135, 120, 150));
    EXPECT_EQ(pic.Pixel(110, 70), 0xFF3366CCu); // the owner's picture under the track
    // Its own paint copies the owner's picture under the track in.
    list->UpdateControlCanvas();
    PumpUi();
    ASSERT_FALSE(list->Buffer()->Empty());
    bar->UpdateControlCanvas();
    PumpUi();
    bar->DirectDrawCanvas(&pic);
    bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(7, 140));
    EXPECT_TRUE(bar->MouseDownBtnRB());
    EXPECT_EQ(bar->Position(), 1);
    bar->Perform(WM_LBUTTONUP, 0, MAKELPARAM(7, 140));
    TBitmap32 own(15, 150);
    own.Clear(0);
    bar->DrawControlRect(&own, own.BoundsRect(), 255);
    EXPECT_EQ(own.Pixel(7, 70), 0xFF3366CCu);
}

} // namespace
