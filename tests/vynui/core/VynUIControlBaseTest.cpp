#include "support/VynCoreTestSupport.h"

#include "platform/ui/Forms.h"
#include "vynui/core/VynUIScrollControl.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

namespace {

constexpr TColor32 Blue32 = 0xFF0000FF;
constexpr TColor32 Green32 = 0xFF00FF00;
constexpr TColor32 Red32 = 0xFFFF0000;

class ControlBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 300, 300);
        Form->SetClientSize(200, 150);
        Form->SetColor(clWhite);
        Form->Show();
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(200, 150);
        Frame->Back.Clear(Blue32);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    TTestParentControl* NewControl(TWinControl* Parent, TRect R, bool Bind = true) {
        auto* c = new TTestParentControl(Form);
        if (Bind) c->SetDDForm(Frame);
        c->SetBoundsRect(R);
        c->SetColor(clRed);
        c->SetParent(Parent);
        PumpUi();
        return c;
    }
    // The control's window picture, as the backend composed it.
    TColor32 ScreenPixel(TControl* C, int X, int Y) {
        TPoint p = C->ClientToScreen({X, Y});
        TRect wr;
        GetWindowRect(Form->Handle(), wr);
        return WindowSurface(Form->Handle())->Pixel(p.X - wr.Left, p.Y - wr.Top) | 0xFF000000;
    }
    void Repaint(TTestParentControl* C) {
        C->UpdateControlCanvas();
        PumpUi();
    }

    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
};

TEST_F(ControlBaseTest, ParentPictureIsCopiedOnlyForSeeThroughOrRoundedControls) {
    struct Case {
        Byte Alpha;
        bool Transparent;
        Integer Round;
        bool Copies;
    } cases[] = {
        {255, false, 0, false},
        {254, false, 0, true},
        {255, true, 0, true},
        {255, false, 4, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.Alpha) << " " << k.Transparent << " " << k.Round);
        auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
        c->SetAlpha(k.Alpha);
        c->SetTransparent(k.Transparent);
        c->SetRoundValue(k.Round);
        c->CopyParentCalls = 0;
        Repaint(c);
        EXPECT_GT(c->ContentDraws, 0);
        EXPECT_EQ(c->CopyParentCalls > 0, k.Copies);
        // The frame's picture shows through a transparent control; an opaque one covers it.
        if (k.Transparent) {
            EXPECT_EQ(c->Buffer()->Pixel(0, 0), Blue32);
        }
        if (!k.Copies) {
            EXPECT_EQ(c->Buffer()->Pixel(0, 0), Red32);
        }
        delete c;
    }
}

TEST_F(ControlBaseTest, LoweringAlphaMakesTheNextPaintCopyTheParent) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    Repaint(c);
    EXPECT_EQ(c->CopyParentCalls, 0);
    c->Log.clear();
    c->SetAlpha(254);
    PumpUi();
    EXPECT_EQ(c->CopyParentCalls, 1);
    EXPECT_EQ(c->Log.front(), "parent"); // the background comes before the content
}

TEST_F(ControlBaseTest, BorderSelectionDecidesTheFrame) {
    struct Case {
        bool SuppressInHandler;
        TColor32 Corner;
    } cases[] = {
        {true, Blue32},      // no border, no fill: the parent picture stays at the edge
        {false, 0xFF000000}, // the control's own black border
    };
    for (const Case& k : cases) {
        auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
        c->SetColor(clNone);
        c->Border = clBlack;
        c->Content = Green32;
        if (k.SuppressInHandler) c->OnBorderSelect = [](TObject*, TColor& B) { B = clNone; };
        c->SetAlpha(254);
        Repaint(c);
        EXPECT_EQ(c->Buffer()->Pixel(0, 0), k.Corner);
        EXPECT_EQ(c->Buffer()->Pixel(5, 5), Green32);
        delete c;
    }
}

TEST_F(ControlBaseTest, HaveBorderStartsFromGreyNotFromTheControlsOwnColour) {
    struct Case {
        TColor Own;
        int Handler; // 0 none, 1 leaves the value, 2 clears it
        bool Expected;
    } cases[] = {
        {clNone, 1, true},
        {clNone, 0, false},
        {clBlack, 0, true},
        {clBlack, 2, false},
    };
    for (const Case& k : cases) {
        TTestParentControl c(nullptr);
        c.Border = k.Own;
        TColor seen = clNone;
        if (k.Handler == 1) c.OnBorderSelect = [&](TObject*, TColor& B) { seen = B; };
        if (k.Handler == 2) c.OnBorderSelect = [](TObject*, TColor& B) { B = clNone; };
        EXPECT_EQ(c.HaveBorder(), k.Expected) << int(k.Own) << " " << k.Handler;
        if (k.Handler == 1) {
            EXPECT_EQ(seen, TColor(0x00C0C0C0));
        }
    }
}

TEST_F(ControlBaseTest, UpdateLockHoldsRepaintsAndNeverGoesBelowZero) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    PumpUi();
    c->BeginUpdate();
    c->SetAlpha(200);
    EXPECT_TRUE(c->Locked());
    EXPECT_FALSE(c->ForcePaint());
    c->Updates = 0;
    c->EndUpdate();
    EXPECT_TRUE(c->ForcePaint());
    c->EndUpdate();
    EXPECT_EQ(c->LockCount(), 0);
    EXPECT_FALSE(c->Locked());
    EXPECT_EQ(c->Updates, 2);
}

TEST_F(ControlBaseTest, WithoutFrameNothingIsRepainted) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30), false);
    c->UpdateControlCanvas();
    EXPECT_FALSE(c->ForcePaint());
    int fired = 0;
    c->OnNeedPaint = [&](TObject*) { ++fired; };
    c->UpdateControlCanvas();
    EXPECT_EQ(fired, 1);
}

TEST_F(ControlBaseTest, PartialRepaintCopiesOnlyTheUpdateRectangleFromTheBuffer) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    c->Content = Red32;
    Repaint(c);
    ASSERT_EQ(ScreenPixel(c, 20, 15), Red32);
    int draws = c->ContentDraws;
    c->Buffer()->Clear(Green32);
    TRect r = Bounds(4, 4, 6, 6);
    InvalidateRect(c->Handle(), &r, false);
    PumpUi();
    EXPECT_EQ(c->ContentDraws, draws);
    EXPECT_EQ(ScreenPixel(c, 5, 5), Green32);
    EXPECT_EQ(ScreenPixel(c, 20, 15), Red32);
}

TEST_F(ControlBaseTest, DirectDrawAndItsAlpha) {
    struct Case {
        bool Virtual, DirectUI, HandlerOff;
        bool Direct;
        Byte CurAlpha;
    } cases[] = {
        {false, false, false, false, 255},
        {true, false, false, true, 120},
        {false, true, false, true, 120},
        {false, true, true, false, 120},
    };
    for (const Case& k : cases) {
        TTestParentControl c(nullptr);
        c.SetDDForm(Frame);
        Frame->SetIsDirectUI(k.DirectUI);
        c.SetVirtualDraw(k.Virtual);
        c.SetAlpha(120);
        if (k.HandlerOff) c.OnGetDrawMode = [](TObject*, bool& D) { D = false; };
        EXPECT_EQ(c.IsDirectDraw(), k.Direct);
        EXPECT_EQ(c.GetCurAlpha(), k.CurAlpha);
    }
    Frame->SetIsDirectUI(false);
}

TEST_F(ControlBaseTest, ChildTakesTheFrameOfItsToolkitParentAndWorkRectAddsAncestors) {
    auto* outer = NewControl(Form, Bounds(10, 20, 150, 100));
    auto* inner = NewControl(outer, Bounds(5, 6, 100, 60), false);
    auto* leaf = NewControl(inner, Bounds(1, 2, 10, 10), false);
    EXPECT_EQ(inner->DDForm(), Frame);
    EXPECT_EQ(leaf->DDForm(), Frame);
    EXPECT_EQ(outer->WorkRect(), Bounds(10, 20, 150, 100));
    EXPECT_EQ(leaf->WorkRect(), Bounds(16, 28, 10, 10));
}

TEST_F(ControlBaseTest, LeftPressGoesToTheFrameOrTheEventAndReleaseClearsIt) {
    auto* bound = NewControl(Form, Bounds(10, 10, 40, 30));
    auto* loose = NewControl(Form, Bounds(60, 10, 40, 30), false);
    int fired = 0;
    loose->OnCtrlMouseDown = [&](TObject*) { ++fired; };
    bound->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_TRUE(bound->IsMouseDown());
    EXPECT_EQ(Frame->MouseDowns, std::vector<TControl*>{bound});
    bound->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(bound->IsMouseDown());
    loose->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Frame->MouseDowns.size(), 1u);
}

TEST_F(ControlBaseTest, EnterAndLeaveTrackMouseOverAndRepaint) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    int hovers = 0;
    c->OnMouseHover = [&](TObject*) { ++hovers; };
    c->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(c->IsMouseOver());
    EXPECT_TRUE(c->ForcePaint());
    c->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(c->IsMouseOver());
    EXPECT_EQ(hovers, 2);
}

} // namespace

namespace {

// A control the system draws: it fills itself grey and knows nothing of alpha.
class TForeignControl : public TCustomControl {
public:
    explicit TForeignControl(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
    void Paint() override { FillDCRect(Canvas(), ClientRect(), clGray); }
};

using TTestGraphic = TTestGraphicControl;

TEST_F(ControlBaseTest, ContentPictureIsOpaqueOnlyWhenTheSystemDrewIntoIt) {
    for (bool foreign : {false, true}) {
        auto* panel = NewControl(Form, Bounds(10, 10, 60, 40));
        panel->SetColor(clNone);
        if (foreign) {
            auto* edit = new TForeignControl(Form);
            edit->SetBounds(5, 5, 20, 10);
            edit->SetParent(panel);
        }
        TBitmap32* content = panel->GetContentBmp();
        ASSERT_EQ(content->Width(), 60);
        EXPECT_EQ(content->Pixel(50, 30) >> 24, foreign ? 255u : 0u) << foreign;
        if (foreign) {
            EXPECT_EQ(content->Pixel(10, 10) & 0xFFFFFF, Color32(clGray) & 0xFFFFFF);
        }
        delete panel;
    }
}

TEST_F(ControlBaseTest, TransparentGraphicControlShowsItsToolkitParentsPicture) {
    auto* panel = NewControl(Form, Bounds(10, 10, 100, 60));
    panel->Content = Green32;
    Repaint(panel);
    auto* g = new TTestGraphic(Form);
    g->SetBounds(10, 10, 20, 20);
    g->SetParent(panel);
    EXPECT_EQ(g->DDForm(), Frame);
    g->SetTransparent(true);
    panel->UpdateControlCanvas();
    PumpUi();
    EXPECT_GT(g->ContentDraws, 0);
    ASSERT_FALSE(g->Buffer()->Empty());
    EXPECT_EQ(g->Buffer()->Pixel(5, 5), Green32);
    EXPECT_EQ(ScreenPixel(g, 5, 5), Green32);
}

} // namespace

namespace {

TEST_F(ControlBaseTest, EdgesOnASizeableFormsBorderLetTheFormSize) {
    // Client 200 x 150: the control touches the right and bottom borders, not the left one.
    auto* c = NewControl(Form, Bounds(100, 50, 100, 100));
    struct Case {
        bool Sizeable;
        TPoint P; // client point of the control
        bool Through;
    } cases[] = {
        {true, {97, 40}, true},  {true, {40, 97}, true},   {true, {2, 40}, false},
        {true, {50, 50}, false}, {false, {97, 40}, false},
    };
    for (const Case& k : cases) {
        Frame->SetSizeAble(k.Sizeable);
        TPoint s = c->ClientToScreen(k.P);
        LRESULT r = c->Perform(WM_NCHITTEST, 0, MAKELPARAM(Word(s.X), Word(s.Y)));
        EXPECT_EQ(r == HTTRANSPARENT, k.Through) << k.P.X << "," << k.P.Y << " " << k.Sizeable;
    }
}

} // namespace

namespace {

TEST_F(ControlBaseTest, KeysAreOfferedToTheFrameFirst) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    for (bool take : {true, false}) {
        Frame->TakeShortCuts = take;
        Frame->ShortCutKeys.clear();
        LRESULT r = c->Perform(CN_KEYDOWN, 'S', 0);
        EXPECT_EQ(Frame->ShortCutKeys, std::vector<WPARAM>{'S'});
        EXPECT_EQ(r == 1, take);
    }
}

} // namespace

namespace {

TEST_F(ControlBaseTest, DirectDrawingStaysInsideTheClipAndRefusesOversizedTargets) {
    TTestParentControl c(nullptr);
    c.SetBounds(0, 0, 40, 30);
    c.SetColor(clRed);
    TBitmap32 dst(100, 100);
    struct Case {
        TRect Target, Clip;
        TPoint Inside; // a point that must turn red, or (-1, -1) when nothing may be drawn
        TPoint Outside;
    } cases[] = {
        {Bounds(20, 20, 40, 30), Bounds(0, 0, 40, 40), {30, 30}, {30, 45}},
        {Bounds(20, 20, 40, 30), Bounds(0, 0, 10, 10), {-1, -1}, {30, 30}},
        {Bounds(0, 0, 50, 30), Bounds(0, 0, 100, 100), {-1, -1}, {10, 10}},
    };
    for (const Case& k : cases) {
        dst.Clear(0);
        c.DrawDirectControl(&dst, k.Target, k.Clip);
        if (k.Inside.X >= 0) {
            EXPECT_EQ(dst.Pixel(k.Inside.X, k.Inside.Y), Red32);
        }
        EXPECT_EQ(dst.Pixel(k.Outside.X, k.Outside.Y), 0u);
        EXPECT_EQ(dst.ClipRect(), dst.BoundsRect());
    }
}

} // namespace

namespace {

class TTestPopup : public TVynPopupComponent {
public:
    explicit TTestPopup(TComponent* AOwner) : TVynPopupComponent(AOwner) {}
    std::vector<TPoint> At;
    void Popup(Integer x, Integer y, bool GetFocus) override { At.push_back({x, y}); }
    void SetShowing(bool Value) { FMenuShowing = Value; }
};

TEST_F(ControlBaseTest, RightReleasePopsTheMenuUpAtTheScreenPoint) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    auto* menu = new TTestPopup(Form);
    c->SetPopupMenu(menu);
    c->Perform(WM_RBUTTONUP, 0, MAKELPARAM(7, 8));
    ASSERT_EQ(menu->At.size(), 1u);
    EXPECT_EQ(menu->At[0], c->ClientToScreen({7, 8}));
    EXPECT_EQ(menu->PopupComponent(), c);
}

TEST_F(ControlBaseTest, TakingTheFocusWhileItsMenuShowsClosesTheMenuThroughTheFrame) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    auto* other = NewControl(Form, Bounds(60, 10, 40, 30));
    auto* menu = new TTestPopup(Form);
    c->SetPopupMenu(menu);
    other->SetFocus();
    c->SetFocus();
    EXPECT_TRUE(Frame->MouseDowns.empty());
    other->SetFocus();
    menu->SetShowing(true);
    c->SetFocus();
    EXPECT_EQ(Frame->MouseDowns, std::vector<TControl*>{c});
}

TEST_F(ControlBaseTest, FreedFrameHintAndMenuAreForgotten) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    auto* menu = new TTestPopup(Form);
    auto* hint = new TVynHintComponent(Form);
    c->SetPopupMenu(menu);
    c->SetVynHint(hint);
    delete menu;
    delete hint;
    delete Frame;
    Frame = nullptr;
    EXPECT_EQ(c->PopupMenu(), nullptr);
    EXPECT_EQ(c->VynHint(), nullptr);
    EXPECT_EQ(c->DDForm(), nullptr);
    c->Perform(WM_RBUTTONUP, 0, MAKELPARAM(7, 8)); // must not reach the freed menu
    c->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(7, 8));
}

} // namespace

namespace {

TEST_F(ControlBaseTest, ParentCoveredByChildrenIsRedrawnBeforeItsPictureIsUsed) {
    // The parent's own paint never reaches the screen when children cover it, so its buffer
    // may be stale; a half-covered parent's buffer is current and used as it is.
    for (bool covered : {true, false}) {
        auto* outer = NewControl(Form, Bounds(10, 10, 100, 40));
        Repaint(outer);
        auto* left = NewControl(outer, Bounds(0, 0, 50, 40), false);
        if (covered) NewControl(outer, Bounds(50, 0, 50, 40), false);
        outer->Buffer()->Clear(Blue32);
        left->SetTransparent(true);
        PumpUi();
        EXPECT_EQ(left->Buffer()->Pixel(5, 5), covered ? Red32 : Blue32) << covered;
        delete outer;
    }
}

} // namespace

namespace {

TEST_F(ControlBaseTest, GraphicControlRepaintsOnHoverWhenAskedToOrWatched) {
    struct Case {
        bool MoveChange, EnterHandler;
        int Repaints;
    } cases[] = {{true, false, 1}, {false, false, 0}, {false, true, 1}};
    for (const Case& k : cases) {
        TTestGraphic g(Form);
        g.SetBounds(0, 0, 10, 10);
        g.SetParent(Form);
        g.SetMouseMoveChange(k.MoveChange);
        if (k.EnterHandler) g.OnMouseEnter = [](TObject*) {};
        int repaints = 0;
        g.OnNeedPaint = [&](TObject*) { ++repaints; };
        g.Perform(CM_MOUSEENTER, 0, 0);
        EXPECT_TRUE(g.IsMouseOver());
        EXPECT_EQ(repaints, k.Repaints) << k.MoveChange << k.EnterHandler;
        g.OnNeedPaint = nullptr;
        g.SetParent(nullptr);
    }
}

} // namespace

namespace {

TEST_F(ControlBaseTest, ControlOnAFrameContainerTakesItsFormFrameAndKeepsAnEarlierOne) {
    auto* dd = new TVynDDFrame(Form);
    dd->SetBounds(0, 0, 100, 100);
    dd->SetParent(Form);
    dd->SetDDForm(Frame);
    auto* c = NewControl(dd, Bounds(1, 1, 10, 10), false);
    EXPECT_EQ(c->DDForm(), Frame);
    TTestFormComponent other(nullptr);
    auto* d = new TTestParentControl(Form);
    d->SetDDForm(&other);
    d->SetParent(dd);
    EXPECT_EQ(d->DDForm(), &other);
    delete d;
}

} // namespace

namespace {

TEST_F(ControlBaseTest, RoundedControlShowsItsParentInTheCorners) {
    auto* c = NewControl(Form, Bounds(20, 20, 60, 40));
    c->SetRoundValue(10);
    Repaint(c);
    EXPECT_EQ(c->CopyParentCalls, 1);
    EXPECT_EQ(c->Buffer()->Pixel(0, 0), Blue32);
    EXPECT_EQ(c->Buffer()->Pixel(30, 20), Red32);
    EXPECT_EQ(ScreenPixel(c, 0, 0), Blue32);
}

TEST_F(ControlBaseTest, BackSnapshotIsTakenOnceUnlessAskedAgain) {
    auto* c = NewControl(Form, Bounds(30, 40, 50, 30));
    TBitmap32 back(200, 150);
    back.Clear(Green32);
    back.FillRectS(0, 0, 10, 10, Red32);
    c->GetBackBmp(&back, Bounds(0, 0, 20, 20), false);
    ASSERT_NE(c->BackBmp(), nullptr);
    EXPECT_EQ(c->BackBmp()->Width(), 20);
    EXPECT_EQ(c->BackBmp()->Pixel(5, 5), Red32);
    EXPECT_EQ(c->BackBmp()->Pixel(15, 15), Green32);
    EXPECT_EQ(c->CurRect(), Bounds(30, 40, 50, 30));
    EXPECT_EQ(c->CurClip(), Bounds(0, 0, 20, 20));
    // An existing snapshot is kept unless a new one is asked for; the clip is noted either way.
    back.Clear(Blue32);
    c->GetBackBmp(&back, Bounds(0, 0, 30, 30), false);
    EXPECT_EQ(c->BackBmp()->Pixel(5, 5), Red32);
    EXPECT_EQ(c->CurClip(), Bounds(0, 0, 30, 30));
    c->GetBackBmp(&back, Bounds(0, 0, 30, 30), true);
    EXPECT_EQ(c->BackBmp()->Width(), 30);
    EXPECT_EQ(c->BackBmp()->Pixel(5, 5), Blue32);
    c->GetBackBmp(&back, TRect{}, true);
    EXPECT_TRUE(c->BackBmp()->Empty());
    // Hidden controls take no snapshot.
    c->Hide();
    c->GetBackBmp(&back, Bounds(1, 1, 5, 5), true);
    EXPECT_EQ(c->CurClip(), TRect{});
}

TEST_F(ControlBaseTest, WorkRectOfDockedFormsAndComposedContainers) {
    auto* panel = NewControl(Form, Bounds(10, 10, 150, 120));
    auto* dd = new TVynDDFrame(Form);
    dd->SetBounds(20, 30, 100, 80);
    dd->SetParent(panel);
    auto* onDD = NewControl(dd, Bounds(3, 4, 10, 10), false);
    EXPECT_EQ(onDD->WorkRect(), Bounds(23, 34, 10, 10));

    auto* docked = new TForm(Form);
    docked->SetBorderStyle(bsNone);
    docked->SetBounds(5, 5, 100, 80);
    docked->SetParent(panel);
    auto* inDocked = NewControl(docked, Bounds(7, 8, 10, 10), false);
    EXPECT_EQ(inDocked->WorkRect(), Bounds(22, 23, 10, 10));
    panel->SetDockState(VdkDocked);
    EXPECT_EQ(inDocked->WorkRect(), Bounds(7, 8, 10, 10));
}

TEST_F(ControlBaseTest, ForeignParentPaintsItselfAndTheWindowlessSiblingsBelow) {
    auto* host = new TFlatControl(Form, clGray);
    host->SetBounds(10, 10, 150, 100);
    host->SetParent(Form);
    auto* below = new TFlatGraphic(Form, clLime);
    below->SetBounds(0, 0, 30, 30);
    below->SetParent(host);
    auto* c = NewControl(host, Bounds(20, 20, 40, 40));
    c->SetTransparent(true);
    auto* above = new TFlatGraphic(Form, clYellow);
    above->SetBounds(50, 50, 30, 30);
    above->SetParent(host);
    Repaint(c);
    ASSERT_FALSE(c->Buffer()->Empty());
    EXPECT_EQ(c->Buffer()->Pixel(5, 5) | 0xFF000000, Color32(clLime) | 0xFF000000);   // sibling below
    EXPECT_EQ(c->Buffer()->Pixel(20, 20) | 0xFF000000, Color32(clGray) | 0xFF000000); // the parent
    EXPECT_EQ(c->Buffer()->Pixel(35, 35) | 0xFF000000, Color32(clGray) | 0xFF000000); // not the one above
}

// A frame that shows only the top-left 50 x 50 of itself.
class TPeepholeFrame : public TVynUIBaseFrameControl {
public:
    using TVynUIBaseFrameControl::TVynUIBaseFrameControl;
    bool GetVirtualFrame() override { return true; }
    TRect GetClipRect() override { return Bounds(0, 0, 50, 50); }
};

TEST_F(ControlBaseTest, OutsideAVirtualFramesClipTheControlIsSeeThroughForTheMouse) {
    auto* frame = new TPeepholeFrame(Frame);
    frame->SetBounds(0, 0, 150, 120);
    frame->SetParent(Form);
    frame->Show();
    auto* c = NewControl(frame, Bounds(30, 30, 60, 60));
    struct Case {
        TPoint P;
        bool Through;
    } cases[] = {{{5, 5}, false}, {{19, 19}, false}, {{21, 5}, true}, {{5, 40}, true}};
    for (const Case& k : cases) {
        TPoint s = c->ClientToScreen(k.P);
        LRESULT r = c->Perform(WM_NCHITTEST, 0, MAKELPARAM(Word(s.X), Word(s.Y)));
        EXPECT_EQ(r == HTTRANSPARENT, k.Through) << k.P.X << "," << k.P.Y;
    }
}

TEST_F(ControlBaseTest, WindowlessControlsChangesReachTheParent) {
    auto* panel = NewControl(Form, Bounds(10, 10, 100, 60));
    std::vector<LPARAM> seen;
    TWndMethod old = panel->WindowProc;
    panel->WindowProc = [&](TMessage& m) {
        if (m.Msg == CM_CHANGED) seen.push_back(m.LParam);
        old(m);
    };
    auto* g = new TTestGraphic(Form);
    g->SetParent(panel);
    g->Perform(CM_CHANGED, 0, LPARAM(g));
    EXPECT_EQ(seen, std::vector<LPARAM>{LPARAM(g)});
    panel->WindowProc = old;
}

} // namespace

namespace {

TEST_F(ControlBaseTest, WhileDesigningTheManagersOnTheFormServe) {
    auto* c = NewControl(Form, Bounds(10, 10, 40, 30));
    auto* g = new TTestGraphic(Form);
    g->SetParent(Form);
    EXPECT_EQ(c->SkinManager(), DefaultSkinManager());
    auto* skins = new TVynSkinManager(Form);
    auto* colors = new TVynColorManager(Form);
    EXPECT_EQ(c->SkinManager(), DefaultSkinManager()); // at run time only the frame's count
    c->SetDesigning(true);
    g->SetDesigning(true);
    EXPECT_EQ(c->SkinManager(), skins);
    EXPECT_EQ(c->ColorManager(), colors);
    EXPECT_EQ(g->SkinManager(), skins);
    EXPECT_EQ(g->ColorManager(), colors);
}

} // namespace

namespace {

// Draws its own background (green) when asked to.
class TSkinnedControl : public TTestParentControl {
public:
    using TTestParentControl::TTestParentControl;
    bool Skinned = false;
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte) override {
        if (Skinned) DstBmp->FillRectS(Rect, Green32);
        return Skinned;
    }
};

TEST_F(ControlBaseTest, WhileDesigningTheDesignColourOrTheSkinFillsTheControl) {
    for (bool skinned : {false, true}) {
        auto* c = new TSkinnedControl(Form);
        c->SetBoundsRect(Bounds(10, 10, 40, 30));
        c->SetParent(Form);
        c->SetDesigning(true);
        c->SetDesignColor(RGB(1, 2, 3));
        c->Skinned = skinned;
        c->Content = Red32;
        c->UpdateControlCanvas(); // no frame: while designing the window is invalidated anyway
        PumpUi();
        ASSERT_FALSE(c->Buffer()->Empty()) << skinned;
        EXPECT_EQ(c->Buffer()->Pixel(0, 0), skinned ? Green32 : Color32(RGB(1, 2, 3))) << skinned;
        EXPECT_EQ(c->Buffer()->Pixel(20, 15), Red32) << skinned;
        EXPECT_EQ(c->CopyParentCalls, 0);
        delete c;
    }
}

} // namespace

namespace {

class TPressLogScroller : public TVynUIScrollParentControl {
public:
    using TVynUIScrollParentControl::TVynUIScrollParentControl;
    std::vector<std::pair<UINT, TPoint>> Got;

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_LBUTTONDOWN || Message.Msg == WM_LBUTTONUP || Message.Msg == WM_MOUSEMOVE)
            Got.emplace_back(Message.Msg, LParamToPoint(Message.LParam));
        TVynUIScrollParentControl::WndProc(Message);
    }
};

TEST_F(ControlBaseTest, MouseBeyondTheShownPartOfAScrolledChildGoesToTheParent) {
    auto* list = new TPressLogScroller(Form);
    list->SetDDForm(Frame);
    list->SetBounds(10, 10, 150, 120);
    list->SetParent(Form);
    auto* item = NewControl(list, Bounds(20, 30, 100, 40), false);
    TBitmap32 back(200, 150);
    item->GetBackBmp(&back, Bounds(0, 0, 60, 25), true); // only 60 x 25 of the item shows
    struct Case {
        UINT Msg;
        TPoint P;
        bool ToParent;
    } cases[] = {
        {WM_LBUTTONDOWN, {70, 5}, true},   {WM_LBUTTONUP, {70, 5}, true},   {WM_MOUSEMOVE, {5, 30}, true},
        {WM_LBUTTONDOWN, {59, 24}, false}, {WM_LBUTTONUP, {59, 24}, false},
    };
    for (const Case& k : cases) {
        list->Got.clear();
        item->Perform(k.Msg, 0, PointToLParam(k.P));
        if (k.ToParent) {
            ASSERT_EQ(list->Got.size(), 1u) << k.Msg;
            EXPECT_EQ(list->Got[0].second, (TPoint{k.P.X + 20, k.P.Y + 30}));
        } else {
            EXPECT_TRUE(list->Got.empty()) << k.Msg;
        }
        if (k.Msg == WM_LBUTTONDOWN) {
            EXPECT_EQ(item->IsMouseDown(), !k.ToParent);
        }
    }
    // A control on a plain toolkit parent keeps every press.
    auto* plain = NewControl(Form, Bounds(10, 10, 50, 50));
    auto* onPlain = NewControl(plain, Bounds(0, 0, 40, 40), false);
    onPlain->GetBackBmp(&back, Bounds(0, 0, 10, 10), true);
    onPlain->Perform(WM_LBUTTONDOWN, 0, PointToLParam({30, 30}));
    EXPECT_TRUE(onPlain->IsMouseDown());
}

} // namespace
