// Forms: frame metrics and client size, placement, constraints, the non-client hit test and the
// messages that follow it, system commands, closing, modal showing, layout of aligned and
// anchored children.

#include "support/UiHarness.h"

namespace {

class FormTest : public UiTest {};

TEST_F(FormTest, BorderStylesGiveTheirFrameAroundTheClientArea) {
    struct TCase {
        TFormBorderStyle Style;
        int Left, Top, Right, Bottom;
    };
    const TCase cases[] = {
        {bsNone, 0, 0, 0, 0},
        {bsSingle, 8, 31, 8, 8},
        {bsSizeable, 8, 31, 8, 8},
        {bsDialog, 8, 31, 8, 8},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Style));
        TForm* f = NewForm(838, 489, c.Style);
        EXPECT_EQ(f->ClientWidth(), 838);
        EXPECT_EQ(f->ClientHeight(), 489);
        EXPECT_EQ(f->Width(), 838 + c.Left + c.Right);
        EXPECT_EQ(f->Height(), 489 + c.Top + c.Bottom);
        TPoint origin = f->ClientOrigin();
        EXPECT_EQ(origin, TPoint(f->Left() + c.Left, f->Top() + c.Top));
    }
}

TEST_F(FormTest, ScreenCenterPlacesTheFormOnFirstShow) {
    auto* f = new TForm(nullptr);
    FForms.push_back(f);
    f->SetBorderStyle(bsSingle);
    f->SetClientSize(838, 489);
    f->SetPosition(poScreenCenter);
    f->Show();
    Pump();
    EXPECT_EQ(f->Left(), (1600 - 854) / 2);
    EXPECT_EQ(f->Top(), (1000 - 528) / 2);
    f->SetLeft(10);
    f->Hide();
    f->Show();
    EXPECT_EQ(f->Left(), 10); // only the first showing places it
}

TEST_F(FormTest, ConstraintsLimitSizeAndTheTrackingSize) {
    TForm* f = NewForm(200, 100, bsSizeable);
    f->Constraints().SetMinWidth(150);
    f->Constraints().SetMaxWidth(400);
    f->Constraints().SetMinHeight(120);
    f->Constraints().SetMaxHeight(300);
    f->SetBounds(f->Left(), f->Top(), 1000, 10);
    EXPECT_EQ(f->Width(), 400);
    EXPECT_EQ(f->Height(), 120);
    TMinMaxInfo mm;
    SendMessage(f->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
    EXPECT_EQ(mm.ptMinTrackSize, TPoint(150, 120));
    EXPECT_EQ(mm.ptMaxTrackSize, TPoint(400, 300));
    // Dragging the bottom-right grip stops at the limits.
    TRect wr;
    GetWindowRect(f->Handle(), wr);
    TPoint grip{wr.Right - 2, wr.Bottom - 2};
    EXPECT_EQ(SendMessage(f->Handle(), WM_NCHITTEST, 0, PointToLParam(grip)), HTBOTTOMRIGHT);
    Press(grip);
    MoveTo({grip.X + 500, grip.Y + 500});
    Release({grip.X + 500, grip.Y + 500});
    EXPECT_EQ(f->Width(), 400);
    EXPECT_EQ(f->Height(), 300);
}

// A form that draws its own frame answers the hit test itself: the caption and the grips come
// from its handler, and the framework turns them into non-client messages and behaviour.
class TOwnFrameForm : public TForm {
public:
    explicit TOwnFrameForm(TComponent* O) : TForm(O) { SetBorderStyle(bsNone); }
    std::vector<std::pair<UINT, LRESULT>> NcMessages;

protected:
    void WndProc(TMessage& M) override {
        if (M.Msg == WM_NCHITTEST) {
            TPoint p = ScreenToClient(LParamToPoint(M.LParam));
            if (p.Y < 30)
                M.Result = p.X >= Width() - 40 ? 106 : HTCAPTION; // 106: our close button
            else if (p.X >= Width() - 5 && p.Y >= Height() - 5)
                M.Result = HTBOTTOMRIGHT;
            else
                M.Result = HTCLIENT;
            return;
        }
        if (M.Msg >= WM_NCMOUSEMOVE && M.Msg <= WM_NCMBUTTONDBLCLK)
            NcMessages.push_back({M.Msg, LRESULT(M.WParam)});
        if (M.Msg == WM_NCLBUTTONUP && M.WParam == 106) Close();
        TForm::WndProc(M);
    }
};

TEST_F(FormTest, HitTestOfTheFormsOwnHandlerDrivesNonClientMessages) {
    auto* f = new TOwnFrameForm(nullptr);
    FForms.push_back(f);
    f->SetBounds(100, 100, 300, 200);
    f->SetColor(clWhite);
    f->Show();
    Pump();
    int clientDowns = 0;
    f->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++clientDowns; };
    // A drag on the caption moves the window.
    Press({150, 110});
    MoveTo({180, 140});
    Release({180, 140});
    EXPECT_EQ(f->Left(), 130);
    EXPECT_EQ(f->Top(), 130);
    EXPECT_EQ(clientDowns, 0);
    ASSERT_FALSE(f->NcMessages.empty());
    EXPECT_EQ(f->NcMessages.front(), (std::pair<UINT, LRESULT>{WM_NCLBUTTONDOWN, HTCAPTION}));
    // The client part gets client messages.
    Click({200, 250});
    EXPECT_EQ(clientDowns, 1);
    // The own close button: a press and release there closes (hides) the form.
    f->NcMessages.clear();
    Click({130 + 300 - 10, 135});
    EXPECT_EQ(f->NcMessages.front(), (std::pair<UINT, LRESULT>{WM_NCLBUTTONDOWN, 106}));
    EXPECT_FALSE(f->Visible());
}

TEST_F(FormTest, SystemCommandsMaximiseRestoreMinimiseAndClose) {
    TForm* f = NewForm(200, 100, bsSizeable);
    f->Constraints().SetMaxWidth(700);
    TRect before = f->BoundsRect();
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_EQ(f->WindowState(), wsMaximized);
    EXPECT_EQ(f->BoundsRect(), Rect(0, 0, 700, 960)); // the work area, within the constraint
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->WindowState(), wsNormal);
    EXPECT_EQ(f->BoundsRect(), before);
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_EQ(f->WindowState(), wsMinimized);
    EXPECT_FALSE(f->Active());
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_EQ(f->WindowState(), wsNormal);
    bool asked = false;
    f->OnCloseQuery = [&](TObject*, bool& can) {
        asked = true;
        can = false;
    };
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(f->Visible());
    f->OnCloseQuery = nullptr;
    std::vector<std::string> order;
    f->OnClose = [&](TObject*, TCloseAction& a) { order.push_back("close"); };
    f->OnHide = [&](TObject*) { order.push_back("hide"); };
    SendMessage(f->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_FALSE(f->Visible());
    EXPECT_EQ(order, (std::vector<std::string>{"close", "hide"}));
}

TEST_F(FormTest, ClosingTheMainFormEndsTheApplicationAndCaFreeFreesAnother) {
    TForm* mainForm = NewForm(100, 100);
    SetApplicationMainForm(mainForm);
    auto* other = new TForm(nullptr);
    bool destroyed = false;
    other->OnDestroy = [&](TObject*) { destroyed = true; };
    other->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    other->Show();
    Pump();
    other->Close();
    Pump();
    EXPECT_TRUE(destroyed);
    mainForm->Close();
    Pump();
    EXPECT_TRUE(Application->Terminated());
    SetApplicationMainForm(nullptr);
}

TEST_F(FormTest, ShowModalRunsUntilAModalResultAndDisablesOtherForms) {
    TForm* owner = NewForm(100, 100);
    auto* dlg = new TForm(nullptr);
    FForms.push_back(dlg);
    dlg->SetBorderStyle(bsDialog);
    bool ownerEnabledDuring = true;
    // A posted message answers the dialog from inside its loop.
    dlg->OnShow = [&](TObject*) { PostMessage(dlg->Handle(), WM_USER + 7, 0, 0); };
    TWndMethod old = dlg->WindowProc;
    dlg->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_USER + 7) {
            ownerEnabledDuring = IsWindowEnabled(owner->Handle());
            dlg->SetModalResult(mrYes);
        }
        old(m);
    };
    EXPECT_EQ(dlg->ShowModal(), mrYes);
    dlg->WindowProc = old;
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_FALSE(dlg->Visible());
    EXPECT_TRUE(owner->Active());
}

TEST_F(FormTest, ShowingAFormFocusesItsActiveControl) {
    auto make = [&](TFormBorderStyle Style) {
        auto* f = new TForm(nullptr);
        FForms.push_back(f);
        f->SetBorderStyle(Style);
        auto* c = new TFillControl(f, clGray);
        c->SetParent(f);
        c->SetBounds(10, 10, 50, 20);
        c->SetTabStop(true);
        f->SetActiveControl(c);
        return std::make_pair(f, c);
    };
    auto [main, field] = make(bsSingle);
    main->Show();
    Pump();
    EXPECT_TRUE(main->Active());
    EXPECT_TRUE(field->Focused());

    // Shown modally, too: the focus is there inside the dialog's loop.
    auto [dlg, button] = make(bsDialog);
    bool focusedDuring = false;
    dlg->OnShow = [&, dlg = dlg](TObject*) { PostMessage(dlg->Handle(), WM_USER + 7, 0, 0); };
    TWndMethod old = dlg->WindowProc;
    dlg->WindowProc = [&, dlg = dlg, button = button](TMessage& m) {
        if (m.Msg == WM_USER + 7) {
            focusedDuring = button->Focused();
            dlg->SetModalResult(mrOk);
        }
        old(m);
    };
    EXPECT_EQ(dlg->ShowModal(), mrOk);
    dlg->WindowProc = old;
    EXPECT_TRUE(focusedDuring);
    EXPECT_TRUE(field->Focused()); // back where it was
}

TEST_F(FormTest, AlignedChildrenShareTheClientAreaInAlignOrder) {
    TForm* f = NewForm(300, 200);
    auto make = [&](TAlign a, int w, int h) {
        auto* c = new TFillControl(f, clGray);
        c->SetBounds(0, 0, w, h);
        c->SetAlign(a);
        c->SetParent(f);
        return c;
    };
    auto* client = make(alClient, 10, 10);
    auto* bottom = make(alBottom, 10, 30);
    auto* top = make(alTop, 10, 20);
    auto* left = make(alLeft, 40, 10);
    auto* right = make(alRight, 50, 10);
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 170, 300, 200));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 40, 170));
    EXPECT_EQ(right->BoundsRect(), Rect(250, 20, 300, 170));
    EXPECT_EQ(client->BoundsRect(), Rect(40, 20, 250, 170));
    // Resizing the form realigns; a hidden child gives its space back.
    f->SetClientSize(400, 300);
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 270, 400, 300));
    EXPECT_EQ(client->BoundsRect(), Rect(40, 20, 350, 270));
    top->Hide();
    EXPECT_EQ(client->BoundsRect(), Rect(40, 0, 350, 270));
    // Padding keeps a margin free on every side.
    f->Padding().SetBounds(5, 6, 7, 8);
    EXPECT_EQ(bottom->BoundsRect(), Rect(5, 262, 393, 292));
    EXPECT_EQ(client->BoundsRect(), Rect(45, 6, 343, 262));
}

TEST_F(FormTest, AnchoredChildrenKeepTheirDistancesToTheirEdges) {
    TForm* f = NewForm(300, 200);
    auto* br = new TFillGraphic(f, clRed);
    br->SetBounds(250, 150, 30, 20);
    br->SetAnchors({akRight, akBottom});
    br->SetParent(f);
    auto* stretch = new TFillControl(f, clBlue);
    stretch->SetBounds(10, 10, 280, 20);
    stretch->SetAnchors({akLeft, akTop, akRight});
    stretch->SetParent(f);
    f->SetClientSize(400, 260);
    EXPECT_EQ(br->BoundsRect(), Rect(350, 210, 380, 230));
    EXPECT_EQ(stretch->BoundsRect(), Rect(10, 10, 390, 30));
}

TEST_F(FormTest, ParentFontAndColorFollowTheParentUntilSetOwn) {
    TForm* f = NewForm(100, 100);
    auto* c = new TFillGraphic(f, clRed);
    c->SetParent(f);
    c->SetParentColor(true);
    f->Font()->SetName("Arial");
    f->SetColor(clYellow);
    EXPECT_EQ(c->Font()->Name(), "Arial");
    EXPECT_EQ(c->Color(), clYellow);
    int fontChanges = 0;
    c->WindowProc = [&, c](TMessage& m) {
        if (m.Msg == CM_FONTCHANGED) ++fontChanges;
        c->WndProc(m);
    };
    c->Font()->SetHeight(-20);
    EXPECT_FALSE(c->ParentFont());
    f->Font()->SetName("Tahoma");
    EXPECT_EQ(c->Font()->Name(), "Arial");
    EXPECT_EQ(fontChanges, 1);
}

TEST_F(FormTest, DpiChangeScalesAScaledForm) {
    TForm* f = NewForm(200, 100);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(10, 20, 30, 40);
    c->SetParent(f);
    f->Font()->SetHeight(-12);
    TRect suggested = f->BoundsRect();
    SendMessage(f->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(f->PixelsPerInch(), 144);
    EXPECT_EQ(f->ClientWidth(), 300);
    EXPECT_EQ(c->BoundsRect(), Rect(15, 30, 60, 90));
    EXPECT_EQ(f->Font()->Height(), -18);
}

} // namespace

namespace {

class TForm1Like : public TForm {
public:
    explicit TForm1Like(TComponent* O) : TForm(O) {
        OnCreate = [this](TObject*) { Created = true; };
        OnDestroy = [this](TObject*) { SavedOnDestroy = Setting; };
    }
    ~TForm1Like() override { BeforeDestruction(); }
    bool Created = false;
    std::string Setting = "lang=0407";
    static inline std::string SavedOnDestroy;
};

TEST_F(FormTest, CreateFormMakesTheMainFormAndTeardownRunsOnDestroyWhileWhole) {
    ASSERT_EQ(ApplicationMainForm(), nullptr);
    TForm1Like* f = nullptr;
    ApplicationCreateForm(f);
    EXPECT_EQ(ApplicationMainForm(), f);
    EXPECT_EQ(f->Owner(), Application);
    EXPECT_TRUE(f->Created);
    TForm* second = nullptr;
    ApplicationCreateForm(second);
    EXPECT_EQ(ApplicationMainForm(), f);
    ApplicationDestroyForms();
    EXPECT_EQ(TForm1Like::SavedOnDestroy, "lang=0407");
    EXPECT_EQ(ApplicationMainForm(), nullptr);
    EXPECT_EQ(Application->ComponentCount(), 0);
}

TEST_F(FormTest, MessageBoxAndTheExceptionBoxAnswerThroughTheBackend) {
    B().QueueDialogAnswer(mrNo);
    EXPECT_EQ(ApplicationMessageBox("Open the page?", "Tolvix", MB_YESNO | MB_ICONQUESTION), mrNo);
    ApplicationShowException(std::make_exception_ptr(EInvalidOperation("broken")));
    ASSERT_EQ(B().Dialogs().size(), 2u);
    EXPECT_EQ(B().Dialogs()[1].Params.Kind, TDialogKind::dkError);
    EXPECT_EQ(B().Dialogs()[1].Params.Text, "broken");
}

} // namespace

namespace {

TEST_F(FormTest, ApplicationActivationEventsAndRunEndingWithTheMainForm) {
    int on = 0, off = 0;
    Application->OnActivate = [&](TObject*) { ++on; };
    Application->OnDeactivate = [&](TObject*) { ++off; };
    TForm* f = nullptr;
    Application->CreateForm(f);
    f->Show();
    Pump();
    EXPECT_TRUE(Application->Active());
    on = off = 0;
    SetActiveWindow(nullptr); // the display gave the keyboard to another program
    EXPECT_FALSE(Application->Active());
    EXPECT_EQ(off, 1);
    f->BringToFront();
    EXPECT_EQ(on, 1);
    bool destroyed = false;
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    PostMessage(f->Handle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Application->MainForm(), nullptr);
    Application->OnActivate = nullptr;
    Application->OnDeactivate = nullptr;
}

} // namespace
