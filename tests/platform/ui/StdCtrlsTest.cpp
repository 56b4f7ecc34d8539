// The framework's plain button and label outside a message box: what a press does and in which
// order, a disabled button, and a label sizing itself to its text.

#include "support/UiHarness.h"

#include "platform/ui/StdCtrls.h"

namespace {

class StdCtrlsTest : public UiTest {};

TEST_F(StdCtrlsTest, APressSetsTheFormsAnswerBeforeOnClickAndADisabledButtonTakesNone) {
    TForm* F = NewForm(300, 200);
    auto* B = new TButton(F);
    B->SetParent(F);
    B->SetBounds(10, 10, 80, 26);
    B->SetCaption("Apply");
    B->SetModalResult(mrOk);
    std::vector<TModalResult> Seen;
    B->OnClick = [&](TObject*) { Seen.push_back(F->ModalResult()); };
    Pump();
    Click(B->ClientToScreen({40, 13}));
    EXPECT_EQ(Seen, std::vector<TModalResult>{mrOk});
    EXPECT_TRUE(B->Focused()); // a click takes the focus, as desktop buttons do

    F->SetModalResult(mrNone);
    B->SetEnabled(false);
    Pump();
    Click(B->ClientToScreen({40, 13}));
    EXPECT_FALSE(B->Accessible()->DoAction(0));
    EXPECT_EQ(Seen.size(), 1u);
    EXPECT_EQ(F->ModalResult(), mrNone);
}

TEST_F(StdCtrlsTest, ALabelTakesTheSizeOfItsText) {
    TForm* F = NewForm(300, 200);
    auto* L = new TLabel(F);
    L->SetParent(F);
    L->SetCaption("One line");
    const Integer LineH = L->Height();
    const Integer LineW = L->Width();
    EXPECT_GT(LineH, 0);
    L->SetCaption("One line\nand a longer second line");
    EXPECT_GE(L->Height(), 2 * LineH - 1);
    EXPECT_GT(L->Width(), LineW);

    // Wrapped at its width, it grows down and narrows to its widest line.
    L->SetWordWrap(true);
    L->SetBounds(0, 0, 60, 0);
    L->SetCaption("words that do not fit on one short line");
    EXPECT_GT(L->Height(), 2 * LineH);
    EXPECT_LE(L->Width(), 60);
    EXPECT_EQ(L->Accessible()->Role(), arLabel);
    EXPECT_EQ(L->Accessible()->Name(), "words that do not fit on one short line");
}

} // namespace
