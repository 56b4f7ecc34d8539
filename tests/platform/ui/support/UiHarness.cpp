#include "UiHarness.h"

void UiTest::SetUp() {
    SetTimerClock(&FClock);
    Application->ResetTerminated();
    B().ClearDialogs();
    Pump();
}

void UiTest::TearDown() {
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
        delete *it;
    FForms.clear();
    ApplicationCancelHint();
    Pump();
    SetTimerClock(nullptr);
    Application->ResetTerminated();
}

void UiTest::Pump() {
    for (int i = 0; i < 20; ++i) {
        Application->ProcessMessages();
        if (!HasPendingPaint()) break;
    }
    PaintPendingWindows();
}

void UiTest::MoveTo(TPoint P, Cardinal Shift) {
    B().MouseMove(P, Shift);
    Pump();
}

void UiTest::Press(TPoint P, int Button, Cardinal Shift, int Clicks) {
    B().MouseDown(P, Button, Shift, Clicks);
    Pump();
}

void UiTest::Release(TPoint P, int Button, Cardinal Shift) {
    B().MouseUp(P, Button, Shift);
    Pump();
}

void UiTest::Wheel(TPoint P, int Delta) {
    B().Wheel(P, Delta);
    Pump();
}

void UiTest::Key(Word VK, Cardinal Shift) {
    B().Key(VK, Shift);
    Pump();
}

void UiTest::Type(const String& Text) {
    B().TypeText(Text);
    Pump();
}

uint32_t UiTest::Pixel(HWND Top, int X, int Y) {
    const TBitmap32* s = WindowSurface(Top);
    if (!s || X < 0 || Y < 0 || X >= s->Width() || Y >= s->Height()) return 0xDEADBEEF;
    return s->Pixel(X, Y) & 0xFFFFFF;
}

uint32_t UiTest::ClientPixel(TControl* C, int X, int Y) {
    TPoint p = C->ClientToScreen({X, Y});
    TWinControl* top = C->Parent() ? C->Parent() : static_cast<TWinControl*>(C);
    while (top->Parent())
        top = top->Parent();
    TRect wr;
    GetWindowRect(top->Handle(), wr);
    return Pixel(top->Handle(), p.X - wr.Left, p.Y - wr.Top);
}

TForm* UiTest::NewForm(int ClientW, int ClientH, TFormBorderStyle Style) {
    auto* f = new TForm(nullptr);
    FForms.push_back(f);
    f->SetBorderStyle(Style);
    f->SetBounds(100, 100, 300, 300);
    f->SetClientSize(ClientW, ClientH);
    f->SetColor(clWhite);
    f->Show();
    Pump();
    return f;
}

void TFillControl::Paint() {
    ++Paints;
    TCanvas* c = Canvas();
    LastUpdate = c->ClipRect();
    if (FLog) FLog->push_back(FTag);
    c->Brush().SetColor(FFill);
    c->FillRect(ClientRect());
}

void TFillGraphic::Paint() {
    ++Paints;
    TCanvas* c = Canvas();
    c->Brush().SetColor(FFill);
    c->FillRect(ClientRect());
}
