// The accessibility model over the headless backend: the tree the framework's own controls and
// forms give, the events the control layer reports and their order, and the model's defaults.

#include "platform/ui/support/UiHarness.h"

#include "platform/ui/ControlAccessible.h"
#include "platform/ui/a11y/support/PushButtonAccessible.h"

namespace {

class AccessibilityTest : public UiTest {
protected:
    TAccRecorder FRecorder;
};

// A windowed control that says it is a push button, as a toolkit control does.
class TTestButton : public TFillControl {
public:
    explicit TTestButton(TComponent* Owner) : TFillControl(Owner, clBtnFace) { SetTabStop(true); }

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override {
        return std::make_unique<TPushButtonAccessible>(this, [this] { Click(); });
    }
};

// A control that is decoration only: neither it nor what it holds is shown to the technology.
class THiddenPanel : public TFillControl {
public:
    explicit THiddenPanel(TComponent* Owner) : TFillControl(Owner, clWhite) {}

protected:
    std::unique_ptr<TAccessible> CreateAccessible() override { return nullptr; }
};

// Plain framework controls, windowed and windowless.
class TWindowed : public TFillControl {
public:
    explicit TWindowed(TComponent* Owner) : TFillControl(Owner, clWhite) {}
};
class TWindowless : public TFillGraphic {
public:
    explicit TWindowless(TComponent* Owner) : TFillGraphic(Owner, clWhite) {}
};

template <class T> T* Place(TWinControl* Parent, const String& Caption, TRect R) {
    auto* C = new T(Parent);
    C->SetParent(Parent);
    C->SetBoundsRect(R);
    C->SetCaption(Caption);
    return C;
}

TEST_F(AccessibilityTest, FormsAndControlsGiveTheirTree) {
    TForm* F = NewForm(300, 200);
    F->SetCaption("Settings");
    auto* Apply = Place<TTestButton>(F, "Apply", Bounds(10, 10, 80, 24));
    Apply->SetHint("Saves the settings");
    Place<TWindowless>(F, "Status: saved", Bounds(10, 50, 200, 16));
    auto* Later = Place<TWindowed>(F, "Later", Bounds(10, 80, 80, 24));
    Later->SetVisible(false);
    Later->SetEnabled(false);
    auto* Decoration = Place<THiddenPanel>(F, "Logo", Bounds(200, 10, 90, 90));
    Place<TWindowless>(Decoration, "Inside the logo", Bounds(0, 0, 10, 10));
    Pump();
    Apply->SetFocus();
    Pump();

    const TPoint O = F->ClientOrigin();
    TRect W;
    GetWindowRect(F->Handle(), W);
    auto At = [&](int X, int Y, int Wd, int H) {
        return std::to_string(O.X + X) + "," + std::to_string(O.Y + Y) + " " + std::to_string(Wd) + "x" +
               std::to_string(H);
    };
    const String Expected =
        "frame \"Settings\" [active enabled showing visible] " + std::to_string(W.Left) + "," +
        std::to_string(W.Top) + " " + std::to_string(W.Width()) + "x" + std::to_string(W.Height()) + "\n" +
        "  push button \"Apply\" - \"Saves the settings\" [enabled focusable focused showing visible] " +
        At(10, 10, 80, 24) + " actions: click\n" + "  panel \"Status: saved\" [enabled showing visible] " +
        At(10, 50, 200, 16) + "\n" + "  panel \"Later\" [] " + At(10, 80, 80, 24) + "\n";
    EXPECT_EQ(AccTreeText(F->Accessible()), Expected);

    // The form hangs under the application, which names it among its windows.
    TAccessible* Root = ApplicationAccessible();
    EXPECT_EQ(F->Accessible()->Parent(), Root);
    EXPECT_EQ(Root->Role(), arApplication);
    EXPECT_EQ(Root->Child(Root->ChildCount() - 1), F->Accessible());
    EXPECT_EQ(Apply->Accessible()->Parent(), F->Accessible());
    EXPECT_EQ(Later->Accessible()->IndexInParent(), 2);

    // Hit testing finds the deepest object; the decoration's place answers the form.
    EXPECT_EQ(Root->HitTest(F->ClientToScreen({15, 15})), Apply->Accessible());
    EXPECT_EQ(Root->HitTest(F->ClientToScreen({250, 50})), F->Accessible());
    EXPECT_EQ(F->Accessible()->HitTest({W.Right + 5, W.Top}), nullptr);

    // The form leaves the application's windows when hidden.
    const Integer Shown = Root->ChildCount();
    F->Hide();
    EXPECT_EQ(Root->ChildCount(), Shown - 1);
}

TEST_F(AccessibilityTest, TheControlLayerReportsItsChangesInOrder) {
    TForm* F = NewForm();
    F->SetCaption("Main");
    auto* A = Place<TTestButton>(F, "A", Bounds(10, 10, 50, 20));
    auto* B = Place<TTestButton>(F, "B", Bounds(10, 40, 50, 20));
    auto* Quiet = Place<TWindowless>(F, "Quiet", Bounds(10, 70, 50, 20));
    Pump();
    // Only objects a technology has seen hear of their changes, so touch the form's tree, not
    // the quiet control's.
    F->Accessible();
    A->Accessible();
    B->Accessible();
    FRecorder.Clear();

    Quiet->SetCaption("Still quiet");
    A->SetCaption("Start");
    B->SetEnabled(false);
    B->SetEnabled(true);
    A->SetHint("Starts it");
    B->SetFocus();
    A->SetFocus();
    TAccessible* BAcc = B->Accessible();
    delete B;
    Pump();
    Place<TWindowless>(F, "C", Bounds(10, 100, 50, 20));
    F->Hide();
    Pump();

    const std::vector<String> Expected = {
        "name push button 'Start'",  "state push button 'B'",
        "state push button 'B'",     "description push button 'Start'",
        "state frame 'Main'", // the form held the focus itself
        "focus push button 'B'",
        "state push button 'B'", // B loses the focus before A gains it
        "focus push button 'Start'", "destroy",
        "reorder frame 'Main'",      "reorder frame 'Main'",
        "state frame 'Main'", // no longer the active window
        "hide frame 'Main'",
    };
    EXPECT_EQ(FRecorder.Lines(), Expected);
    EXPECT_EQ(FRecorder.Records()[8].Object, BAcc);
    EXPECT_FALSE(FRecorder.Records()[11].States.Contains(asActive));
    // The disabled state is seen with the event that reports it.
    EXPECT_FALSE(FRecorder.Records()[1].States.Contains(asEnabled));
    EXPECT_TRUE(FRecorder.Records()[2].States.Contains(asEnabled));
}

TEST_F(AccessibilityTest, ActivationIsReportedBeforeTheFocusMovesIn) {
    TForm* First = NewForm();
    First->SetCaption("First");
    TForm* Second = NewForm();
    Second->SetCaption("Second");
    auto* Field = Place<TTestButton>(Second, "Field", Bounds(10, 10, 50, 20));
    Second->SetActiveControl(Field);
    SetActiveWindow(First->Handle());
    Pump();
    First->Accessible();
    FRecorder.Clear();

    SetActiveWindow(Second->Handle());
    Pump();
    // The first form had the focus itself: it loses it after the second is active.
    const std::vector<String> Expected = {"state frame 'First'", "foreground frame 'Second'",
                                          "state frame 'First'", "focus push button 'Field'"};
    EXPECT_EQ(FRecorder.Lines(), Expected);
    EXPECT_FALSE(FRecorder.Records()[0].States.Contains(asActive));
    EXPECT_TRUE(FRecorder.Records()[1].States.Contains(asActive));
    EXPECT_FALSE(FRecorder.Records()[2].States.Contains(asFocused));
    EXPECT_TRUE(FRecorder.Records()[3].States.Contains(asFocused));
}

TEST_F(AccessibilityTest, AFormKnowsWhetherItIsAFrameOrADialog) {
    TForm* F = NewForm(200, 100, bsSizeable);
    EXPECT_EQ(F->Accessible()->Role(), arFrame);
    EXPECT_TRUE(F->Accessible()->States().Contains(asSizeable));
    F->SetBorderStyle(bsDialog);
    EXPECT_EQ(F->Accessible()->Role(), arDialog);
    EXPECT_FALSE(F->Accessible()->States().Contains(asSizeable));

    // Shown modally, it is a modal dialog while the loop runs.
    TForm* Owner = NewForm();
    (void)Owner;
    auto* Dlg = new TForm(nullptr);
    FForms.push_back(Dlg);
    Dlg->SetBorderStyle(bsSingle);
    TAccRole RoleInside = arUnknown;
    TAccStates StatesInside;
    // A posted message looks from inside the dialog's loop.
    Dlg->OnShow = [&](TObject*) { PostMessage(Dlg->Handle(), WM_USER + 7, 0, 0); };
    TWndMethod Old = Dlg->WindowProc;
    Dlg->WindowProc = [&](TMessage& M) {
        if (M.Msg == WM_USER + 7) {
            RoleInside = Dlg->Accessible()->Role();
            StatesInside = Dlg->Accessible()->States();
            Dlg->SetModalResult(mrOk);
        }
        Old(M);
    };
    EXPECT_EQ(Dlg->ShowModal(), mrOk);
    Dlg->WindowProc = Old;
    EXPECT_EQ(RoleInside, arDialog);
    EXPECT_TRUE(StatesInside.Contains(asModal));
    EXPECT_EQ(Dlg->Accessible()->Role(), arFrame);
}

// A list whose rows are parts of it, not controls: the defaults of selection and hit testing.
class TRow : public TAccessible {
public:
    TRow(TAccessible* List, String Name, TRect R) : FList(List), FName(std::move(Name)), FBounds(R) {}
    TAccRole Role() const override { return arListItem; }
    String Name() const override { return FName; }
    TAccStates States() const override { return FStates; }
    TRect ScreenBounds() const override { return FBounds; }
    TAccessible* Parent() const override { return FList; }
    TAccStates FStates{asSelectable};

private:
    TAccessible* FList;
    String FName;
    TRect FBounds;
};

class TList : public TAccessible {
public:
    TList() {
        for (int i = 0; i < 3; ++i)
            FRows.push_back(
                std::make_unique<TRow>(this, "Row " + std::to_string(i), Bounds(0, i * 10, 100, 10)));
    }
    TAccRole Role() const override { return arList; }
    TRect ScreenBounds() const override { return Bounds(0, 0, 100, 30); }
    TAccInterfaces Interfaces() const override { return {aiSelection}; }
    TAccessible* Parent() const override { return nullptr; }
    Integer ChildCount() const override { return Integer(FRows.size()); }
    TAccessible* Child(Integer I) const override { return FRows.at(size_t(I)).get(); }
    std::vector<std::unique_ptr<TRow>> FRows;
};

TEST(AccessibleDefaults, SelectionAndHitTestingComeFromTheChildren) {
    TList L;
    EXPECT_EQ(L.SelectedCount(), 0);
    EXPECT_EQ(L.Selected(0), nullptr);
    L.FRows[0]->FStates.Include(asSelected);
    L.FRows[2]->FStates.Include(asSelected);
    EXPECT_EQ(L.SelectedCount(), 2);
    EXPECT_EQ(L.Selected(0), L.FRows[0].get());
    EXPECT_EQ(L.Selected(1), L.FRows[2].get());
    EXPECT_EQ(L.Selected(2), nullptr);

    EXPECT_EQ(L.HitTest({5, 15}), L.FRows[1].get());
    EXPECT_EQ(L.HitTest({5, 35}), nullptr);
    EXPECT_EQ(L.FRows[2]->IndexInParent(), 2);
    EXPECT_EQ(L.IndexInParent(), -1);
    EXPECT_EQ(AccTreeText(&L), "list \"\" [] 0,0 100x30\n"
                               "  list item \"Row 0\" [selectable selected] 0,0 100x10\n"
                               "  list item \"Row 1\" [selectable] 0,10 100x10\n"
                               "  list item \"Row 2\" [selectable selected] 0,20 100x10\n");
}

TEST(AccessibleDefaults, RecordersStackAndEveryObjectReportsItsEnd) {
    EXPECT_EQ(AccPlatform(), nullptr);
    const TAccessible* Gone = nullptr;
    {
        TAccRecorder Outer;
        {
            TAccRecorder Inner;
            EXPECT_EQ(AccPlatform(), &Inner);
            auto L = std::make_unique<TList>();
            Gone = L.get();
            NotifyAccEvent(aeNameChange, L.get());
            NotifyAccEvent(aeFocus, nullptr);
            L.reset();
            // The list's rows go with it, before it.
            EXPECT_EQ(Inner.Lines(),
                      (std::vector<String>{"name list ''", "destroy", "destroy", "destroy", "destroy"}));
            EXPECT_EQ(Inner.Records().back().Object, Gone);
        }
        EXPECT_EQ(AccPlatform(), &Outer);
        EXPECT_TRUE(Outer.Records().empty());
    }
    EXPECT_EQ(AccPlatform(), nullptr);
}

} // namespace
