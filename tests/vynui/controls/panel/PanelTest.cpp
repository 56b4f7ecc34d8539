// The panel: its background (skinned or flat, borders per side, rounded, see-through), its caption,
// the dock highlight stepping with its timer, and the effect it plays once when shown.

#include "vynui/core/support/VynTestSupport.h"
#include "vynui/form/effects/support/EffectTestSupport.h"

#include "platform/ui/Forms.h"
#include "vynui/controls/VynPanel.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

namespace {

constexpr TColor32 Back32 = 0xFF0000FF;
constexpr TColor32 White32 = 0xFFFFFFFF;
constexpr TColor32 Red32 = 0xFFFF0000;
constexpr TColor32 Green32 = 0xFF00FF00;

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 500, 400);
        Form->SetClientSize(400, 300);
        Form->Show();
        Comp = new TRecordingFormComponent(Form);
        Comp->Back.SetSize(400, 300);
        Comp->Back.Clear(Back32);
        Comp->SetSkinManager(&Skins);
        Panel = new TVynPanel(Form);
        Panel->SetDDForm(Comp);
        Panel->SetBounds(20, 30, 100, 60);
        Panel->SetColor(clWhite);
        Panel->SetParent(Form);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    // The panel's own picture, freshly painted.
    TBitmap32& Painted() {
        Panel->UpdateControlCanvas();
        PumpUi();
        return *Panel->Buffer();
    }
    TColor32 ScreenPixel(Integer X, Integer Y) { return FormScreenPixel(Form, X, Y); }
    // A skin item of Cells cells of 10 x 10, cell i in Colors[i].
    TVynSkinOrder AddItem(const std::vector<TColor32>& Colors) {
        TVynSkinItem* it = Skins.AddSkinItem();
        it->SetStateCount(Byte(Colors.size()));
        it->SetDefWidth(10);
        it->SetDefHeight(10);
        TBitmap32 pic(10 * Integer(Colors.size()), 10);
        for (size_t i = 0; i < Colors.size(); ++i)
            pic.FillRectS(Bounds(10 * Integer(i), 0, 10, 10), Colors[i]);
        it->SetBmp(&pic);
        return it->Index();
    }
    // Puts the stepped effect in the panel's effecter's place for every run.
    void StepEffects() {
        Panel->OnInitShowEffect = [this](TObject*, TVynTransferEffect*& E) {
            if (E == &Stepped) return;
            TakeOver(Stepped, E);
            Stepped.OnEnd = [this, h = Stepped.OnEnd](TObject* S) {
                ++Ends;
                h(S);
            };
        };
    }

    TVynSkinManager Skins{nullptr};
    TManualThread Thread;
    TSteppedEffect Stepped{nullptr, &Thread};
    TForm* Form = nullptr;
    TRecordingFormComponent* Comp = nullptr;
    TVynPanel* Panel = nullptr;
    int Ends = 0;
};

TEST_F(PanelTest, StartsAsThePartSays) {
    TVynPanel p(nullptr);
    EXPECT_EQ(p.Width(), 300);
    EXPECT_EQ(p.Height(), 200);
    EXPECT_EQ(p.Color(), clBtnFace);
    EXPECT_FALSE(p.ParentColor());
    EXPECT_EQ(p.Borders(), (TVynUIBorders{VbLeft, VbTop, VbRight, VbBottom}));
    EXPECT_EQ(p.BackIndex(), -1);
    EXPECT_EQ(p.SkinSet()->Back(), -1);
    EXPECT_EQ(p.Effect(), VfeNone);
    EXPECT_EQ(p.ChangeValue(), 10);
    EXPECT_FALSE(p.MouseMoveChange());
    EXPECT_TRUE(p.DoubleBuffered());
    for (TControlStyleFlag f : {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks,
                                csSetCaption, csOpaque, csReplicatable, csActionClient, csGestures})
        EXPECT_TRUE(p.ControlStyle().Contains(f)) << int(f);
}

TEST_F(PanelTest, OnlyTheChosenSidesGetABorderLine) {
    Panel->SetBorders({VbTop});
    Panel->OnBorderSelect = [](TObject*, TColor& C) { C = clRed; };
    TBitmap32& b = Painted();
    EXPECT_TRUE(AllPixels(b, Rect(0, 0, 100, 1), Red32));
    EXPECT_TRUE(AllPixels(b, Rect(0, 1, 100, 60), White32));
    Panel->SetBorders({VbLeft, VbRight, VbBottom});
    TBitmap32& all = Painted();
    EXPECT_TRUE(AllPixels(all, Rect(0, 0, 1, 60), Red32));
    EXPECT_TRUE(AllPixels(all, Rect(99, 0, 100, 60), Red32));
    EXPECT_TRUE(AllPixels(all, Rect(0, 59, 100, 60), Red32));
    EXPECT_TRUE(AllPixels(all, Rect(1, 0, 99, 59), White32));
}

TEST_F(PanelTest, BorderColourComesFromTheColourManager) {
    TVynColorManager cm(nullptr);
    Comp->SetColorManaer(&cm);
    EXPECT_EQ(Panel->GetBorderColor(), cm.Border()->Normal());
    Panel->SetEnabled(false);
    EXPECT_EQ(Panel->GetBorderColor(), cm.Border()->Disable());
    Comp->SetColorManaer(nullptr);
}

TEST_F(PanelTest, SeeThroughWithoutASkinThePanelDrawsNeitherFillNorBorder) {
    Panel->SetTransparent(true);
    Panel->OnBorderSelect = [](TObject*, TColor& C) { C = clRed; };
    EXPECT_TRUE(AllPixels(Painted(), Rect(0, 0, 100, 60), Back32));
}

TEST_F(PanelTest, ANoFillInItsOwnPaintDropsTheLinesButNotWhenComposedDirectly) {
    Panel->OnColorSelect = [](TObject*, TColor& C) { C = clNone; };
    Panel->OnBorderSelect = [](TObject*, TColor& C) { C = clRed; };
    TBitmap32& b = Painted();
    EXPECT_EQ(b.Pixel(0, 0), 0u);
    EXPECT_EQ(b.Pixel(50, 0), 0u);
    TBitmap32 target(400, 300);
    target.Clear(Back32);
    Panel->DrawDirectControl(&target, Bounds(20, 30, 100, 60), Bounds(20, 30, 100, 60));
    EXPECT_EQ(target.Pixel(50, 30), Red32);
    EXPECT_EQ(target.Pixel(20, 50), Red32);
    EXPECT_EQ(target.Pixel(50, 50), Back32); // no fill
    EXPECT_EQ(target.Pixel(10, 10), Back32);
}

TEST_F(PanelTest, ComposedDirectlyTheBorderIsChosenBeforeTheFill) {
    std::vector<std::string> order;
    Panel->OnColorSelect = [&](TObject*, TColor&) { order.push_back("fill"); };
    Panel->OnBorderSelect = [&](TObject*, TColor&) { order.push_back("border"); };
    TBitmap32 target(400, 300);
    Panel->DrawDirectControl(&target, Bounds(20, 30, 100, 60), target.BoundsRect());
    EXPECT_EQ(order, (std::vector<std::string>{"border", "fill"}));
    order.clear();
    Painted();
    EXPECT_EQ(order, (std::vector<std::string>{"fill", "border"}));
    // Nothing at all at alpha 0.
    Panel->SetAlpha(0);
    Comp->SetIsDirectUI(true);
    order.clear();
    Panel->DrawDirectControl(&target, Bounds(20, 30, 100, 60), target.BoundsRect());
    EXPECT_TRUE(order.empty());
    Comp->SetIsDirectUI(false);
}

TEST_F(PanelTest, ASkinFrameIsStretchedOrTheWholeItemNineSliced) {
    Panel->SkinSet()->SetBack(AddItem({Red32, Green32, White32}));
    Panel->SetBackIndex(2);
    EXPECT_TRUE(AllPixels(Painted(), Rect(0, 0, 100, 60), White32));
    Panel->SetBackIndex(0);
    EXPECT_TRUE(AllPixels(Painted(), Rect(0, 0, 100, 60), Red32));
    // -1: the whole item, nine-sliced by its split.
    Skins.Skins()->Items(Panel->SkinSet()->Back())->Split()->SetRect(2, 2, 28, 8);
    Panel->SetBackIndex(-1);
    TPieceRecorder pieces;
    TBitmap32& b = Painted();
    EXPECT_EQ(pieces.Pieces.size(), 9u);
    EXPECT_EQ(pieces.Pieces[0], (TPiece{Rect(0, 0, 2, 2), Rect(0, 0, 2, 2)}));
    EXPECT_EQ(b.Pixel(0, 30), Red32);
    EXPECT_EQ(b.Pixel(99, 30), White32);
    // An item of fewer than two states is always drawn whole.
    Panel->SkinSet()->SetBack(AddItem({Green32}));
    Panel->SetBackIndex(3);
    EXPECT_TRUE(AllPixels(Painted(), Rect(0, 0, 100, 60), Green32));
}

TEST_F(PanelTest, ARoundedPanelGetsARoundedRectangleWhateverItsBorders) {
    Panel->SetBorders({VbTop});
    Panel->SetRoundValue(6);
    Panel->OnBorderSelect = [](TObject*, TColor& C) { C = clRed; };
    TBitmap32& b = Painted();
    EXPECT_EQ(b.Pixel(50, 0), Red32);
    EXPECT_EQ(b.Pixel(0, 30), Red32);  // the left side, though not among the borders
    EXPECT_EQ(b.Pixel(99, 30), Red32); // and the right
    EXPECT_EQ(b.Pixel(50, 30), White32);
    EXPECT_EQ(b.Pixel(0, 0), Back32); // the corner is cut: the form's picture shows
}

TEST_F(PanelTest, TheCaptionIsCentredAndGreyWhenDisabled) {
    Panel->SetCaption("Hi");
    TFont* seen = nullptr;
    TColor seenColor = clNone;
    Panel->OnFontSelect = [&](TObject*, TFont* F) {
        seen = F;
        seenColor = F->Color();
    };
    TBitmap32& b = Painted();
    ASSERT_NE(seen, nullptr);
    auto inked = [&](TRect R) {
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (b.Pixel(x, y) != White32) return true;
        return false;
    };
    EXPECT_TRUE(inked(Rect(35, 20, 65, 40)));
    EXPECT_FALSE(inked(Rect(1, 1, 30, 59)));
    EXPECT_FALSE(inked(Rect(70, 1, 99, 59)));
    Panel->SetEnabled(false);
    Painted();
    EXPECT_EQ(seenColor, clGrayText);
}

TEST_F(PanelTest, TheDockHighlightStepsInwardWithItsTimer) {
    struct TCase {
        Integer W, H, Step;
    } cases[] = {{90, 30, 1}, {300, 200, 6}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.W);
        Panel->SetBounds(0, 0, c.W, c.H);
        Panel->SetDockSite(true);
        Panel->SetDockState(VdkDockIng);
        ASSERT_NE(Panel->DockTimer(), nullptr);
        EXPECT_TRUE(Panel->DockTimer()->Enabled());
        EXPECT_EQ(Panel->DockTimer()->Interval(), 33u);
        EXPECT_EQ(Panel->ChangeValue(), c.Step);
        Panel->DockTimer()->OnTimer(Panel->DockTimer());
        Panel->DockTimer()->OnTimer(Panel->DockTimer());
        TBitmap32& b = Painted();
        const Integer in = 2 * c.Step;
        EXPECT_EQ(b.Pixel(in, c.H / 2), Red32);
        EXPECT_EQ(b.Pixel(c.W - 1 - in, c.H / 2), Red32);
        EXPECT_EQ(b.Pixel(c.W / 2, in), Red32);
        EXPECT_NE(b.Pixel(in + 1, c.H / 2), Red32);
        EXPECT_NE(b.Pixel(in - 1, c.H / 2), Red32);
        Panel->SetDockState(VdkDocked);
        EXPECT_FALSE(Panel->DockTimer()->Enabled());
    }
    // Past the panel's size it starts again at the edge.
    Panel->SetBounds(0, 0, 90, 30);
    Panel->SetDockState(VdkDockIng);
    for (int i = 0; i < 31; ++i)
        Panel->DockTimer()->OnTimer(Panel->DockTimer());
    EXPECT_EQ(Painted().Pixel(0, 15), Red32);
    // A drawing handler takes the frame's place.
    int drawn = 0;
    Panel->OnDockDraw = [&](TObject*, TBitmap32*, TRect) { ++drawn; };
    Painted();
    EXPECT_GT(drawn, 0);
}

TEST_F(PanelTest, AnEffectPlaysOnceWhenShownThenThePanelPaintsNormally) {
    StepEffects();
    Panel->SetBorders({});
    Panel->SetEffect(VfePushLeft); // "Slide in from Left"
    ASSERT_TRUE(Stepped.Busy());
    EXPECT_FALSE(Panel->Visible()); // the frames go to the form's window meanwhile
    EXPECT_EQ(Stepped.Duration(), 500);
    EXPECT_EQ(Stepped.Step(), 4);
    EXPECT_EQ(Stepped.DstRect(), Bounds(20, 30, 100, 60));
    Thread.Frame(0.25);
    EXPECT_EQ(ScreenPixel(20 + 10, 30 + 10), White32);             // the panel sliding in
    EXPECT_EQ(ScreenPixel(20 + 80, 30 + 10) | 0xFF000000, Back32); // what was behind it
    RunToEnd(Thread, Stepped);
    EXPECT_EQ(Ends, 1);
    EXPECT_EQ(Panel->Effect(), VfeNone);
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Comp->FormRepaints, 1);
    PumpUi();
    EXPECT_EQ(ScreenPixel(20 + 80, 30 + 10), White32);
    Panel->UpdateControlCanvas();
    PumpUi();
    EXPECT_FALSE(Stepped.Busy()); // no second run
    EXPECT_EQ(Ends, 1);
}

TEST_F(PanelTest, ComposedDirectlyTheEffectPaintsThroughTheForm) {
    StepEffects();
    Comp->SetIsDirectUI(true);
    Comp->Back.FillRectS(Bounds(20, 30, 100, 60), Green32); // what is behind the panel
    auto* child = new TTestGraphicControl(Form);
    child->SetBounds(0, 0, 10, 10);
    child->SetParent(Panel);
    child->OnNeedPaint = [](TObject*) {};
    Panel->SetEffect(VfePushLeft);
    ASSERT_TRUE(Stepped.Busy());
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Panel->EffectRect(), Bounds(20, 30, 100, 60));
    EXPECT_FALSE(child->OnNeedPaint);
    Thread.Frame(0.25);
    EXPECT_EQ(Comp->UpdateRects, std::vector<TRect>{Bounds(20, 30, 100, 60)});
    TBitmap32 target(400, 300);
    target.Clear(0xFF000000);
    Panel->DrawEffectDirectControl(&target, Bounds(20, 30, 100, 60), target.BoundsRect());
    EXPECT_EQ(target.Pixel(20 + 10, 30 + 10), White32);
    EXPECT_EQ(target.Pixel(20 + 80, 30 + 10), Green32);
    int effectPaints = 0;
    Panel->OnEffectPaint = [&](TObject*) { ++effectPaints; };
    Thread.Frame(0.05);
    EXPECT_EQ(effectPaints, 1);
    EXPECT_EQ(Comp->UpdateRects.size(), 1u);
    RunToEnd(Thread, Stepped);
    EXPECT_EQ(Panel->Effect(), VfeNone);
    EXPECT_EQ(Comp->FormRepaints, 1);
    Comp->SetIsDirectUI(false);
}

TEST_F(PanelTest, HidingOrStoppingEndsARunningEffect) {
    StepEffects();
    Panel->SetEffect(VfeFade);
    Thread.Frame(0.05);
    Panel->StopEffect();
    EXPECT_FALSE(Stepped.Busy());
    EXPECT_EQ(Ends, 1);
    EXPECT_TRUE(Panel->Visible());
    EXPECT_EQ(Panel->Effect(), VfeNone);
    Comp->SetIsDirectUI(true);
    Panel->SetEffect(VfeFade);
    ASSERT_TRUE(Stepped.Busy());
    Panel->Hide();
    EXPECT_FALSE(Stepped.Busy());
    EXPECT_EQ(Ends, 2);
    EXPECT_FALSE(Panel->Visible());
    Comp->SetIsDirectUI(false);
}

TEST_F(PanelTest, FreedWhileItsEffectRunsNothingReachesIt) {
    StepEffects();
    Panel->SetEffect(VfeRandomSquares);
    Thread.Frame(0.05);
    delete Panel;
    EXPECT_FALSE(Stepped.Busy());
    Thread.Frame(0.05);
    // With its own effecter, on the paced thread.
    auto* p = new TVynPanel(Form);
    p->SetDDForm(Comp);
    p->SetBounds(0, 0, 50, 50);
    p->SetParent(Form);
    p->SetEffect(VfeFade);
    ASSERT_TRUE(p->EffectBusy());
    delete p;
    PumpUntil([] { return VynUIAnimateThreadCount() == 0; }, 2000);
}

} // namespace
