// Selecting in an edit box: the word classes of a double click in mixed text, Shift-keys, the
// mouse, entering by Tab, password copies, right alignment and the blinking caret.

#include "support/EditTestSupport.h"

#include "vynui/controls/VynSplitChar.h"

namespace {

using EditSelectionTest = EditTestBase;

TEST(SplitCharTest, WordsFollowTheCharacterClassRules) {
    EXPECT_EQ(CharClass(U' '), 1);
    EXPECT_EQ(CharClass(U'é'), 1);
    EXPECT_EQ(CharClass(U'中'), 2);
    EXPECT_EQ(CharClass(U'q'), 3);
    EXPECT_EQ(CharClass(U'7'), 4);
    EXPECT_EQ(CharClass(U'~'), 5);
    EXPECT_EQ(CharClass(U'\U0001F600'), 6);
    struct TCase {
        const char32_t* Text;
        Integer At, Start, End;
    } cases[] = {
        // The space before a word comes with it, the one after it does not.
        {U"abc def ghi", 4, 3, 7},
        // Joiners keep an address together; a number takes its sign.
        {U"a.b@c.de x", 2, 0, 8},
        {U"pay $100 now", 5, 4, 8},
        // A bracket comes with the word, and the space after a closing one.
        {U"x (abc) y", 4, 2, 7},
        // Punctuation runs with what follows it up to the next word.
        {U"ab -- cd", 3, 2, 5},
        // A CJK character stops at its neighbour.
        {U"abc中文", 4, 3, 4},
        // Characters beyond 16 bits run together.
        {U"a \U0001F600\U0001F600 b", 3, 2, 3},
    };
    for (const TCase& c : cases) {
        Integer s = -1, e = -1;
        SplitWordAt(c.Text, c.At, s, e);
        EXPECT_EQ(s, c.Start) << Utf32ToUtf8(c.Text) << " at " << c.At;
        EXPECT_EQ(e, c.End) << Utf32ToUtf8(c.Text) << " at " << c.At;
    }
}

TEST_F(EditSelectionTest, ADoubleClickSelectsTheWordAtTheCaretOrAllAtTheEnds) {
    Type("abc def ghi");
    // The left half of the middle word's first letter.
    const Integer x = XBefore(E, 4) + 1;
    Click(E, {x, 12});
    ASSERT_EQ(E->SelStart(), 4);
    Down(E, {x, 12}, 0, 2);
    Up(E, {x, 12});
    EXPECT_EQ(E->SelText(), " def");
    // At the start of the text: all.
    Click(E, {1, 12});
    ASSERT_EQ(E->SelStart(), 0);
    Down(E, {1, 12}, 0, 2);
    Up(E, {1, 12});
    EXPECT_EQ(E->SelText(), "abc def ghi");
}

TEST_F(EditSelectionTest, ShiftKeysAndTheMouseSelect) {
    Type("hello world");
    Key(VK_LEFT, bsShift);
    Key(VK_LEFT, bsShift);
    EXPECT_EQ(E->SelText(), "ld");
    Key(VK_RIGHT, bsShift);
    EXPECT_EQ(E->SelText(), "d");
    Key(VK_LEFT);
    EXPECT_EQ(E->SelStart(), 10);
    EXPECT_FALSE(E->HasSelection());
    Key(VK_HOME, bsShift);
    EXPECT_EQ(E->SelText(), "hello worl");
    Key(VK_END);
    EXPECT_EQ(E->SelStart(), 11);
    Key(VK_LEFT, bsCtrl);
    EXPECT_EQ(E->SelStart(), 0);
    // Dragging from inside the first word to the end.
    const Integer from = XBefore(E, 2), to = XBefore(E, 7);
    TPoint a = E->ClientToScreen({from, 12}), b = E->ClientToScreen({to, 12});
    B().MouseMove(a);
    B().MouseDown(a);
    B().MouseMove(b, bsLeftButton);
    B().MouseUp(b);
    PumpUi();
    EXPECT_EQ(E->SelText(), "llo w");
    Key(VK_DELETE);
    EXPECT_EQ(E->Text(), "heorld");
}

TEST_F(EditSelectionTest, EnteringByTabWithNoCaretSelectsAll) {
    auto* second = NewEdit(20, 80);
    second->SetText("second field");
    PumpUi();
    ASSERT_TRUE(E->Focused());
    Key(VK_TAB);
    ASSERT_TRUE(second->Focused());
    EXPECT_EQ(second->SelStart(), 0);
    EXPECT_EQ(second->SelText(), "second field");
    EXPECT_TRUE(second->Blinking());
    EXPECT_FALSE(E->Blinking());
    // Leaving took caret and selection away: coming back selects all again.
    Type("x");
    Key(VK_TAB, bsShift);
    ASSERT_TRUE(E->Focused());
    EXPECT_FALSE(second->HasSelection());
    EXPECT_EQ(second->SelStart(), -1);
}

TEST_F(EditSelectionTest, APasswordEditShowsDotsAndCopiesOneAsteriskPerSelectedCharacter) {
    E->SetPasswordChar(U'●');
    Type("s3cr\U0001F600t");
    Ctrl('A');
    Ctrl('C');
    EXPECT_EQ(Clipboard()->AsText(), "******");
    Key(VK_LEFT, bsShift);
    Key(VK_END);
    Key(VK_LEFT, bsShift);
    Key(VK_LEFT, bsShift);
    Ctrl('C');
    EXPECT_EQ(Clipboard()->AsText(), "**");
    // The picture shows no letters: only dots of the font colour on white.
    E->SetSel(-1, -1);
    E->UpdateControlCanvas();
    PumpUi();
    const TBitmap32& b = *E->Buffer();
    int dark = 0;
    for (Integer y = 0; y < b.Height(); ++y)
        for (Integer x = 2; x < 60; ++x)
            if ((b.Pixel(x, y) & 0x00FFFFFFu) == 0) ++dark;
    EXPECT_GT(dark, 6 * 4);
}

TEST_F(EditSelectionTest, RightAlignmentWithEmptyTextPutsTheCaretAtTheRightEdge) {
    E->SetAlignment(taRightJustify);
    PumpUi();
    EXPECT_EQ(E->Caret().X, E->Width() - E->GetRightInset());
    E->SetAlignment(taCenter);
    EXPECT_EQ(E->Caret().X, E->Width() / 2);
    E->SetAlignment(taLeftJustify);
    EXPECT_EQ(E->Caret().X, E->GetLeftInset());
}

TEST_F(EditSelectionTest, TheCaretBlinksEvery450MsAndIsSolidRightAfterAMove) {
    Type("abc");
    EXPECT_EQ(E->CaretPhase(), -1);
    auto caretColumn = [&] {
        E->UpdateControlCanvas();
        PumpUi();
        const TBitmap32& b = *E->Buffer();
        int n = 0;
        for (Integer y = 0; y < b.Height(); ++y)
            if ((b.Pixel(E->Caret().X, y) & 0x00FFFFFFu) == 0) ++n;
        return n;
    };
    const int solid = caretColumn();
    Step(450);
    EXPECT_EQ(E->CaretPhase(), 1);
    const int hidden = caretColumn();
    EXPECT_GT(solid, hidden + 8);
    Step(450);
    EXPECT_EQ(E->CaretPhase(), 0);
    EXPECT_EQ(caretColumn(), solid);
    Key(VK_LEFT);
    EXPECT_EQ(E->CaretPhase(), -1);
}

} // namespace
