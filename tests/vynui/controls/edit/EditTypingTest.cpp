// What typing, deleting, pasting and undoing do to an edit box's text: the length limit for typing
// only, digits only, characters beyond 16 bits, undo that redoes, pasted text kept on one line, and
// the view following the caret in a long text.

#include "support/EditTestSupport.h"

namespace {

using EditTypingTest = EditTestBase;

TEST_F(EditTypingTest, MaxLengthLimitsTypingButNotPasting) {
    E->SetMaxLength(5);
    Type("abcdefg");
    EXPECT_EQ(E->Text(), "abcde");
    EXPECT_EQ(E->SelStart(), 5);
    Clipboard()->SetAsText("12345");
    Ctrl('V');
    EXPECT_EQ(E->Text(), "abcde12345");
    EXPECT_EQ(E->SelStart(), 10);
    // Typing into the full text in the middle still keeps five characters and the caret at five.
    E->SetSel(2, -1);
    Type("Z");
    EXPECT_EQ(E->Text(), "abZcd");
    EXPECT_EQ(E->SelStart(), 5);
}

TEST_F(EditTypingTest, OnlyNumberTakesDigitsPointAndMinusWhenTypedButPastesOnlyDigitsAndPoints) {
    E->SetOnlyNumber(true);
    Type("-1a.5x");
    EXPECT_EQ(E->Text(), "-1.5");
    Clipboard()->SetAsText("-1");
    Ctrl('V');
    EXPECT_EQ(E->Text(), "-1.5");
    Clipboard()->SetAsText("2.0");
    Ctrl('V');
    EXPECT_EQ(E->Text(), "-1.52.0");
}

TEST_F(EditTypingTest, BackspaceAndDeleteRemoveAnEmojiWhole) {
    Type("a\U0001F600b");
    ASSERT_EQ(E->Length(), 3);
    Key(VK_LEFT);
    EXPECT_EQ(E->SelStart(), 2);
    Key(VK_BACK);
    EXPECT_EQ(E->Text(), "ab");
    EXPECT_EQ(E->SelStart(), 1);
    Type("\U0001F600");
    Key(VK_LEFT);
    Key(VK_DELETE);
    EXPECT_EQ(E->Text(), "ab");
    EXPECT_TRUE(IsValidUtf8(E->Text().data(), E->Text().size()));
    // Shift+Left selects the emoji as one character.
    Type("\U0001F600");
    Key(VK_LEFT, bsShift);
    EXPECT_EQ(E->SelText(), "\U0001F600");
}

TEST_F(EditTypingTest, UndoTwiceReturnsToTheTextBeforeTheFirstUndo) {
    Type("hello");
    Ctrl('A');
    Type("x");
    ASSERT_EQ(E->Text(), "x");
    EXPECT_TRUE(E->CanUndo());
    Ctrl('Z');
    EXPECT_EQ(E->Text(), "hello");
    EXPECT_EQ(E->SelText(), "hello");
    Ctrl('Z');
    EXPECT_EQ(E->Text(), "x");
    // Backspaces in a row undo as one; a press forgets the undo state first.
    Click(E, {E->Width() - 5, 12});
    EXPECT_FALSE(E->CanUndo());
    Type("yz");
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(E->Text(), "x");
    Ctrl('Z');
    EXPECT_EQ(E->Text(), "xyz");
    // A read-only edit neither types, deletes nor undoes.
    E->SetOnlyRead(true);
    Type("q");
    Key(VK_BACK);
    Ctrl('Z');
    EXPECT_EQ(E->Text(), "xyz");
}

TEST_F(EditTypingTest, PastedTextStaysOneValidLineAndAMegabyteCostsNoMoreThanItsLength) {
    Clipboard()->SetAsText("one\r\ntwo\tthree\x01\x7f");
    Ctrl('V');
    EXPECT_EQ(E->Text(), "onetwothree");
    E->Clear();
    E->InsertText(String("a\xff\xfe") + "b");
    EXPECT_EQ(E->Text(), "a\xEF\xBF\xBD\xEF\xBF\xBD"
                         "b");
    E->Clear();
    String big(1000000, 'x');
    for (size_t i = 0; i < big.size(); i += 1000)
        big[i] = '\n';
    Clipboard()->SetAsText(big);
    Ctrl('V');
    EXPECT_EQ(E->Length(), 1000000 - 1000);
    EXPECT_EQ(E->SelStart(), E->Length());
    // The view shows the end of the text with the caret in it.
    EXPECT_EQ(E->LeftOffset(), E->MaxOffSet());
    EXPECT_GT(E->LeftOffset(), 0);
    EXPECT_GE(E->Caret().X, 0);
    EXPECT_LE(E->Caret().X, E->Width());
    Type("y");
    EXPECT_EQ(E->Length(), 1000000 - 999);
}

TEST_F(EditTypingTest, TypedTextReachesTheEditThroughTheWindowSystemAndTheViewFollowsTheCaret) {
    Type("Grüße, 你好");
    EXPECT_EQ(E->Text(), "Grüße, 你好");
    E->Clear();
    Type(String(60, 'w'));
    EXPECT_LT(E->MaxLen(), 60);
    EXPECT_EQ(E->LeftOffset(), E->MaxOffSet());
    Key(VK_HOME);
    EXPECT_EQ(E->LeftOffset(), 0);
    EXPECT_EQ(E->Caret().X, E->GetLeftInset());
    Key(VK_END);
    EXPECT_EQ(E->LeftOffset(), E->MaxOffSet());
    // The caret at the end stands inside the control.
    EXPECT_LE(E->Caret().X, E->Width() - E->GetRightInset());
    EXPECT_GT(E->Caret().X, E->Width() / 2);
}

} // namespace
