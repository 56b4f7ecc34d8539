// The edit box and its menu on a real X display (the test command runs these under Xvfb): a right
// click opens the menu, whose soft shadow blends over the desktop under a compositor and over our
// own windows without one; Select All and Ctrl+C reach the X clipboard; typed text with letters
// beyond ASCII arrives; a click elsewhere closes the menu and leaves the focus in the edit.

#include "vynui/core/support/VynCoreTestSupport.h"
#include "vynui/gui/support/DisplaySuite.h"

#include "platform/ui/Forms.h"
#include "vynui/controls/VynCustomEdit.h"

namespace {

constexpr uint32_t Shadow = 0x808080;

std::string At(TPoint P) {
    return ScreenAt(P);
}

bool Between(uint32_t Px, uint32_t A, uint32_t B) {
    for (int sh : {16, 8, 0}) {
        int p = (Px >> sh) & 0xFF, a = (A >> sh) & 0xFF, b = (B >> sh) & 0xFF;
        if (a == b) {
            if (std::abs(p - a) > 2) return false;
        } else if (p <= std::min(a, b) || p >= std::max(a, b)) {
            return false;
        }
    }
    return true;
}

// What a program on the display finds on the X clipboard (read while our loop serves it).
std::string ReadXClipboard() {
    char path[] = "/tmp/tolvix-clip-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) return "<no temp file>";
    close(fd);
    std::string cmd = std::string("timeout 5 xclip -o -selection clipboard > ") + path + " 2>/dev/null &";
    [[maybe_unused]] int r = std::system(cmd.c_str());
    Settle(800);
    std::ifstream in(path);
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    return s;
}

class EditMenuDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TDisplaySuite::Running()) GTEST_SKIP() << "no X display";
        Form = new TForm(nullptr);
        // Laid out at 96 dpi whatever density the display or TOLVIX_DPI gives the screen, as the
        // frame's factor of 1 and the menu's sizes are.
        Form->SetScaled(false);
        Form->SetBorderStyle(bsSingle);
        Form->SetBounds(200, 200, 260, 110);
        Form->SetClientSize(260, 110);
        Form->SetColor(clWhite);
        Frame = new TTestFormComponent(Form);
        Frame->Back.SetSize(260, 110);
        Frame->Back.Clear(0xFFFFFFFF);
        Edit = new TVynCustomEdit(Form);
        Edit->SetDDForm(Frame);
        Edit->SetBounds(10, 40, 186, 25);
        Edit->Font()->SetName("Arial");
        Edit->Font()->SetHeight(-13);
        Edit->SetShowEditMenu(true);
        Edit->SetText("Hello menu");
        Edit->SetParent(Form);
        Form->Show();
        Settle();
        Xdotool("mousemove " + At(Edit->ClientToScreen({60, 12})) + " click 1");
        Settle(300);
        ASSERT_TRUE(Edit->Focused());
    }
    void TearDown() override {
        delete Form;
        Settle(150);
    }
    TVynPopupMenu* OpenMenu() {
        Xdotool("mousemove " + At(Edit->ClientToScreen({150, 12})) + " click 3");
        Settle(500);
        TVynPopupMenu* m = Edit->EditMenu();
        return m && m->MenuShowing() ? m : nullptr;
    }
    TPoint ItemCentre(TVynPopupMenu* M, const char* Name) {
        const TRect r = M->MenuItems()->GetItemByName(Name)->ItemRect();
        const auto& lv = M->Level(0);
        return {lv.Pos.X + (r.Left + r.Right) / 2, lv.Pos.Y + (r.Top + r.Bottom) / 2};
    }

    TForm* Form = nullptr;
    TTestFormComponent* Frame = nullptr;
    TVynCustomEdit* Edit = nullptr;
};

class EditMenuWithCompositor : public EditMenuDisplay {
protected:
    static void SetUpTestSuite() { TDisplaySuite::Start(true); }
    static void TearDownTestSuite() { TDisplaySuite::Stop(); }
};

class EditMenuWithoutCompositor : public EditMenuDisplay {
protected:
    static void SetUpTestSuite() { TDisplaySuite::Start(false); }
    static void TearDownTestSuite() { TDisplaySuite::Stop(); }
};

TEST_F(EditMenuWithCompositor, TheMenuShadowBlendsOverTheDesktopAndSelectAllThenCtrlCFillsTheClipboard) {
    if (!TDisplaySuite::CompositorRunning() || !Backend()->PerPixelAlphaAvailable())
        GTEST_SKIP() << "xcompmgr did not start";
    // A black shadow, so that its blending with the compositor's grey desktop shows in every channel.
    Edit->OnOwnerMenuInit = [](TObject*, TVynPopupMenu*& M) { M->MenuSetting()->SetShadowColor(clBlack); };
    TVynPopupMenu* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Edit->Focused());
    KeepShot("editmenu-compositor");
    const auto& lv = m->Level(0);
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    const uint32_t desktop = s.At(1500, 950);
    ASSERT_NE(desktop, 0u);
    // The menu's right and bottom shadow lie beyond the form, over the desktop: each pixel is the
    // desktop darkened by the shadow's alpha at that place of the menu's picture.
    const TPoint right{lv.Pos.X + lv.MenuWidth - 4, lv.Pos.Y + lv.MenuHeight / 2};
    const TPoint bottom{lv.Pos.X + lv.MenuWidth / 2, lv.Pos.Y + lv.MenuHeight - 3};
    ASSERT_GT(right.X, Form->ClientToScreen({Form->ClientWidth(), 0}).X);
    for (TPoint p : {right, bottom}) {
        const uint32_t px = s.At(p.X, p.Y);
        const Byte a = AlphaComponent(lv.Draw->Pixel(p.X - lv.Pos.X, p.Y - lv.Pos.Y));
        ASSERT_GT(a, 0);
        ASSERT_LT(a, 255);
        EXPECT_TRUE(Between(px, desktop, 0x000000)) << std::hex << px << " at " << std::dec << At(p);
        for (int sh : {16, 8, 0}) {
            int want = int(((desktop >> sh) & 0xFF) * (255 - a) + 127) / 255;
            EXPECT_NEAR(int((px >> sh) & 0xFF), want, 3) << At(p);
        }
    }
    // The box is opaque white.
    EXPECT_EQ(s.At(lv.Pos.X + 7, lv.Pos.Y + 7), 0xFFFFFFu);

    Xdotool("mousemove " + At(ItemCentre(m, "MSelAll")) + " sleep 0.1 click 1");
    Settle(300);
    EXPECT_FALSE(m->MenuShowing());
    EXPECT_EQ(Edit->SelText(), "Hello menu");
    // Keys go where the pointer is on a display without a window manager: back over the form.
    Xdotool("mousemove " + At(Edit->ClientToScreen({60, 12})));
    Settle(100);
    Xdotool("key ctrl+c");
    Settle(300);
    EXPECT_EQ(ReadXClipboard(), "Hello menu");
}

TEST_F(EditMenuWithCompositor, TextTypedWithLettersBeyondAsciiArrives) {
    Xdotool("key End");
    // Typed while the loop runs: letters the keyboard map lacks come through a key xdotool maps
    // for the moment, which the program must see while that lasts.
    [[maybe_unused]] int r = std::system("xdotool type --delay 60 ' Grüße' &");
    Settle(1500);
    EXPECT_EQ(Edit->Text(), "Hello menu Grüße");
    KeepShot("edit-typed");
}

TEST_F(EditMenuWithCompositor, AClickElsewhereClosesTheMenuAndTheFocusStaysInTheEdit) {
    TVynPopupMenu* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    // On the desktop, beyond every window of ours.
    Xdotool("mousemove 1500 900 click 1");
    Settle(400);
    EXPECT_FALSE(m->MenuShowing());
    EXPECT_TRUE(Edit->Focused());
    EXPECT_TRUE(Form->Active());
    Xdotool("mousemove " + At(Edit->ClientToScreen({60, 12})));
    Settle(100);
    Xdotool("type --delay 40 x");
    Settle(300);
    EXPECT_NE(Edit->Text().find('x'), String::npos);
    // On the form beside the edit.
    m = OpenMenu();
    ASSERT_NE(m, nullptr);
    Xdotool("mousemove " + At(Form->ClientToScreen({5, 95})) + " click 1");
    Settle(400);
    EXPECT_FALSE(m->MenuShowing());
    EXPECT_TRUE(Edit->Focused());
}

TEST_F(EditMenuWithoutCompositor, TheShadowIsComposedOverOurOwnWindowAndTheMenuWorks) {
    ASSERT_FALSE(Backend()->PerPixelAlphaAvailable());
    TVynPopupMenu* m = OpenMenu();
    ASSERT_NE(m, nullptr);
    KeepShot("editmenu-plain");
    const auto& lv = m->Level(0);
    TShot s;
    ASSERT_TRUE(TakeScreenshot(s));
    // The left shadow lies over the white form: grey blended with white.
    const TPoint left{lv.Pos.X + 3, lv.Pos.Y + 20};
    ASSERT_LT(left.Y, Form->ClientToScreen({0, Form->ClientHeight()}).Y);
    EXPECT_TRUE(Between(s.At(left.X, left.Y), 0xFFFFFF, Shadow)) << std::hex << s.At(left.X, left.Y);
    EXPECT_EQ(s.At(lv.Pos.X + 7, lv.Pos.Y + 7), 0xFFFFFFu);
    Xdotool("mousemove " + At(ItemCentre(m, "MSelAll")) + " sleep 0.1 click 1");
    Settle(300);
    EXPECT_FALSE(m->MenuShowing());
    EXPECT_EQ(Edit->SelText(), "Hello menu");
}

} // namespace
