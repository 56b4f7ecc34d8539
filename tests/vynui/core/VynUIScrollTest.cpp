#include "support/VynScrollSettingChanges.h"
#include "support/VynScrollTestSupport.h"

#include "vynui/core/VynUIUtils.h"
#include "vynui/skin/VynSkinManager.h"

#include <functional>
#include <stdexcept>

namespace {

// One value setter applied to a bar: 'm' Min, 'M' Max, 'p' PageSize, 'P' Position.
struct TSet {
    char What;
    Integer Value;
};

// A grey skin item of Cells cells, each W x H; answers its index.
TVynSkinOrder AddGreyItem(TVynSkinManager& Sm, Byte Cells, Integer W, Integer H) {
    TVynSkinItem* it = Sm.AddSkinItem();
    it->SetStateCount(Cells);
    it->SetDefWidth(Cardinal(W));
    it->SetDefHeight(Cardinal(H));
    TBitmap32 pic(W * Cells, H);
    pic.Clear(0xFF808080);
    it->SetBmp(&pic);
    return it->Index();
}

void Apply(TVynVirtualScroll& B, const TSet& S) {
    switch (S.What) {
    case 'm':
        B.SetMin(S.Value);
        break;
    case 'M':
        B.SetMax(S.Value);
        break;
    case 'p':
        B.SetPageSize(S.Value);
        break;
    default:
        B.SetPosition(S.Value);
        break;
    }
}

TEST_F(ScrollTest, ValuesAreLimitedNeverRejected) {
    struct Case {
        const char* Name;
        std::vector<TSet> Steps; // on a fresh bar: 0..100, page 1, position 0
        Integer Min, Max, PageSize, Position;
    } cases[] = {
        {"position above the last page", {{'p', 20}, {'P', 200}}, 0, 100, 20, 81},
        {"position below min", {{'p', 20}, {'P', -5}}, 0, 100, 20, 0},
        {"negative page ignored", {{'p', 20}, {'p', -3}}, 0, 100, 20, 0},
        {"page limited to the range", {{'p', 500}}, 0, 100, 101, 0},
        {"min raises the position", {{'m', 30}}, 30, 100, 1, 30},
        {"min at most max, page shrinks", {{'p', 20}, {'m', 150}}, 100, 100, 1, 100},
        {"max at least min", {{'m', 40}, {'M', 10}}, 40, 40, 1, 40},
        {"lower max pulls the position back", {{'p', 20}, {'P', 81}, {'M', 50}}, 0, 50, 20, 31},
        {"larger page pulls the position back", {{'p', 20}, {'P', 81}, {'p', 60}}, 0, 100, 60, 41},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TVynVirtualScroll bar(C, skVer);
        for (const TSet& s : k.Steps)
            Apply(bar, s);
        EXPECT_EQ(bar.Min(), k.Min);
        EXPECT_EQ(bar.Max(), k.Max);
        EXPECT_EQ(bar.PageSize(), k.PageSize);
        EXPECT_EQ(bar.Position(), k.Position);
    }
    TVynVirtualScroll bar(C, skVer);
    bar.SetPageSize(20);
    EXPECT_EQ(bar.MaxPos(), 81);
    bar.GotoLast();
    EXPECT_TRUE(bar.PosLast());
    EXPECT_TRUE(bar.ScrollValid());
}

TEST_F(ScrollTest, ChangeEventsOfTheBarsOrientationMayReplaceTheSteps) {
    C->OnVertScrollGetLargeChange = [](TObject*, Integer& V) { V *= 2; };
    C->OnHorzScrollGetSmallChange = [](TObject*, Integer& V) { V = 99; };
    Vert()->SetLargeChange(7);
    Vert()->SetSmallChange(3);
    C->HorzScrollBar()->SetSmallChange(4);
    EXPECT_EQ(Vert()->LargeChange(), 14);
    EXPECT_EQ(Vert()->SmallChange(), 3);
    EXPECT_EQ(C->HorzScrollBar()->SmallChange(), 99);
}

TEST_F(ScrollTest, RangeUpdateShowsABarOnlyWhenThePageIsSmallerThanTheRange) {
    struct Case {
        Integer Max;
        TVynScrollBars Bars;
        bool Visible;
    } cases[] = {
        {100, VSsBoth, false}, // page 100 of a 0..100 range
        {101, VSsBoth, true},  {999, VSsVert, true}, {999, VSsHorz, false}, {999, VSsNone, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Max << " " << int(k.Bars));
        C->SetScrollBars(k.Bars);
        Vert()->SetMax(k.Max);
        C->DoUpdateScroll();
        EXPECT_EQ(Vert()->PageSize(), 100);
        EXPECT_EQ(Vert()->Visible(), k.Visible);
    }
    C->SetScrollBars(VSsBoth);
    C->Padding().SetBounds(0, 4, 6, 2);
    C->DoUpdateScroll();
    EXPECT_EQ(Vert()->BoundRect(), Bounds(50 - 10 - 6, 4, 10, 102 - 4 - 2));
    // The horizontal bar leaves the vertical one its width.
    EXPECT_EQ(C->HorzScrollBar()->BoundRect(), Bounds(1, 102 - 10 - 2, 50 - 1 - 6 - 10, 10));
    EXPECT_EQ(C->GetNcClip(), Rect(0, 4, 50 - 6 - 10, 102 - 2 - 10));
}

TEST_F(ScrollTest, SliderLengthAndStartFollowPageAndPosition) {
    struct Case {
        Integer Max, PageSize, Position, Track;
        Integer Length, Start; // start relative to the track
    } cases[] = {
        {999, 1, 0, 100, 17 * 3 / 2, 0}, // never shorter than one and a half thumbs
        {999, 0, 0, 100, 17, 0},         // no page: one thumb
        {999, 1, 0, 20, 0, 0},           // no room for the slider
        {99, 20, 0, 200, 40, 0},         // at Min
        {99, 20, 40, 200, 40, 80},       // middle
        {99, 20, 80, 200, 40, 160},      // at MaxPos: flush with the track end
        {99, 50, 25, 101, 50, 26},       // 50.5 -> 50 and 25.5 -> 26: halves to even
        {99, 100, 0, 200, 0, 0},         // page covers everything
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Max << " " << k.PageSize << " " << k.Position << " " << k.Track);
        TVynVirtualScroll bar(C, skVer);
        bar.SetMax(k.Max);
        bar.SetPageSize(k.PageSize);
        bar.SetPosition(k.Position);
        Integer len = bar.SliderLength(k.Track);
        EXPECT_EQ(len, k.Length);
        EXPECT_EQ(bar.SliderStart(7, k.Track, len) - 7, k.Start);
    }
}

TEST_F(ScrollTest, CoordinatesMapToPositions) {
    struct Case {
        Integer PageSize, Coord, Position;
    } cases[] = {
        {20, -30, 0},  // before the track
        {20, 500, 80}, // past the track end: MaxPos
        {20, 87, 40},  // half of the free 160 pixels
        {100, 87, 0},  // nothing to scroll
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Coord);
        TVynVirtualScroll bar(C, skVer);
        bar.SetMax(99);
        bar.SetPageSize(k.PageSize);
        EXPECT_EQ(bar.PositionOfCoord(k.Coord, 7, 200, 40), k.Position);
    }
}

TEST_F(ScrollTest, ButtonsAndTrackAreLaidOutPerSetting) {
    // Spans along a bar 200 long and 10 thick, from its start; every part spans the thickness.
    struct Span {
        Integer From = 0, To = 0;
    };
    struct Case {
        const char* Name;
        TVynUIScrollkind Kind;
        const char* Flags; // B step buttons, J joined, F first/last buttons
        Integer Offset;
        Span Back, LT, RB, FLLT, FLRB;
    } cases[] = {
        {"plain", skVer, "", 0, {0, 200}, {}, {}, {}, {}},
        {"buttons", skVer, "B", 0, {10, 190}, {0, 10}, {190, 200}, {}, {}},
        {"buttons overlap", skVer, "B", 2, {8, 192}, {0, 10}, {190, 200}, {}, {}},
        {"joined", skVer, "BJ", 0, {0, 180}, {180, 190}, {190, 200}, {}, {}},
        {"joined overlap", skVer, "BJ", 2, {0, 182}, {180, 190}, {190, 200}, {}, {}},
        {"buttons and ends", skVer, "BF", 0, {10, 170}, {0, 10}, {170, 180}, {180, 190}, {190, 200}},
        {"ends only", skVer, "F", 2, {0, 182}, {}, {}, {180, 190}, {190, 200}},
        {"horizontal buttons, ends", skHor, "BF", 0, {30, 190}, {20, 30}, {190, 200}, {0, 10}, {10, 20}},
        {"horizontal joined, ends", skHor, "BJF", 0, {20, 180}, {180, 190}, {190, 200}, {0, 10}, {10, 20}},
        {"horizontal ends only", skHor, "F", 2, {18, 200}, {}, {}, {0, 10}, {10, 20}},
    };
    const TPoint o{5, 3};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        const bool v = k.Kind == skVer;
        auto rect = [&](const Span& S) {
            return v ? TRect{o.X, o.Y + S.From, o.X + 10, o.Y + S.To}
                     : TRect{o.X + S.From, o.Y, o.X + S.To, o.Y + 10};
        };
        const String flags = k.Flags;
        TVynVirtualScroll bar(C, k.Kind);
        bar.SetLeft(o.X);
        bar.SetTop(o.Y);
        bar.SetWidth(v ? 10 : 200);
        bar.SetHeight(v ? 200 : 10);
        bar.Setting()->SetShowButton(flags.find('B') != String::npos);
        bar.Setting()->SetButtonjoin(flags.find('J') != String::npos);
        bar.Setting()->SetShowFLButton(flags.find('F') != String::npos);
        bar.Setting()->SetBtnOffset(k.Offset);
        bar.CalcLayout();
        EXPECT_EQ(bar.BackRect(), rect(k.Back));
        if (bar.Setting()->ShowButton()) {
            EXPECT_EQ(bar.BtnLTRect(), rect(k.LT));
            EXPECT_EQ(bar.BtnRBRect(), rect(k.RB));
        }
        if (bar.Setting()->ShowFLButton()) {
            EXPECT_EQ(bar.BtnFLLTRect(), rect(k.FLLT));
            EXPECT_EQ(bar.BtnFLRBRect(), rect(k.FLRB));
        }
    }
}

TEST_F(ScrollTest, ScrollingTheVerticalBarShiftsTheContentAndFiresOnce) {
    std::vector<std::pair<TObject*, Integer>> fired;
    C->OnScroll = [&](TObject* S, Integer& P) { fired.push_back({S, P}); };
    Vert()->SetPosition(30);
    EXPECT_EQ(C->ScrollY(), -30);
    EXPECT_EQ(C->ScrollX(), 0);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, Vert());
    EXPECT_EQ(fired[0].second, 30);
    C->HorzScrollBar()->SetPosition(12);
    EXPECT_EQ(C->ScrollX(), -12);
    EXPECT_EQ(fired.back().first, C->HorzScrollBar());
}

TEST_F(ScrollTest, ClickInTheTrackPagesAtOnceThenRepeatsAfterTheKeyboardDelay) {
    int scrolls = 0;
    C->OnScroll = [&](TObject*, Integer&) { ++scrolls; };
    Vert()->SetPosition(900); // slider at the bottom, y 76..100
    scrolls = 0;
    Press(BarX, 10);
    EXPECT_TRUE(Vert()->MouseDownLTArea());
    EXPECT_TRUE(Vert()->IsScrollIng());
    EXPECT_EQ(Vert()->Position(), 800);
    struct TStep {
        UInt64 Advance;
        Integer Position;
    } steps[] = {
        {399, 800}, {1, 700}, // (1 x 200 + 200) ms
        {13, 700},  {1, 600}, // then every [1000 / (32 x 2.3)] = 14 ms
        {14, 500},
    };
    for (const TStep& s : steps) {
        Step(s.Advance);
        EXPECT_EQ(Vert()->Position(), s.Position);
    }
    EXPECT_EQ(scrolls, 4);
    Release(BarX, 10);
    EXPECT_FALSE(Vert()->MouseDownLTArea());
    EXPECT_FALSE(Vert()->IsScrollIng());
    Step(1000);
    EXPECT_EQ(Vert()->Position(), 500);
    EXPECT_EQ(C->BaseDowns, 0); // the bar took the press
}

TEST_F(ScrollTest, HeldTrackStopsWhenTheSliderReachesTheMouse) {
    Vert()->SetPosition(900);
    Press(BarX, 10);
    Step(400);
    for (int i = 0; i < 20; ++i)
        Step(14);
    // The slider (25 high) starts at 1 + [75 x 100 / 900] = 9 and covers y 10.
    EXPECT_EQ(Vert()->Position(), 100);
    EXPECT_TRUE(Vert()->MouseDownLTArea());
    EXPECT_FALSE(Vert()->MouseOnLTArea());
    Release(BarX, 10);
}

TEST_F(ScrollTest, AFailingStepStopsTheRepeat) {
    Vert()->SetPosition(900);
    int calls = 0;
    C->OnScroll = [&](TObject*, Integer&) {
        if (++calls == 2) throw std::runtime_error("step");
    };
    Press(BarX, 10);
    Step(400); // the second step throws
    for (int i = 0; i < 5; ++i)
        Step(14);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Vert()->Position(), 800);
    Release(BarX, 10);
}

TEST_F(ScrollTest, PressingEachPartScrollsByItsRule) {
    struct Case {
        const char* Name;
        Integer Y;
        Integer AtPress, AtRelease;
    } cases[] = {
        // Ten pixels each: up 1..10, track 11..70, down 71..80, first 81..90, last 91..100; from
        // 500 the slider lies at 30..54.
        {"step up", 5, 490, 490},
        {"step down", 75, 510, 510},
        {"first on release", 85, 500, 0},
        {"last on release", 95, 500, 900},
        {"track after the slider", 65, 600, 600},
    };
    Vert()->Setting()->SetShowButton(true);
    Vert()->Setting()->SetShowFLButton(true);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Vert()->SetPosition(500);
        Press(BarX, k.Y);
        EXPECT_EQ(Vert()->Position(), k.AtPress);
        EXPECT_TRUE(Vert()->IsFocused());
        Release(BarX, k.Y);
        EXPECT_EQ(Vert()->Position(), k.AtRelease);
        EXPECT_FALSE(Vert()->IsScrollIng());
        EXPECT_FALSE(Vert()->MouseCapture());
    }
}

TEST_F(ScrollTest, DraggingTheSliderFollowsTheMouseAndClampsToTheEnds) {
    Vert()->SetPosition(450); // slider starts at 1 + [75 x 450 / 900] = 1 + [37.5] = 39
    Press(BarX, 40);
    ASSERT_TRUE(Vert()->MouseDownSlider());
    // The slider start follows the mouse; the position is [900 x (start - 1) / 75].
    struct TMoveCase {
        Integer Y, Position;
    } moves[] = {
        {-50, 0},   // above the control
        {500, 900}, // far below
        {40, 456},  // back at the grab point: start 39
        {42, 480},  // start 41
    };
    for (const TMoveCase& m : moves) {
        SCOPED_TRACE(m.Y);
        Move(BarX + 30, m.Y, true); // even off the bar sideways
        EXPECT_EQ(Vert()->Position(), m.Position);
        EXPECT_EQ(C->ScrollY(), -m.Position);
    }
    Release(BarX + 30, 42);
    Move(BarX, 0, true);
    EXPECT_EQ(Vert()->Position(), 480); // no drag after the release
}

TEST_F(ScrollTest, PressesOutsideTheBarsReachTheControl) {
    Press(10, 10);
    EXPECT_EQ(C->BaseDowns, 1);
    EXPECT_TRUE(C->IsMouseDown());
    EXPECT_EQ(Frame->MouseDowns, std::vector<TControl*>{C});
    Release(10, 10);
    Press(BarX, 50);
    EXPECT_EQ(C->BaseDowns, 1);
    EXPECT_EQ(Frame->MouseDowns.size(), 1u);
    Release(BarX, 50);
}

TEST_F(ScrollTest, HoverAndPressStatesShowInTheBarsColours) {
    const TColor32 Face = VynColor32(clBtnFace), Hot = VynColor32(TColor(0x00F0CAA6));
    struct Part {
        const char* Name;
        Integer Y;
        bool (TVynVirtualScroll::*Over)() const;
        bool (TVynVirtualScroll::*Down)() const;
        bool Slider;
    } parts[] = {
        {"slider", 30, &TVynVirtualScroll::MouseOnSlider, &TVynVirtualScroll::MouseDownSlider, true},
        {"up button", 5, &TVynVirtualScroll::MouseOnBtnLT, &TVynVirtualScroll::MouseDownBtnLT, false},
        {"down button", 95, &TVynVirtualScroll::MouseOnBtnRB, &TVynVirtualScroll::MouseDownBtnRB, false},
    };
    Vert()->Setting()->SetShowButton(true);
    for (bool withManager : {false, true}) {
        std::unique_ptr<TVynColorManager> cm;
        if (withManager) {
            cm = std::make_unique<TVynColorManager>(nullptr);
            cm->Btn()->SetNormal(TColor(0x00000011));
            cm->Btn()->SetOver(TColor(0x00000022));
            cm->Btn()->SetDown(TColor(0x00000033));
            cm->Slider()->SetNormal(TColor(0x00001100));
            cm->Slider()->SetOver(TColor(0x00002200));
            cm->Slider()->SetDown(TColor(0x00003300));
            Frame->SetColorManaer(cm.get());
        } else {
            ASSERT_EQ(DefaultColorManager(), nullptr);
        }
        for (const Part& p : parts) {
            SCOPED_TRACE(testing::Message() << p.Name << (withManager ? " with manager" : " without"));
            Vert()->SetPosition(p.Slider ? 300 : 450); // from 300 the slider lies at 29..53
            auto expect = [&](TColor Btn, TColor Sl, TColor32 Fixed) {
                return withManager ? VynColor32(p.Slider ? Sl : Btn) : Fixed;
            };
            Move(0, 0);
            EXPECT_FALSE((Vert()->*p.Over)());
            EXPECT_EQ(Pixel(BarX - 4, p.Y) | 0xFF000000, expect(TColor(0x11), TColor(0x1100), Face));
            Move(BarX, p.Y);
            EXPECT_TRUE((Vert()->*p.Over)());
            EXPECT_TRUE(Vert()->MouseCapture());
            EXPECT_EQ(Pixel(BarX - 4, p.Y) | 0xFF000000, expect(TColor(0x22), TColor(0x2200), Hot));
            C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(BarX, p.Y));
            EXPECT_TRUE((Vert()->*p.Down)());
            EXPECT_EQ(Pixel(BarX - 4, p.Y) | 0xFF000000, expect(TColor(0x33), TColor(0x3300), Hot));
            Release(BarX, p.Y);
            EXPECT_FALSE((Vert()->*p.Down)());
        }
        Frame->SetColorManaer(nullptr);
    }
}

TEST_F(ScrollTest, HoverEndsWhenTheMouseGoesToTheOtherBarOrLeaves) {
    TVynVirtualScroll* h = C->HorzScrollBar();
    Move(10, 95); // the horizontal slider
    ASSERT_TRUE(h->MouseOnSlider());
    Move(BarX, 50); // straight into the vertical track
    EXPECT_FALSE(h->MouseOnSlider());
    EXPECT_TRUE(Vert()->MouseOnRBArea());
    Move(10, 95);
    EXPECT_FALSE(Vert()->MouseOnRBArea());
    EXPECT_TRUE(h->MouseOnSlider());
    C->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(h->MouseOnSlider());
}

TEST_F(ScrollTest, WheelMovesByLargeChangeOrByTheDelta) {
    struct Case {
        Integer LargeChange, Delta, From, To;
    } cases[] = {
        {147, 120, 500, 353}, {147, -120, 500, 647}, {0, 120, 500, 380},
        {0, -240, 500, 740},  {147, 120, 100, 0},    {147, -120, 850, 900},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.LargeChange << " " << k.Delta << " " << k.From);
        Vert()->SetLargeChange(k.LargeChange);
        Vert()->SetPosition(k.From);
        LRESULT r = C->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(k.Delta)), MAKELPARAM(20, 20));
        EXPECT_EQ(r, 1);
        EXPECT_EQ(Vert()->Position(), k.To);
        EXPECT_EQ(C->ScrollY(), -k.To);
    }
    EXPECT_TRUE(Frame->MouseDowns.empty());
    Frame->Popup = reinterpret_cast<HWND>(1); // an open popup is closed by the wheel
    C->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(20, 20));
    EXPECT_EQ(Frame->MouseDowns, std::vector<TControl*>{C});
    Frame->Popup = nullptr;
}

TEST_F(ScrollTest, WheelAndKeysGoToTheFocusedHorizontalBar) {
    TVynVirtualScroll* h = C->HorzScrollBar();
    ASSERT_TRUE(h->Visible());
    h->SetLargeChange(5);
    Press(30, 95); // the horizontal track, right of its slider (1..25)
    Release(30, 95);
    ASSERT_TRUE(h->IsFocused());
    Integer hp = h->Position();
    C->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, Word(-120)), MAKELPARAM(20, 20));
    EXPECT_EQ(h->Position(), hp + 5);
    C->Perform(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(h->Position(), hp + 10);
    EXPECT_EQ(Vert()->Position(), 0);
    // A press on the vertical bar takes the focus back.
    Press(BarX, 50);
    Release(BarX, 50);
    EXPECT_FALSE(h->IsFocused());
    Vert()->SetPosition(0);
    C->Perform(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Vert()->Position(), 10);
}

TEST_F(ScrollTest, KeysStepThePosition) {
    struct Case {
        Word Key;
        Integer PageSize, To;
    } cases[] = {
        {VK_PRIOR, 100, 400}, {VK_PRIOR, 0, 490},   {VK_NEXT, 100, 600}, {VK_NEXT, 0, 510},
        {VK_HOME, 100, 0},    {VK_END, 100, 900},   {VK_UP, 100, 490},   {VK_LEFT, 100, 490},
        {VK_DOWN, 100, 510},  {VK_RIGHT, 100, 510}, {'A', 100, 500},
    };
    int scrolls = 0;
    C->OnScroll = [&](TObject*, Integer&) { ++scrolls; };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Key << " " << k.PageSize);
        Vert()->SetPageSize(k.PageSize);
        Vert()->SetPosition(500);
        scrolls = 0;
        C->Perform(WM_KEYDOWN, k.Key, 0);
        EXPECT_EQ(Vert()->Position(), k.To);
        EXPECT_EQ(scrolls, k.To == 500 ? 0 : 1);
    }
}

TEST_F(ScrollTest, BarsAreDrawnWithTheirAlphaAndInDirectModeAtTheControlsPlace) {
    Vert()->SetPosition(0); // slider y 1..25
    Vert()->SetColor(TColor(0x00123456));
    Byte asked = 0;
    C->OnVertScrollGetAlpha = [&](TObject*, Byte& A) {
        asked = A;
        A = 0;
    };
    // A bar drawn at alpha 0 leaves the control's white background.
    EXPECT_EQ(Pixel(BarX, 10), 0xFFFFFFFF);
    EXPECT_EQ(asked, 255);
    C->OnVertScrollGetAlpha = nullptr;
    EXPECT_EQ(Pixel(BarX, 10), VynColor32(clBtnFace));

    TBitmap32 dst(200, 150);
    dst.Clear(0xFF000000);
    C->SetVirtualDraw(true);
    C->DrawDirectControl(&dst, Bounds(60, 30, 50, 102), Bounds(60, 30, 50, 102));
    C->SetVirtualDraw(false);
    EXPECT_EQ(dst.Pixel(60 + BarX, 30 + 10), VynColor32(clBtnFace));
    EXPECT_EQ(dst.Pixel(60 + BarX, 30 + 60), VynColor32(TColor(0x00123456))); // the track

    C->SetScrollBars(VSsNone);
    EXPECT_EQ(Pixel(BarX, 10), 0xFFFFFFFF);
}

TEST_F(ScrollTest, ImposedColoursWinOverTheManager) {
    TVynScrollColors k;
    k.Normal = TColor(0x00010203);
    k.Track = TColor(0x00040506);
    C->Colors = k;
    Vert()->SetPosition(0);
    EXPECT_EQ(Pixel(BarX, 10), VynColor32(k.Normal));
    EXPECT_EQ(Pixel(BarX, 60), VynColor32(k.Track));
}

TEST_F(ScrollTest, BorderColourFollowsFocusAndEnabledState) {
    EXPECT_EQ(C->GetBorderColor(), clBlack); // no manager
    TVynColorManager cm(nullptr);
    Frame->SetColorManaer(&cm);
    EXPECT_EQ(C->GetBorderColor(), cm.Border()->Normal());
    C->SetFocus();
    ASSERT_TRUE(C->Focused());
    EXPECT_EQ(C->GetBorderColor(), cm.Border()->Active());
    C->SetEnabled(false);
    EXPECT_EQ(C->GetBorderColor(), cm.Border()->Disable());
    Frame->SetColorManaer(nullptr);
}

// Skin pictures: each part's cell follows its state.
TEST_F(ScrollTest, SkinCellsFollowThePartsState) {
    TVynSkinManager sm(nullptr);
    auto addItem = [&](Byte Cells, Integer W, Integer H) { return AddGreyItem(sm, Cells, W, H); };
    Frame->SetSkinManager(&sm);
    Vert()->SkinSet()->SetSlider(addItem(3, 6, 20));
    Vert()->SkinSet()->SetBtnLT(addItem(4, 10, 10));
    Vert()->Setting()->SetShowButton(true);
    Vert()->SetPosition(0);
    std::vector<std::pair<TRect, TRect>> pieces;
    VynSkinPieceHook = [&](const TRect& D, const TRect& S) { pieces.push_back({D, S}); };
    // Which source cell went to the piece drawn at DstTop.
    auto cellAt = [&](Integer DstTop, Integer CellWidth) {
        pieces.clear();
        C->UpdateControlCanvas();
        PumpUi();
        for (auto& [d, s] : pieces)
            if (d.Top == DstTop) return s.Left / CellWidth;
        return -1;
    };
    EXPECT_EQ(cellAt(1, 10), 0); // up button at rest
    Move(BarX, 5);
    EXPECT_EQ(cellAt(1, 10), 1);
    C->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(BarX, 5));
    EXPECT_EQ(cellAt(1, 10), 2);
    Release(BarX, 5);
    Vert()->SetPosition(0);
    Move(BarX, Vert()->SliderRect().Top + 2);
    EXPECT_EQ(cellAt(Vert()->SliderRect().Top, 6), 1);
    EXPECT_EQ(Vert()->SliderRect().Left, 39 + 2); // a narrower slider item sits in the middle
    EXPECT_EQ(Vert()->SliderRect().Width(), 6);
    C->SetEnabled(false);
    EXPECT_EQ(cellAt(1, 10), 3); // four cells: the disabled one
    VynSkinPieceHook = nullptr;
    Frame->SetSkinManager(nullptr);
}

} // namespace

namespace {

TEST_F(ScrollTest, ClipForContentLeavesOutTheVisibleBars) {
    struct Case {
        TRect LastClip; // of the last direct drawing; empty: the work rectangle
        TRect Expected;
    } cases[] = {
        {{}, {10, 10, 50, 102}},                // bars at x 49..58 and y 101..110 of the form
        {{10, 10, 55, 106}, {10, 10, 49, 101}}, // only part of each bar is inside
    };
    for (const Case& k : cases) {
        if (!k.LastClip.IsEmpty()) {
            TBitmap32 dst(200, 150);
            C->SetVirtualDraw(true);
            C->DrawDirectControl(&dst, C->BoundsRect(), k.LastClip);
            C->SetVirtualDraw(false);
        }
        EXPECT_EQ(C->GetScrollCurClip(), k.Expected);
    }
    EXPECT_TRUE(C->HasHortScrollBar());
    C->SetScrollBars(VSsVert);
    EXPECT_FALSE(C->HasHortScrollBar());
}

TEST_F(ScrollTest, TrackColourFollowsTheControlsState) {
    struct Case {
        const char* Name;
        bool Disabled, Transparent;
        TColor32 Track;
    } cases[] = {
        {"normal", false, false, VynColor32(TColor(0x00123456))},
        {"disabled", true, false, VynColor32(TColor(0x00F2F2F2))},
        {"transparent", false, true, 0xFFFFFFFF}, // the control's own background
    };
    Vert()->SetColor(TColor(0x00123456));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        C->SetEnabled(!k.Disabled);
        Vert()->SetTransparent(k.Transparent);
        EXPECT_EQ(Pixel(BarX, 60), k.Track);
    }
}

TEST_F(ScrollTest, AutoHiddenBarShowsOnlyUnderTheMouse) {
    Vert()->SetAutoHide(true);
    C->SetMouseMoveChange(false);
    Vert()->SetAutoHide(false);
    Vert()->SetAutoHide(true);
    EXPECT_TRUE(C->MouseMoveChange());
    EXPECT_EQ(Pixel(BarX, 10), 0xFFFFFFFF);
    C->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Pixel(BarX, 10), VynColor32(clBtnFace));
}

TEST_F(ScrollTest, GripLinesCrossTheMiddleOfTheSlider) {
    TVynVirtualScroll* h = C->HorzScrollBar();
    h->SetMax(999);
    C->DoUpdateScroll();
    ASSERT_TRUE(h->Visible());
    for (TVynVirtualScroll* bar : {Vert(), h})
        bar->Setting()->SetShowCenter(true);
    Vert()->SetPosition(0); // slider x 39..48, y 1..25: middle row 13
    h->SetPosition(0);      // slider x 1..25, y 91..100: middle column 13
    ASSERT_EQ(Vert()->SliderRect(), Rect(39, 1, 49, 26));
    ASSERT_EQ(h->SliderRect(), Rect(1, 91, 26, 101));
    const TColor32 face = VynColor32(clBtnFace), grip = VynColor32(TColor(0x00FFFFFF));
    Pixel(0, 0);
    // Along the slider from 4 before the middle to 4 after it, at the across point: each line one
    // crisp row (column) of the grip colour, the slider's own face right beside it.
    auto line = [&](bool Vertical, Integer Along, Integer Across) {
        return C->Buffer()->Pixel(Vertical ? Across : Along, Vertical ? Along : Across);
    };
    struct Case {
        bool Vertical;
        Integer Middle, Across, InnerEnd; // InnerEnd: the last across point of the outer lines
    } cases[] = {{true, 13, 44, 45}, {false, 13, 96, 97}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Vertical ? "vertical" : "horizontal");
        for (Integer d = -5; d <= 5; ++d) {
            const bool on = d == -4 || d == 0 || d == 4;
            EXPECT_EQ(line(k.Vertical, k.Middle + d, k.Across), on ? grip : face) << d;
        }
        // The middle line is inset by 1 from both sides of the slider, the others by 3.
        const Integer a0 = k.Vertical ? 39 : 91;
        EXPECT_EQ(line(k.Vertical, k.Middle, a0), face);
        EXPECT_EQ(line(k.Vertical, k.Middle, a0 + 1), grip);
        EXPECT_EQ(line(k.Vertical, k.Middle - 4, a0 + 2), face);
        EXPECT_EQ(line(k.Vertical, k.Middle - 4, a0 + 3), grip);
        EXPECT_EQ(line(k.Vertical, k.Middle + 4, k.InnerEnd), grip);
    }
}

TEST_F(ScrollTest, FirstAndLastButtonsCarryOneCrispLine) {
    TVynVirtualScroll* h = C->HorzScrollBar();
    h->SetMax(999);
    C->DoUpdateScroll();
    ASSERT_TRUE(h->Visible());
    for (TVynVirtualScroll* bar : {Vert(), h}) {
        bar->Setting()->SetShowButton(true);
        bar->Setting()->SetShowFLButton(true);
    }
    Pixel(0, 0);
    // The vertical bar's first and last buttons close its end, the horizontal bar's open its start.
    ASSERT_EQ(Vert()->BtnFLLTRect(), Rect(39, 81, 49, 91));
    ASSERT_EQ(Vert()->BtnFLRBRect(), Rect(39, 91, 49, 101));
    ASSERT_EQ(h->BtnFLLTRect(), Rect(1, 91, 11, 101));
    ASSERT_EQ(h->BtnFLRBRect(), Rect(11, 91, 21, 101));
    const TColor32 face = VynColor32(clBtnFace), glyph = VynColor32(clBlack);
    auto at = [&](bool Vertical, Integer Along, Integer Across) {
        return C->Buffer()->Pixel(Vertical ? Along : Across, Vertical ? Across : Along);
    };
    struct Case {
        const char* Name;
        bool Vertical;    // on a vertical bar the line is a row, running along x
        Integer Across;   // its row (column): a quarter of the button in
        Integer Outside;  // the row (column) beside it on the side the arrow keeps clear of
        Integer From, To; // its first and last pixel
    } cases[] = {
        {"vertical first", true, 83, 82, 41, 46},
        {"vertical last", true, 99, 100, 41, 46},
        {"horizontal first", false, 3, 2, 93, 98},
        {"horizontal last", false, 19, 20, 93, 98},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        for (Integer a = k.From - 1; a <= k.To + 1; ++a) {
            const bool on = a >= k.From && a <= k.To;
            EXPECT_EQ(at(k.Vertical, a, k.Across), on ? glyph : face) << a;
            EXPECT_EQ(at(k.Vertical, a, k.Outside), face) << a;
        }
        // At its ends the arrow is narrow: the button's face on the arrow's side too.
        EXPECT_EQ(at(k.Vertical, k.From, 2 * k.Across - k.Outside), face);
    }
}

TEST_F(ScrollTest, DesignSizesScaleAboveOneHundredPercent) {
    // A bound control measures by its frame's factor; the frame pushes it into the control.
    Frame->SetFactor(2.0);
    C->SetDfactor(2.0);
    Vert()->Setting()->SetSliderRound(3);
    EXPECT_EQ(Vert()->Setting()->SliderRound(), 6.0);
    TVynSkinManager sm(nullptr);
    TVynSkinItem* it = sm.AddSkinItem();
    it->SetDefWidth(7);
    it->SetDefHeight(9);
    TBitmap32 pic(7, 9);
    it->SetBmp(&pic);
    Frame->SetSkinManager(&sm);
    Vert()->SkinSet()->SetBtnLT(it->Index());
    Vert()->Setting()->SetShowButton(true);
    Vert()->CalcLayout();
    EXPECT_EQ(Vert()->BtnLTRect().Height(), 18);
    EXPECT_EQ(Vert()->BackRect().Top, 1 + 18);
    Frame->SetSkinManager(nullptr);
}

} // namespace

namespace {

TEST_F(ScrollTest, ArrowsPointOutOfTheBar) {
    TVynVirtualScroll* h = C->HorzScrollBar();
    h->SetMax(999);
    Vert()->Setting()->SetShowButton(true);
    h->Setting()->SetShowButton(true);
    C->DoUpdateScroll();
    ASSERT_TRUE(h->Visible());
    C->UpdateControlCanvas();
    PumpUi();
    // Dark glyph pixels in the first and the second half of a button, along the given axis.
    auto halves = [&](const TRect& R, bool AlongY) {
        std::pair<int, int> n{0, 0};
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x) {
                TColor32 p = C->Buffer()->Pixel(x, y);
                if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 3 * 0x80) continue;
                bool first = AlongY ? 2 * (y - R.Top) < R.Height() : 2 * (x - R.Left) < R.Width();
                (first ? n.first : n.second)++;
            }
        return n;
    };
    struct Case {
        const char* Name;
        TRect R;
        bool AlongY;
        bool ApexFirst; // the narrow end lies in the first half
    } cases[] = {
        {"up", Vert()->BtnLTRect(), true, true},
        {"down", Vert()->BtnRBRect(), true, false},
        {"left", h->BtnLTRect(), false, true},
        {"right", h->BtnRBRect(), false, false},
    };
    for (const Case& k : cases) {
        auto [first, second] = halves(k.R, k.AlongY);
        EXPECT_GT(first + second, 0) << k.Name;
        EXPECT_EQ(first < second, k.ApexFirst) << k.Name << " " << first << "/" << second;
    }
}

} // namespace

namespace {

TEST_F(ScrollTest, ARoundedSliderLeavesTheTrackInItsCorners) {
    Vert()->SetPosition(0); // slider x 39..48, y 1..25
    const TColor32 face = VynColor32(clBtnFace), track = VynColor32(TColor(0x00FFFFFF));
    for (double round : {0.0, 4.0}) {
        SCOPED_TRACE(round);
        Vert()->Setting()->SetSliderRound(round);
        EXPECT_EQ(Pixel(39, 1), round > 0 ? track : face);
        EXPECT_EQ(Pixel(BarX, 13), face);
    }
}

TEST_F(ScrollTest, TrackAndGripItemsTakeTheirCellsByState) {
    TVynSkinManager sm(nullptr);
    auto addItem = [&](Byte Cells, Integer W, Integer H) { return AddGreyItem(sm, Cells, W, H); };
    Frame->SetSkinManager(&sm);
    Vert()->SkinSet()->SetBack(addItem(2, 10, 30));
    Vert()->SkinSet()->SetSlider(addItem(1, 10, 20));
    Vert()->SkinSet()->SetCenter(addItem(3, 4, 4));
    Vert()->Setting()->SetShowCenter(true);
    Vert()->SetPosition(0);
    std::vector<std::pair<TRect, TRect>> pieces;
    VynSkinPieceHook = [&](const TRect& D, const TRect& S) { pieces.push_back({D, S}); };
    auto draw = [&] {
        pieces.clear();
        C->UpdateControlCanvas();
        PumpUi();
    };
    // The cell of the piece whose destination has the given size.
    auto cellOf = [&](Integer W, Integer H, Integer CellWidth) {
        for (auto& [d, s] : pieces)
            if (d.Width() == W && d.Height() == H) return s.Left / CellWidth;
        return -1;
    };
    draw();
    EXPECT_EQ(cellOf(10, 100, 10), 0); // the track, stretched over the bar
    TRect sl = Vert()->SliderRect();
    TRect grip;
    for (auto& [d, s] : pieces)
        if (d.Width() == 4 && d.Height() == 4) grip = d;
    EXPECT_EQ(grip.Left + 2, (sl.Left + sl.Right) / 2); // centred on the slider
    EXPECT_EQ(grip.Top + 2, (sl.Top + sl.Bottom) / 2);
    EXPECT_EQ(cellOf(4, 4, 4), 0);
    Move(BarX, sl.Top + 2);
    draw();
    EXPECT_EQ(cellOf(4, 4, 4), 1);
    C->SetEnabled(false);
    draw();
    EXPECT_EQ(cellOf(10, 100, 10), 1); // two cells: the disabled one
    VynSkinPieceHook = nullptr;
    Frame->SetSkinManager(nullptr);
}

// Counts the repaint requests of a scrolling control.
class TCountingScrollControl : public TTestScrollControl {
public:
    using TTestScrollControl::TTestScrollControl;
    int Repaints = 0;
    void UpdateControlCanvas() override {
        ++Repaints;
        TTestScrollControl::UpdateControlCanvas();
    }
};

TEST_F(ScrollTest, ABarsSkinSetAndSettingRepaintTheControlOnAChangeOnly) {
    auto* c = new TCountingScrollControl(Form);
    for (const TScrollSettingChange& k : ScrollSettingChanges())
        for (TVynVirtualScroll* bar : {c->VertScrollBar(), c->HorzScrollBar()}) {
            SCOPED_TRACE(k.Name);
            c->Repaints = 0;
            k.Apply(*bar->SkinSet(), *bar->Setting());
            EXPECT_EQ(c->Repaints, 1);
            k.Apply(*bar->SkinSet(), *bar->Setting()); // the same value again
            EXPECT_EQ(c->Repaints, 1);
        }
}

TEST_F(ScrollTest, LoadingSizesTheBarsToThePages) {
    auto* c = new TTestScrollControl(Form);
    c->BeginLoading();
    c->SetBounds(0, 0, 80, 150);
    c->SetParent(Form);
    c->EndLoading();
    // A one-pixel border on each side (black without a colour manager), no vertical bar shown.
    EXPECT_EQ(c->VertScrollBar()->Height(), 148);
    EXPECT_EQ(c->HorzScrollBar()->Width(), 78);
}

} // namespace

namespace {

// The horizontal bar of a range of 999 lies at x 1..38, y 91..100, under the vertical one's
// x 39..48, y 1..100; both sliders start at their track's start.
class HeldBarTest : public ScrollTest {
protected:
    void SetUp() override {
        ScrollTest::SetUp();
        Horz()->SetMax(999);
        C->DoUpdateScroll();
        ASSERT_TRUE(Horz()->Visible());
    }
    TVynVirtualScroll* Horz() { return C->HorzScrollBar(); }
    TVynVirtualScroll* Bar(bool Horizontal) { return Horizontal ? Horz() : Vert(); }

    // A press on one bar, then the pointer over the other one with the button still down.
    struct TCrossing {
        const char* Name;
        bool Horizontal; // the bar that takes the press
        TPoint Press, Over;
    };
    // Both bars back at their start, then the press.
    void PressFromStart(const TCrossing& K) {
        Horz()->SetPosition(0);
        Vert()->SetPosition(0);
        PointerDown(K.Press.X, K.Press.Y);
    }
};

TEST_F(HeldBarTest, TheBarHoldingTheTrackGetsTheMovesAndTheReleaseWhereverTheyHappen) {
    const TCrossing cases[] = {
        // Pressed in the track after the slider.
        {"horizontal track, released on the vertical bar", true, {30, 95}, {BarX, 50}},
        {"vertical track, released on the horizontal bar", false, {BarX, 50}, {20, 95}},
    };
    for (const TCrossing& k : cases) {
        SCOPED_TRACE(k.Name);
        TVynVirtualScroll* held = Bar(k.Horizontal);
        TVynVirtualScroll* other = Bar(!k.Horizontal);
        PressFromStart(k);
        const Integer paged = held->Position();
        ASSERT_GT(paged, 0);
        ASSERT_TRUE(held->MouseDownRBArea());
        PointerMove(k.Over.X, k.Over.Y);     // the button stays down
        EXPECT_FALSE(other->MouseCapture()); // not hot while the other bar holds the mouse
        Step(400 + 10 * 14);
        EXPECT_EQ(held->Position(), paged); // the pointer is off the track: no more pages
        PointerUp(k.Over.X, k.Over.Y);
        EXPECT_FALSE(held->IsScrollIng());
        EXPECT_FALSE(held->MouseDownRBArea());
        Step(1000);
        EXPECT_EQ(held->Position(), paged);
        EXPECT_EQ(other->Position(), 0);
        EXPECT_FALSE(other->IsScrollIng());
        // Moves away from the bars reach the control again.
        const int moves = C->BaseMoves;
        PointerMove(10, 10);
        EXPECT_EQ(C->BaseMoves, moves + 1);
    }
}

TEST_F(HeldBarTest, ASliderDragCarriesOnOverTheOtherBar) {
    const TCrossing cases[] = {
        // Grabbed on the slider; over the other bar lies past the dragged bar's track end.
        {"horizontal slider over the vertical bar", true, {10, 95}, {BarX, 95}},
        {"vertical slider over the horizontal bar", false, {BarX, 10}, {20, 95}},
    };
    for (const TCrossing& k : cases) {
        SCOPED_TRACE(k.Name);
        TVynVirtualScroll* held = Bar(k.Horizontal);
        TVynVirtualScroll* other = Bar(!k.Horizontal);
        PressFromStart(k);
        ASSERT_TRUE(held->MouseDownSlider());
        PointerMove(k.Over.X, k.Over.Y);
        EXPECT_EQ(held->Position(), held->MaxPos());
        EXPECT_EQ(other->Position(), 0);
        PointerUp(k.Over.X, k.Over.Y);
        EXPECT_FALSE(held->MouseDownSlider());
        EXPECT_FALSE(held->IsScrollIng());
    }
}

TEST_F(HeldBarTest, ABarHiddenWhileHeldForgetsThePress) {
    struct Case {
        const char* Name;
        std::function<void()> Hide, Show;
    } cases[] = {
        {"the range shrinks",
         [&] {
             Vert()->SetMax(50);
             C->DoUpdateScroll();
         },
         [&] {
             Vert()->SetMax(999);
             C->DoUpdateScroll();
         }},
        {"the control drops the bar", [&] { C->SetScrollBars(VSsHorz); },
         [&] {
             C->SetScrollBars(VSsBoth);
             C->DoUpdateScroll();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        Vert()->SetPosition(900);
        PointerDown(BarX, 10); // the track before the slider
        ASSERT_EQ(Vert()->Position(), 800);
        ASSERT_TRUE(Vert()->MouseDownLTArea());
        k.Hide();
        ASSERT_FALSE(Vert()->Visible());
        EXPECT_FALSE(Vert()->MouseDownLTArea());
        EXPECT_FALSE(Vert()->MouseOnLTArea());
        EXPECT_FALSE(Vert()->IsScrollIng());
        EXPECT_FALSE(Vert()->MouseCapture());
        EXPECT_FALSE(Vert()->IsFocused());
        PointerUp(BarX, 10);
        k.Show();
        ASSERT_TRUE(Vert()->Visible());
        Vert()->SetPosition(900);
        Step(1000);
        EXPECT_EQ(Vert()->Position(), 900); // no paging by itself once shown again
    }
}

TEST_F(HeldBarTest, AHeldPartLetsGoWhenTheControlLosesTheMouse) {
    auto* other = new TTestScrollControl(Form);
    other->SetDDForm(Frame);
    other->SetBounds(120, 10, 50, 50);
    other->SetParent(Form);
    PumpUi();
    auto disable = [&] { C->SetEnabled(false); };
    auto hide = [&] { C->SetVisible(false); };
    struct Case {
        const char* Name;
        std::function<void()> Lose;
        // Pressed by a caller that forwards the mouse, as to a list in a drop-down: the control
        // has neither the focus nor the capture.
        bool ByOwner = false;
    } cases[] = {
        {"another window takes the capture", [&] { SetCapture(other->Handle()); }},
        {"cancel mode", [&] { SendMessage(C->Handle(), WM_CANCELMODE, 0, 0); }},
        {"the focus moves away", [&] { other->SetFocus(); }},
        {"the control is disabled", disable},
        {"the control is hidden", hide},
        {"disabled, pressed by its owner", disable, true},
        {"hidden, pressed by its owner", hide, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        C->SetVisible(true);
        C->SetEnabled(true);
        (k.ByOwner ? other : C)->SetFocus();
        ASSERT_EQ(C->Focused(), !k.ByOwner);
        Vert()->SetPosition(900);
        if (k.ByOwner)
            Vert()->MouseDown(mbLeft, ssLeft, BarX, 10);
        else
            PointerDown(BarX, 10);
        ASSERT_TRUE(Vert()->IsScrollIng());
        ASSERT_EQ(Vert()->Position(), 800);
        k.Lose();
        EXPECT_FALSE(Vert()->IsScrollIng());
        EXPECT_FALSE(Vert()->MouseDownLTArea());
        Step(1000);
        EXPECT_EQ(Vert()->Position(), 800);
        PointerUp(BarX, 10);
        ReleaseCapture();
    }
}

} // namespace
