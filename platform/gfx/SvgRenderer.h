#pragma once
// Draws SVG documents into 32-bit bitmaps: the document's own size, one element of it alone, and
// the picture placed in the target by a preserveAspectRatio alignment. It draws a still document;
// a caller that animates one hands over the document's text at each moment (SetFrame).

#include "platform/gfx/GR32.h"
#include "platform/rtl/Types.h"

#include <memory>

// preserveAspectRatio alignments ("meet" scaling; arNone stretches).
enum TSVGAspectRatioAlign : Byte {
    arNone,
    arXMinYMin,
    arXMidYMin,
    arXMaxYMin,
    arXMinYMid,
    arXMidYMid,
    arXMaxYMid,
    arXMinYMax,
    arXMidYMax,
    arXMaxYMax
};

// The largest picture a render makes: at most 16384 pixels a side and 2^25 pixels in all (128 MiB
// of 32-bit pixels, an 8K screen's worth). A larger one is refused before anything is allocated for
// it, as a document that cannot be drawn is.
constexpr Integer SvgMaxRenderSide = 16384;
constexpr Int64 SvgMaxRenderPixels = Int64(1) << 25;
// Whether a W x H picture keeps within that budget (and is not empty).
constexpr bool SvgRenderFits(Integer W, Integer H) {
    return W > 0 && H > 0 && W <= SvgMaxRenderSide && H <= SvgMaxRenderSide &&
           Int64(W) * Int64(H) <= SvgMaxRenderPixels;
}

class TSvgRenderer {
public:
    TSvgRenderer();
    ~TSvgRenderer();
    TSvgRenderer(const TSvgRenderer&) = delete;
    TSvgRenderer& operator=(const TSvgRenderer&) = delete;

    // Parses Text; false (and the renderer empty) when it is not a document we can draw.
    bool Load(const String& Text);
    void Clear();
    bool Empty() const;

    // Draws only the element with this id from now on (empty: the whole document); false, and the
    // choice unchanged, when the document has no such element.
    bool SelectElement(const String& Id);
    // The picture's own size in pixels: the document's width and height, else its view box; for a
    // selected element, the extent of its drawing. 0 x 0 when there is none.
    void IntrinsicSize(double& W, double& H) const;

    // Render draws Text from now on: the document at one moment of its animation. The picture keeps
    // the size and the element extents of the loaded document, so a moving drawing keeps its place.
    // False when Text does not parse; Render then fails until another frame is set or ClearFrame.
    bool SetFrame(const String& Text);
    // Back to drawing the document as loaded.
    void ClearFrame();

    // Clears the whole of Dst to transparent and draws into it, in straight alpha. The picture is
    // placed by Align; a document without a size of its own is drawn in Dst's pixels or, with
    // AutoViewBox, fitted by the extent of its drawing. False when nothing could be drawn (Dst
    // empty or past the render budget, or nothing loaded: Dst is left alone then).
    bool Render(TBitmap32& Dst, TSVGAspectRatioAlign Align, bool AutoViewBox) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
