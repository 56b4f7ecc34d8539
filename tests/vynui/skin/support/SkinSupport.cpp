#include "vynui/skin/support/SkinSupport.h"

#include "vynui/core/VynBaseCom.h"

#include <cstring>

void FillPattern(TBitmap32& B, Integer W, Integer H, Byte Tint) {
    B.SetSize(W, H);
    for (Integer y = 0; y < H; ++y)
        for (Integer x = 0; x < W; ++x)
            B.SetPixel(x, y,
                       0xFF000000u | (TColor32(Tint) << 16) | (TColor32(y & 0xFF) << 8) | TColor32(x & 0xFF));
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    if (A.Width() != B.Width() || A.Height() != B.Height()) return false;
    return std::memcmp(A.Bits(), B.Bits(), size_t(A.Width()) * size_t(A.Height()) * 4) == 0;
}

TBytes StreamBytes(TMemoryStream& S) {
    auto* p = static_cast<const Byte*>(S.Memory());
    return TBytes(p, p + S.Size());
}

void SetStreamBytes(TMemoryStream& S, const TBytes& Data) {
    S.Clear();
    if (!Data.empty()) S.WriteBuffer(Data.data(), Int64(Data.size()));
    S.SetPosition(0);
}

Cardinal BE32(const TBytes& D, size_t At) {
    return (Cardinal(D.at(At)) << 24) | (Cardinal(D.at(At + 1)) << 16) | (Cardinal(D.at(At + 2)) << 8) |
           D.at(At + 3);
}
Word BE16(const TBytes& D, size_t At) {
    return Word((D.at(At) << 8) | D.at(At + 1));
}
Cardinal LE32(const TBytes& D, size_t At) {
    return Cardinal(D.at(At)) | (Cardinal(D.at(At + 1)) << 8) | (Cardinal(D.at(At + 2)) << 16) |
           (Cardinal(D.at(At + 3)) << 24);
}
Int64 LE64(const TBytes& D, size_t At) {
    UInt64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | D.at(At + size_t(i));
    return Int64(v);
}
void PutLE32At(TBytes& D, size_t At, Cardinal V) {
    for (int i = 0; i < 4; ++i)
        D.at(At + size_t(i)) = Byte(V >> (8 * i));
}
void PutLE64At(TBytes& D, size_t At, Int64 V) {
    for (int i = 0; i < 8; ++i)
        D.at(At + size_t(i)) = Byte(UInt64(V) >> (8 * i));
}
void PutBE16At(TBytes& D, size_t At, Word V) {
    D.at(At) = Byte(V >> 8);
    D.at(At + 1) = Byte(V);
}
String ShortStr(const TBytes& D, size_t At) {
    return String(reinterpret_cast<const char*>(&D.at(At + 1)), D.at(At));
}

namespace {
class TFakeDocument : public TVynSkinSvgDocument {
public:
    TFakeDocument(TFakeSvgRenderer& Owner, const String& Text) : FOwner(Owner), FText(Text) {
        FBmp.SetSize(20, 10);
        FBmp.Clear(0xFF00FF00u);
    }
    double SrcWidth() const override { return 20; }
    double SrcHeight() const override { return 10; }
    const TBitmap32& Bitmap() const override { return FBmp; }
    String SourceXml() const override { return FText; }
    void DrawTo(TBitmap32& Dst, const TRect& DstRect) override {
        FOwner.DocumentDraws.push_back(DstRect);
        Dst.FillRectS(DstRect, 0xFF0000FFu);
    }

private:
    TFakeSvgRenderer& FOwner;
    String FText;
    TBitmap32 FBmp;
};
} // namespace

bool TFakeSvgRenderer::RenderSkinItem(TVynSkinItem& Item, Integer Width, Integer Height, TBitmap32& Result) {
    ++ItemRenders;
    if (Item.SvgData()->SvgCount() == 0) return false;
    Result.SetSize(VynRound(Width * Factor), VynRound(Height * Factor));
    Result.Clear(0xFFFF0000u);
    return true;
}

std::unique_ptr<TVynSkinSvgDocument> TFakeSvgRenderer::LoadDocument(const String& SvgTxt) {
    if (SvgTxt.find("<svg") == String::npos) return nullptr;
    return std::make_unique<TFakeDocument>(*this, SvgTxt);
}
