// Message dialogs answered by the headless backend.

#include "support/UiHarness.h"

namespace {

class DialogTest : public UiTest {};

TEST_F(DialogTest, ConfirmationAnswersTheQueuedButton) {
    B().QueueDialogAnswer(mrYes);
    B().QueueDialogAnswer(mrNo);
    EXPECT_EQ(MessageDlg("Update now?", mtConfirmation, {mbYes, mbNo}), mrYes);
    EXPECT_EQ(MessageDlg("Update now?", mtConfirmation, mbYesNo), mrNo);
    ASSERT_EQ(B().Dialogs().size(), 2u);
    const TDialogParams& s = B().Dialogs()[0].Params;
    EXPECT_EQ(s.Kind, TDialogKind::dkConfirmation);
    EXPECT_EQ(s.Text, "Update now?");
    ASSERT_EQ(s.Buttons.size(), 2u);
    EXPECT_EQ(s.Buttons[0].Caption, "Yes");
    EXPECT_TRUE(s.Buttons[0].Default);
    EXPECT_TRUE(s.Buttons[1].Escape);
}

TEST_F(DialogTest, AnUnansweredBoxCountsAsClosed) {
    struct TCase {
        TMsgDlgButtons Buttons;
        TModalResult Closed;
    };
    const TCase cases[] = {
        {mbYesNo, mrNo}, {mbYesNoCancel, mrCancel}, {{}, mrOk}, {mbAbortRetryIgnore, mrIgnore}};
    for (const TCase& c : cases)
        EXPECT_EQ(MessageDlg("?", mtWarning, c.Buttons), c.Closed);
}

TEST_F(DialogTest, ShowMessageAndInputBox) {
    SetDialogApplicationTitle("Tolvix");
    ShowMessage("Done");
    ASSERT_EQ(B().Dialogs().size(), 1u);
    EXPECT_EQ(B().Dialogs()[0].Params.Title, "Tolvix");
    B().QueueInputAnswer(true, "typed");
    EXPECT_EQ(InputBox("t", "p", "default"), "typed");
    EXPECT_EQ(InputBox("t", "p", "default"), "default"); // cancelled
}

TEST_F(DialogTest, DialogsOfAFormAreOwnedByTheActiveOne) {
    TForm* f = NewForm(100, 100);
    MessageDlg("x", mtInformation, {mbOK});
    ASSERT_EQ(B().Dialogs().size(), 1u);
    EXPECT_EQ(B().Dialogs()[0].Params.Owner, uintptr_t(f->Handle()));
}

} // namespace
