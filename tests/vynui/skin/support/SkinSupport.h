#pragma once
// Helpers for the skin tests: small pictures, byte access to streams and a stand-in SVG renderer
// that records what the skin manager asks of it.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "vynui/skin/VynSkinManager.h"
#include "support/ScratchDir.h"

#include <vector>

// A W x H picture whose every pixel is distinct: 0xFF000000 | (y << 8) | x, plus Tint in red.
void FillPattern(TBitmap32& B, Integer W, Integer H, Byte Tint = 0);
bool SamePixels(const TBitmap32& A, const TBitmap32& B);

TBytes StreamBytes(TMemoryStream& S);
void SetStreamBytes(TMemoryStream& S, const TBytes& Data);
Cardinal BE32(const TBytes& D, size_t At);
Word BE16(const TBytes& D, size_t At);
Cardinal LE32(const TBytes& D, size_t At);
Int64 LE64(const TBytes& D, size_t At);
void PutLE32At(TBytes& D, size_t At, Cardinal V);
void PutLE64At(TBytes& D, size_t At, Int64 V);
void PutBE16At(TBytes& D, size_t At, Word V);
// The short string at At (length byte, then the text).
String ShortStr(const TBytes& D, size_t At);

// Renders SVG "documents" as flat colours: a document is any text; its intrinsic size is 20 x 10.
// Item renders come out at the requested design size times Factor, like a control at that scale.
class TFakeSvgRenderer : public TVynSkinSvgRenderer {
public:
    TFakeSvgRenderer() : FPrevious(SkinSvgRenderer()) { SetSkinSvgRenderer(this); }
    ~TFakeSvgRenderer() override { SetSkinSvgRenderer(FPrevious); }

    bool RenderSkinItem(TVynSkinItem& Item, Integer Width, Integer Height, TBitmap32& Result) override;
    std::unique_ptr<TVynSkinSvgDocument> LoadDocument(const String& SvgTxt) override;

    double Factor = 1.0;
    int ItemRenders = 0;
    std::vector<TRect> DocumentDraws; // every DrawTo of a loaded document

private:
    TVynSkinSvgRenderer* FPrevious;
};

// No renderer while it lives (the SVG control may have registered one).
class TNoSvgRenderer {
public:
    TNoSvgRenderer() : FPrevious(SkinSvgRenderer()) { SetSkinSvgRenderer(nullptr); }
    ~TNoSvgRenderer() { SetSkinSvgRenderer(FPrevious); }

private:
    TVynSkinSvgRenderer* FPrevious;
};
