#include "support/ControlTestSupport.h"

#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynUITextEffect.h"
#include "vynui/core/VynUIUtils.h"

#include <map>

namespace {

constexpr TColor32 White32 = 0xFFFFFFFF;

class LabelTest : public ControlFormTest {
protected:
    void SetUp() override {
        ControlFormTest::SetUp();
        L = Place(new TVynLabel(Form), Bounds(10, 10, 100, 25));
        L->Font()->SetName("Arial");
        L->Font()->SetHeight(-14);
        L->Font()->SetColor(clBlack);
        L->SetAcceptColorManager(false);
    }
    // The caption's width and height in the label's font.
    TSize Measure(const String& Text) {
        TBitmap32 b(1, 1);
        b.SetFont(*L->Font());
        return b.TextExtent(Text);
    }
    // The label painted onto white, at its own size.
    std::unique_ptr<TBitmap32> Paint() {
        auto b = std::make_unique<TBitmap32>(L->Width(), L->Height());
        b->Clear(White32);
        L->DrawControlRect(b.get(), b->BoundsRect(), 255);
        return b;
    }
    TVynLabel* L = nullptr;
};

// Columns (or rows) holding a pixel that is not white.
TRect InkBounds(const TBitmap32& B) {
    TRect r{B.Width(), B.Height(), -1, -1};
    for (Integer y = 0; y < B.Height(); ++y)
        for (Integer x = 0; x < B.Width(); ++x)
            if (B.Pixel(x, y) != White32) {
                r.Left = std::min(r.Left, x);
                r.Top = std::min(r.Top, y);
                r.Right = std::max(r.Right, x + 1);
                r.Bottom = std::max(r.Bottom, y + 1);
            }
    return r;
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    return std::equal(A.Bits(), A.Bits() + size_t(A.Width()) * A.Height(), B.Bits());
}

TEST_F(LabelTest, AutoFitTakesThreeMarginsAndTheTextAndLeavesAnEmptyCaptionAlone) {
    const TSize ts = Measure("Language:");
    L->SetCaption("Language:");
    L->SetAutoFit(true);
    EXPECT_EQ(L->Width(), 3 * 2 + ts.cx); // a 50-pixel text at margin 2 gives 56
    EXPECT_EQ(L->Height(), ts.cy);
    EXPECT_EQ(L->Left(), 10);
    // The margin follows the factor above 1.0 only. A bound control measures by its frame's
    // factor, which the frame pushes into it.
    Frame->SetFactor(1.5);
    L->SetDfactor(1.5);
    L->SetMargin(4);
    EXPECT_EQ(L->Margin(), 6);
    EXPECT_EQ(L->Width(), 3 * 6 + ts.cx);
    Frame->SetFactor(0.75);
    L->SetDfactor(0.75);
    L->SetMargin(2);
    EXPECT_EQ(L->Width(), 3 * 2 + ts.cx);
    // A handler's height stays while the width still follows the text.
    L->OnAutoFit = [](TObject*, Integer&, Integer& H) { H = 30; };
    L->SetCaption("Language and region:");
    EXPECT_EQ(L->Width(), 3 * 2 + Measure("Language and region:").cx);
    EXPECT_EQ(L->Height(), 30);
    // Empty: W = 2M but H = 0, so the bounds stay.
    L->OnAutoFit = nullptr;
    const TRect before = L->BoundsRect();
    L->SetCaption("");
    EXPECT_EQ(L->BoundsRect(), before);
    // A wrapping label keeps its size.
    L->SetWordBreak(true);
    L->SetCaption("A much longer caption than before");
    EXPECT_EQ(L->BoundsRect(), before);
}

TEST_F(LabelTest, AutoFitWaitsForTheEndOfLoading) {
    auto* l = new TVynLabel(Form);
    l->BeginLoading();
    l->SetFont(*L->Font());
    l->SetBounds(0, 0, 100, 25);
    l->SetCaption("Powered by:");
    l->SetAutoFit(true);
    EXPECT_EQ(l->Width(), 100);
    l->EndLoading();
    EXPECT_EQ(l->Width(), 6 + Measure("Powered by:").cx);
}

TEST_F(LabelTest, IconAndCaptionArePlacedByTheAlignment) {
    const TVynSkinOrder icon = AddSolidItem(*Skins, 12, 12, 0xFFFF0000);
    L->SkinSet()->SetIcon(icon);
    L->SetCaption("Tolvix");
    L->SetBounds(10, 10, 120, 30);
    const Integer tw = Measure("Tolvix").cx, m = 2;
    struct Case {
        TAlignment Align;
        Integer IconLeft, TextLeft;
    } cases[] = {
        {taLeftJustify, m, 2 * m + 12},
        {taRightJustify, 120 - m - tw - m - 12, 120 - m - tw},
        {taCenter, m + (120 - (tw + 3 * m + 12)) / 2, m + (120 - (tw + 3 * m + 12)) / 2 + 12 + m},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.Align));
        L->SetAlignment(k.Align);
        auto bP = Paint();
        TBitmap32& b = *bP;
        EXPECT_EQ(L->CaptionRect().Left, k.TextLeft);
        EXPECT_EQ(L->CaptionRect().Width(), tw);
        // The icon sits vertically centred in the margin, immediately before the text.
        const Integer top = m + (30 - 12 - 2 * m) / 2;
        EXPECT_EQ(b.Pixel(k.IconLeft, top), 0xFFFF0000u);
        EXPECT_EQ(b.Pixel(k.IconLeft + 11, top + 11), 0xFFFF0000u);
        EXPECT_NE(b.Pixel(k.IconLeft - 1, top), 0xFFFF0000u);
        EXPECT_NE(b.Pixel(k.IconLeft + 12, top), 0xFFFF0000u);
    }
    // Auto-fit makes room for the icon too.
    L->SetAutoFit(true);
    EXPECT_EQ(L->Width(), 3 * m + 12 + tw);
    EXPECT_EQ(L->Height(), std::max(12, Measure("Tolvix").cy));
}

TEST_F(LabelTest, VerticalPlacementAndTheCaptionRectangle) {
    L->SetCaption("Tolvix");
    const Integer th = Measure("Tolvix").cy;
    L->SetBounds(10, 10, 100, 40);
    const std::pair<TVerticalAlignment, Integer> cases[] = {
        {taAlignTop, 0}, {taAlignBottom, 40 - th}, {taVerticalCenter, (40 - th) / 2}};
    for (auto [align, top] : cases) {
        L->SetVertAlignment(align);
        Paint();
        EXPECT_EQ(L->CaptionRect(), TRect(2, top, 2 + Measure("Tolvix").cx, top + th));
    }
    // Painted at an offset, the rectangle is still the label's own.
    TBitmap32 b(200, 100);
    L->DrawControlRect(&b, Bounds(50, 30, 100, 40), 255);
    EXPECT_EQ(L->CaptionRect().Top, (40 - th) / 2);
}

TEST_F(LabelTest, ACutCaptionBecomesTheHintUntilItFitsAgain) {
    const String longText = "Assessment of this computer against every requirement";
    L->SetCaption(longText);
    auto bP = Paint();
    TBitmap32& b = *bP;
    EXPECT_EQ(L->Hint(), longText);
    EXPECT_TRUE(L->ShowHint());
    // Drawn with an end ellipsis inside the margins.
    EXPECT_LE(InkBounds(b).Right, 100 - 2);
    // Cut again with another text: the hint follows it.
    L->SetCaption(longText + " and more");
    Paint();
    EXPECT_EQ(L->Hint(), longText + " and more");
    L->SetCaption("Fits");
    Paint();
    EXPECT_EQ(L->Hint(), "");
    EXPECT_FALSE(L->ShowHint());
    // The application's hint is never touched.
    L->SetHint("Opens the web site");
    L->SetCaption(longText);
    Paint();
    EXPECT_EQ(L->Hint(), "Opens the web site");
    L->SetCaption("Fits");
    Paint();
    EXPECT_EQ(L->Hint(), "Opens the web site");
}

TEST_F(LabelTest, AWrappingCaptionThatFitsItsHeightIsNotCut) {
    L->SetWordBreak(true);
    L->SetBounds(10, 10, 100, 60);
    L->SetCaption("Secure Boot is enabled on this computer");
    auto bP = Paint();
    TBitmap32& b = *bP;
    EXPECT_EQ(L->Hint(), "");
    EXPECT_FALSE(L->ShowHint());
    EXPECT_GT(L->CaptionRect().Height(), Measure("Secure").cy);
    EXPECT_GT(InkBounds(b).Height(), Measure("Secure").cy);
    // Too low for the wrapped lines: cut after all.
    L->SetBounds(10, 10, 100, 20);
    Paint();
    EXPECT_EQ(L->Hint(), "Secure Boot is enabled on this computer");
    // A word longer than the line breaks where it stops fitting, as in an edit box, and shows whole.
    const String word = "Pneumonoultramicroscopicsilicovolc";
    L->SetBounds(10, 10, 100, 60);
    L->SetCaption(word);
    auto longP = Paint();
    const TRect ink = InkBounds(*longP);
    EXPECT_EQ(L->Hint(), "");
    EXPECT_GE(L->CaptionRect().Height(), 2 * Measure(word).cy);
    EXPECT_GT(ink.Height(), Measure(word).cy + Measure(word).cy / 2) << "on more than one line";
    EXPECT_LE(ink.Right, 100 - 2);
}

TEST_F(LabelTest, AnAmpersandShowsAsItselfOrUnderlinesTheNextLetter) {
    L->SetCaption("A&B");
    auto reference = [&](const String& Text, Cardinal Flags) {
        auto b = std::make_unique<TBitmap32>(L->Width(), L->Height());
        b->Clear(White32);
        b->SetFont(*L->Font());
        b->Textout(L->CaptionRect(), DT_END_ELLIPSIS | Flags, Text);
        return b;
    };
    auto shownP = Paint();
    TBitmap32& shown = *shownP;
    EXPECT_TRUE(SamePixels(shown, *reference("A&B", DT_NOPREFIX)));
    L->SetShowAccelChar(false);
    auto accelP = Paint();
    TBitmap32& accel = *accelP;
    auto plainP = reference("AB", DT_NOPREFIX);
    TBitmap32& plain = *plainP;
    EXPECT_FALSE(SamePixels(accel, shown));
    // Two letters, the second underlined: narrower than with the ampersand, ink below the letters.
    EXPECT_LT(InkBounds(accel).Width(), InkBounds(shown).Width());
    EXPECT_GT(InkBounds(accel).Bottom, InkBounds(plain).Bottom);
    EXPECT_EQ(InkBounds(accel).Left, InkBounds(plain).Left);
}

TEST_F(LabelTest, TheColourManagerColoursTheTextByState) {
    L->Font()->SetHeight(-24);
    L->Font()->SetStyle({fsBold});
    L->SetBounds(10, 10, 100, 40);
    L->SetCaption("HH");
    L->SetAcceptColorManager(true);
    TVynBaseColor* c = Colors->Font()->Common();
    c->SetNormal(TColor(0x000000C0));
    c->SetOver(TColor(0x0000C000));
    c->SetDown(TColor(0x00C00000));
    c->SetDisable(TColor(0x00808080));
    // The colour of the fully covered pixels.
    auto ink = [&] {
        auto bP = Paint();
        TBitmap32& b = *bP;
        std::map<TColor32, int> n;
        for (Integer i = 0; i < b.Width() * b.Height(); ++i)
            if (b.Bits()[i] != White32) ++n[b.Bits()[i]];
        return std::max_element(n.begin(), n.end(), [](auto& a, auto& b) { return a.second < b.second; })
            ->first;
    };
    EXPECT_EQ(ink(), Color32(TColor(0x000000C0)));
    L->SetIsMouseOver(true);
    EXPECT_EQ(ink(), Color32(TColor(0x0000C000)));
    L->SetIsMouseDown(true);
    EXPECT_EQ(ink(), Color32(TColor(0x00C00000)));
    L->SetEnabled(false);
    EXPECT_EQ(ink(), Color32(TColor(0x00808080)));
    // Without the manager the font's own colour.
    L->SetAcceptColorManager(false);
    L->SetEnabled(true);
    EXPECT_EQ(ink(), Color32(clBlack));
    // OnFontSelect has the last word.
    L->OnFontSelect = [](TObject*, TFont* F) { F->SetColor(clBlue); };
    EXPECT_EQ(ink(), Color32(clBlue));
}

TEST_F(LabelTest, TheEffectImageIsKeptUntilTheCaptionOrFontChanges) {
    auto* fx = new TVynUITextEffect(Form);
    fx->SetPathcolor(clWhite);
    fx->SetShadowColor(clGray);
    L->SetTxtEffect(fx);
    L->SetBounds(10, 10, 200, 40);
    L->SetCaption("Windows 11");
    auto bP = Paint();
    TBitmap32& b = *bP;
    ASSERT_NE(L->EffectImage(), nullptr);
    TBitmap32 font(1, 1);
    font.SetFont(*L->Font());
    std::unique_ptr<TBitmap32> expected = fx->GetEffectBmp(&font.Font(), "Windows 11");
    EXPECT_TRUE(SamePixels(*L->EffectImage(), *expected));
    // Drawn with its top-left at the caption's.
    TBitmap32 at(200, 40);
    at.Clear(White32);
    expected->DrawTo(at, L->CaptionRect().Left, L->CaptionRect().Top);
    EXPECT_TRUE(SamePixels(b, at));

    // The effect's own colours alone leave the kept image as it is.
    TBitmap32 kept;
    kept.Assign(*L->EffectImage());
    int changes = 0;
    fx->OnEffectChange = [&](TObject*) { ++changes; };
    fx->SetPathcolor(clRed);
    fx->SetPathcolor(clRed);
    EXPECT_EQ(changes, 1);
    Paint();
    EXPECT_TRUE(SamePixels(*L->EffectImage(), kept));
    // A new caption is drawn anew, with the effect as it is now.
    L->SetCaption("Windows 12");
    Paint();
    EXPECT_TRUE(SamePixels(*L->EffectImage(), *fx->GetEffectBmp(&font.Font(), "Windows 12")));
    // Freeing the effect leaves plain text.
    delete fx;
    EXPECT_EQ(L->TxtEffect(), nullptr);
    EXPECT_EQ(L->EffectImage(), nullptr);
    Paint();
}

TEST_F(LabelTest, ALinkCaptionHearsTheMouseAndRepaintsWhenItsFontChanges) {
    L->SetCaption("www.tolvix.example");
    L->SetCursor(crHandPoint);
    L->Font()->SetStyle({fsUnderline});
    int enters = 0, leaves = 0, clicks = 0;
    L->OnMouseEnter = [&](TObject*) {
        ++enters;
        L->Font()->SetColor(clRed);
    };
    L->OnMouseLeave = [&](TObject*) {
        ++leaves;
        L->Font()->SetColor(clBlack);
    };
    L->OnClick = [&](TObject*) { ++clicks; };
    PumpUi();
    THeadlessBackend* hb = HeadlessBackend();
    ASSERT_NE(hb, nullptr);
    hb->MouseMove(Form->ClientToScreen({30, 20}));
    PumpUi();
    EXPECT_EQ(enters, 1);
    EXPECT_TRUE(L->IsMouseOver());
    // The form's picture shows the red text at once.
    auto surfaceHas = [&](TColor32 C) {
        const TBitmap32* s = WindowSurface(Form->Handle());
        TRect wr;
        GetWindowRect(Form->Handle(), wr);
        const TPoint o = Form->ClientToScreen({10, 10});
        for (Integer y = 0; y < 25; ++y)
            for (Integer x = 0; x < 100; ++x)
                if ((s->Pixel(o.X - wr.Left + x, o.Y - wr.Top + y) | 0xFF000000) == C) return true;
        return false;
    };
    EXPECT_TRUE(surfaceHas(0xFFFF0000));
    hb->Click(Form->ClientToScreen({30, 20}));
    PumpUi();
    EXPECT_EQ(clicks, 1);
    hb->MouseMove(Form->ClientToScreen({200, 150}));
    PumpUi();
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(surfaceHas(0xFFFF0000));
}

} // namespace
