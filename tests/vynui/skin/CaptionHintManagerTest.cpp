// The caption hint manager: button hints with their change event, and the fixed caption sets.

#include "vynui/skin/VynCaptionHintManager.h"

#include <gtest/gtest.h>

namespace {

TEST(CaptionHintManager, ANewManagerHintsNothing) {
    TVynCaptionHintManager m(nullptr);
    for (Integer code = 100; code <= 108; ++code)
        EXPECT_EQ(m.FormBtnHintSet()->HintOfButton(code), "") << code;
}

TEST(CaptionHintManager, EachButtonCodeHasItsOwnHint) {
    TVynCaptionHintManager m(nullptr);
    TFormBtnHint* h = m.FormBtnHintSet();
    h->SetSkin("s");
    h->SetMenu("m");
    h->SetMin("n");
    h->SetMax("x");
    h->SetRestore("r");
    h->SetClose("c");
    const std::pair<Integer, const char*> cases[] = {{101, "s"}, {102, "m"}, {103, "n"}, {104, "x"},
                                                     {105, "r"}, {106, "c"}, {107, ""},  {108, ""}};
    for (const auto& [code, hint] : cases)
        EXPECT_EQ(h->HintOfButton(code), hint) << code;
}

TEST(CaptionHintManager, OnlyAChangedHintFiresTheEvent) {
    TVynCaptionHintManager m(nullptr);
    std::vector<TObject*> senders;
    m.OnFormBtnHintChange = [&](TObject* Sender) { senders.push_back(Sender); };
    m.FormBtnHintSet()->SetClose("Close");
    m.FormBtnHintSet()->SetClose("Close");
    m.FormBtnHintSet()->SetMin("Minimize");
    m.EditCaptionSet()->SetCut("Ausschneiden");
    m.BtnCaptionSet()->SetBtnOk("OK");
    EXPECT_EQ(senders, (std::vector<TObject*>{&m, &m}));
    EXPECT_EQ(m.FormBtnHintSet()->Close(), "Close");
    EXPECT_EQ(m.EditCaptionSet()->Cut(), "Ausschneiden");
}

TEST(CaptionHintManager, CaptionSetsStartInEnglish) {
    TVynCaptionHintManager m(nullptr);
    const TVynEditMenuCaptionSet* e = m.EditCaptionSet();
    EXPECT_EQ((std::vector<String>{e->Undo(), e->Cut(), e->Copy(), e->Paste(), e->Delete(), e->SelAll()}),
              (std::vector<String>{"Undo", "Cut", "Copy", "Paste", "Delete", "Select All"}));
    const TVynBtnCaptionSet* b = m.BtnCaptionSet();
    EXPECT_EQ((std::vector<String>{b->BtnOk(), b->BtnCancel(), b->BtnAbort(), b->BtnRetry(), b->BtnYes(),
                                   b->BtnNo(), b->BtnIgnore(), b->BtnClose(), b->BtnAll(), b->BtnHelp(),
                                   b->BtnYesToAll(), b->BtnNoToAll()}),
              (std::vector<String>{"Ok", "Cancel", "Abort", "Retry", "Yes", "No", "Ignore", "Close", "All",
                                   "Help", "Yes to All", "No to All"}));
}

} // namespace
