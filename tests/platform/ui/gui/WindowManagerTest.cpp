// Our windows under a window manager (openbox, started here when none runs): the client area of a
// framed window where the window system put it, the frame's decorations and functions as the
// window's styles say, deactivation and reactivation when another program takes the focus and
// gives it back, the modifiers each input event carried, and the symbols the keyboard layout types.

#include "support/DisplayHarness.h"

#include "platform/ui/Forms.h"
#include "platform/wm/SdlBackend.h"
#include "platform/wm/SdlX11.h"

#include <SDL.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <memory>

namespace {

int Field(const std::string& Info, const std::string& Name) {
    const size_t P = Info.find(Name);
    return P == std::string::npos ? -1 : std::atoi(Info.c_str() + P + Name.size());
}

class WindowManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* D = std::getenv("DISPLAY");
        // One that runs already keeps the display, and this one ends at once.
        if (D && *D) GWindowManager = std::make_unique<TDisplayProgram>(std::vector<std::string>{"openbox"});
        GBackend = InstallWindowSystem();
    }
    static void TearDownTestSuite() { GWindowManager.reset(); }
    void SetUp() override {
        if (GBackend != "sdl2") GTEST_SKIP() << "no X display";
        Form = new TForm(nullptr);
        Form->SetCaption("wm-test-form");
        Form->SetBorderStyle(bsSingle);
        Form->SetBorderIcons({biSystemMenu});
        Form->SetBounds(300, 200, 400, 300);
        Form->SetColor(clLime);
        Panel = new TPanel(Form, clRed);
        Panel->SetBounds(50, 50, 200, 100);
        Panel->SetTabStop(true);
        Panel->SetParent(Form);
        Form->Show();
        Settle();
        // Asked of the display, which a window of ours names.
        if (!Backend()->DisplayMovesFramedWindows()) GTEST_SKIP() << "no window manager";
        XId = CommandOutput("xdotool search --onlyvisible --name '^wm-test-form$'");
        while (!XId.empty() && (XId.back() == '\n' || XId.back() == ' '))
            XId.pop_back();
        ASSERT_FALSE(XId.empty());
    }
    void TearDown() override {
        delete Form;
        Settle(100);
    }
    // The window's Motif hints: flags, functions, decorations.
    std::string MotifHints() {
        const std::string P = CommandOutput("xprop -id " + XId + " _MOTIF_WM_HINTS");
        const size_t Eq = P.find("= ");
        if (Eq == std::string::npos) return P;
        // The first three items.
        size_t End = Eq + 2;
        for (int i = 0; i < 3 && End != std::string::npos; ++i)
            End = P.find_first_of(",\n", End + 1);
        return P.substr(Eq + 2, End == std::string::npos ? std::string::npos : End - Eq - 2);
    }

    static inline String GBackend;
    static inline std::unique_ptr<TDisplayProgram> GWindowManager;
    TForm* Form = nullptr;
    TPanel* Panel = nullptr;
    std::string XId;
};

TEST_F(WindowManagerTest, AFramedWindowsClientAreaIsWhereTheWindowSystemPutIt) {
    const std::string Info = CommandOutput("xwininfo -id " + XId);
    const TPoint O = Form->ClientOrigin();
    // Where we asked: the window manager's frame goes round the client area, not over its place.
    EXPECT_EQ(Form->Left(), 300);
    EXPECT_EQ(Form->Top(), 200);
    EXPECT_EQ(Field(Info, "Absolute upper-left X:"), O.X);
    EXPECT_EQ(Field(Info, "Absolute upper-left Y:"), O.Y);
    EXPECT_NE(CommandOutput("xprop -id " + XId + " _NET_FRAME_EXTENTS").find("= "), std::string::npos);
    // Moved by us later, it lands where asked too.
    Form->SetBounds(420, 260, Form->Width(), Form->Height());
    Settle();
    const std::string Moved = CommandOutput("xwininfo -id " + XId);
    EXPECT_EQ(Field(Moved, "Absolute upper-left X:"), Form->ClientOrigin().X);
    EXPECT_EQ(Field(Moved, "Absolute upper-left Y:"), Form->ClientOrigin().Y);
    EXPECT_EQ(Form->Left(), 420);
}

TEST_F(WindowManagerTest, TheFramesDecorationsAndFunctionsFollowTheStyles) {
    // Functions: move 4, resize 2, minimise 8, maximise 16, close 32. Decorations: border 2,
    // sizing handles 4, title 8, menu 16, minimise 32, maximise 64.
    struct {
        TBorderIcons Icons;
        TFormBorderStyle Style;
        const char* Hints;
    } Cases[] = {
        {{biSystemMenu}, bsSingle, "0x3, 0x24, 0x1a"},
        {{biSystemMenu, biMinimize}, bsSingle, "0x3, 0x2c, 0x3a"},
        {{biSystemMenu, biMinimize, biMaximize}, bsSizeable, "0x3, 0x3e, 0x7e"},
        {{biMinimize}, bsSingle, "0x3, 0x4, 0xa"},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Hints);
        Form->SetBorderStyle(C.Style);
        Form->SetBorderIcons(C.Icons);
        Settle(200);
        EXPECT_EQ(MotifHints(), C.Hints);
    }
    // A window that draws its own frame gets none from the window manager.
    Form->SetBorderStyle(bsNone);
    Settle();
    XId = CommandOutput("xdotool search --onlyvisible --name '^wm-test-form$'");
    while (!XId.empty() && XId.back() == '\n')
        XId.pop_back();
    EXPECT_EQ(MotifHints(), "0x3, 0x4, 0x0");
    const std::string Info = CommandOutput("xwininfo -id " + XId);
    EXPECT_EQ(Field(Info, "Absolute upper-left X:"), Form->Left());
    EXPECT_EQ(Field(Info, "Absolute upper-left Y:"), Form->Top());
}

TEST_F(WindowManagerTest, AnotherProgramTakingTheFocusDeactivatesUsAndGivingItBackReactivates) {
    Panel->SetFocus();
    ASSERT_TRUE(Form->Active());
    int Deactivations = 0, Activations = 0;
    Application->OnDeactivate = [&](TObject*) { ++Deactivations; };
    Application->OnActivate = [&](TObject*) { ++Activations; };
    {
        TDisplayProgram Other({"xmessage", "-geometry", "+900+100", "another program"}, 500);
        ASSERT_TRUE(Other.Running());
        Xdotool("search --sync --onlyvisible --class Xmessage windowactivate --sync");
        Settle();
        EXPECT_FALSE(Form->Active());
        EXPECT_FALSE(Application->Active());
        EXPECT_EQ(Deactivations, 1);
        EXPECT_EQ(GetActiveWindow(), nullptr);

        Xdotool("windowactivate --sync " + XId);
        Settle();
        EXPECT_TRUE(Form->Active());
        EXPECT_TRUE(Application->Active());
        EXPECT_EQ(Activations, 1);
        EXPECT_TRUE(Panel->Focused());
    }
    Settle();
    Application->OnDeactivate = nullptr;
    Application->OnActivate = nullptr;
}

TEST_F(WindowManagerTest, EachEventCarriesTheModifiersHeldWhenItHappened) {
    Xdotool("windowactivate --sync " + XId);
    Settle();
    std::vector<TShiftState> Presses;
    Panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState S, Integer, Integer) { Presses.push_back(S); };
    // Tab order: Panel, Middle, Last. Shift+Tab from the middle goes back, Tab would go on.
    auto* Middle = new TPanel(Form, clBlue);
    Middle->SetBounds(270, 50, 40, 40);
    Middle->SetTabStop(true);
    Middle->SetParent(Form);
    auto* Last = new TPanel(Form, clYellow);
    Last->SetBounds(320, 50, 40, 40);
    Last->SetTabStop(true);
    Last->SetParent(Form);
    Settle(100);
    const TPoint P = Panel->ClientToScreen({20, 20});
    // All of it reaches the display before we handle any of it: Shift is up again by then.
    Xdotool("mousemove " + std::to_string(P.X) + " " + std::to_string(P.Y) +
            " keydown shift click 1 keyup shift");
    Settle();
    ASSERT_EQ(Presses.size(), 1u);
    EXPECT_TRUE(Presses[0] & ssShift);
    Middle->SetFocus();
    Xdotool("keydown shift key Tab keyup shift");
    Settle();
    EXPECT_TRUE(Panel->Focused());
}

TEST_F(WindowManagerTest, AKeyGivesTheSymbolTheLayoutTypesWithItsModifiers) {
    SDL_Window* W = nullptr;
    for (Uint32 Id = 1; Id < 1000 && !W; ++Id)
        W = SDL_GetWindowFromID(Id);
    ASSERT_NE(W, nullptr);
    struct {
        int Key;
        unsigned Mods;
        unsigned Sym;
        const char* Text;
    } Cases[] = {
        {SDLK_1, 0, XK_1, "1"},
        {SDLK_1, KMOD_LSHIFT, XK_exclam, "!"},
        {SDLK_EQUALS, KMOD_RSHIFT, XK_plus, "+"},
        {SDLK_a, KMOD_LSHIFT, XK_A, "A"},
        {SDLK_a, KMOD_CAPS, XK_A, "A"},
        {SDLK_SLASH, KMOD_LSHIFT, XK_question, "?"},
        {SDLK_KP_1, KMOD_NUM, XK_KP_1, "1"},
        {SDLK_TAB, KMOD_LSHIFT, XK_ISO_Left_Tab, ""},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Text);
        const unsigned Sym = X11LayoutKeySym(W, C.Key, C.Mods);
        EXPECT_EQ(Sym, C.Sym);
        EXPECT_EQ(X11KeySymText(Sym), C.Text);
    }
}

} // namespace
