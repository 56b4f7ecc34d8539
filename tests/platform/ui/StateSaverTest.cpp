// Control state flags come back however the code that raised them ends, an exception included:
// the saver itself, and the framework's own flags around making and destroying windows.

#include "support/UiHarness.h"

#include <stdexcept>

namespace {

class StateSaverTest : public UiTest {};

struct TPaintingFailed : std::runtime_error {
    TPaintingFailed() : std::runtime_error("painting failed") {}
};

TEST_F(StateSaverTest, ControlStateComesBackWhenTheCodeBetweenThrows) {
    TForm* f = NewForm();
    auto* c = new TFillGraphic(f, clRed);
    c->SetParent(f);
    c->SetControlState(TControlState{csFocusing});
    EXPECT_THROW(
        {
            TControlStateSaver saved(c);
            c->SetControlState(c->ControlState() + TControlState{csPaintCopy, csCustomPaint});
            c->SetControlState(c->ControlState() - TControlState{csFocusing});
            throw TPaintingFailed();
        },
        TPaintingFailed);
    EXPECT_EQ(c->ControlState(), TControlState{csFocusing});
}

TEST_F(StateSaverTest, ARaisedFlagComesDownAndLeavesTheOtherFlagsAsTheCodeLeftThem) {
    TForm* f = NewForm();
    auto* c = new TFillGraphic(f, clRed);
    c->SetParent(f);
    EXPECT_THROW(
        {
            TControlStateSaver printing(c, csPrintClient);
            EXPECT_TRUE(c->ControlState().Contains(csPrintClient));
            c->SetControlState(c->ControlState() + TControlState{csAlignmentNeeded});
            {
                // Raised again inside: the inner saver leaves it raised for the outer one.
                TControlStateSaver again(c, csPrintClient);
            }
            EXPECT_TRUE(c->ControlState().Contains(csPrintClient));
            throw TPaintingFailed();
        },
        TPaintingFailed);
    EXPECT_FALSE(c->ControlState().Contains(csPrintClient));
    EXPECT_TRUE(c->ControlState().Contains(csAlignmentNeeded));
}

// A windowed control without a parent window cannot get a handle; the failed attempt must not
// leave it marked as being made.
TEST_F(StateSaverTest, AFailedHandleCreationLeavesNoCreatingFlag) {
    TWinControl orphan(nullptr);
    EXPECT_THROW(orphan.HandleNeeded(), EInvalidOperation);
    EXPECT_FALSE(orphan.HandleAllocated());
    EXPECT_FALSE(orphan.ControlState().Contains(csCreating));
}

} // namespace
