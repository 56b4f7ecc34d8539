// The standard form's life: made only on a form, the frame taken over at Loaded and given back,
// the inactive component as the main window uses it, and the controls it binds.

#include "support/StdFormSupport.h"

#include "platform/rtl/Exceptions.h"
#include "vynui/core/support/VynCoreTestSupport.h"
#include "vynui/skin/VynColorManager.h"
#include "vynui/skin/VynSkinManager.h"

namespace {

TEST_F(StdFormTest, AnOwnerThatIsNoFormIsRefusedAndKeepsNothing) {
    TComponent owner(nullptr);
    try {
        new TVynStdForm(&owner);
        FAIL() << "no error";
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "A parent control must TForm");
    }
    EXPECT_EQ(owner.ComponentCount(), 0);
    EXPECT_THROW(new TVynStdForm(nullptr), EInvalidOperation);
}

TEST_F(StdFormTest, StartsActiveWithItsSixButtonsInOrder) {
    Make({}, false);
    EXPECT_TRUE(Std->Active());
    EXPECT_TRUE(Std->Sizeable());
    EXPECT_TRUE(Std->DitherEffect());
    EXPECT_EQ(Std->ShowTime(), 200);
    EXPECT_EQ(Std->HideTime(), 200);
    EXPECT_EQ(Std->HideStyle(), VfsNone);
    EXPECT_EQ(Std->FormBtns(), (TVynUIFormBtns{WbiClose, WbiMinimize, WbiMaximize}));
    EXPECT_EQ(Std->Dfactor(), 1.0);
    const TVynUIFormBtn types[6] = {WbiSkin, WbiMenu, WbiMinimize, WbiMaximize, WbiMaximize, WbiClose};
    ASSERT_EQ(Std->BtnList().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Std->BtnList()[i]->BtnResult(), Integer(101 + i));
        EXPECT_EQ(Std->BtnList()[i]->BtnType(), types[i]);
    }
    // Nothing painted yet: no caption, no elements.
    EXPECT_EQ(Std->CaptionRect(), (TRect{-1, -1, -1, -1}));
}

TEST_F(StdFormTest, TakingOverRemovesTheNativeFrameAndKeepsTheClientHeight) {
    Make({}, false);
    const TRect client = Form->ClientRect();
    // The client area the form had with the native frame stays; the drawn caption comes on top.
    EXPECT_EQ(Form->Height(), 300 - NC_CAPTION_HEIGHT - 2 * NC_FRAME_WIDTH + 32);
    EXPECT_EQ(client.Height(), 300 - NC_CAPTION_HEIGHT - 2 * NC_FRAME_WIDTH);
    EXPECT_EQ(client.Width(), 400);
    DWORD style = GetWindowLong(Hwnd(), GWL_STYLE);
    EXPECT_NE(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    Form->Show();
    Pump();
    const auto* native = B().Window(B().WindowIds().back());
    ASSERT_TRUE(native);
    EXPECT_FALSE(native->Params.NativeFrame);
    EXPECT_EQ(Std->CaptionRect(), Rect(0, 0, 400, 32));
    TPoint origin = Form->ClientOrigin();
    EXPECT_EQ(origin, (TPoint{100, 132}));
}

TEST_F(StdFormTest, ActiveSwitchesTheFrameAtOnce) {
    Make();
    Std->SetActive(false);
    Pump();
    EXPECT_EQ(GetWindowLong(Hwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    TRect client = Form->ClientRect();
    EXPECT_EQ(Form->Height() - client.Height(), NC_CAPTION_HEIGHT + 2 * NC_FRAME_WIDTH);
    // The form's own procedure answers again: the frame's sizes are gone.
    EXPECT_EQ(SendMessage(Hwnd(), WM_NCHITTEST, 0, PointToLParam({300, 110})), HTCAPTION);
    Std->SetActive(true);
    Pump();
    client = Form->ClientRect();
    EXPECT_EQ(Form->Height() - client.Height(), 32);
    EXPECT_EQ(Std->CaptionRect(), Rect(0, 0, Form->Width(), 32));
}

TEST_F(StdFormTest, AnInactiveComponentLeavesTheFormItsFrameAndServesAFormColouredBuffer) {
    Make([](TForm* F, TVynStdForm* S) {
        S->SetActive(false);
        F->SetColor(TColor(0x00F3F3F3));
        S->FixSize()->SetMinWidth(900);
    });
    EXPECT_EQ(GetWindowLong(Hwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    // No early hook either: the size limits are the form's own.
    TMinMaxInfo mm;
    SendMessage(Hwnd(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_NE(mm.ptMinTrackSize.X, 900);
    TBitmap32* back = Std->GetBuffer();
    EXPECT_EQ(back->Width(), Form->Width());
    EXPECT_EQ(back->Height(), Form->Height());
    EXPECT_EQ(back->Pixel(10, 10), 0xFFF3F3F3u);
    // The form paints its own background.
    TPoint c = Form->ClientOrigin();
    TRect w = WindowRect();
    EXPECT_EQ(Pixel(c.X - w.Left + 20, c.Y - w.Top + 20), 0xF3F3F3u);
}

TEST_F(StdFormTest, DestroyingTheComponentGivesTheFormItsOwnFrameBack) {
    Make();
    delete Std;
    Std = nullptr;
    Pump();
    EXPECT_EQ(GetWindowLong(Hwnd(), GWL_STYLE) & WS_CAPTION, WS_CAPTION);
    EXPECT_EQ(Form->Height() - Form->ClientRect().Height(), NC_CAPTION_HEIGHT + 2 * NC_FRAME_WIDTH);
    // The form goes on working with its own procedure.
    Form->SetClientSize(300, 200);
    Pump();
    EXPECT_EQ(Form->ClientRect().Width(), 300);
}

TEST_F(StdFormTest, LoadedBindsTheControlsAndComponentsOfTheForm) {
    TTestParentControl* panel = nullptr;
    TTestGraphicControl* inner = nullptr;
    TVynNonVisComponent* nonvis = nullptr;
    TVynSkinManager* skins = nullptr;
    TVynUIBaseFrameControl* frame = nullptr;
    TTestGraphicControl* framed = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        panel = new TTestParentControl(F);
        panel->SetBounds(10, 10, 100, 60);
        panel->SetParent(F);
        inner = new TTestGraphicControl(F);
        inner->SetBounds(5, 5, 20, 20);
        inner->SetParent(panel);
        nonvis = new TVynNonVisComponent(F);
        skins = new TVynSkinManager(F);
        S->SetSkinManager(skins);
        // A frame made for another form component, placed on this form, with a control of its own.
        frame = new TVynUIBaseFrameControl(new TTestFormComponent(F));
        frame->SetBounds(120, 10, 100, 60);
        frame->SetParent(F);
        framed = new TTestGraphicControl(F);
        framed->SetBounds(5, 5, 20, 20);
        framed->SetParent(frame);
    });
    EXPECT_EQ(panel->DDForm(), Std);
    EXPECT_EQ(inner->DDForm(), Std);
    EXPECT_EQ(frame->DDForm(), Std);
    EXPECT_EQ(framed->DDForm(), Std);
    EXPECT_EQ(nonvis->DDForm(), Std);
    EXPECT_EQ(skins->Dfactor(), 1.0);
}

TEST_F(StdFormTest, TheClientBackgroundComesFromTheColorManagerOrTheEvent) {
    TVynColorManager* colors = nullptr;
    Make([&](TForm* F, TVynStdForm* S) {
        colors = new TVynColorManager(F);
        colors->Form()->SetMain(TColor(0x00336699));
        S->SetColorManaer(colors);
    });
    TBitmap32* back = Std->GetBuffer();
    EXPECT_EQ(back->Width(), Form->ClientWidth());
    EXPECT_EQ(back->Pixel(5, 5), 0xFF996633u);
    EXPECT_EQ(Pixel(20, 60), 0x996633u);
    int painted = 0;
    Std->OnFormGetColor = [](TObject*, TColor& C) { C = clRed; };
    Std->OnVynFormPaint = [&](TObject*, TBitmap32* B, TRect R) {
        ++painted;
        EXPECT_EQ(R, B->BoundsRect());
    };
    Std->RePaintForm();
    Pump();
    EXPECT_GE(painted, 1);
    EXPECT_EQ(Pixel(20, 60), 0xFF0000u);
}

} // namespace
