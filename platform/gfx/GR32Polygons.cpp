#include "platform/gfx/GR32Polygons.h"

#include "platform/gfx/GR32Blend.h"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

bool PathBounds(const TArrayOfArrayOfFloatPoint& P, float Grow, TRect& Out) {
    float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    bool any = false;
    for (const auto& poly : P)
        for (const TFloatPoint& p : poly) {
            if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
            x0 = std::min(x0, p.X);
            y0 = std::min(y0, p.Y);
            x1 = std::max(x1, p.X);
            y1 = std::max(y1, p.Y);
            any = true;
        }
    if (!any) return false;
    auto clampI = [](float v) { return Integer(std::max(-1.0e9f, std::min(1.0e9f, v))); };
    Out = TRect(clampI(std::floor(x0 - Grow)) - 1, clampI(std::floor(y0 - Grow)) - 1,
                clampI(std::ceil(x1 + Grow)) + 1, clampI(std::ceil(y1 + Grow)) + 1);
    return true;
}

// Runs Draw on a cairo context over an A8 surface covering Area and returns the coverage.
template <class F> TCoverageMask Rasterize(const TRect& Area, bool Antialias, F Draw) {
    TCoverageMask m;
    m.Bounds = Area;
    const Integer w = Area.Width(), h = Area.Height();
    if (w <= 0 || h <= 0) {
        m.Bounds = TRect{};
        return m;
    }
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        m.Bounds = TRect{};
        return m;
    }
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, Antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -Area.Left, -Area.Top);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const Byte* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    m.Data.resize(size_t(w) * size_t(h));
    for (Integer y = 0; y < h; ++y)
        std::memcpy(m.Data.data() + size_t(y) * size_t(w), data + size_t(y) * size_t(stride), size_t(w));
    cairo_surface_destroy(s);
    return m;
}

void AddPath(cairo_t* cr, const TArrayOfArrayOfFloatPoint& P, bool Close) {
    for (const auto& poly : P) {
        bool first = true;
        for (const TFloatPoint& p : poly) {
            if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
            if (first)
                cairo_move_to(cr, p.X, p.Y);
            else
                cairo_line_to(cr, p.X, p.Y);
            first = false;
        }
        if (Close && !first) cairo_close_path(cr);
    }
}

} // namespace

TCoverageMask FillMask(const TArrayOfArrayOfFloatPoint& Polygons, TPolyFillMode Mode, const TRect& Area,
                       bool Antialias) {
    TRect b, a;
    if (!PathBounds(Polygons, 0, b) || !IntersectRect(a, b, Area)) return {};
    return Rasterize(a, Antialias, [&](cairo_t* cr) {
        cairo_set_fill_rule(cr, Mode == pfWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        AddPath(cr, Polygons, true);
        cairo_fill(cr);
    });
}

TCoverageMask StrokeMask(const TArrayOfArrayOfFloatPoint& Lines, bool Closed, const TStrokeStyle& Style,
                         const TRect& Area, bool Antialias) {
    if (!(Style.Width > 0) || !std::isfinite(Style.Width)) return {};
    const float grow =
        Style.Width * std::max(1.0f, Style.Join == jsMiter ? Style.MiterLimit : 1.0f) * 0.5f + 1;
    TRect b, a;
    if (!PathBounds(Lines, grow, b) || !IntersectRect(a, b, Area)) return {};
    return Rasterize(a, Antialias, [&](cairo_t* cr) {
        cairo_set_line_width(cr, Style.Width);
        cairo_set_line_join(cr, Style.Join == jsRound   ? CAIRO_LINE_JOIN_ROUND
                                : Style.Join == jsBevel ? CAIRO_LINE_JOIN_BEVEL
                                                        : CAIRO_LINE_JOIN_MITER);
        cairo_set_line_cap(cr, Style.End == esRound    ? CAIRO_LINE_CAP_ROUND
                               : Style.End == esSquare ? CAIRO_LINE_CAP_SQUARE
                                                       : CAIRO_LINE_CAP_BUTT);
        cairo_set_miter_limit(cr, std::max(1.0f, Style.MiterLimit));
        AddPath(cr, Lines, Closed);
        cairo_stroke(cr);
    });
}

void BlendMask(TBitmap32& Dst, const TCoverageMask& Mask, TColor32 Color) {
    TRect r;
    if ((Color >> 24) == 0 || !IntersectRect(r, Mask.Bounds, Dst.ClipRect())) return;
    const Integer w = Mask.Bounds.Width();
    for (Integer y = r.Top; y < r.Bottom; ++y) {
        const Byte* cov =
            Mask.Data.data() + size_t(y - Mask.Bounds.Top) * size_t(w) + size_t(r.Left - Mask.Bounds.Left);
        BlendColorCoverage(Color, cov, Dst.ScanLine(y) + r.Left, size_t(r.Width()), Dst.CombineMode());
    }
    Dst.Changed();
}

void PolygonFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, TPolyFillMode Mode) {
    PolyPolygonFS(Dst, TArrayOfArrayOfFloatPoint{Points}, Color, Mode);
}

void PolyPolygonFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color,
                   TPolyFillMode Mode) {
    if (Dst.Empty() || (Color >> 24) == 0) return;
    BlendMask(Dst, FillMask(Points, Mode, Dst.ClipRect()), Color);
}

void PolylineFS(TBitmap32& Dst, const TArrayOfFloatPoint& Points, TColor32 Color, bool Closed,
                float StrokeWidth, TJoinStyle JoinStyle, TEndStyle EndStyle, float MiterLimit) {
    PolyPolylineFS(Dst, TArrayOfArrayOfFloatPoint{Points}, Color, Closed, StrokeWidth, JoinStyle, EndStyle,
                   MiterLimit);
}

void PolyPolylineFS(TBitmap32& Dst, const TArrayOfArrayOfFloatPoint& Points, TColor32 Color, bool Closed,
                    float StrokeWidth, TJoinStyle JoinStyle, TEndStyle EndStyle, float MiterLimit) {
    if (Dst.Empty() || (Color >> 24) == 0) return;
    BlendMask(Dst, StrokeMask(Points, Closed, {StrokeWidth, JoinStyle, EndStyle, MiterLimit}, Dst.ClipRect()),
              Color);
}

TArrayOfFloatPoint Ellipse(float CX, float CY, float RX, float RY, Integer Steps) {
    TArrayOfFloatPoint r;
    if (Steps < 3) Steps = 3;
    r.reserve(size_t(Steps));
    for (Integer i = 0; i < Steps; ++i) {
        const double t = 2 * M_PI * i / Steps;
        r.push_back({float(CX + RX * std::cos(t)), float(CY + RY * std::sin(t))});
    }
    return r;
}

TArrayOfFloatPoint RectanglePath(const TFloatRect& R) {
    return {{R.Left, R.Top}, {R.Right, R.Top}, {R.Right, R.Bottom}, {R.Left, R.Bottom}};
}

TArrayOfFloatPoint RoundRectPath(const TFloatRect& R, float Radius) {
    const float w = R.Right - R.Left, h = R.Bottom - R.Top;
    const float r = std::max(0.0f, std::min(Radius, std::min(w, h) / 2));
    if (r <= 0) return RectanglePath(R);
    const Integer steps = std::max(2, Integer(std::ceil(r * 0.75f)) + 2);
    TArrayOfFloatPoint p;
    auto arc = [&](float cx, float cy, double a0) {
        for (Integer i = 0; i <= steps; ++i) {
            const double t = a0 + (M_PI / 2) * i / steps;
            p.push_back({float(cx + r * std::cos(t)), float(cy + r * std::sin(t))});
        }
    };
    arc(R.Right - r, R.Bottom - r, 0);         // bottom right
    arc(R.Left + r, R.Bottom - r, M_PI / 2);   // bottom left
    arc(R.Left + r, R.Top + r, M_PI);          // top left
    arc(R.Right - r, R.Top + r, 3 * M_PI / 2); // top right
    return p;
}

TArrayOfFloatPoint BezierCurve(const TFloatPoint& P0, const TFloatPoint& P1, const TFloatPoint& P2,
                               const TFloatPoint& P3, float Tolerance) {
    const float len = std::hypot(P1.X - P0.X, P1.Y - P0.Y) + std::hypot(P2.X - P1.X, P2.Y - P1.Y) +
                      std::hypot(P3.X - P2.X, P3.Y - P2.Y);
    const Integer n = std::clamp(Integer(std::sqrt(len / std::max(Tolerance, 0.01f))) + 1, 1, 200);
    TArrayOfFloatPoint r;
    for (Integer i = 1; i <= n; ++i) {
        const float t = float(i) / n, u = 1 - t;
        r.push_back({u * u * u * P0.X + 3 * u * u * t * P1.X + 3 * u * t * t * P2.X + t * t * t * P3.X,
                     u * u * u * P0.Y + 3 * u * u * t * P1.Y + 3 * u * t * t * P2.Y + t * t * t * P3.Y});
    }
    return r;
}
