#pragma once
// Basic types every layer shares: the string type, fixed-width integers under the names the code
// reads like, the root object class, and the geometry value types.

#include <algorithm>
#include <cstdint>
#include <string>

using String = std::string; // UTF-8
using Integer = int32_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Byte = uint8_t;
using Word = uint16_t;
using DWORD = uint32_t;
using Single = float;
using TDateTime = double; // days since 30 December 1899, time as the fraction

// Root of the class tree: every component, persistent and event sender derives from it.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
    // The dynamic class's name as written in the source ("TStringList"), for messages.
    String ClassName() const;
};

struct TPoint {
    Integer X = 0;
    Integer Y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(Integer x, Integer y) : X(x), Y(y) {}
    constexpr bool operator==(const TPoint&) const = default;
};

struct TSize {
    Integer cx = 0;
    Integer cy = 0;
    constexpr TSize() = default;
    constexpr TSize(Integer w, Integer h) : cx(w), cy(h) {}
    constexpr bool operator==(const TSize&) const = default;
};

// Right and Bottom are exclusive, as in the Windows RECT.
struct TRect {
    Integer Left = 0;
    Integer Top = 0;
    Integer Right = 0;
    Integer Bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(Integer l, Integer t, Integer r, Integer b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr Integer Width() const { return Right - Left; }
    constexpr Integer Height() const { return Bottom - Top; }
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr TPoint TopLeft() const { return {Left, Top}; }
    constexpr TPoint BottomRight() const { return {Right, Bottom}; }
    constexpr bool Contains(const TPoint& p) const {
        return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
    }
    constexpr bool operator==(const TRect&) const = default;
};

struct TFloatPoint {
    float X = 0;
    float Y = 0;
    constexpr TFloatPoint() = default;
    constexpr TFloatPoint(float x, float y) : X(x), Y(y) {}
    constexpr bool operator==(const TFloatPoint&) const = default;
};

struct TFloatRect {
    float Left = 0, Top = 0, Right = 0, Bottom = 0;
    constexpr TFloatRect() = default;
    constexpr TFloatRect(float l, float t, float r, float b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr bool operator==(const TFloatRect&) const = default;
};

constexpr TPoint Point(Integer x, Integer y) {
    return {x, y};
}
constexpr TRect Rect(Integer l, Integer t, Integer r, Integer b) {
    return {l, t, r, b};
}
constexpr TRect Bounds(Integer l, Integer t, Integer w, Integer h) {
    return {l, t, l + w, t + h};
}
constexpr bool IsRectEmpty(const TRect& r) {
    return r.IsEmpty();
}
constexpr bool PtInRect(const TRect& r, const TPoint& p) {
    return r.Contains(p);
}

constexpr void OffsetRect(TRect& r, Integer dx, Integer dy) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
}

constexpr void InflateRect(TRect& r, Integer dx, Integer dy) {
    r.Left -= dx;
    r.Right += dx;
    r.Top -= dy;
    r.Bottom += dy;
}

// Intersection of a and b into dst; false (and an all-zero dst) when they do not overlap.
constexpr bool IntersectRect(TRect& dst, const TRect& a, const TRect& b) {
    TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
    if (r.IsEmpty()) {
        dst = TRect{};
        return false;
    }
    dst = r;
    return true;
}

// Smallest rectangle holding both; an empty operand does not count.
constexpr bool UnionRect(TRect& dst, const TRect& a, const TRect& b) {
    if (a.IsEmpty()) {
        dst = b.IsEmpty() ? TRect{} : b;
    } else if (b.IsEmpty()) {
        dst = a;
    } else {
        dst = TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                    std::max(a.Bottom, b.Bottom)};
    }
    return !dst.IsEmpty();
}
