// The result list: row names by index, white cards, the detail and reason lines, the status icon or
// the spinner, the status word and the help page behind the icon.
#include "support/MainWindowHarness.h"

#include "app/HelpPages.h"
#include "common/Translation.h"
#include "platform/ui/HeadlessBackend.h"
#include "platform/ui/WinUser.h"
#include "support/TestFiles.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/skin/VynSvg.h"

#include <vector>

namespace {

class ResultListTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        Make();
    }

    TVynListBox* List() { return Form->lstInfo; }
    TVynLBoxItem* Row(Integer Index) { return List()->GetItems(Index); }
    void SetRow(Integer Index, Integer Code, const String& Detail) {
        Row(Index)->SetTag(Code);
        Row(Index)->SetUserStr(Detail);
    }
    void Repaint() {
        List()->Invalidate();
        Pump();
    }
    // A pixel of the list, as 0xRRGGBB, from the window's composed picture.
    uint32_t At(Integer X, Integer Y) {
        const TBitmap32* S = WindowSurface(Form->Handle());
        TRect W;
        GetWindowRect(Form->Handle(), W);
        const TPoint P = List()->ClientToScreen({X, Y});
        return S->Pixel(P.X - W.Left, P.Y - W.Top) & 0xFFFFFF;
    }
    static bool Ink(uint32_t C) { // the dark detail text
        return ((C >> 16) & 0xFF) < 0xA0 && ((C >> 8) & 0xFF) < 0xA0 && (C & 0xFF) < 0xA0;
    }
    static bool Orange(uint32_t C) { // the reason text, or the Unknow icon
        const int R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
        return R > 200 && G > 70 && G < 190 && B < 110;
    }
    static bool Green(uint32_t C) {
        const int R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
        return G > 120 && R < 140 && B < 140 && G > R + 40;
    }
    static bool Red(uint32_t C) {
        const int R = (C >> 16) & 0xFF, G = (C >> 8) & 0xFF, B = C & 0xFF;
        return R > 150 && G < 110 && B < 110;
    }
    // Rows of R (list coordinates) holding a pixel that Test accepts.
    std::vector<Integer> RowsWith(const TRect& R, bool (*Test)(uint32_t)) {
        std::vector<Integer> Ys;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                if (Test(At(x, y))) {
                    Ys.push_back(y);
                    break;
                }
        return Ys;
    }
    Integer CountIn(const TRect& R, bool (*Test)(uint32_t)) {
        Integer N = 0;
        for (Integer y = R.Top; y < R.Bottom; ++y)
            for (Integer x = R.Left; x < R.Right; ++x)
                N += Test(At(x, y));
        return N;
    }
    // The icon's rectangle as the row keeps it.
    TRect Icon(Integer Index) { return TextToRect(Row(Index)->Hint()); }
    TPoint Mid(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }
    void PointerAt(TPoint ListPoint) {
        HeadlessBackend()->MouseMove(List()->ClientToScreen(ListPoint));
        Pump();
    }
    void ClickAt(TPoint ListPoint) {
        HeadlessBackend()->Click(List()->ClientToScreen(ListPoint));
        Pump();
    }
    // The detail area of a row: from 160 in to 80 before the right end.
    TRect DetailArea(Integer Index) {
        const TRect R = Row(Index)->ItemRect();
        return {R.Left + 160, R.Top, R.Right - 80, R.Bottom};
    }

};

} // namespace

TEST(IconRectText, RoundTripAndMalformedTexts) {
    EXPECT_EQ(RectToText({737, 61, 761, 85}), "737,61,761,85");
    EXPECT_EQ(TextToRect("737,61,761,85"), TRect(737, 61, 761, 85));
    EXPECT_EQ(TextToRect(RectToText({-3, 0, 5, 2147483647})), TRect(-3, 0, 5, 2147483647));
    for (const char* Bad : {"", "1,2,3", "1,2,3,4,5", "1,2,x,4", "1;2;3;4", ",,,"})
        EXPECT_EQ(TextToRect(Bad), TRect(0, 0, 0, 0)) << Bad;
}

TEST_F(ResultListTest, TheListHasItsDesignData) {
    EXPECT_EQ(List()->BoundsRect(), TRect(25, 50, 25 + 788, 50 + 395));
    EXPECT_EQ(List()->Count(), RequirementCount);
    EXPECT_EQ(List()->ItemHeight(), 43);
    EXPECT_EQ(List()->ScrollBars(), VSsNone);
    EXPECT_FALSE(List()->ShowCheckBox());
    EXPECT_FALSE(List()->MultiSelect());
    EXPECT_FALSE(List()->ShowItemHint());
    EXPECT_EQ(List()->MarginSet()->Txt(), 6);
    EXPECT_EQ(List()->MarginSet()->Item(), 6);
    EXPECT_EQ(List()->Padding().Left(), 2);
    EXPECT_EQ(List()->Color(), TColor(0x00F3F3F3));
    EXPECT_TRUE(List()->Font()->Style().Contains(fsBold));
    EXPECT_EQ(List()->Font()->Color(), TColor(0x00383838));
    // Every row is laid out inside the list, one below the other with a gap of 6.
    for (Integer i = 0; i < RequirementCount; ++i) {
        const TRect R = Row(i)->ItemRect();
        EXPECT_EQ(R.Height(), 43) << i;
        EXPECT_EQ(R.Top, 2 + i * (43 + 6)) << i;
        EXPECT_LE(R.Bottom, List()->Height() - 2) << i;
    }
    TColor C = clRed;
    Form->lstInfoItemColorSelect(List(), Row(0), C);
    EXPECT_EQ(C, clNone);
    C = clRed;
    Form->lstInfoBorderSelect(List(), C);
    EXPECT_EQ(C, clNone);
}

TEST_F(ResultListTest, RowNamesComeByIndexInTheCurrentLanguage) {
    const char* English[] = {"Processor", "Memory",        "Storage",       "Partition style",
                             "System firmware", "Secure boot", "Graphics card", "TPM 2.0"};
    for (Integer i = 0; i < RequirementCount; ++i) {
        String Caption = "unchanged";
        Form->lstInfoItemGetCaption(List(), Row(i), Caption);
        EXPECT_EQ(Caption, English[i]);
    }
    SetCurrentLanguageFile(AppPath() + "Languages/German.ini");
    LoadLanguageFile();
    String Caption;
    Form->lstInfoItemGetCaption(List(), Row(0), Caption);
    EXPECT_EQ(Caption, "Prozessor");
    // An item the window did not add keeps its caption.
    TVynLBoxItem* Extra = List()->AddItem();
    Caption = "own";
    Form->lstInfoItemGetCaption(List(), Extra, Caption);
    EXPECT_EQ(Caption, "own");
    List()->DeleteItem(Extra);
}

TEST_F(ResultListTest, WaitingRowsShowTheSpinnerAndTakeNoHintOrClick) {
    Repaint();
    const TRect R = Row(3)->ItemRect();
    // The spinner's 30 x 30 square, 10 from the right end, centred.
    const TRect Spin{R.Right - 10 - 30, R.Top + (43 - 30) / 2, R.Right - 10, R.Top + (43 - 30) / 2 + 30};
    EXPECT_GT(CountIn(Spin, Orange), 10);
    EXPECT_EQ(Row(3)->Hint(), "");
    PointerAt(Mid(Spin));
    EXPECT_EQ(List()->HintType(), VihNone);
    ClickAt(Mid(Spin));
    EXPECT_TRUE(Opened.empty());
    // Every frame of the spinner repaints the list.
    std::vector<uint32_t> Before;
    for (Integer y = Spin.Top; y < Spin.Bottom; ++y)
        for (Integer x = Spin.Left; x < Spin.Right; ++x)
            Before.push_back(At(x, y));
    Form->VynSVG1->SetAnimationTime(Form->VynSVG1->AnimationTime() + 250);
    Form->VynSVG1AniPaint(Form->VynSVG1);
    Pump();
    size_t Changed = 0, i = 0;
    for (Integer y = Spin.Top; y < Spin.Bottom; ++y)
        for (Integer x = Spin.Left; x < Spin.Right; ++x)
            Changed += At(x, y) != Before[i++];
    EXPECT_GT(Changed, 20u) << "half a turn later the arc is elsewhere";
}

TEST_F(ResultListTest, ACompatibleRowShowsOneCentredLineAndTheSupportIcon) {
    SetRow(1, 0, "15.50 GB");
    Repaint();
    const TRect R = Row(1)->ItemRect();
    const std::vector<Integer> Ys = RowsWith(DetailArea(1), Ink);
    ASSERT_FALSE(Ys.empty());
    const Integer Centre = (Ys.front() + Ys.back()) / 2;
    EXPECT_NEAR(Centre, (R.Top + R.Bottom) / 2, 2);
    EXPECT_EQ(CountIn(DetailArea(1), Orange), 0) << "no reason for a compatible row";
    // The icon: 24 x 24, 13 from the right end, centred, kept as the row's hint.
    const TRect I{R.Right - 13 - 24, R.Top + (43 - 24) / 2, R.Right - 13, R.Top + (43 - 24) / 2 + 24};
    EXPECT_EQ(Icon(1), I);
    EXPECT_GT(CountIn(I, Green), 20);
    // The status word as a hint, with the default cursor; the page opens all the same.
    PointerAt(Mid(I));
    EXPECT_EQ(List()->HintType(), VihUser);
    EXPECT_EQ(List()->Hint(), "Compatible");
    EXPECT_EQ(List()->Cursor(), crDefault);
    ClickAt(Mid(I));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], HelpPageURL(1, "", AppPath() + "help"));
}

TEST_F(ResultListTest, ANotCompatibleRowShowsDetailAboveAndTheOrangeReasonBelowBothCut) {
    SetRow(3, 7, "MBR");
    SetRow(4, 16, "Legacy " + String(200, 'W'));
    Repaint();
    const TRect R = Row(3)->ItemRect();
    const std::vector<Integer> Ink3 = RowsWith(DetailArea(3), Ink);
    const std::vector<Integer> Orange3 = RowsWith(DetailArea(3), Orange);
    ASSERT_FALSE(Ink3.empty());
    ASSERT_FALSE(Orange3.empty());
    EXPECT_LE(Ink3.front(), R.Top + 4 + 3) << "the detail starts 4 below the top";
    EXPECT_LT(Ink3.back(), (R.Top + R.Bottom) / 2 + 2);
    EXPECT_GE(Orange3.back(), R.Bottom - 4 - 3) << "the reason ends 4 above the bottom";
    EXPECT_GT(Orange3.front(), (R.Top + R.Bottom) / 2 - 2);
    EXPECT_GT(CountIn(Icon(3), Red), 20);
    // A detail longer than its room stops before the room's end, with an ellipsis: the last
    // marks are dots on the base line.
    const TRect D = DetailArea(4);
    Integer Last = -1;
    for (Integer x = D.Left; x < D.Right + 40; ++x)
        for (Integer y = D.Top; y < D.Top + 43 / 2; ++y)
            if (Ink(At(x, y))) Last = x;
    ASSERT_GT(Last, D.Right - 30);
    EXPECT_LT(Last, D.Right);
    const std::vector<Integer> TailRows = RowsWith({Last - 6, D.Top, Last + 1, D.Top + 43 / 2}, Ink);
    const std::vector<Integer> WRows = RowsWith({D.Left + 60, D.Top, D.Left + 90, D.Top + 43 / 2}, Ink);
    ASSERT_FALSE(TailRows.empty());
    ASSERT_FALSE(WRows.empty());
    EXPECT_LT(TailRows.size(), WRows.size() / 2 + 1) << "dots are much lower than letters";
    // Clicking opens the row's page, with the hand cursor over the icon.
    PointerAt(Mid(Icon(3)));
    EXPECT_EQ(List()->Cursor(), crHandPoint);
    EXPECT_EQ(List()->Hint(), "Not Compatible");
    PointerAt({Icon(3).Left - 30, Mid(Icon(3)).Y});
    EXPECT_EQ(List()->Cursor(), crDefault);
    EXPECT_EQ(List()->HintType(), VihNone);
}

TEST_F(ResultListTest, ATimedOutGraphicsRowShowsTheQuestionIconAndTheUnknowWord) {
    SetRow(6, -5, "Unknown  DirectX ? compatible graphics / WDDM ?");
    Repaint();
    EXPECT_GT(CountIn(Icon(6), Orange), 20);
    EXPECT_EQ(CountIn(Icon(6), Red), 0);
    EXPECT_GT(CountIn(DetailArea(6), Orange), 0) << "Time Out.";
    PointerAt(Mid(Icon(6)));
    EXPECT_EQ(List()->Hint(), "Unknow");
    EXPECT_EQ(List()->Cursor(), crHandPoint);
}

TEST_F(ResultListTest, MemoryAndStorageOpenTheSamePageAndEachRowItsOwn) {
    for (Integer i = 0; i < RequirementCount; ++i)
        SetRow(i, i % 2 ? 0 : 9, "x");
    Repaint();
    for (Integer i = 0; i < RequirementCount; ++i)
        ClickAt(Mid(Icon(i)));
    ASSERT_EQ(Opened.size(), size_t(RequirementCount));
    EXPECT_EQ(Opened[1], Opened[2]);
    for (Integer i = 0; i < RequirementCount; ++i) {
        EXPECT_EQ(Opened[size_t(i)], HelpPageURL(i, "", AppPath() + "help")) << i;
        EXPECT_NE(Opened[size_t(i)].find(HelpPagePath(i)), String::npos) << i;
    }
    // A click beside the icon opens nothing.
    ClickAt({Icon(0).Left - 5, Mid(Icon(0)).Y});
    EXPECT_EQ(Opened.size(), size_t(RequirementCount));
}

TEST_F(ResultListTest, AHelpSiteInTheSettingsTakesThePlaceOfTheBundledPages) {
    WriteConfig("[General]\nHelpURL=https://help.example.org/\n");
    SetRow(7, 13, "Trusted Platform Module Version 2.0");
    Repaint();
    ClickAt(Mid(Icon(7)));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], "https://help.example.org/think-tank/308-How-to-enable-TPM.html");
    // Only an https site counts; otherwise the bundled page opens.
    WriteConfig("[General]\nHelpURL=javascript:alert(1)\n");
    ClickAt(Mid(Icon(7)));
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[1], HelpPageURL(7, "", AppPath() + "help"));
}

TEST_F(ResultListTest, ARowWithoutDetailShowsOnlyItsIcon) {
    SetRow(3, 7, "");
    Repaint();
    EXPECT_EQ(CountIn(DetailArea(3), Ink), 0);
    EXPECT_EQ(CountIn(DetailArea(3), Orange), 0);
    EXPECT_GT(CountIn(Icon(3), Red), 20);
}

TEST_F(ResultListTest, AtOneAndAHalfTheTextStarts240InAndTheIconIs36Square) {
    THeadlessBackend* B = HeadlessBackend();
    const std::vector<TMonitorParams> Saved = B->Monitors();
    std::vector<TMonitorParams> Dense = Saved;
    Dense[0].PixelsPerInch = 144;
    Destroy();
    B->SetMonitors(Dense);
    Make();
    B->SetMonitors(Saved);
    ASSERT_EQ(List()->Dfactor(), 1.5);
    SetRow(2, 9, "/ 10.00 GB(32.00 GB)");
    Repaint();
    const TRect R = Row(2)->ItemRect();
    const TRect I = Icon(2);
    EXPECT_EQ(I.Width(), 36);
    EXPECT_EQ(I.Height(), 36);
    EXPECT_EQ(R.Right - I.Right, 20);
    Integer First = -1;
    for (Integer x = R.Left + 200; x < R.Left + 300 && First < 0; ++x)
        for (Integer y = R.Top; y < R.Bottom && First < 0; ++y)
            if (Ink(At(x, y))) First = x;
    EXPECT_GE(First, R.Left + 240);
    EXPECT_LE(First, R.Left + 243);
}
