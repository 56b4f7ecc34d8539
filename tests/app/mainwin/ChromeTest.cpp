// The bottom bar: the language caption fitting its text at a fixed height, "Powered by:" turning red
// when clicked, the link's two blues under the pointer and the home page it opens; choosing another
// language.
#include "support/MainWindowHarness.h"

#include "app/Assessment.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/LangFiles.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynListBox.h"
#include "vynui/controls/VynPanel.h"

#include <vector>

namespace {

class ChromeTest : public MainWindowTest {
protected:
    TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }
    void PointerAt(TPoint Screen) {
        HeadlessBackend()->MouseMove(Screen);
        Pump();
    }
    void ClickAt(TPoint Screen) {
        HeadlessBackend()->Click(Screen);
        Pump();
    }
};

} // namespace

TEST_F(ChromeTest, TheBottomBarCarriesItsDesignData) {
    Make();
    const TVynPanel* P = Form->pnlbottom;
    EXPECT_EQ(P->Align(), alBottom);
    EXPECT_EQ(P->BoundsRect(), TRect(0, 459, 838, 489));
    EXPECT_EQ(P->Color(), clWhite);
    EXPECT_FALSE(P->Transparent());
    EXPECT_EQ(P->Borders(), TVynUIBorders{VbTop});
    TColor C = clNone;
    Form->pnlbottomBorderSelect(Form->pnlbottom, C);
    EXPECT_EQ(C, TColor(0x00DBDBDB));
    for (TVynLabel* L : {Form->lbllang, Form->lblby, Form->lblweb}) {
        EXPECT_EQ(L->Parent(), Form->pnlbottom);
        EXPECT_TRUE(L->Transparent());
        EXPECT_EQ(L->VertAlignment(), taVerticalCenter);
        EXPECT_EQ(L->Font()->Size(), 10) << "the language's size + 2";
    }
    EXPECT_EQ(Form->lbllang->Left(), 8);
    EXPECT_EQ(Form->lbllang->Height(), 25);
    EXPECT_TRUE(Form->lbllang->AutoFit());
    EXPECT_EQ(Form->lbllang->Caption(), "Language:");
    EXPECT_EQ(Form->lblby->BoundsRect(), TRect(574, 3, 674, 28));
    EXPECT_EQ(Form->lblby->Caption(), "Powered by:");
    EXPECT_EQ(Form->lblby->Alignment(), taRightJustify);
    EXPECT_TRUE(Form->lblby->Font()->Style().Contains(fsItalic));
    EXPECT_EQ(Form->lblweb->BoundsRect(), TRect(672, 3, 837, 28));
    EXPECT_EQ(Form->lblweb->Caption(), "www.tolvix.example");
    EXPECT_EQ(Form->lblweb->Cursor(), crHandPoint);
    EXPECT_TRUE(Form->lblweb->Font()->Style().Contains(fsUnderline));
    const TVynComboBox* L = Form->cblang;
    EXPECT_EQ(L->Parent(), Form->pnlbottom);
    EXPECT_EQ(L->Top(), 3);
    EXPECT_EQ(L->Width(), 186);
    EXPECT_EQ(L->Height(), 25);
    EXPECT_EQ(L->Left(), 8 + Form->lbllang->Width() + 4);
    EXPECT_EQ(L->Style(), CbsDropDownList);
    EXPECT_EQ(L->BtnStyle(), VcsTriangle);
    EXPECT_EQ(L->Setting()->ItemHeight(), 22);
    EXPECT_EQ(L->Setting()->DropDownCount(), 8);
    EXPECT_FALSE(L->Setting()->DropAnimate());
    EXPECT_EQ(L->Setting()->ShadowColor(), clGray);
    EXPECT_TRUE(L->AutoCloseUp());
    EXPECT_FALSE(L->ShowEditMenu());
    EXPECT_EQ(L->Font()->Size(), 10);
    C = clNone;
    Form->cblangBorderSelect(Form->cblang, C);
    EXPECT_EQ(C, TColor(0x00DBDBDB));
}

// One entry per language file, in the folder's order, named in its own language; the current one
// is selected.
TEST_F(ChromeTest, TheSelectorListsTheLanguagesAndShowsTheCurrentOne) {
    WriteConfig("[General]\nLanguage=German\n");
    Make();
    const TVynComboBox* L = Form->cblang;
    ASSERT_EQ(L->Count(), 2);
    EXPECT_EQ(L->Items()->Items(0)->UserStr(), "English");
    EXPECT_EQ(L->Items()->Items(0)->Caption(), "English");
    EXPECT_EQ(L->Items()->Items(1)->UserStr(), "German");
    EXPECT_EQ(L->Items()->Items(1)->Caption(), "Deutsch");
    EXPECT_EQ(L->ItemIndex(), 1);
    EXPECT_EQ(L->Text(), "Deutsch");
}

// A long translated "Language:" widens its caption, whose height stays 25.
TEST_F(ChromeTest, ALongLanguageCaptionWidensItsLabelAtTheSameHeight) {
    Make();
    const Integer English = Form->lbllang->Width();
    EXPECT_GT(English, 20);
    EXPECT_LT(English, 80);
    Destroy();
    WriteUtf16File(FDir / "Languages/German.ini", "[Lang]\nNativeLanguage=Deutsch\n[Translation]\n"
                                                 "lbllang.Caption=Sprache der Benutzeroberfläche:\n");
    WriteConfig("[General]\nLanguage=German\n");
    FreeLanguageFiles();
    Make();
    EXPECT_EQ(Form->lbllang->Caption(), "Sprache der Benutzeroberfläche:");
    EXPECT_GT(Form->lbllang->Width(), English + 80);
    EXPECT_EQ(Form->lbllang->Height(), 25);
    EXPECT_EQ(Form->lbllang->Left(), 8);
    // The selector follows 4 pixels after it.
    EXPECT_EQ(Form->cblang->Left(), 8 + Form->lbllang->Width() + 4);
    Integer W = 10, H = 3;
    Form->lbllangAutoFit(Form->lbllang, W, H);
    EXPECT_EQ(W, 10) << "the width follows the caption";
    EXPECT_EQ(H, 25);
}

TEST_F(ChromeTest, TheLinkTurnsLightUnderThePointerAndOpensTheHomePage) {
    Make();
    const TColor Leave = 10642970, Enter = 15180301;
    EXPECT_EQ(Form->lblweb->Font()->Color(), Leave);
    PointerAt(Centre(Form->lblweb));
    EXPECT_EQ(Form->lblweb->Font()->Color(), Enter);
    PointerAt(Centre(Form->lblby));
    EXPECT_EQ(Form->lblweb->Font()->Color(), Leave);
    EXPECT_TRUE(Opened.empty());
    ClickAt(Centre(Form->lblweb));
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], Form->Language().HomeURL);
    EXPECT_EQ(Opened[0].rfind("https://", 0), 0u);
}

TEST_F(ChromeTest, PoweredByTurnsRedWhenClickedAndStaysRed) {
    Make();
    EXPECT_EQ(Form->lblby->Font()->Color(), TColor(0x00383838));
    ClickAt(Centre(Form->lblby));
    EXPECT_EQ(Form->lblby->Font()->Color(), clRed);
    PointerAt(Centre(Form->lblweb));
    PointerAt(Centre(Form->lstInfo));
    EXPECT_EQ(Form->lblby->Font()->Color(), clRed);
    EXPECT_TRUE(Opened.empty()) << "\"Powered by:\" opens nothing";
}

// Another language changes the headline, the language caption, the row names and the reasons at
// once; the details already shown stay in the language they came in; closing saves the choice.
TEST_F(ChromeTest, ChoosingALanguageChangesTheTextsButNotTheDetailsShown) {
    WriteUtf16File(FDir / "Languages/German.ini", "[Lang]\nNativeLanguage=Deutsch\n[Translation]\n"
                                                 "cpu=Prozessor\n"
                                                 "bootinfo=Startet nur vertrauenswürdige Firmware\n"
                                                 "info10=Die Firmware kann keinen sicheren Start.\n"
                                                 "lblinfo.Caption=Erfüllt dieser PC die Anforderungen?\n"
                                                 "lbllang.Caption=Sprache:\n");
    Make();
    Gate.Open(rqProcessor);
    Gate.Open(rqMemory);
    Gate.Open(rqStorage);
    Gate.Open(rqPartitionStyle);
    Gate.Open(rqFirmware);
    Gate.Open(rqSecureBoot);
    ASSERT_TRUE(WaitRow(rqSecureBoot));
    EXPECT_EQ(Form->Run().Row(rqSecureBoot).FUserStr, "PC boots only use trusted firmware");
    // Choosing it in the selector, as a click on its entry does.
    ASSERT_EQ(Form->cblang->Count(), 2);
    EXPECT_EQ(Form->cblang->Items()->Items(1)->Caption(), "Deutsch");
    Form->cblang->SetItemIndex(1);
    EXPECT_EQ(Form->lblinfo->Caption(), "Erfüllt dieser PC die Anforderungen?");
    EXPECT_EQ(Form->lbllang->Caption(), "Sprache:");
    String Caption;
    Form->lstInfoItemGetCaption(Form->lstInfo, Form->lstInfo->GetItems(0), Caption);
    EXPECT_EQ(Caption, "Prozessor");
    EXPECT_EQ(Form->lstInfo->GetItems(rqSecureBoot)->UserStr(), "PC boots only use trusted firmware");
    EXPECT_EQ(ReasonText(10), "Die Firmware kann keinen sicheren Start.");
    Gate.OpenAll();
    ASSERT_TRUE(PumpUntil([&] { return Gate.AllCalled() && Form->Run().LastStepsHandled() == WorkerCount; }));
    Destroy();
    EXPECT_NE(Config().find("Language=German"), std::string::npos) << Config();
}
