// Painting: update rectangles, parents before children, clip-children composition into the
// top-level surface, windowless controls on their parent's device context, printing.

#include "support/UiHarness.h"

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

class PaintTest : public UiTest {};

TEST_F(PaintTest, ParentsPaintBeforeChildrenAndTheSurfaceShowsEach) {
    std::vector<std::string> log;
    TForm* f = NewForm(200, 100);
    auto* outer = new TFillControl(f, clBlue, &log, "outer");
    outer->SetBounds(10, 10, 120, 80);
    outer->SetParent(f);
    auto* inner = new TFillControl(f, clRed, &log, "inner");
    inner->SetBounds(20, 20, 30, 30);
    inner->SetParent(outer);
    Pump();

    ASSERT_GE(log.size(), 2u);
    auto o = std::find(log.begin(), log.end(), "outer"), i = std::find(log.begin(), log.end(), "inner");
    EXPECT_LT(o, i);
    EXPECT_EQ(ClientPixel(f, 5, 5), Rgb(clWhite));
    EXPECT_EQ(ClientPixel(f, 15, 15), Rgb(clBlue));
    EXPECT_EQ(ClientPixel(f, 35, 35), Rgb(clRed)); // 10+20 .. 10+50
    EXPECT_EQ(ClientPixel(f, 59, 59), Rgb(clRed));
    EXPECT_EQ(ClientPixel(f, 60, 60), Rgb(clBlue));
}

TEST_F(PaintTest, InvalidatingAPartPaintsOnlyThatRectangle) {
    TForm* f = NewForm(200, 100);
    auto* c = new TFillControl(f, clGreen);
    c->SetBounds(0, 0, 100, 100);
    c->SetParent(f);
    Pump();
    int before = c->Paints;
    TRect part = Rect(10, 20, 30, 40);
    InvalidateRect(c->Handle(), &part, false);
    TRect pending;
    EXPECT_TRUE(GetUpdateRect(c->Handle(), pending));
    EXPECT_EQ(pending, part);
    Pump();
    EXPECT_EQ(c->Paints, before + 1);
    EXPECT_EQ(c->LastUpdate, part);
    EXPECT_FALSE(GetUpdateRect(c->Handle(), pending));
    // Two invalidations before a paint are painted once, as their union.
    TRect a = Rect(0, 0, 5, 5), b = Rect(50, 50, 60, 70);
    InvalidateRect(c->Handle(), &a, false);
    InvalidateRect(c->Handle(), &b, false);
    Pump();
    EXPECT_EQ(c->Paints, before + 2);
    EXPECT_EQ(c->LastUpdate, Rect(0, 0, 60, 70));
}

// A parent that clips its children paints around them and leaves their pixels alone; one that
// does not has its children drawn again over what it painted.
class TPlainParent : public TFillControl {
public:
    TPlainParent(TComponent* O, TColor C, bool Clip) : TFillControl(O, C), FClip(Clip) {}

protected:
    void CreateParams(TCreateParams& P) override {
        TFillControl::CreateParams(P);
        if (FClip) P.Style |= WS_CLIPCHILDREN;
    }
    bool FClip;
};

TEST_F(PaintTest, ClipChildrenKeepsChildPixelsWithoutRepaintingThem) {
    for (bool clip : {true, false}) {
        SCOPED_TRACE(clip ? "clip children" : "no clip");
        TForm* f = NewForm(200, 100);
        auto* parent = new TPlainParent(f, clBlue, clip);
        parent->SetBounds(0, 0, 200, 100);
        parent->SetParent(f);
        auto* child = new TFillControl(f, clRed);
        child->SetBounds(50, 25, 50, 50);
        child->SetParent(parent);
        Pump();
        int childPaints = child->Paints;
        parent->FFill = clYellow;
        parent->Invalidate();
        Pump();
        EXPECT_EQ(ClientPixel(parent, 10, 10), Rgb(clYellow));
        EXPECT_EQ(ClientPixel(parent, 60, 40), Rgb(clRed));
        if (clip)
            EXPECT_EQ(child->Paints, childPaints);
        else
            EXPECT_EQ(child->Paints, childPaints + 1);
    }
}

TEST_F(PaintTest, WindowlessControlsPaintOnTheirParentAtTheirPlace) {
    TForm* f = NewForm(100, 100);
    auto* g = new TFillGraphic(f, clLime);
    g->SetBounds(40, 40, 10, 10);
    g->SetParent(f);
    Pump();
    EXPECT_EQ(ClientPixel(f, 39, 39), Rgb(clWhite));
    EXPECT_EQ(ClientPixel(f, 40, 40), Rgb(clLime));
    EXPECT_EQ(ClientPixel(f, 49, 49), Rgb(clLime));
    EXPECT_EQ(ClientPixel(f, 50, 50), Rgb(clWhite));
    // Moving it repaints both places.
    g->SetLeft(10);
    Pump();
    EXPECT_EQ(ClientPixel(f, 45, 45), Rgb(clWhite));
    EXPECT_EQ(ClientPixel(f, 15, 45), Rgb(clLime));
    // Hidden, its place shows the parent.
    g->Hide();
    Pump();
    EXPECT_EQ(ClientPixel(f, 15, 45), Rgb(clWhite));
}

TEST_F(PaintTest, SiblingAboveIsNotOverdrawnByOneBelow) {
    TForm* f = NewForm(100, 100);
    auto* low = new TFillControl(f, clBlue);
    low->SetBounds(0, 0, 60, 60);
    low->SetParent(f);
    auto* high = new TFillControl(f, clRed);
    high->SetBounds(30, 30, 60, 60);
    high->SetParent(f);
    Pump();
    low->Invalidate();
    Pump();
    EXPECT_EQ(ClientPixel(f, 40, 40), Rgb(clRed));
    EXPECT_EQ(ClientPixel(f, 10, 10), Rgb(clBlue));
    low->BringToFront();
    Pump();
    EXPECT_EQ(ClientPixel(f, 40, 40), Rgb(clBlue));
}

TEST_F(PaintTest, EraseComesBeforeThePaintingOfTheUpdate) {
    std::vector<std::string> log;
    TForm* f = NewForm(100, 100);
    auto* c = new TFillControl(f, clRed, &log, "paint");
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(f);
    Pump();
    log.clear();
    TWndMethod old = c->WindowProc;
    c->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_ERASEBKGND) log.push_back("erase");
        old(m);
    };
    InvalidateRect(c->Handle(), nullptr, true);
    Pump();
    InvalidateRect(c->Handle(), nullptr, false); // no erase asked
    Pump();
    c->WindowProc = old;
    EXPECT_EQ(log, (std::vector<std::string>{"erase", "paint", "paint"}));
}

TEST_F(PaintTest, GetDCDrawsIntoTheWindowAndPrintPaintsIntoAGivenCanvas) {
    TForm* f = NewForm(100, 100);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(10, 10, 40, 40);
    c->SetParent(f);
    Pump();
    HDC dc = GetDC(c->Handle());
    dc->Brush().SetColor(clNavy);
    dc->FillRect(Rect(0, 0, 100, 100)); // clipped to the control
    ReleaseDC(c->Handle(), dc);
    PaintPendingWindows();
    EXPECT_EQ(ClientPixel(f, 20, 20), Rgb(clNavy));
    EXPECT_EQ(ClientPixel(f, 60, 60), Rgb(clWhite));

    TBitmap32 shot;
    shot.SetSize(100, 100);
    shot.Clear(0xFF000000u);
    TCanvas canvas(shot);
    PrintWindow(f->Handle(), &canvas, PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
    EXPECT_EQ(shot.Pixel(5, 5) & 0xFFFFFF, Rgb(clWhite));
    EXPECT_EQ(shot.Pixel(20, 20) & 0xFFFFFF, Rgb(clRed));
}

TEST_F(PaintTest, PaintedSurfaceReachesTheBackend) {
    TForm* f = NewForm(64, 32);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(0, 0, 64, 32);
    c->SetParent(f);
    Pump();
    const auto* nw = B().Window(B().WindowIds().back());
    ASSERT_NE(nw, nullptr);
    // A form with the display's frame shows its client area only.
    EXPECT_TRUE(nw->Params.NativeFrame);
    EXPECT_EQ(nw->Width, 64);
    EXPECT_EQ(nw->Height, 32);
    EXPECT_EQ(nw->Pixels[0] & 0xFFFFFF, Rgb(clRed));
    EXPECT_EQ(nw->Pixels[size_t(31 * 64 + 63)] & 0xFFFFFF, Rgb(clRed));
}

} // namespace

namespace {

// A worker's blocking send runs on the UI thread; what it invalidates is painted after it.
TEST_F(PaintTest, AWorkersSendIsHandledOnTheUiThreadAndItsRepaintFollows) {
    TForm* f = NewForm(100, 100);
    auto* c = new TFillControl(f, clRed);
    c->SetBounds(0, 0, 50, 50);
    c->SetParent(f);
    Pump();
    std::thread::id handledOn;
    TWndMethod old = c->WindowProc;
    c->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_USER + 101) {
            handledOn = std::this_thread::get_id();
            c->FFill = TColor(m.WParam);
            c->Invalidate();
            m.Result = 7;
            return;
        }
        old(m);
    };
    HWND h = c->Handle();
    std::atomic<LRESULT> answer{0};
    std::thread worker([&] { answer = SendMessage(h, WM_USER + 101, WPARAM(clYellow), 0); });
    for (int i = 0; i < 2000 && answer == 0; ++i) {
        Pump();
        WaitForMainThreadWork(1);
    }
    worker.join();
    Pump();
    c->WindowProc = old;
    EXPECT_EQ(answer.load(), 7);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_EQ(ClientPixel(c, 10, 10), Rgb(clYellow));
}

} // namespace

namespace {

TEST_F(PaintTest, BitBltCopiesABufferThroughTheClipAndRedrawOffHoldsPainting) {
    TForm* f = NewForm(100, 100);
    auto* low = new TFillControl(f, clBlue);
    low->SetBounds(0, 0, 60, 60);
    low->SetParent(f);
    auto* high = new TFillControl(f, clRed);
    high->SetBounds(40, 40, 30, 30);
    high->SetParent(f);
    Pump();
    TBitmap32 buf;
    buf.SetSize(60, 60);
    buf.Clear(Color32(0, 255, 0, 128));
    HDC dc = GetDC(low->Handle());
    BitBltToDC(dc, 0, 0, buf);
    ReleaseDC(low->Handle(), dc);
    PaintPendingWindows();
    EXPECT_EQ(ClientPixel(low, 10, 10), Rgb(clLime));
    EXPECT_EQ(WindowSurface(f->Handle())->Pixel(8 + 10, 31 + 10) >> 24, 128u); // alpha copied too
    EXPECT_EQ(ClientPixel(f, 50, 50), Rgb(clRed));                             // the sibling above kept

    SendMessage(low->Handle(), WM_SETREDRAW, 0, 0);
    int before = low->Paints;
    low->Invalidate();
    Pump();
    EXPECT_EQ(low->Paints, before);
    SendMessage(low->Handle(), WM_SETREDRAW, 1, 0);
    Pump();
    EXPECT_EQ(low->Paints, before + 1);
}

// A window procedure that throws out of its painting: the exception reaches whoever asked for the
// paint, and painting goes on working afterwards, through the pump and through UpdateWindow.
TEST_F(PaintTest, AProcedureThatThrowsWhilePaintingDoesNotStopLaterPainting) {
    TForm* f = NewForm(100, 100);
    HWND child = nullptr;
    bool fail = true;
    int paints = 0;
    CreateWindowEx(
        0, "", WS_CHILD | WS_VISIBLE, 10, 10, 40, 40, f->Handle(),
        [&](TMessage& m) {
            if (m.Msg == WM_PAINT) {
                ++paints;
                if (fail) throw std::runtime_error("painting failed");
            }
            DefWindowProc(child, m);
        },
        nullptr, [&](HWND h) { child = h; });
    ASSERT_TRUE(child);
    EXPECT_THROW(PaintPendingWindows(), std::runtime_error);
    EXPECT_EQ(paints, 1);
    EXPECT_THROW(UpdateWindow(child), std::runtime_error);
    EXPECT_EQ(paints, 2);

    fail = false;
    EXPECT_TRUE(UpdateWindow(child));
    EXPECT_EQ(paints, 3);
    InvalidateRect(child, nullptr, true);
    PaintPendingWindows();
    EXPECT_EQ(paints, 4);
    EXPECT_FALSE(HasPendingPaint());
    DestroyWindow(child);
}

} // namespace
