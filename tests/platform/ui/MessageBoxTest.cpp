// The framework's own message box, driven by scripted input over the headless backend: its
// buttons, which one has the focus, the keys and clicks that answer it, its size and place, and
// what a screen reader finds in it.

#include "support/UiHarness.h"

#include "platform/ui/Backend.h"
#include "platform/ui/ControlAccessible.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace {

constexpr uint32_t kAccent = 0x0078D7;

class MessageBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        B().SetFrameworkDialogs(true);
    }
    void TearDown() override {
        B().SetFrameworkDialogs(false);
        if (FRunner) DeallocateHWnd(FRunner);
        UiTest::TearDown();
    }

    // Runs Script once the loop of the box shown next is running (the box is the active form
    // then). The script must answer the box; one that leaves it open fails the test and the box
    // is closed for it.
    void WhileOpen(std::function<void(TCustomForm* Box)> Script) {
        if (FRunner) DeallocateHWnd(FRunner);
        FRunner = AllocateHWnd([this, Script](TMessage& M) {
            if (M.Msg != WM_USER) return;
            TCustomForm* Box = ScreenObject()->ActiveForm();
            ASSERT_NE(Box, nullptr);
            ASSERT_TRUE(Box->Modal());
            Pump();
            Script(Box);
            if (Box->ModalResult() == mrNone) {
                ADD_FAILURE() << "the box is still open";
                Box->SetModalResult(-1);
            }
        });
        PostMessage(FRunner, WM_USER);
    }

    // The box's buttons, left to right.
    static std::vector<TButton*> Buttons(TCustomForm* Box) {
        std::vector<TButton*> Out;
        for (Integer i = 0; i < Box->ControlCount(); ++i)
            if (auto* B = dynamic_cast<TButton*>(Box->Controls(i))) Out.push_back(B);
        std::sort(Out.begin(), Out.end(), [](TButton* A, TButton* B) { return A->Left() < B->Left(); });
        return Out;
    }
    static TLabel* Text(TCustomForm* Box) {
        for (Integer i = 0; i < Box->ControlCount(); ++i)
            if (auto* L = dynamic_cast<TLabel*>(Box->Controls(i))) return L;
        return nullptr;
    }
    static String Captions(const std::vector<TButton*>& Bs) {
        String S;
        for (TButton* B : Bs)
            S += (S.empty() ? "" : " ") + B->Caption();
        return S;
    }
    static String FocusedCaption(TCustomForm* Box) {
        for (TButton* B : Buttons(Box))
            if (B->Focused()) return B->Caption();
        return "(none)";
    }
    static TPoint Centre(TControl* C) { return C->ClientToScreen({C->Width() / 2, C->Height() / 2}); }

    TModalResult ShowBox(const String& Msg, TMsgDlgType Type, const TMsgDlgButtons& Set) {
        std::unique_ptr<TForm> Box(CreateMessageDialog(Msg, Type, Set));
        return Box->ShowModal();
    }

    HWND FRunner = nullptr;
};

TEST_F(MessageBoxTest, EachSetShowsItsButtonsWithTheDefaultFocusedAndEscapeAnswersAsClosed) {
    struct TCase {
        TMsgDlgButtons Set;
        String Captions;
        String Focused;
        TModalResult Escape;
    };
    const TCase Cases[] = {
        {mbYesNo, "Yes No", "Yes", mrNo},
        {mbYesNoCancel, "Yes No Cancel", "Yes", mrCancel},
        {mbOKCancel, "OK Cancel", "OK", mrCancel},
        {{}, "OK", "OK", mrOk},
        {mbAbortRetryIgnore, "Abort Retry Ignore", "Abort", mrIgnore},
        {{mbYes, mbNoToAll, mbYesToAll, mbClose}, "Yes No to All Yes to All Close", "Yes", mrClose},
    };
    for (const TCase& C : Cases) {
        WhileOpen([&](TCustomForm* Box) {
            EXPECT_EQ(Captions(Buttons(Box)), C.Captions);
            EXPECT_EQ(FocusedCaption(Box), C.Focused) << C.Captions;
            Key(VK_ESCAPE);
        });
        EXPECT_EQ(ShowBox("Go on?", mtConfirmation, C.Set), C.Escape) << C.Captions;
    }
}

TEST_F(MessageBoxTest, KeysMoveTheFocusAndChooseTheFocusedButton) {
    struct TCase {
        TMsgDlgButtons Set;
        std::vector<std::pair<Word, Cardinal>> Keys;
        TModalResult Answer;
    };
    const TCase Cases[] = {
        {mbYesNo, {{VK_RETURN, 0}}, mrYes},
        {mbYesNo, {{VK_TAB, 0}, {VK_RETURN, 0}}, mrNo},
        {mbYesNo, {{VK_TAB, bsShift}, {VK_RETURN, 0}}, mrNo},
        {mbYesNo, {{VK_RIGHT, 0}, {VK_RETURN, 0}}, mrNo},
        {mbYesNo, {{VK_RIGHT, 0}, {VK_LEFT, 0}, {VK_RETURN, 0}}, mrYes},
        {mbYesNo, {{VK_DOWN, 0}, {VK_SPACE, 0}}, mrNo},
        {mbYesNoCancel, {{VK_TAB, 0}, {VK_TAB, 0}, {VK_RETURN, 0}}, mrCancel},
        {mbYesNoCancel, {{VK_TAB, 0}, {VK_TAB, 0}, {VK_TAB, 0}, {VK_RETURN, 0}}, mrYes}, // round
        {mbYesNoCancel, {{VK_TAB, 0}, {VK_ESCAPE, 0}}, mrCancel},
    };
    for (const TCase& C : Cases) {
        WhileOpen([&](TCustomForm*) {
            for (auto [K, Shift] : C.Keys)
                Key(K, Shift);
        });
        EXPECT_EQ(ShowBox("Go on?", mtConfirmation, C.Set), C.Answer) << C.Keys.size() << " keys";
    }
}

TEST_F(MessageBoxTest, AClickChoosesTheButtonAndAPressDraggedOffChoosesNothing) {
    WhileOpen([&](TCustomForm* Box) {
        auto Bs = Buttons(Box);
        // Pressed on Yes, let go beside it: nothing happens.
        Press(Centre(Bs[0]));
        MoveTo(Box->ClientToScreen({2, 2}));
        Release(Box->ClientToScreen({2, 2}));
        EXPECT_EQ(Box->ModalResult(), mrNone);
        Click(Centre(Bs[1]));
    });
    EXPECT_EQ(ShowBox("Go on?", mtConfirmation, mbYesNo), mrNo);
}

TEST_F(MessageBoxTest, ClosingTheWindowAnswersAsEscape) {
    for (auto [Set, Closed] : {std::pair{mbYesNo, mrNo}, std::pair{mbOKCancel, mrCancel},
                               std::pair{TMsgDlgButtons{mbOK}, mrOk}}) {
        WhileOpen([&](TCustomForm* Box) {
            SendMessage(Box->Handle(), WM_CLOSE);
            Pump();
        });
        EXPECT_EQ(ShowBox("Go on?", mtWarning, Set), Closed);
    }
}

TEST_F(MessageBoxTest, TheFocusedButtonShowsItsRing) {
    WhileOpen([&](TCustomForm* Box) {
        auto Bs = Buttons(Box);
        EXPECT_EQ(ClientPixel(Bs[0], 1, Bs[0]->Height() / 2), kAccent);
        EXPECT_NE(ClientPixel(Bs[1], 1, Bs[1]->Height() / 2), kAccent);
        Key(VK_TAB);
        EXPECT_EQ(ClientPixel(Bs[1], 1, Bs[1]->Height() / 2), kAccent);
        // The focused button is the one Enter presses now: the default one looks plain.
        EXPECT_NE(ClientPixel(Bs[0], 0, Bs[0]->Height() / 2), kAccent);
        Key(VK_ESCAPE);
    });
    ShowBox("Go on?", mtConfirmation, mbYesNo);
}

TEST_F(MessageBoxTest, TheBoxTakesTheSizeOfItsTextAndSitsOverItsOwner) {
    TForm* Owner = NewForm(700, 500);
    const String Long =
        "A new version is available! Do you want upgrade it now? The download page opens in your "
        "browser, and nothing is installed until you run the new version yourself.";
    struct TCase {
        String Text;
        Integer Lines; // at least
    };
    std::vector<TSize> Sizes;
    for (const TCase& C : {TCase{"Done", 1}, TCase{Long, 2}, TCase{Long + "\n\nThat is all.", 4}}) {
        WhileOpen([&](TCustomForm* Box) {
            TLabel* L = Text(Box);
            ASSERT_NE(L, nullptr);
            EXPECT_EQ(L->Caption(), C.Text);
            const Integer LineHeight = Box->Canvas()->TextHeight("Ag");
            EXPECT_GE(L->Height(), C.Lines * LineHeight - 1) << C.Text;
            EXPECT_LE(L->Width(), 420);
            // Even margins round the text and round the buttons; the buttons right-aligned.
            const TRect Cr = Box->ClientRect();
            auto Bs = Buttons(Box);
            const Integer Right = Cr.Right - Bs.back()->Left() - Bs.back()->Width();
            const Integer Bottom = Cr.Bottom - Bs.back()->Top() - Bs.back()->Height();
            EXPECT_EQ(Right, Bottom);
            EXPECT_EQ(Bs.back()->Top() - Bottom, L->Top() + L->Height() + L->Top()) << "text margin";
            EXPECT_GE(Cr.Right - L->Left() - L->Width(), L->Left());
            // Centred over the window it answers.
            TRect Br, Or;
            GetWindowRect(Box->Handle(), Br);
            GetWindowRect(Owner->Handle(), Or);
            EXPECT_NEAR(Br.Left + Br.Width() / 2, Or.Left + Or.Width() / 2, 1);
            EXPECT_NEAR(Br.Top + Br.Height() / 2, Or.Top + Or.Height() / 2, 1);
            Sizes.push_back({Cr.Width(), Cr.Height()});
            Key(VK_RETURN);
        });
        MessageDlg(C.Text, mtInformation, {mbOK});
    }
    ASSERT_EQ(Sizes.size(), 3u);
    EXPECT_LT(Sizes[0].cx, Sizes[1].cx); // a short text, a narrow box
    EXPECT_LT(Sizes[1].cy, Sizes[2].cy); // more lines, a taller box
    EXPECT_EQ(Sizes[1].cx, Sizes[2].cx); // wrapped at the same width
}

TEST_F(MessageBoxTest, MessageDlgShowsTheBoxOverADisabledOwnerAndGivesItBack) {
    TForm* Owner = NewForm(400, 300);
    WhileOpen([&](TCustomForm* Box) {
        EXPECT_EQ(Box->Caption(), "Confirm");
        EXPECT_FALSE(IsWindowEnabled(Owner->Handle()));
        Key(VK_RETURN);
    });
    EXPECT_EQ(MessageDlg("Update now?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_TRUE(B().Dialogs().empty()); // not the backend's box
    EXPECT_TRUE(IsWindowEnabled(Owner->Handle()));
    EXPECT_TRUE(Owner->Active());

    // The application's own boxes are the same form.
    WhileOpen([&](TCustomForm* Box) {
        EXPECT_EQ(Captions(Buttons(Box)), "Retry Cancel");
        Key(VK_ESCAPE);
    });
    EXPECT_EQ(Application->MessageBox("Try again?", "Tolvix", MB_RETRYCANCEL), mrCancel);
}

TEST_F(MessageBoxTest, WithoutARunningLoopTheBackendsBoxAnswers) {
    Application->Terminate();
    Pump();
    ASSERT_TRUE(Application->Terminated());
    B().QueueDialogAnswer(mrYes);
    EXPECT_EQ(MessageDlg("Update now?", mtConfirmation, mbYesNo), mrYes);
    EXPECT_EQ(B().Dialogs().size(), 1u);
    Application->ResetTerminated();
}

TEST_F(MessageBoxTest, AScreenReaderFindsAnAlertWithItsTextAndButtons) {
    TAccRecorder Recorder;
    WhileOpen([&](TCustomForm* Box) {
        TAccessible* A = Box->Accessible();
        ASSERT_NE(A, nullptr);
        EXPECT_EQ(A->Role(), arAlert);
        EXPECT_EQ(A->Name(), "Confirm");
        EXPECT_TRUE(A->States().Contains(asModal));
        EXPECT_TRUE(A->States().Contains(asActive));
        ASSERT_EQ(A->ChildCount(), 3);
        TAccessible* Label = A->Child(0);
        EXPECT_EQ(Label->Role(), arLabel);
        EXPECT_EQ(Label->Name(), "Update now?");
        TAccessible* Yes = A->Child(1);
        TAccessible* No = A->Child(2);
        for (auto [Button, Name] : {std::pair{Yes, "Yes"}, std::pair{No, "No"}}) {
            EXPECT_EQ(Button->Role(), arPushButton);
            EXPECT_EQ(Button->Name(), Name);
            EXPECT_TRUE(Button->Interfaces().Contains(aiAction));
            ASSERT_EQ(Button->ActionCount(), 1);
            EXPECT_EQ(Button->ActionName(0), "click");
            EXPECT_TRUE(Button->States().Contains(asFocusable));
        }
        EXPECT_TRUE(Yes->States().Contains(asDefault));
        EXPECT_TRUE(Yes->States().Contains(asFocused));
        EXPECT_FALSE(No->States().Contains(asDefault));
        // The screen reader heard of the box, then of the focus in it.
        const auto Lines = Recorder.Lines();
        auto At = [&](const String& S) {
            return std::find_if(Lines.begin(), Lines.end(),
                                [&](const String& L) { return L.find(S) != String::npos; });
        };
        EXPECT_NE(At("alert alert 'Confirm'"), Lines.end());
        EXPECT_NE(At("focus push button 'Yes'"), Lines.end());
        EXPECT_TRUE(No->DoAction(0));
    });
    EXPECT_EQ(MessageDlg("Update now?", mtConfirmation, mbYesNo), mrNo);
}

} // namespace
