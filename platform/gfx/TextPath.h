#pragma once
// Outlines of text as vector paths, for drawing decorated text at any scale.

#include "platform/gfx/GR32Polygons.h"
#include "platform/gfx/Graphics.h"

#include <vector>

// Vertex kinds as GDI's path: a figure starts with a move, lines and cubic Béziers (three points
// per curve) follow; the close flag on the last vertex of a figure closes it.
enum TPathVertexType : Byte { ptMoveTo = 6, ptLineTo = 2, ptBezierTo = 4, ptCloseFigure = 1 };

struct TPathVertex {
    TFloatPoint Point;
    Byte Type; // ptMoveTo, ptLineTo or ptBezierTo, possibly or-ed with ptCloseFigure
};

// Text laid out with Font at Scale times its size, the top-left of its cell at (X, Y).
std::vector<TPathVertex> TextToPath(const TFont& Font, const String& Text, float X = 0, float Y = 0,
                                    float Scale = 1.0f);
// The same flattened into closed polygons (fill with the non-zero rule).
TArrayOfArrayOfFloatPoint TextToPolygons(const TFont& Font, const String& Text, float X = 0, float Y = 0,
                                         float Scale = 1.0f);
// Measured size of Text in Font (as TCanvas::TextExtent), optionally at Scale times its size.
TSize MeasureText(const TFont& Font, const String& Text, float Scale = 1.0f);

// Whether every character of Text has a glyph in Font or in one of its fallback faces.
bool CanRenderText(const TFont& Font, const String& Text);
