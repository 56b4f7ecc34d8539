// The window as a screen reader meets it: its tree once the run is over (against a golden text), the
// events of a run as rows turn from busy to decided, a language change renaming the rows, and the
// window without a mouse (the tab order, the keys through the rows, Enter on a row and on the link).
#include "support/MainWindowHarness.h"

#include "app/HelpPages.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/HeadlessBackend.h"
#include "support/TestFiles.h"
#include "vynui/controls/VynComboBox.h"
#include "vynui/controls/VynLabel.h"
#include "vynui/controls/VynListBox.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const std::string TreeGolden = std::string(TOLVIX_FIXTURES) + "/app/a11y/mainwindow-tree.txt";

class AccessibleWindowTest : public MainWindowTest {
protected:
    void Key(Word VK, Cardinal Shift = 0) {
        HeadlessBackend()->Key(VK, Shift);
        Pump();
    }
    // The row as a technology reaches it, through the list.
    TAccessible* RowAcc(Integer Row) { return ListAcc()->Child(Row); }
    TAccessible* ListAcc() { return Form->lstInfo->Accessible(); }
    // The recorded lines about the result rows, from Since on.
    std::vector<String> RowLines(size_t Since = 0) const {
        std::vector<String> Out;
        const auto Lines = FRecorder.Lines();
        for (size_t i = Since; i < Lines.size(); ++i)
            if (FRecorder.Records()[i].Role == arListItem) Out.push_back(Lines[i]);
        return Out;
    }
    // Every row decided, and painted where they stand.
    void RunToTheEnd() {
        Gate.OpenAll();
        ASSERT_TRUE(PumpUntil([&] { return Form->Run().LastStepsHandled() == WorkerCount; }));
        Pump();
    }

    TAccRecorder FRecorder;
};

std::vector<TAccessible*> Targets(TAccessible* A, TAccRelationKind Kind) {
    for (const TAccRelation& R : A->Relations())
        if (R.Kind == Kind) return R.Targets;
    return {};
}

} // namespace

TEST_F(AccessibleWindowTest, TheTreeReadsWhatTheWindowShows) {
    Make();
    RunToTheEnd();
    const String Tree = AccTreeText(ApplicationAccessible());
    if (const char* U = std::getenv("TOLVIX_UPDATE_GOLDEN"); U && *U == '1') WriteTestFile(TreeGolden, Tree);
    EXPECT_EQ(Tree, ReadTestFile(TreeGolden));

    // What the tree text does not show: the selector and its caption name each other, and the
    // link's action is its click.
    TAccessible* Lang = Form->lbllang->Accessible();
    TAccessible* Box = Form->cblang->Accessible();
    EXPECT_EQ(Targets(Lang, rkLabelFor), std::vector<TAccessible*>{Box});
    EXPECT_EQ(Targets(Box, rkLabelledBy), std::vector<TAccessible*>{Lang});
    EXPECT_TRUE(Targets(Form->lblby->Accessible(), rkLabelFor).empty());
    ASSERT_TRUE(Form->lblweb->Accessible()->DoAction(0));
    EXPECT_EQ(Opened, std::vector<String>{"https://www.tolvix.example/"});
    // A point on a row's card finds the row.
    const TRect R = RowAcc(rqTpm)->ScreenBounds();
    EXPECT_EQ(ApplicationAccessible()->HitTest({R.Left + 5, R.Top + 5}), RowAcc(rqTpm));
}

TEST_F(AccessibleWindowTest, ARunTurnsEachRowFromBusyToDecided) {
    Make();
    // A screen reader has read the rows.
    for (Integer Row = 0; Row < RequirementCount; ++Row)
        ASSERT_TRUE(RowAcc(Row)->States().Contains(asBusy)) << Row;
    EXPECT_EQ(RowAcc(rqStorage)->Name(), "Storage");
    const size_t Start = FRecorder.Records().size();

    // Worker A reports its rows in order, worker B the graphics row whenever it is done.
    for (Integer Row : {rqProcessor, rqGraphics, rqMemory, rqStorage}) {
        Gate.Open(Row);
        ASSERT_TRUE(WaitRow(Row));
    }
    std::vector<String> Expected;
    for (const char* Name : {"Processor, Compatible", "Graphics card, Compatible", "Memory, Compatible",
                             "Storage, Not Compatible, The system disk needs to be 64 GB or larger."})
        for (const char* Event : {"name", "description", "state"})
            Expected.push_back(String(Event) + " list item '" + Name + "'");
    EXPECT_EQ(RowLines(Start), Expected);
    // The state change is seen with busy gone; the detail text is the description.
    EXPECT_FALSE(FRecorder.Records().back().States.Contains(asBusy));
    EXPECT_EQ(RowAcc(rqStorage)->Description(), Form->Run().Row(rqStorage).FUserStr);
    EXPECT_TRUE(RowAcc(rqPartitionStyle)->States().Contains(asBusy));
    EXPECT_EQ(FRecorder.Records().back().Object, RowAcc(rqStorage));
}

TEST_F(AccessibleWindowTest, TheRowWithTheFocusSaysItsVerdictWhenItDecides) {
    Make();
    Key(VK_TAB);
    Key(VK_DOWN);
    Key(VK_DOWN);
    ASSERT_TRUE(RowAcc(rqStorage)->States().Contains(asFocused));
    const size_t Start = FRecorder.Records().size();
    for (Integer Row : {rqProcessor, rqMemory, rqStorage}) {
        Gate.Open(Row);
        ASSERT_TRUE(WaitRow(Row));
    }
    // The rows passed over are read when reached; the one the user is on says its status and
    // reason, after the name that holds them.
    const String Storage = "Storage, Not Compatible, The system disk needs to be 64 GB or larger.";
    std::vector<String> Expected;
    for (const char* Name : {"Processor, Compatible", "Memory, Compatible", Storage.c_str()})
        for (const char* Event : {"name", "description", "state"})
            Expected.push_back(String(Event) + " list item '" + Name + "'");
    Expected.push_back("announce list item '" + Storage +
                       "': polite 'Not Compatible, The system disk needs to be 64 GB or larger.'");
    EXPECT_EQ(RowLines(Start), Expected);
    EXPECT_EQ(FRecorder.Records().back().Object, RowAcc(rqStorage));
}

TEST_F(AccessibleWindowTest, ALanguageChangeRenamesEveryRow) {
    Make();
    Gate.Open(rqProcessor);
    ASSERT_TRUE(WaitRow(rqProcessor));
    ListAcc()->Child(0); // read once
    const size_t Start = FRecorder.Records().size();
    Form->cblang->SetItemIndex(1);
    Pump();
    const std::vector<String> Expected = {
        "name list item 'Prozessor, Compatible'", "name list item 'Arbeitsspeicher'",
        "name list item 'Storage'",               "name list item 'Partition style'",
        "name list item 'System firmware'",       "name list item 'Secure boot'",
        "name list item 'Graphics card'",         "name list item 'TPM 2.0'",
    };
    EXPECT_EQ(RowLines(Start), Expected);
    EXPECT_EQ(Form->cblang->Accessible()->Name(), "Deutsch");
    EXPECT_EQ(Form->lbllang->Accessible()->Name(), "Sprache:");
    // The selector's list says which language is the chosen one.
    TAccessible* Languages = Form->cblang->Accessible()->Child(0);
    ASSERT_EQ(Languages->ChildCount(), 2);
    EXPECT_EQ(Languages->SelectedCount(), 1);
    EXPECT_EQ(Languages->Selected(0)->Name(), "Deutsch");
}

TEST_F(AccessibleWindowTest, TabGoesRoundTheListTheSelectorAndTheLink) {
    Make();
    ASSERT_FALSE(Form->KeyboardCues());
    struct {
        Cardinal Shift;
        const char* Focused;
    } Steps[] = {
        {0, "list"}, {0, "selector"}, {0, "link"}, {0, "list"}, {bsShift, "link"}, {bsShift, "selector"},
    };
    for (const auto& S : Steps) {
        Key(VK_TAB, S.Shift);
        const String Now = Form->lstInfo->Focused()  ? "list"
                           : Form->cblang->Focused() ? "selector"
                           : Form->lblweb->Focused() ? "link"
                                                     : "elsewhere";
        EXPECT_EQ(Now, S.Focused) << (S.Shift ? "Shift+Tab" : "Tab");
    }
    EXPECT_TRUE(Form->KeyboardCues());
    // The link tells it has the focus; the list's first row took the keyboard on the way in.
    Key(VK_TAB);
    EXPECT_TRUE(Form->lblweb->Accessible()->States().Contains(asFocused));
    EXPECT_EQ(Form->lstInfo->SelectedItemIndex(), 0);
    const auto Lines = FRecorder.Lines();
    EXPECT_EQ(Lines.back(), "focus link 'www.tolvix.example'");
    auto First = std::find(Lines.begin(), Lines.end(), "focus list ''");
    ASSERT_NE(First, Lines.end());
    EXPECT_EQ(std::vector<String>(First, First + 3),
              (std::vector<String>{"focus list ''", "selection list item 'Processor'", "focus list item 'Processor'"}));
}

TEST_F(AccessibleWindowTest, TheKeysMoveThroughTheRowsAndEnterOpensWhatAClickWould) {
    Make();
    Gate.Open(rqProcessor);
    Gate.Open(rqGraphics);
    ASSERT_TRUE(WaitRow(rqProcessor) && WaitRow(rqGraphics));
    Key(VK_TAB);
    ASSERT_TRUE(Form->lstInfo->Focused());
    struct {
        Word Key;
        Integer Row;
    } Moves[] = {{VK_DOWN, 1}, {VK_END, 7}, {VK_UP, 6}, {VK_HOME, 0}, {VK_NEXT, 7}, {VK_PRIOR, 0}, {VK_UP, 0}};
    for (const auto& M : Moves) {
        const size_t Since = FRecorder.Records().size();
        Key(M.Key);
        EXPECT_EQ(Form->lstInfo->SelectedItemIndex(), M.Row) << M.Key;
        const auto Lines = RowLines(Since);
        if (M.Key == VK_UP && M.Row == 0) {
            EXPECT_TRUE(Lines.empty()) << "already on the first row";
            continue;
        }
        // Selection first, then the focus, on the row the keyboard went to.
        ASSERT_GE(Lines.size(), 2u) << M.Key;
        const String Name = RowAcc(M.Row)->Name();
        EXPECT_EQ(Lines[Lines.size() - 2], "selection list item '" + Name + "'");
        EXPECT_EQ(Lines.back(), "focus list item '" + Name + "'");
        EXPECT_TRUE(RowAcc(M.Row)->States().Contains(asFocused));
    }
    EXPECT_EQ(ListAcc()->SelectedCount(), 1);

    // Enter on a decided row opens its page; on a waiting one nothing.
    Key(VK_RETURN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    Key(VK_END);
    Key(VK_RETURN);
    Key(VK_UP);
    Key(VK_RETURN);
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_NE(Opened[0].find(HelpPagePath(rqProcessor)), String::npos) << Opened[0];
    EXPECT_NE(Opened[1].find(HelpPagePath(rqGraphics)), String::npos) << Opened[1];

    // Enter and Space on the link open the home page.
    Key(VK_TAB, bsShift);
    ASSERT_TRUE(Form->lblweb->Focused());
    Key(VK_RETURN);
    Key(VK_SPACE);
    EXPECT_EQ(Opened.size(), 4u);
    EXPECT_EQ(Opened[2], "https://www.tolvix.example/");
    EXPECT_EQ(Opened[3], Opened[2]);
}

TEST_F(AccessibleWindowTest, TheSelectorOpensAndChoosesFromTheKeyboard) {
    Make();
    Key(VK_TAB);
    Key(VK_TAB);
    ASSERT_TRUE(Form->cblang->Focused());
    TAccessible* Box = Form->cblang->Accessible();
    TAccessible* Languages = Box->Child(0);
    EXPECT_TRUE(Box->States().Contains(asCollapsed));
    EXPECT_FALSE(Languages->States().Contains(asShowing));
    for (Cardinal Alt : {Cardinal(0), Cardinal(bsAlt)}) {
        Key(Alt ? VK_DOWN : VK_F4, Alt);
        ASSERT_TRUE(Form->cblang->FormShowing()) << Alt;
        EXPECT_TRUE(Box->States().Contains(asExpanded));
        EXPECT_TRUE(Languages->States().Contains(asShowing));
        EXPECT_EQ(FRecorder.Lines().back(), "focus list item 'English'");
        Key(Alt ? VK_UP : VK_F4, Alt);
        EXPECT_FALSE(Form->cblang->FormShowing()) << Alt;
        EXPECT_EQ(FRecorder.Lines().back(), "focus combo box 'English'");
    }
    // Open, down to the next language, Enter: the window speaks German.
    Key(VK_F4);
    Key(VK_DOWN);
    EXPECT_EQ(FRecorder.Lines().back(), "focus list item 'Deutsch'");
    Key(VK_RETURN);
    EXPECT_FALSE(Form->cblang->FormShowing());
    EXPECT_EQ(Form->Language().LangName, "German");
    EXPECT_EQ(Box->Name(), "Deutsch");
    EXPECT_EQ(RowAcc(rqProcessor)->Name(), "Prozessor");
}
