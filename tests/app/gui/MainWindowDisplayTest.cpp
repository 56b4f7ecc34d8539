// The program's window on a real X display with a window manager and a compositor: where it opens
// and how big, the spinner turning while a row waits, every row deciding against a fixture
// machine, the status word over an icon, the help page behind it, the fixed size, a hung helper
// tool, and the window's picture against the kept screenshots.
#include "support/ProgramWindow.h"

#include "platform/gfx/PngImage.h"
#include "support/LocalHttpServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

int Red(uint32_t C) {
    return (C >> 16) & 0xFF;
}
int Green(uint32_t C) {
    return (C >> 8) & 0xFF;
}
int Blue(uint32_t C) {
    return C & 0xFF;
}

enum TIconColour { icNone, icGreen, icRed, icOrange };

// The colour that marks the status icon in a rectangle of the screen.
TIconColour IconColour(const TShot& S, const TRect& R) {
    int G = 0, Rd = 0, O = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x) {
            const uint32_t C = S.At(x, y);
            if (Green(C) > 120 && Green(C) > Red(C) + 40 && Blue(C) < 140) ++G;
            if (Red(C) > 150 && Green(C) < 100 && Blue(C) < 100) ++Rd;
            if (Red(C) > 200 && Green(C) > 110 && Green(C) < 190 && Blue(C) < 110) ++O;
        }
    const int Most = std::max({G, Rd, O});
    if (Most < 15) return icNone;
    return Most == G ? icGreen : Most == Rd ? icRed : icOrange;
}

TRect OnScreen(const TProgramWindow& P, const TRect& Design, double Scale = 1.0) {
    const TPoint A = P.At(Design.Left, Design.Top, Scale), B = P.At(Design.Right, Design.Bottom, Scale);
    return {A.X, A.Y, B.X, B.Y};
}

TProgramOptions AtDpi(int Dpi) {
    TProgramOptions O;
    O.Dpi = Dpi;
    return O;
}

TProgramOptions SlowGraphics(int Seconds) {
    TProgramOptions O;
    O.GraphicsDelaySeconds = Seconds;
    return O;
}

TPoint Mid(const TRect& R) {
    return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
}

void MoveTo(TPoint P) {
    Xdotool("mousemove " + std::to_string(P.X) + " " + std::to_string(P.Y));
}

void Sleep(int Ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

// legacy-notpm: processor not on the lists, memory and storage fine, MBR, Legacy BIOS, no Secure
// Boot, a DirectX 12 card, no TPM.
const TIconColour LegacyIcons[8] = {icOrange, icGreen, icGreen, icRed, icRed, icRed, icGreen, icRed};

bool RowsDecided(const TProgramWindow& P, const TIconColour (&Expected)[8], int TimeoutMs, double Scale = 1.0) {
    const auto End = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    for (;;) {
        TShot S;
        bool All = TakeScreenshot(S);
        for (int r = 0; r < 8 && All; ++r)
            All = IconColour(S, OnScreen(P, IconRect(r), Scale)) == Expected[r];
        if (All) return true;
        if (std::chrono::steady_clock::now() > End) return false;
        Sleep(100);
    }
}

// The light box of the hint window near a point: its width, 0 when there is none.
int HintWidth(const TShot& S, TPoint Near) {
    int Left = -1, Right = -1;
    for (int y = Near.Y; y < std::min(S.H, Near.Y + 60); ++y)
        for (int x = std::max(0, Near.X - 40); x < std::min(S.W, Near.X + 300); ++x) {
            const uint32_t C = S.At(x, y);
            if (Red(C) > 240 && Green(C) > 240 && Blue(C) >= 190 && Blue(C) < 236) {
                if (Left < 0 || x < Left) Left = x;
                Right = std::max(Right, x);
            }
        }
    return Left < 0 ? 0 : Right - Left + 1;
}

int ShownHintWidth(TPoint Icon) {
    Xdotool("mousemove " + std::to_string(Icon.X + 40) + " " + std::to_string(Icon.Y + 80));
    Sleep(300);
    MoveTo(Icon);
    Sleep(1000);
    TShot S;
    if (!TakeScreenshot(S)) return 0;
    return HintWidth(S, Icon);
}

class MainWindowDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* D = std::getenv("DISPLAY");
        if (D && *D) Session = new TDesktopSession;
    }
    static void TearDownTestSuite() {
        delete Session;
        Session = nullptr;
    }
    void SetUp() override {
        if (!Session) GTEST_SKIP() << "no X display";
        MoveTo({0, 0});
    }
    static inline TDesktopSession* Session = nullptr;
};

} // namespace

TEST_F(MainWindowDisplayTest, TheWindowOpensCentredWithItsClientAreaAtEachDensity) {
    const std::string Geometry = CommandOutput("xdotool getdisplaygeometry");
    const int ScreenW = std::atoi(Geometry.c_str()), ScreenH = std::atoi(Geometry.c_str() + Geometry.find(' '));
    struct {
        int Dpi, W, H;
    } Cases[] = {{96, 838, 489}, {144, 1257, 734}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Dpi);
        TProgramWindow P(AtDpi(C.Dpi));
        ASSERT_TRUE(P.Started());
        const TRect R = P.Client();
        EXPECT_EQ(R.Width(), C.W);
        EXPECT_EQ(R.Height(), C.H);
        // The frame the window manager put around it, centred: exactly across; down, within the
        // height of a caption bar, since the window is placed for a frame of the system's metrics
        // and the window manager's own caption is lower.
        const TRect F = P.Frame();
        EXPECT_NEAR((F.Left + F.Right) / 2, ScreenW / 2, 2);
        EXPECT_NEAR((F.Top + F.Bottom) / 2, ScreenH / 2, 31);
        EXPECT_TRUE(P.Close(3000)) << P.Errors();
    }
}

TEST_F(MainWindowDisplayTest, TheSpinnerTurnsWhileARowWaitsAndThenEveryRowDecides) {
    TProgramWindow P(SlowGraphics(2));
    ASSERT_TRUE(P.Started());
    const TRect Spin = OnScreen(P, SpinnerRect(6));
    TShot A, B;
    ASSERT_TRUE(TakeScreenshot(A));
    Sleep(250);
    ASSERT_TRUE(TakeScreenshot(B));
    int Changed = 0;
    for (int y = Spin.Top; y < Spin.Bottom; ++y)
        for (int x = Spin.Left; x < Spin.Right; ++x)
            Changed += A.At(x, y) != B.At(x, y);
    EXPECT_GT(Changed, 20) << "the graphics row's spinner stood still";
    EXPECT_EQ(IconColour(B, OnScreen(P, IconRect(1))), icGreen) << "the memory row decided meanwhile";
    EXPECT_TRUE(RowsDecided(P, LegacyIcons, 15000));
}

TEST_F(MainWindowDisplayTest, HoveringAnIconShowsItsStatusWordAndAClickOpensTheRowsPage) {
    TProgramWindow P;
    ASSERT_TRUE(P.Started());
    ASSERT_TRUE(RowsDecided(P, LegacyIcons, 15000));
    const TPoint NotCompatible = Mid(OnScreen(P, IconRect(3)));
    const TPoint Compatible = Mid(OnScreen(P, IconRect(1)));
    const int Wide = ShownHintWidth(NotCompatible);
    const int Narrow = ShownHintWidth(Compatible);
    EXPECT_GT(Narrow, 20) << "no hint over the Compatible icon";
    EXPECT_GT(Wide, Narrow + 10) << "\"Not Compatible\" is longer than \"Compatible\"";
    MoveTo(NotCompatible);
    Xdotool("click 1");
    Sleep(500);
    const std::string Opened = P.Opened();
    EXPECT_EQ(Opened.rfind("file://", 0), 0u) << Opened;
    EXPECT_NE(Opened.find("/help/think-tank/309-How-to-convert-MBR-to-GPT.html\n"), std::string::npos) << Opened;
    EXPECT_EQ(std::count(Opened.begin(), Opened.end(), '\n'), 1);
}

// Counts the pixels of a rectangle of the screen that differ between two screenshots.
int Differences(const TShot& A, const TShot& B, const TRect& R) {
    int N = 0;
    for (int y = R.Top; y < R.Bottom; ++y)
        for (int x = R.Left; x < R.Right; ++x)
            N += A.At(x, y) != B.At(x, y);
    return N;
}

// German picked in the selector with the pointer: the headline, the language caption and the row
// names change, the details already shown stay; closing saves the choice.
TEST_F(MainWindowDisplayTest, ChoosingGermanInTheSelectorChangesTheTextsAndIsSaved) {
    TProgramWindow P;
    ASSERT_TRUE(P.Started());
    ASSERT_TRUE(RowsDecided(P, LegacyIcons, 15000));
    TShot Before, After;
    ASSERT_TRUE(TakeScreenshot(Before));
    // The selector sits after "Language:" in the bottom bar; its list drops below it, one entry of
    // 22 pixels per language file in name order: Chinese, English, French, German, ...
    MoveTo(P.At(160, 459 + 3 + 12));
    Xdotool("click 1");
    Sleep(600);
    MoveTo(P.At(140, 489 + 8 + 3 * 22 + 11));
    Sleep(200);
    Xdotool("click 1");
    Sleep(800);
    MoveTo({0, 0});
    Sleep(300);
    ASSERT_TRUE(TakeScreenshot(After));
    const TRect Headline = OnScreen(P, {27, 16, 27 + 614, 16 + 25});
    const TRect Caption = OnScreen(P, {RowRect(0).Left, RowRect(0).Top, RowRect(0).Left + 150, RowRect(0).Bottom});
    const TRect Language = OnScreen(P, {8, 462, 75, 487});
    const TRect Detail = OnScreen(P, {RowRect(5).Left + 160, RowRect(5).Top, RowRect(5).Right - 80,
                                      RowRect(5).Top + 43 / 2});
    EXPECT_GT(Differences(Before, After, Headline), 100);
    EXPECT_GT(Differences(Before, After, Caption), 20);
    EXPECT_GT(Differences(Before, After, Language), 20);
    EXPECT_EQ(Differences(Before, After, Detail), 0) << "the detail shown stays as it came";
    ASSERT_TRUE(P.Close(3000)) << P.Errors();
    EXPECT_NE(P.Config().find("Language=German"), std::string::npos) << P.Config();
}

TEST_F(MainWindowDisplayTest, TheWindowKeepsItsSize) {
    TProgramWindow P;
    ASSERT_TRUE(P.Started());
    const TRect Before = P.Client();
    Xdotool("windowsize " + std::to_string(P.Window()) + " 1200 760");
    Sleep(500);
    const TRect After = P.Client();
    EXPECT_EQ(After.Width(), Before.Width());
    EXPECT_EQ(After.Height(), Before.Height());
}

// A diagnostic tool that never answers: its row keeps waiting, the window still moves, hovers and
// closes, and closing ends the program at once.
TEST_F(MainWindowDisplayTest, AHungHelperToolLeavesItsRowWaitingAndClosingEndsTheProgramAtOnce) {
    TProgramWindow P(SlowGraphics(600));
    ASSERT_TRUE(P.Started());
    TIconColour Expected[8];
    std::copy(std::begin(LegacyIcons), std::end(LegacyIcons), Expected);
    Expected[6] = icNone; // still waiting: the spinner's faint ring, no icon
    Sleep(1500);
    TShot S;
    ASSERT_TRUE(TakeScreenshot(S));
    for (int r = 0; r < 8; ++r)
        if (r != 6) {
            EXPECT_EQ(IconColour(S, OnScreen(P, IconRect(r))), Expected[r]) << r;
        }
    Xdotool("windowmove " + std::to_string(P.Window()) + " 60 40");
    Sleep(500);
    EXPECT_GT(ShownHintWidth(Mid(OnScreen(P, IconRect(3)))), 20) << "the moved window answers";
    const auto Start = std::chrono::steady_clock::now();
    int Status = -1;
    ASSERT_TRUE(P.Close(2000, &Status)) << P.Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
}

// Closing while the update server holds the check up in its TLS handshake: the program cancels the
// check, waits for its thread and ends at once, by its ordinary way out.
TEST_F(MainWindowDisplayTest, ClosingDuringAHeldUpdateCheckEndsTheProgramAtOnce) {
    TLocalHttpServer Server;
    Server.SetMode(TLocalHttpServer::hmSilent);
    TProgramOptions O;
    O.Config = "[General]\nUpdateURL=https" + Server.Url().substr(4) + "\n";
    TProgramWindow P(O);
    ASSERT_TRUE(P.Started());
    EXPECT_TRUE(RowsDecided(P, LegacyIcons, 20000));
    for (int i = 0; i < 200 && Server.ConnectionCount() == 0; ++i)
        Sleep(100);
    ASSERT_GT(Server.ConnectionCount(), 0);
    const auto Start = std::chrono::steady_clock::now();
    int Status = -1;
    ASSERT_TRUE(P.Close(5000, &Status)) << P.Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(1500));
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status << P.Errors();
}

// The window's picture once every row decided, against the screenshots kept in the tests'
// fixtures. TOLVIX_UPDATE_SCREENSHOTS=1 writes them anew.
TEST_F(MainWindowDisplayTest, TheWindowLooksAsItsKeptScreenshots) {
    for (int Dpi : {96, 144}) {
        SCOPED_TRACE(Dpi);
        TProgramWindow P(AtDpi(Dpi));
        ASSERT_TRUE(P.Started());
        ASSERT_TRUE(RowsDecided(P, LegacyIcons, 15000, Dpi / 96.0));
        Sleep(200);
        TShot S;
        ASSERT_TRUE(TakeScreenshot(S));
        const TRect C = P.Client();
        TBitmap32 Shot(C.Width(), C.Height());
        for (int y = 0; y < C.Height(); ++y)
            for (int x = 0; x < C.Width(); ++x)
                Shot.SetPixel(x, y, 0xFF000000 | S.At(C.Left + x, C.Top + y));
        const std::string Kept =
            std::string(TOLVIX_FIXTURES) + "/app/gui/mainwindow-" + std::to_string(Dpi) + ".png";
        if (const char* U = std::getenv("TOLVIX_UPDATE_SCREENSHOTS"); U && *U == '1') {
            std::filesystem::create_directories(std::filesystem::path(Kept).parent_path());
            SavePngToFile(Shot, Kept);
            continue;
        }
        TBitmap32 Want;
        ASSERT_NO_THROW(LoadPngFromFile(Want, Kept)) << Kept;
        ASSERT_EQ(Want.Width(), Shot.Width());
        ASSERT_EQ(Want.Height(), Shot.Height());
        // Text and curves may shift their shading a little with the rasteriser; the layout may not.
        int Off = 0;
        for (int y = 0; y < C.Height(); ++y)
            for (int x = 0; x < C.Width(); ++x) {
                const uint32_t A = Shot.Pixel(x, y), B = Want.Pixel(x, y);
                for (int Sh = 0; Sh < 24; Sh += 8)
                    if (std::abs(int((A >> Sh) & 0xFF) - int((B >> Sh) & 0xFF)) > 48) {
                        ++Off;
                        break;
                    }
            }
        const int Allowed = C.Width() * C.Height() / 500;
        if (Off > Allowed) {
            const std::string Got = "/tmp/tolvix-mainwindow-" + std::to_string(Dpi) + ".png";
            SavePngToFile(Shot, Got);
            ADD_FAILURE() << Off << " pixels differ (allowed " << Allowed << "); this run's picture: " << Got;
        }
    }
}
