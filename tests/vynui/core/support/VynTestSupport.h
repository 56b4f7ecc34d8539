#pragma once
// Helpers for the toolkit's drawing tests: a recorder of the skin pieces handed to the drawing,
// and small bitmaps of known colours.

#include "vynui/core/VynUIUtils.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

struct TPiece {
    TRect Dst;
    TRect Src;
    bool operator==(const TPiece&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TRect& r) {
    return os << "(" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const TPiece& p) {
    return os << p.Dst << "<-" << p.Src;
}

// Installs the piece hook for its lifetime and keeps every piece in order.
class TPieceRecorder {
public:
    TPieceRecorder() {
        VynSkinPieceHook = [this](const TRect& D, const TRect& S) { Pieces.push_back({D, S}); };
    }
    ~TPieceRecorder() { VynSkinPieceHook = nullptr; }
    std::vector<TPiece> Pieces;
};

// A bitmap of the given size cleared to C, drawn opaque with the nearest resampler so that
// stretched pieces keep their exact colours.
inline std::unique_ptr<TBitmap32> SolidBitmap(Integer W, Integer H, TColor32 C) {
    auto b = std::make_unique<TBitmap32>(W, H);
    b->Clear(C);
    return b;
}

// Every pixel of R in B equals C.
inline ::testing::AssertionResult AllPixels(const TBitmap32& B, const TRect& R, TColor32 C) {
    for (Integer y = R.Top; y < R.Bottom; ++y)
        for (Integer x = R.Left; x < R.Right; ++x)
            if (B.Pixel(x, y) != C)
                return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") is " << std::hex
                                                     << B.Pixel(x, y) << ", expected " << C;
    return ::testing::AssertionSuccess();
}

// An 8-bit mask of the given rows (top first).
inline std::unique_ptr<TBitmap> MaskOf(const std::vector<std::vector<int>>& Rows) {
    auto m =
        std::make_unique<TBitmap>(Integer(Rows.empty() ? 0 : Rows[0].size()), Integer(Rows.size()), pf8bit);
    for (size_t y = 0; y < Rows.size(); ++y)
        for (size_t x = 0; x < Rows[y].size(); ++x)
            m->ScanLine(Integer(y))[x] = Byte(Rows[y][x]);
    return m;
}

inline std::vector<std::vector<int>> RowsOf(TBitmap& M) {
    std::vector<std::vector<int>> r(size_t(M.Height()), std::vector<int>(size_t(M.Width())));
    for (Integer y = 0; y < M.Height(); ++y)
        for (Integer x = 0; x < M.Width(); ++x)
            r[size_t(y)][size_t(x)] = M.ScanLine(y)[x];
    return r;
}

// Arial (Liberation Sans) at a pixel height, in a colour.
class TTestFont : public TFont {
public:
    TTestFont(Integer PixelHeight, TColor C, bool Bold = false) {
        SetName("Arial");
        SetHeight(-PixelHeight);
        SetColor(C);
        if (Bold) SetStyle({fsBold});
    }
};
