#include "platform/gfx/GR32Polygons.h"

#include "platform/gfx/GR32Blend.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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

// Runs Draw on a cairo context over an A8 surface covering Area, without antialiasing (a pixel is
// in when its centre is), and returns the coverage.
template <class F> TCoverageMask RasterizeAliased(const TRect& Area, F Draw) {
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
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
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

// ---- exact-area scan conversion ------------------------------------------------------------------
//
// Antialiased coverage is the exact share of each pixel's area that lies inside the shape. Cairo's
// antialiasing scan converter samples 15 sub-rows per pixel but works exactly across, so an edge on
// a half pixel got 119 or 136 as a top or bottom edge and 128 as a side: the same border came out
// in three shades. Here both directions are exact. Each pixel row is cut into bands in which no
// edge starts, ends or crosses another, so the edges keep their order across a band and the fill
// rule can be applied to that order; the boundary of the inside is then accumulated as trapezoid
// areas, which also makes overlapping and self-crossing shapes exact.

struct TPointD {
    double X, Y;
};

using TPolygonD = std::vector<TPointD>;

struct TEdge {
    double X0, Y0, X1, Y1; // Y0 < Y1
    double DxDy;
    int Dir; // +1 where the outline runs downwards
    double XAt(double y) const { return X0 + (y - Y0) * DxDy; }
};

class TAreaRasterizer {
public:
    TAreaRasterizer(Integer Width, Integer Height) : FW(Width), FH(Height) {}

    // Adds the closed outline through Points (mask coordinates).
    void AddPolygon(const TPolygonD& Points) {
        const size_t n = Points.size();
        if (n < 2) return;
        for (size_t i = 0; i < n; ++i)
            AddEdge(Points[i], Points[(i + 1) % n]);
    }

    // Coverage of every pixel, FW x FH bytes, top row first.
    std::vector<Byte> Render(bool NonZero) {
        std::vector<Byte> Out(size_t(FW) * size_t(FH), 0);
        if (FEdges.empty()) return Out;
        std::sort(FEdges.begin(), FEdges.end(), [](const TEdge& a, const TEdge& b) { return a.Y0 < b.Y0; });
        FCells.assign(size_t(FW) + 2, 0.0);
        std::vector<const TEdge*> Active;
        size_t Next = 0;
        const Integer First = Integer(std::floor(FEdges.front().Y0));
        for (Integer Row = std::max(First, 0); Row < FH; ++Row) {
            const double Top = Row, Bottom = Row + 1.0;
            std::erase_if(Active, [Top](const TEdge* e) { return e->Y1 <= Top; });
            while (Next < FEdges.size() && FEdges[Next].Y0 < Bottom)
                Active.push_back(&FEdges[Next++]);
            if (Active.empty()) {
                if (Next == FEdges.size()) break;
                continue;
            }
            RenderRow(Active, Top, Bottom, NonZero, Out.data() + size_t(Row) * size_t(FW));
        }
        return Out;
    }

private:
    void AddEdge(TPointD a, TPointD b) {
        if (a.Y == b.Y) return; // horizontal edges bound nothing in a row-wise sweep
        int Dir = 1;
        if (a.Y > b.Y) {
            std::swap(a, b);
            Dir = -1;
        }
        if (b.Y <= 0 || a.Y >= FH) return;
        const double DxDy = (b.X - a.X) / (b.Y - a.Y);
        // Cut to the mask's rows; the part kept stays on the same line.
        if (a.Y < 0) {
            a.X += (0 - a.Y) * DxDy;
            a.Y = 0;
        }
        if (b.Y > FH) {
            b.X -= (b.Y - FH) * DxDy;
            b.Y = FH;
        }
        if (!(a.Y < b.Y)) return;
        FEdges.push_back({a.X, a.Y, b.X, b.Y, DxDy, Dir});
    }

    void RenderRow(const std::vector<const TEdge*>& Active, double Top, double Bottom, bool NonZero,
                   Byte* Out) {
        // Bands end wherever an edge starts or ends inside the row.
        FBreaks.assign({Top, Bottom});
        for (const TEdge* e : Active) {
            if (e->Y0 > Top && e->Y0 < Bottom) FBreaks.push_back(e->Y0);
            if (e->Y1 > Top && e->Y1 < Bottom) FBreaks.push_back(e->Y1);
        }
        std::sort(FBreaks.begin(), FBreaks.end());
        FBreaks.erase(std::unique(FBreaks.begin(), FBreaks.end()), FBreaks.end());
        for (size_t i = 0; i + 1 < FBreaks.size(); ++i)
            RenderBand(Active, FBreaks[i], FBreaks[i + 1], NonZero);

        // Between the cells the edges touched the coverage stays as it is: whole runs at once.
        std::sort(FTouched.begin(), FTouched.end());
        FTouched.erase(std::unique(FTouched.begin(), FTouched.end()), FTouched.end());
        auto ToByte = [](double v) { return Byte(std::clamp(v, 0.0, 1.0) * 255 + 0.5); };
        double Sum = 0;
        Integer x = 0;
        for (const Integer c : FTouched) {
            if (c < FW) {
                const Byte Run = ToByte(Sum);
                if (Run && c > x) std::memset(Out + x, Run, size_t(c - x));
                Sum += FCells[size_t(c)];
                Out[c] = ToByte(Sum);
                x = c + 1;
            }
            FCells[size_t(c)] = 0;
        }
        const Byte Run = ToByte(Sum);
        if (Run && x < FW) std::memset(Out + x, Run, size_t(FW - x));
        FTouched.clear();
    }

    // A band [T, B] crossed from top to bottom by every edge in it; split further where two cross.
    void RenderBand(const std::vector<const TEdge*>& Active, double T, double B, bool NonZero) {
        FBand.clear();
        for (const TEdge* e : Active)
            if (e->Y0 <= T && e->Y1 >= B) FBand.push_back({e, e->XAt(T), e->XAt(B)});
        if (FBand.empty()) return;
        std::sort(FBand.begin(), FBand.end(), [](const TBandEdge& a, const TBandEdge& b) {
            return a.XT < b.XT || (a.XT == b.XT && a.XB < b.XB);
        });
        bool Crossing = false;
        for (size_t i = 1; i < FBand.size() && !Crossing; ++i)
            Crossing = FBand[i].XB < FBand[i - 1].XB;
        if (!Crossing) {
            ApplyRule(T, B, NonZero);
            return;
        }
        std::vector<double> Cuts{T, B};
        if (FBand.size() <= ExactCrossingEdges) {
            // Sorted by their top ends, two edges cross where their bottom ends are in the other order.
            for (size_t i = 0; i < FBand.size(); ++i)
                for (size_t j = i + 1; j < FBand.size(); ++j) {
                    const double dt = FBand[j].XT - FBand[i].XT, db = FBand[i].XB - FBand[j].XB;
                    if (db > 0 && dt + db > 0) {
                        const double y = T + (B - T) * dt / (dt + db);
                        if (y > T && y < B) Cuts.push_back(y);
                    }
                }
        } else {
            // A tangle of many crossing edges (no shape the program draws): sample the band in
            // sub-rows instead, as an ordinary scan converter does, so the work stays bounded.
            const Integer n = Integer(std::ceil((B - T) * SampledSubRows));
            for (Integer k = 1; k < n; ++k)
                Cuts.push_back(T + (B - T) * k / n);
        }
        std::sort(Cuts.begin(), Cuts.end());
        Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());
        const std::vector<TBandEdge> Edges = FBand;
        for (size_t k = 0; k + 1 < Cuts.size(); ++k) {
            const double t = Cuts[k], b = Cuts[k + 1], mid = (t + b) / 2;
            FBand = Edges;
            for (TBandEdge& be : FBand) {
                be.XT = be.E->XAt(t);
                be.XB = be.E->XAt(b);
                be.XM = be.E->XAt(mid);
            }
            std::sort(FBand.begin(), FBand.end(),
                      [](const TBandEdge& a, const TBandEdge& b) { return a.XM < b.XM; });
            ApplyRule(t, b, NonZero);
        }
    }

    // FBand is in left-to-right order over [T, B]: every edge where the fill rule turns the inside
    // on or off bounds it there.
    void ApplyRule(double T, double B, bool NonZero) {
        int Winding = 0;
        for (const TBandEdge& be : FBand) {
            const bool Before = NonZero ? Winding != 0 : (Winding & 1) != 0;
            Winding += be.E->Dir;
            const bool After = NonZero ? Winding != 0 : (Winding & 1) != 0;
            if (Before != After) Accumulate(be.XT, be.XB, B - T, After ? 1.0 : -1.0);
        }
    }

    // Adds the area right of a straight piece of boundary, Height tall, running from XTop to
    // XBottom, with Sign: each cell holds how much the coverage changes from the pixel before.
    void Accumulate(double XTop, double XBottom, double Height, double Sign) {
        double x0 = std::min(XTop, XBottom), x1 = std::max(XTop, XBottom);
        const double W = FW;
        const double Span = x1 - x0;
        auto HeightOf = [&](double a, double b) { return Span > 0 ? Height * (b - a) / Span : Height; };
        if (x1 <= 0) {
            AddToCell(0, Sign * Height, 0);
            return;
        }
        if (x0 >= W) return;
        if (x0 < 0) {
            AddToCell(0, Sign * HeightOf(x0, 0), 0);
            x0 = 0;
        }
        if (x1 > W) x1 = W;
        Integer c = std::min(Integer(x0), FW - 1);
        if (Span <= 0 || Integer(x1) == c || x1 - c <= 1) {
            AddToCell(c, Sign * (Span > 0 ? HeightOf(x0, x1) : Height), (x0 + x1) / 2 - c);
            return;
        }
        double a = x0;
        while (a < x1) {
            const double b = std::min(x1, double(c + 1));
            AddToCell(c, Sign * HeightOf(a, b), (a + b) / 2 - c);
            a = b;
            ++c;
        }
    }

    // A piece of boundary H tall (signed) inside column c, at M across it on average: the part of
    // the column right of it is covered, and every column after it wholly.
    void AddToCell(Integer c, double H, double M) {
        FCells[size_t(c)] += H * (1 - M);
        FCells[size_t(c) + 1] += H * M;
        FTouched.push_back(c);
        FTouched.push_back(c + 1);
    }

    static constexpr size_t ExactCrossingEdges = 16;
    static constexpr double SampledSubRows = 16;

    struct TBandEdge {
        const TEdge* E;
        double XT, XB;
        double XM = 0;
    };

    Integer FW, FH;
    std::vector<TEdge> FEdges;
    std::vector<double> FCells;
    std::vector<Integer> FTouched; // cells written in the current row
    std::vector<double> FBreaks;
    std::vector<TBandEdge> FBand;
};

// The finite points of each outline in mask coordinates (non-finite ones are left out, as when
// the outline is given to cairo).
std::vector<TPolygonD> ToMask(const TArrayOfArrayOfFloatPoint& P, const TRect& Area) {
    std::vector<TPolygonD> r;
    for (const auto& poly : P) {
        TPolygonD q;
        for (const TFloatPoint& p : poly)
            if (std::isfinite(p.X) && std::isfinite(p.Y))
                q.push_back({double(p.X) - Area.Left, double(p.Y) - Area.Top});
        r.push_back(std::move(q));
    }
    return r;
}

TCoverageMask ExactMask(const std::vector<TPolygonD>& Polygons, bool NonZero, const TRect& Area) {
    TCoverageMask m;
    if (Area.Width() <= 0 || Area.Height() <= 0) return m;
    m.Bounds = Area;
    TAreaRasterizer R(Area.Width(), Area.Height());
    for (const TPolygonD& p : Polygons)
        R.AddPolygon(p);
    m.Data = R.Render(NonZero);
    return m;
}

// ---- strokes as outlines ------------------------------------------------------------------------

// The outline of a stroke: for an open line one contour out along one side, round the end cap,
// back along the other side and round the start cap; for a closed line one contour along each side,
// running opposite ways. Outer corners get the join. An inner corner is where the two offset edges
// cross when that lies well inside both segments; otherwise the side goes through the corner point
// itself, and the small loop that makes overlaps the body with the same winding, so the non-zero
// rule still fills the whole stroke.
class TStroker {
public:
    TStroker(const TStrokeStyle& Style, std::vector<TPolygonD>& Out)
        : FHalf(double(Style.Width) / 2), FStyle(Style), FOut(Out) {
        const double Limit = std::max(1.0, double(Style.MiterLimit));
        FMiterLimit2 = Limit * Limit;
        // Arcs flattened so that no chord strays more than a tenth of a pixel from the circle.
        FArcStep = FHalf > 0.1 ? 2 * std::acos(1 - 0.1 / FHalf) : M_PI / 4;
    }

    void Add(TPolygonD P, bool Closed) {
        // Zero-length segments have no direction.
        P.erase(std::unique(P.begin(), P.end(),
                            [](const TPointD& a, const TPointD& b) { return a.X == b.X && a.Y == b.Y; }),
                P.end());
        if (Closed && P.size() > 1 && P.front().X == P.back().X && P.front().Y == P.back().Y) P.pop_back();
        const size_t n = P.size();
        if (n == 0) return;
        if (n == 1) {
            Dot(P[0]);
            return;
        }
        TPolygonD Back(P.rbegin(), P.rend());
        if (Closed) {
            TPolygonD Left, Right;
            Side(P, true, Left);
            Side(Back, true, Right);
            FOut.push_back(std::move(Left));
            FOut.push_back(std::move(Right));
            return;
        }
        TPolygonD Outline;
        Side(P, false, Outline);
        Cap(P[n - 1], Unit(P[n - 2], P[n - 1]), Outline);
        Side(Back, false, Outline);
        Cap(P[0], Unit(P[1], P[0]), Outline);
        FOut.push_back(std::move(Outline));
    }

private:
    static TPointD Unit(const TPointD& From, const TPointD& To) {
        const double dx = To.X - From.X, dy = To.Y - From.Y, l = std::hypot(dx, dy);
        return {dx / l, dy / l};
    }

    // The side of a direction that (-d.Y, d.X) points to, half a width out.
    TPointD Offset(const TPointD& p, const TPointD& d) const {
        return {p.X - d.Y * FHalf, p.Y + d.X * FHalf};
    }

    // The offset points along one side of P (that of Offset), with the joins between its segments.
    void Side(const TPolygonD& P, bool Closed, TPolygonD& Out) const {
        const size_t n = P.size();
        if (!Closed) Out.push_back(Offset(P[0], Unit(P[0], P[1])));
        const size_t First = Closed ? 0 : 1, Last = Closed ? n : n - 1;
        for (size_t i = First; i < Last; ++i)
            Join(P[(i + n - 1) % n], P[i], P[(i + 1) % n], Out);
        if (!Closed) Out.push_back(Offset(P[n - 1], Unit(P[n - 2], P[n - 1])));
    }

    void Join(const TPointD& a, const TPointD& v, const TPointD& b, TPolygonD& Out) const {
        const TPointD da = Unit(a, v), db = Unit(v, b);
        const double cross = da.X * db.Y - da.Y * db.X, dot = da.X * db.X + da.Y * db.Y;
        const TPointD oa = Offset(v, da), ob = Offset(v, db);
        if (std::fabs(cross) < 1e-12 && dot > 0) {
            Out.push_back(oa); // straight on
            return;
        }
        if (cross > 0) {
            // This side is on the inside of the turn. Where both offset edges meet well inside
            // their segments (always along a flattened curve), that point is the corner.
            const double Along = FHalf * cross / (1 + dot);
            const double Room =
                std::min(std::hypot(v.X - a.X, v.Y - a.Y), std::hypot(b.X - v.X, b.Y - v.Y)) / 2;
            if (Along <= Room) {
                const double k = FHalf / (1 + dot);
                Out.push_back({v.X - (da.Y + db.Y) * k, v.Y + (da.X + db.X) * k});
                return;
            }
            Out.push_back(oa);
            Out.push_back(v);
            Out.push_back(ob);
            return;
        }
        Out.push_back(oa);
        if (FStyle.Join == jsRound) {
            Arc(v, da, std::atan2(db.Y, db.X) - std::atan2(da.Y, da.X), Out);
        } else if (FStyle.Join == jsMiter && 2 <= FMiterLimit2 * (1 + dot)) {
            // Where both outer edges meet, 1 / cos(half the turn) half-widths out.
            const double k = FHalf / (1 + dot);
            Out.push_back({v.X - (da.Y + db.Y) * k, v.Y + (da.X + db.X) * k});
        }
        Out.push_back(ob);
    }

    // Points strictly between Offset(c, d) and the offset turned on by Turn (the outer way round).
    void Arc(const TPointD& c, const TPointD& d, double Turn, TPolygonD& Out) const {
        // The outer side of a turn the other way goes round through the direction of travel.
        while (Turn > 0)
            Turn -= 2 * M_PI;
        while (Turn <= -2 * M_PI)
            Turn += 2 * M_PI;
        const double Start = std::atan2(d.X, -d.Y); // the angle of (-d.Y, d.X)
        const Integer Steps = std::clamp(Integer(std::ceil(-Turn / FArcStep)), 1, 720);
        for (Integer i = 1; i < Steps; ++i) {
            const double t = Start + Turn * i / Steps;
            Out.push_back({c.X + FHalf * std::cos(t), c.Y + FHalf * std::sin(t)});
        }
    }

    // The end of an open line at p, reached going along d.
    void Cap(const TPointD& p, const TPointD& d, TPolygonD& Out) const {
        if (FStyle.End == esSquare) {
            const TPointD o = Offset(p, d);
            const double ex = d.X * FHalf, ey = d.Y * FHalf;
            Out.push_back({o.X + ex, o.Y + ey});
            Out.push_back({2 * p.X - o.X + ex, 2 * p.Y - o.Y + ey});
        } else if (FStyle.End == esRound) {
            Arc(p, d, -M_PI, Out);
        }
    }

    // A line of one point: a round dot or an upright square, as the cap would be.
    void Dot(const TPointD& p) {
        TPolygonD q;
        if (FStyle.End == esRound) {
            q.push_back(Offset(p, {1, 0}));
            Arc(p, {1, 0}, -M_PI, q);
            q.push_back(Offset(p, {-1, 0}));
            Arc(p, {-1, 0}, -M_PI, q);
        } else if (FStyle.End == esSquare) {
            q = {{p.X - FHalf, p.Y - FHalf},
                 {p.X + FHalf, p.Y - FHalf},
                 {p.X + FHalf, p.Y + FHalf},
                 {p.X - FHalf, p.Y + FHalf}};
        }
        if (!q.empty()) FOut.push_back(std::move(q));
    }

    double FHalf;
    TStrokeStyle FStyle;
    std::vector<TPolygonD>& FOut;
    double FMiterLimit2 = 16;
    double FArcStep = M_PI / 4;
};

} // namespace

TCoverageMask FillMask(const TArrayOfArrayOfFloatPoint& Polygons, TPolyFillMode Mode, const TRect& Area,
                       bool Antialias) {
    TRect b, a;
    if (!PathBounds(Polygons, 0, b) || !IntersectRect(a, b, Area)) return {};
    if (Antialias) return ExactMask(ToMask(Polygons, a), Mode == pfWinding, a);
    return RasterizeAliased(a, [&](cairo_t* cr) {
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
    if (Antialias) {
        std::vector<TPolygonD> Pieces;
        TStroker S(Style, Pieces);
        for (TPolygonD& Line : ToMask(Lines, a))
            S.Add(std::move(Line), Closed);
        return ExactMask(Pieces, true, a);
    }
    return RasterizeAliased(a, [&](cairo_t* cr) {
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
