#include "platform/gfx/GR32.h"

#include "platform/gfx/BmpStream.h"
#include "platform/gfx/GR32Blend.h"
#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/GR32Resamplers.h"
#include "platform/gfx/PngImage.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

TColor32 Color32(TColor WinColor) {
    if (WinColor == clNone) return 0;
    const TColor c = ColorToRGB(WinColor);
    return 0xFF000000u | (Cardinal(GetRValue(c)) << 16) | (Cardinal(GetGValue(c)) << 8) | GetBValue(c);
}

TColor WinColor(TColor32 C) {
    return RGB(RedComponent(C), GreenComponent(C), BlueComponent(C));
}

TBitmap32::TBitmap32() : FResampler(std::make_unique<TNearestResampler>()) {}

TBitmap32::TBitmap32(Integer W, Integer H) : TBitmap32() {
    SetSize(W, H);
}

TBitmap32::~TBitmap32() = default;

void TBitmap32::Assign(const TBitmap32& Source) {
    if (&Source == this) return;
    BeginUpdate();
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FBits = Source.FBits;
    FClipRect = Source.FClipRect;
    FOuterColor = Source.FOuterColor;
    FDrawMode = Source.FDrawMode;
    FCombineMode = Source.FCombineMode;
    FMasterAlpha = Source.FMasterAlpha;
    FResampler = Source.FResampler->Clone();
    if (Source.FCanvas) Font().Assign(Source.FCanvas->Font());
    EndUpdate();
    Changed();
}

void TBitmap32::SetSize(Integer NewWidth, Integer NewHeight) {
    if (NewWidth <= 0 || NewHeight <= 0) NewWidth = NewHeight = 0;
    if (NewWidth == FWidth && NewHeight == FHeight) return;
    const size_t n = size_t(NewWidth) * size_t(NewHeight);
    if (NewWidth > 0 && n / size_t(NewWidth) != size_t(NewHeight)) throw EOutOfMemory("Out of memory");
    try {
        std::vector<TColor32> bits(n, 0);
        FBits.swap(bits);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory("Out of memory");
    }
    FWidth = NewWidth;
    FHeight = NewHeight;
    FClipRect = BoundsRect();
    Changed();
}

void TBitmap32::Clear(TColor32 FillColor) {
    FillLongword(FBits.data(), FBits.size(), FillColor);
    Changed();
}

TColor32 TBitmap32::PixelS(Integer X, Integer Y) const {
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return FOuterColor;
    return Pixel(X, Y);
}

void TBitmap32::SetPixelS(Integer X, Integer Y, TColor32 C) {
    if (FClipRect.Contains({X, Y})) SetPixel(X, Y, C);
}

void TBitmap32::SetPixelTS(Integer X, Integer Y, TColor32 C) {
    if (!FClipRect.Contains({X, Y})) return;
    TColor32& p = *PixelPtr(X, Y);
    p = FCombineMode == cmMerge ? MergeReg(C, p) : BlendReg(C, p);
}

void TBitmap32::SetClipRect(const TRect& R) {
    if (!IntersectRect(FClipRect, R, BoundsRect())) FClipRect = TRect{};
}

void TBitmap32::SetDrawMode(TDrawMode M) {
    if (M == FDrawMode) return;
    FDrawMode = M;
    Changed();
}

void TBitmap32::SetCombineMode(TCombineMode M) {
    if (M == FCombineMode) return;
    FCombineMode = M;
    Changed();
}

void TBitmap32::SetMasterAlpha(Byte A) {
    if (A == FMasterAlpha) return;
    FMasterAlpha = A;
    Changed();
}

void TBitmap32::SetResampler(std::unique_ptr<TCustomResampler> R) {
    if (R) FResampler = std::move(R);
    Changed();
}

String TBitmap32::ResamplerClassName() const {
    return FResampler->ClassName();
}

bool TBitmap32::SetResamplerClassName(const String& ClassName) {
    auto r = CreateResampler(ClassName);
    if (!r) return false;
    SetResampler(std::move(r));
    return true;
}

void TBitmap32::DrawTo(TBitmap32& Dst) const {
    DrawTo(Dst, 0, 0);
}

void TBitmap32::DrawTo(TBitmap32& Dst, Integer DstX, Integer DstY) const {
    DrawTo(Dst, Bounds(DstX, DstY, FWidth, FHeight), BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& Dst, Integer DstX, Integer DstY, const TRect& SrcRect) const {
    DrawTo(Dst, Bounds(DstX, DstY, SrcRect.Width(), SrcRect.Height()), SrcRect);
}

void TBitmap32::DrawTo(TBitmap32& Dst, const TRect& DstRect) const {
    DrawTo(Dst, DstRect, BoundsRect());
}

void TBitmap32::DrawTo(TBitmap32& Dst, const TRect& DstRect, const TRect& SrcRect) const {
    if (Empty() || Dst.Empty()) return;
    StretchTransfer(Dst, DstRect, *this, SrcRect, FResampler->Kind());
    Dst.Changed();
}

void TBitmap32::Draw(Integer DstX, Integer DstY, const TBitmap32& Src) {
    Src.DrawTo(*this, DstX, DstY);
}

void TBitmap32::Draw(const TRect& DstRect, const TRect& SrcRect, const TBitmap32& Src) {
    Src.DrawTo(*this, DstRect, SrcRect);
}

void TBitmap32::FillRect(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value) {
    for (Integer y = Y1; y < Y2; ++y)
        FillLongword(ScanLine(y) + X1, size_t(X2 - X1), Value);
}

void TBitmap32::FillRectS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value) {
    TRect r;
    if (!IntersectRect(r, TRect(X1, Y1, X2, Y2), FClipRect)) return;
    FillRect(r.Left, r.Top, r.Right, r.Bottom, Value);
    Changed();
}

void TBitmap32::FillRectS(const TRect& R, TColor32 Value) {
    FillRectS(R.Left, R.Top, R.Right, R.Bottom, Value);
}

void TBitmap32::FillRectTS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value) {
    TRect r;
    if (!IntersectRect(r, TRect(X1, Y1, X2, Y2), FClipRect)) return;
    for (Integer y = r.Top; y < r.Bottom; ++y)
        BlendColorLine(Value, ScanLine(y) + r.Left, size_t(r.Width()), FCombineMode);
    Changed();
}

void TBitmap32::FillRectTS(const TRect& R, TColor32 Value) {
    FillRectTS(R.Left, R.Top, R.Right, R.Bottom, Value);
}

void TBitmap32::FrameRectS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value) {
    if (X2 <= X1 || Y2 <= Y1) return;
    BeginUpdate();
    HorzLineS(X1, Y1, X2 - 1, Value);
    if (Y2 - 1 > Y1) HorzLineS(X1, Y2 - 1, X2 - 1, Value);
    if (Y2 - 2 > Y1) {
        VertLineS(X1, Y1 + 1, Y2 - 2, Value);
        if (X2 - 1 > X1) VertLineS(X2 - 1, Y1 + 1, Y2 - 2, Value);
    }
    EndUpdate();
    Changed();
}

void TBitmap32::FrameRectS(const TRect& R, TColor32 Value) {
    FrameRectS(R.Left, R.Top, R.Right, R.Bottom, Value);
}

void TBitmap32::FrameRectTS(const TRect& R, TColor32 Value) {
    if (R.IsEmpty()) return;
    BeginUpdate();
    HorzLineTS(R.Left, R.Top, R.Right - 1, Value);
    if (R.Bottom - 1 > R.Top) HorzLineTS(R.Left, R.Bottom - 1, R.Right - 1, Value);
    if (R.Bottom - 2 > R.Top) {
        VertLineTS(R.Left, R.Top + 1, R.Bottom - 2, Value);
        if (R.Right - 1 > R.Left) VertLineTS(R.Right - 1, R.Top + 1, R.Bottom - 2, Value);
    }
    EndUpdate();
    Changed();
}

void TBitmap32::HorzLineS(Integer X1, Integer Y, Integer X2, TColor32 Value) {
    if (X2 < X1) std::swap(X1, X2);
    FillRectS(X1, Y, X2 + 1, Y + 1, Value);
}

void TBitmap32::HorzLineTS(Integer X1, Integer Y, Integer X2, TColor32 Value) {
    if (X2 < X1) std::swap(X1, X2);
    FillRectTS(X1, Y, X2 + 1, Y + 1, Value);
}

void TBitmap32::VertLineS(Integer X, Integer Y1, Integer Y2, TColor32 Value) {
    if (Y2 < Y1) std::swap(Y1, Y2);
    FillRectS(X, Y1, X + 1, Y2 + 1, Value);
}

void TBitmap32::VertLineTS(Integer X, Integer Y1, Integer Y2, TColor32 Value) {
    if (Y2 < Y1) std::swap(Y1, Y2);
    FillRectTS(X, Y1, X + 1, Y2 + 1, Value);
}

void TBitmap32::LineS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value, bool L) {
    // Bresenham; the last point only with L, as GDI leaves it out.
    const Integer dx = std::abs(X2 - X1), dy = -std::abs(Y2 - Y1);
    const Integer sx = X1 < X2 ? 1 : -1, sy = Y1 < Y2 ? 1 : -1;
    Integer err = dx + dy, x = X1, y = Y1;
    for (;;) {
        const bool last = x == X2 && y == Y2;
        if (!last || L) SetPixelS(x, y, Value);
        if (last) break;
        const Integer e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    Changed();
}

void TBitmap32::LineFS(float X1, float Y1, float X2, float Y2, TColor32 Value, bool L) {
    // A one-pixel stroke through the pixel centres that covers whole pixels along its length: from
    // the outer edge of the first pixel to the inner edge of the last one (its outer edge with L),
    // so axis-parallel lines come out exactly like HorzLine and VertLine.
    const float dx = X2 - X1, dy = Y2 - Y1;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) {
        if (L) SetPixelTS(Integer(std::floor(X1)), Integer(std::floor(Y1)), Value);
        return;
    }
    const float ux = 0.5f * dx / len, uy = 0.5f * dy / len;
    const float ex = L ? X2 + ux : X2 - ux, ey = L ? Y2 + uy : Y2 - uy;
    PolylineFS(*this, {{X1 - ux + 0.5f, Y1 - uy + 0.5f}, {ex + 0.5f, ey + 0.5f}}, Value, false, 1.0f, jsMiter,
               esButt);
}

void TBitmap32::LineAS(Integer X1, Integer Y1, Integer X2, Integer Y2, TColor32 Value, bool L) {
    LineFS(float(X1), float(Y1), float(X2), float(Y2), Value, L);
}

namespace {
bool HasPngExtension(const String& f) {
    if (f.size() < 4) return false;
    String e = f.substr(f.size() - 4);
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e == ".png";
}
} // namespace

void TBitmap32::SaveToFile(const String& FileName) const {
    if (HasPngExtension(FileName)) {
        SavePngToFile(*this, FileName);
        return;
    }
    std::vector<Byte> data = EncodeBmp32(*this);
    std::ofstream f(FileName, std::ios::binary | std::ios::trunc);
    if (!f) throw EFCreateError("Cannot create file \"" + FileName + "\"");
    f.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    if (!f) throw EWriteError("Stream write error");
}

void TBitmap32::LoadFromFile(const String& FileName) {
    std::ifstream f(FileName, std::ios::binary);
    if (!f) throw EFOpenError("Cannot open file \"" + FileName + "\"");
    std::vector<Byte> data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    static const Byte pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (data.size() >= 8 && std::memcmp(data.data(), pngSig, 8) == 0)
        LoadPngFromMemory(*this, data.data(), data.size());
    else
        DecodeBmp(*this, data.data(), data.size());
}

TCanvas& TBitmap32::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
    return *FCanvas;
}

void TBitmap32::EndUpdate() {
    if (FUpdateCount > 0) --FUpdateCount;
}

void TBitmap32::Changed() {
    if (FUpdateCount == 0 && OnChange) OnChange(this);
}
