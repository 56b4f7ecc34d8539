#pragma once
// Vector shapes of float points, rasterised into an 8-bit coverage mask and composed into the
// bitmap with its combine mode. Coordinates are pixel edges: (0, 0) is the top-left corner of the
// first pixel, so the square (0,0)-(2,2) covers exactly four pixels. Antialiased coverage is the
// exact share of each pixel inside the shape, so an edge gets the same coverage whichever way it
// faces; without antialiasing a pixel is in when its centre is.

#include "platform/gfx/GR32.h"

#include <vector>

using TArrayOfFloatPoint = std::vector<TFloatPoint>;
using TArrayOfArrayOfFloatPoint = std::vector<TArrayOfFloatPoint>;

// pfAlternate is the even-odd rule, pfWinding the non-zero rule.
enum TPolyFillMode { pfAlternate, pfWinding };
constexpr TPolyFillMode pfEvenOdd = pfAlternate;
constexpr TPolyFillMode pfNonZero = pfWinding;
enum TJoinStyle { jsMiter, jsBevel, jsRound };
enum TEndStyle { esButt, esSquare, esRound };

struct TStrokeStyle {
    float Width = 1.0f;
    TJoinStyle Join = jsMiter;
    TEndStyle End = esButt;
    float MiterLimit = 4.0f;
};

// An 8-bit coverage mask over an area of the plane (Bounds in pixels, Width() bytes per row).
struct TCoverageMask {
    TRect Bounds;
    std::vector<Byte> Data;
    Byte At(Integer X, Integer Y) const {
        if (!Bounds.Contains({X, Y})) return 0;
        return Data[size_t(Y - Bounds.Top) * size_t(Bounds.Width()) + size_t(X - Bounds.Left)];
    }
};

// Coverage of the shapes restricted to Area (antialiased unless Antialias is false).
TCoverageMask FillMask(const TArrayOfArrayOfFloatPoint& Polygons, TPolyFillMode Mode, const TRect& Area,
                       bool Antialias = true);
// Coverage of the lines drawn with Style: everything within half the width of a segment, with the
// joins and (unless Closed) the caps.
TCoverageMask StrokeMask(const TArrayOfArrayOfFloatPoint& Lines, bool Closed, const TStrokeStyle& Style,
                         const TRect& Area, bool Antialias = true);

// Fills into Dst (within its ClipRect).
void PolygonFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color,
               TPolyFillMode Mode = pfAlternate);
void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode Mode = pfAlternate);
// Strokes an open polyline or (Closed) a polygon outline.
void PolylineFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed = false,
                float StrokeWidth = 1.0f, TJoinStyle JoinStyle = jsMiter, TEndStyle EndStyle = esButt,
                float MiterLimit = 4.0f);
void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                    bool Closed = false, float StrokeWidth = 1.0f, TJoinStyle JoinStyle = jsMiter,
                    TEndStyle EndStyle = esButt, float MiterLimit = 4.0f);
// Composes Color x mask coverage into Dst with Dst's combine mode (within ClipRect).
void BlendMask(TBitmap32& Dst, const TCoverageMask& Mask, TColor32 Color);

// Shape helpers.
TArrayOfFloatPoint Ellipse(float CX, float CY, float RX, float RY, Integer Steps);
TArrayOfFloatPoint RectanglePath(const TFloatRect& R);
TArrayOfFloatPoint RoundRectPath(const TFloatRect& R, float Radius); // arcs flattened
TArrayOfFloatPoint BezierCurve(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2,
                               const TFloatPoint& P3, float Tolerance = 0.25f);
