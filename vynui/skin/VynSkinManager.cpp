#include "vynui/skin/VynSkinManager.h"

#include "platform/gfx/BmpStream.h"
#include "platform/rtl/Hash.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLib.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <climits>
#include <cstring>

#ifndef TOLVIX_SKIN_PASSWORD
#error "TOLVIX_SKIN_PASSWORD (the word mixed into skin passcode digests) is a build setting"
#endif
static_assert(sizeof(TOLVIX_SKIN_PASSWORD) == 8, "the skin passcode word has seven characters");

namespace {

TVynSkinManager* GDefaultSkinManager = nullptr;
TVynSkinSvgRenderer* GSvgRenderer = nullptr;

constexpr TVynUIDPI AllLevels[] = {Vd100, Vd125, Vd150, Vd175, Vd200, vd250, Vd300, Vd350, Vd400};

// The header after its length field, and one item record without its data block.
constexpr Int64 HeaderSize = 4 + 32 + 3 * 256 + 2 + 4 + 2 + 4;
constexpr Int64 ItemRecordSize = 256 + 256 + 1 + 1 + 16 + 16 + 4 + 4 + 1 + 1 + 8;
// Largest uncompressed block we accept: a picture of 64 Mi pixels, or 256 MiB of SVG text.
constexpr Cardinal MaxBlockSize = 256u * 1024u * 1024u + 54u;

// Cuts a text to a short string's 255 bytes without splitting a UTF-8 sequence.
String ShortString(const String& S) {
    if (S.size() <= VynShortStringMax) return S;
    size_t n = VynShortStringMax;
    while (n > 0 && (Byte(S[n]) & 0xC0) == 0x80)
        --n;
    return S.substr(0, n);
}

String Fixed(const String& S, size_t Len) {
    String r = S.substr(0, std::min(S.size(), Len));
    r.resize(Len, '\0');
    return r;
}

// ---- writing ----

void PutBE16(TStream* S, Word V) {
    Byte b[2] = {Byte(V >> 8), Byte(V)};
    S->WriteBuffer(b, 2);
}
void PutBE32(TStream* S, Cardinal V) {
    Byte b[4] = {Byte(V >> 24), Byte(V >> 16), Byte(V >> 8), Byte(V)};
    S->WriteBuffer(b, 4);
}
void PutLE32(TStream* S, Cardinal V) {
    Byte b[4] = {Byte(V), Byte(V >> 8), Byte(V >> 16), Byte(V >> 24)};
    S->WriteBuffer(b, 4);
}
void PutLE64(TStream* S, Int64 V) {
    Byte b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = Byte(UInt64(V) >> (8 * i));
    S->WriteBuffer(b, 8);
}
void PutByte(TStream* S, Byte V) {
    S->WriteBuffer(&V, 1);
}
void PutShortString(TStream* S, const String& Text) {
    Byte b[256] = {};
    String t = ShortString(Text);
    b[0] = Byte(t.size());
    std::memcpy(b + 1, t.data(), t.size());
    S->WriteBuffer(b, 256);
}
void PutUIRect(TStream* S, const TVynUIRect& R) {
    PutLE32(S, Cardinal(R.Left()));
    PutLE32(S, Cardinal(R.Top()));
    PutLE32(S, Cardinal(R.Right()));
    PutLE32(S, Cardinal(R.Bottom()));
}

// ---- reading ----

Word GetBE16(const Byte* p) {
    return Word((p[0] << 8) | p[1]);
}
Cardinal GetBE32(const Byte* p) {
    return (Cardinal(p[0]) << 24) | (Cardinal(p[1]) << 16) | (Cardinal(p[2]) << 8) | Cardinal(p[3]);
}
Cardinal GetLE32(const Byte* p) {
    return Cardinal(p[0]) | (Cardinal(p[1]) << 8) | (Cardinal(p[2]) << 16) | (Cardinal(p[3]) << 24);
}
Int64 GetLE64(const Byte* p) {
    UInt64 v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return Int64(v);
}
String GetShortString(const Byte* p) {
    return String(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Inflates a length-prefixed block; the inflated size must be the one the prefix states.
std::vector<uint8_t> InflateBlock(const Byte* Data, size_t Size, const String& What) {
    if (Size < 4) throw EReadError(What + ": block too short");
    Cardinal len = GetLE32(Data);
    if (len > MaxBlockSize) throw EReadError(What + ": block too large");
    std::vector<uint8_t> out;
    try {
        out = ZDecompress(Data + 4, Size - 4, len);
    } catch (const EZLibError& e) {
        throw EReadError(What + ": " + e.Message());
    }
    if (out.size() != len) throw EReadError(What + ": block length does not match its data");
    return out;
}

std::vector<uint8_t> DeflateBlock(const void* Data, size_t Size) {
    std::vector<uint8_t> z = ZCompress(Data, Size);
    std::vector<uint8_t> out(4 + z.size());
    Cardinal n = Cardinal(Size);
    out[0] = Byte(n);
    out[1] = Byte(n >> 8);
    out[2] = Byte(n >> 16);
    out[3] = Byte(n >> 24);
    std::memcpy(out.data() + 4, z.data(), z.size());
    return out;
}

// The digest field without the blanks and zero bytes around it.
String TrimPass(const String& S) {
    size_t a = 0, b = S.size();
    while (a < b && Byte(S[a]) <= 0x20)
        ++a;
    while (b > a && Byte(S[b - 1]) <= 0x20)
        --b;
    return S.substr(a, b - a);
}

// Sizes come from 32-bit fields of a skin anyone may have written: scaled ones are kept inside
// Integer, and pictures are only made at sizes a screen could show.
Integer Scaled(double v) {
    if (!(v > -2147483648.0)) v = -2147483648.0; // NaN too
    if (v > 2147483647.0) v = 2147483647.0;
    return VynRound(v);
}

Integer Clamped(Int64 v) {
    return Integer(std::clamp<Int64>(v, INT32_MIN, INT32_MAX));
}

constexpr Int64 MaxPictureSide = 32768;
constexpr Int64 MaxPicturePixels = Int64(64) << 20;

bool DrawableSize(Int64 W, Int64 H) {
    return W > 0 && H > 0 && W <= MaxPictureSide && H <= MaxPictureSide && W * H <= MaxPicturePixels;
}

String ItemWhat(const String& Name) {
    return "Skin item \"" + Name + "\"";
}

void PrepareBitmap(TBitmap32& B) {
    B.SetCombineMode(cmMerge);
    B.SetDrawMode(dmBlend);
}

} // namespace

void SetSkinSvgRenderer(TVynSkinSvgRenderer* Renderer) {
    GSvgRenderer = Renderer;
}

TVynSkinSvgRenderer* SkinSvgRenderer() {
    return GSvgRenderer;
}

TVynSkinManager* DefaultSkinManager() {
    return GDefaultSkinManager;
}

TVynUIDPI DPILevelOf(double Factor) {
    if (Factor >= 4.0) return Vd400;
    if (Factor >= 3.5) return Vd350;
    if (Factor >= 3.0) return Vd300;
    if (Factor >= 2.5) return vd250;
    if (Factor >= 2.0) return Vd200;
    if (Factor >= 1.75) return Vd175;
    if (Factor >= 1.5) return Vd150;
    if (Factor >= 1.25) return Vd125;
    return Vd100;
}

String SkinPassDigest(const String& PassCode) {
    return MD5Hex(PassCode + TOLVIX_SKIN_PASSWORD);
}

// ---- TSkinBmpData -------------------------------------------------------------------------------

TSkinBmpData::TSkinBmpData() : FDataStream(std::make_unique<TMemoryStream>()) {}
TSkinBmpData::~TSkinBmpData() = default;

void TSkinBmpData::Clear() {
    FDataStream->Clear();
    FSize = 0;
}

void TSkinBmpData::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TSkinBmpData*>(Source)) {
        if (src == this || src->Size() == 0) return;
        FDataStream->Seek(0, soEnd);
        FDataStream->WriteBuffer(src->FDataStream->Memory(), src->Size());
        FDataStream->SetPosition(0);
        FSize = FDataStream->Size();
        return;
    }
    TPersistent::Assign(Source);
}

void TSkinBmpData::Encode(const TBitmap32& Bmp) {
    std::vector<Byte> bmp = EncodeBmp32(Bmp);
    std::vector<uint8_t> block = DeflateBlock(bmp.data(), bmp.size());
    Clear();
    FDataStream->WriteBuffer(block.data(), Int64(block.size()));
    FDataStream->SetPosition(0);
    FSize = FDataStream->Size();
}

void TSkinBmpData::Decode(TBitmap32& Bmp) const {
    std::vector<uint8_t> bmp =
        InflateBlock(static_cast<const Byte*>(FDataStream->Memory()), size_t(Size()), "Bitmap data");
    TBitmap32 tmp;
    try {
        DecodeBmp(tmp, bmp.data(), bmp.size());
    } catch (const Exception& e) {
        throw EReadError("Bitmap data: " + e.Message());
    }
    Bmp.Assign(tmp);
    PrepareBitmap(Bmp);
}

// ---- TSkinSvgData -------------------------------------------------------------------------------

TSkinSvgData::TSkinSvgData() : FSvg(std::make_unique<TStringList>()) {
    FSvg->SetLineBreak("\r\n");
}
TSkinSvgData::~TSkinSvgData() = default;

void TSkinSvgData::AddSvg(const String& ASvgTxt) {
    FSvg->Add(ASvgTxt);
    ++FSvgCount;
    FID = MD5Hex(FSvg->Text());
    FSvgArr.push_back(ASvgTxt);
}

void TSkinSvgData::SetSvgSource(const String& ASource) {
    FSvg->SetText(ASource);
    SplitDocuments();
}

void TSkinSvgData::Clear() {
    FSvg->Clear();
    FSvgArr.clear();
    FSvgCount = 0;
    FID.clear();
}

String TSkinSvgData::GetSvgs(Integer Index) const {
    if (Index < 0 || Index >= Integer(FSvgArr.size()))
        throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FSvgArr[size_t(Index)];
}

void TSkinSvgData::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TSkinSvgData*>(Source)) {
        if (src == this) return;
        FID = src->FID;
        FSvg->Assign(src->FSvg.get());
        FSvg->SetLineBreak("\r\n");
        String id = FID;
        SplitDocuments();
        FID = id;
        return;
    }
    TPersistent::Assign(Source);
}

// Each document runs through its "</svg>" and the one character after it (the line break the
// list puts there); we stop once the next start would be the text's last character.
void TSkinSvgData::SplitDocuments() {
    FSvgArr.clear();
    const String text = FSvg->Text();
    static const String Tag = "</svg>";
    size_t start = 0;
    while (start < text.size()) {
        size_t p = text.find(Tag, start);
        if (p == String::npos) break;
        size_t end = std::min(text.size(), p + Tag.size() + 1);
        FSvgArr.push_back(text.substr(start, end - start));
        start = end;
        if (start + 1 >= text.size()) break;
    }
    FSvgCount = Integer(FSvgArr.size());
    FID = FSvg->Count() > 0 ? MD5Hex(text) : String();
}

TBytes TSkinSvgData::SvgContent() const {
    if (FSvg->Count() == 0) return {};
    String t = FSvg->Text();
    return ZCompress(t.data(), t.size());
}

void TSkinSvgData::SetSvgContent(const TBytes& Data) {
    std::vector<uint8_t> text;
    try {
        text = ZDecompress(Data.data(), Data.size(), MaxBlockSize);
    } catch (const EZLibError& e) {
        throw EReadError("SVG content: " + e.Message());
    }
    SetSvgSource(String(text.begin(), text.end()));
}

// ---- TVynSkinItem -------------------------------------------------------------------------------

TVynSkinItem::TVynSkinItem(TVynSkinItems* AOwner)
    : FOwner(AOwner), FSplit(std::make_unique<TVynUIRect>()), FShadow(std::make_unique<TVynUIRect>()),
      FSvgData(std::make_unique<TSkinSvgData>()), FBmpData(std::make_unique<TSkinBmpData>()),
      FBmp(std::make_unique<TVynPicture>()) {}

TVynSkinItem::~TVynSkinItem() = default;

TVynSkinManager* TVynSkinItem::Manager() const {
    return FOwner ? FOwner->Owner() : nullptr;
}

Integer TVynSkinItem::Index() const {
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TVynSkinItem::SetName(const String& Value) {
    FName = ShortString(Value);
}

void TVynSkinItem::SetComment(const String& Value) {
    FComment = ShortString(Value);
}

double TVynSkinItem::UsedFactor() const {
    TVynSkinManager* m = Manager();
    return m ? DPIFactorOf(m->GetUseDPI()) : 1.0;
}

Integer TVynSkinItem::LevelOffset() const {
    TVynSkinManager* m = Manager();
    if (!m) return 0;
    Int64 x = 0;
    for (double f : m->GetArrDPI(m->GetUseDPI()))
        x += Int64(Scaled(FDefWidth * f)) * FStateCount;
    return Clamped(x);
}

Integer TVynSkinItem::DPIWidth() const {
    if (FMultiDPI) return Scaled(FDefWidth * UsedFactor());
    if (IsSvg()) {
        TVynSkinManager* m = Manager();
        return Scaled(FDefWidth * (m ? m->Dfactor() : 1.0));
    }
    return Clamped(FDefWidth);
}

Integer TVynSkinItem::DPIHeight() const {
    if (FMultiDPI) return Scaled(FDefHeight * UsedFactor());
    if (IsSvg()) {
        TVynSkinManager* m = Manager();
        return Scaled(FDefHeight * (m ? m->Dfactor() : 1.0));
    }
    return Clamped(FDefHeight);
}

TRect TVynSkinItem::DPISplit() const {
    if (!FMultiDPI) return FSplit->GetRect();
    double f = UsedFactor();
    return {Scaled(FSplit->Left() * f), Scaled(FSplit->Top() * f), Scaled(FSplit->Right() * f),
            Scaled(FSplit->Bottom() * f)};
}

TRect TVynSkinItem::DPIShadow() const {
    if (!FMultiDPI) return FShadow->GetRect();
    double f = UsedFactor();
    return {Scaled(FShadow->Left() * f), Scaled(FShadow->Top() * f), Scaled(FShadow->Right() * f),
            Scaled(FShadow->Bottom() * f)};
}

// Renders the documents as a temporary SVG control Cells cells of DefWidth wide would.
void TVynSkinItem::RenderSvgCells(Int64 Cells) {
    if (!GSvgRenderer || !DrawableSize(Int64(FDefWidth) * Cells, FDefHeight)) return;
    TBitmap32 result;
    if (GSvgRenderer->RenderSkinItem(*this, Integer(FDefWidth * Cells), Integer(FDefHeight), result) &&
        !result.Empty()) {
        FBmp->Assign(result);
        PrepareBitmap(Pic());
    }
}

// Renders again when the picture is not the size the manager's scale asks for.
void TVynSkinItem::RenderSvg() {
    TVynSkinManager* m = Manager();
    if (!m || !GSvgRenderer) return;
    Int64 cells = Int64(FStateCount) * FImgCount;
    Int64 w = Int64(Scaled(FDefWidth * m->Dfactor())) * cells;
    Int64 h = Scaled(FDefHeight * m->Dfactor());
    if (Pic().Width() == w && Pic().Height() == h) return;
    if (!DrawableSize(w, h)) return;
    RenderSvgCells(cells);
}

TBitmap32* TVynSkinItem::GetBmp() {
    if (Pic().Empty() && FBmpData->Size() > 0) {
        // The block was checked when it was read; one that arrived another way and is damaged
        // leaves the picture empty, so the control draws nothing.
        try {
            FBmpData->Decode(Pic());
        } catch (const EReadError&) {
        }
    }
    if (IsSvg()) RenderSvg();
    TBitmap32* bmp = &Pic();
    if (TVynSkinManager* m = Manager()) {
        if (m->OnGetSkinBmp) m->OnGetSkinBmp(m, this, bmp);
        if (!bmp) bmp = &Pic();
        bmp->SetResamplerClassName(FMultiDPI || m->Dfactor() == 1.0 ? "TNearestResampler"
                                                                    : "TDraftResampler");
    }
    bmp->SetMasterAlpha(FAlpha);
    return bmp;
}

void TVynSkinItem::SetBmp(const TBitmap32* Value) {
    if (Value == &Pic()) return;
    if (Value)
        FBmp->Assign(*Value);
    else
        Pic().Delete();
    PictureReplaced();
}

void TVynSkinItem::SetBmp(const TVynPicture* Value) {
    if (Value == FBmp.get()) return;
    if (Value)
        FBmp->Assign(*Value);
    else
        Pic().Delete();
    PictureReplaced();
}

// The picture's pixels came from outside: they are stored again and carry the item's SVG text.
void TVynSkinItem::PictureReplaced() {
    FBmpData->Clear();
    if (!Pic().Empty()) FBmpData->Encode(Pic());
    FBmp->SetSvgSource(SvgSource());
    if (TVynSkinManager* m = Manager()) m->SkinChange(this);
}

void TVynSkinItem::DeleteBmp() {
    Pic().Delete();
}

bool TVynSkinItem::TakeDrawRect(TRect& R) {
    if (FDrawRect.IsEmpty()) return false;
    R = FDrawRect;
    FDrawRect = TRect();
    return true;
}

TRect TVynSkinItem::GetDPIRect() {
    TRect r;
    if (TakeDrawRect(r)) return r;
    if (FMultiDPI) {
        double f = UsedFactor();
        Integer left = LevelOffset();
        return {left, 0, Clamped(Int64(left) + Scaled(f * FDefWidth * FStateCount)), Scaled(FDefHeight * f)};
    }
    return GetBmp()->BoundsRect();
}

TRect TVynSkinItem::GetCountDPIRect(Integer Cindex) {
    TRect r;
    if (TakeDrawRect(r)) return r;
    TBitmap32* bmp = GetBmp();
    Integer w = bmp->Width() / std::max<Integer>(1, FImgCount);
    if (FMultiDPI) {
        double f = UsedFactor();
        Integer left = Clamped(Int64(Cindex) * w + LevelOffset());
        return {left, 0, Clamped(Int64(left) + Scaled(f * FDefWidth)), Scaled(FDefHeight * f)};
    }
    return {Clamped(Int64(Cindex) * w), 0, Clamped(Int64(Cindex) * w + w), bmp->Height()};
}

void TVynSkinItem::LoadSvgFile(const String& SvgFile) {
    if (!FileExists(SvgFile)) return;
    TFileStream fs(SvgFile, fmOpenRead | fmShareDenyWrite);
    LoadSvgStream(&fs);
}

void TVynSkinItem::LoadSvgStream(TStream* AStream) {
    if (!AStream) return;
    Int64 n = AStream->Size() - AStream->Position();
    if (n <= 0) return;
    if (n > Int64(MaxBlockSize)) throw EReadError("SVG text too large");
    String text(size_t(n), '\0');
    AStream->ReadBuffer(text.data(), n);
    LoadSvgTxt(text);
}

void TVynSkinItem::LoadSvgTxt(const String& SvgTxt) {
    if (SvgTxt.empty() || !GSvgRenderer) return;
    std::unique_ptr<TVynSkinSvgDocument> doc = GSvgRenderer->LoadDocument(SvgTxt);
    if (!doc) return;
    TVynSkinManager* m = Manager();
    if (FMultiDPI && m && m->DPICount() > 1) {
        double w = FDefWidth ? double(FDefWidth) : double(Scaled(doc->SrcWidth()));
        double h = FDefHeight ? double(FDefHeight) : double(Scaled(doc->SrcHeight()));
        Int64 total = 0;
        double last = 1.0;
        for (TVynUIDPI d : AllLevels)
            if (m->DPISet().Contains(d)) {
                total += Scaled(w * DPIFactorOf(d));
                last = DPIFactorOf(d);
            }
        if (!DrawableSize(total, Scaled(h * last))) return;
        Pic().SetSize(Integer(total), Scaled(h * last));
        Pic().Clear(0);
        Integer x = 0;
        for (TVynUIDPI d : AllLevels)
            if (m->DPISet().Contains(d)) {
                Integer cw = Scaled(w * DPIFactorOf(d));
                doc->DrawTo(Pic(), Bounds(x, 0, cw, Scaled(h * DPIFactorOf(d))));
                x += cw;
            }
    } else {
        FBmp->Assign(doc->Bitmap());
    }
    PrepareBitmap(Pic());
    FSvgData->AddSvg(doc->SourceXml());
    if (m) m->SkinChange(this);
}

void TVynSkinItem::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TVynSkinItem*>(Source)) {
        if (src == this) return;
        FName = src->FName;
        FComment = src->FComment;
        FStateCount = src->FStateCount;
        FImgCount = src->FImgCount;
        FSplit->Assign(src->FSplit.get());
        FShadow->Assign(src->FShadow.get());
        FDefWidth = src->FDefWidth;
        FDefHeight = src->FDefHeight;
        FMultiDPI = src->FMultiDPI;
        FAlpha = src->FAlpha;
        FSvgData->Assign(src->FSvgData.get());
        // A copy, not the two blocks one after the other.
        FBmpData->Clear();
        FBmpData->Assign(src->FBmpData.get());
        FBmp->Assign(*src->FBmp);
        PrepareBitmap(Pic());
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TVynSkinItems ------------------------------------------------------------------------------

TVynSkinItems::~TVynSkinItems() = default;

TVynSkinItem* TVynSkinItems::Items(Integer Index) const {
    if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
    return FItems[size_t(Index)].get();
}

TVynSkinItem* TVynSkinItems::Add() {
    FItems.push_back(std::make_unique<TVynSkinItem>(this));
    TVynSkinItem* item = FItems.back().get();
    item->SetName(Format("SkinItem-%d", {Count()}));
    return item;
}

void TVynSkinItems::Delete(Integer Index) {
    Items(Index);
    FItems.erase(FItems.begin() + Index);
}

void TVynSkinItems::Clear() {
    FItems.clear();
}

Integer TVynSkinItems::IndexOf(const TVynSkinItem* Item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == Item) return Integer(i);
    return -1;
}

void TVynSkinItems::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TVynSkinItems*>(Source)) {
        if (src == this) return;
        std::vector<std::unique_ptr<TVynSkinItem>> items;
        for (const auto& s : src->FItems) {
            items.push_back(std::make_unique<TVynSkinItem>(this));
            items.back()->Assign(s.get());
        }
        FItems.swap(items);
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TVynSkinHeader -----------------------------------------------------------------------------

void TVynSkinHeader::SetSkinFormat(const String& Value) {
    FSkinFormat = Fixed(Value, 4);
}
void TVynSkinHeader::SetPass(const String& Value) {
    FPass = Fixed(Value, 32);
}
void TVynSkinHeader::SetAuthor(const String& Value) {
    FAuthor = ShortString(Value);
}
void TVynSkinHeader::SetName(const String& Value) {
    FName = ShortString(Value);
}
void TVynSkinHeader::SetDesc(const String& Value) {
    FDesc = ShortString(Value);
}

void TVynSkinHeader::Reset() {
    FPass = String(32, '\0');
    FAuthor = "Vyn";
    FName = "Vyn Skin";
    FDesc = "Default Skin";
    FVer = 100;
    FDate = 0;
    FCount = 0;
}

void TVynSkinHeader::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TVynSkinHeader*>(Source)) {
        FSkinFormat = src->FSkinFormat;
        FPass = src->FPass;
        FAuthor = src->FAuthor;
        FName = src->FName;
        FDesc = src->FDesc;
        FVer = src->FVer;
        FDate = src->FDate;
        FCount = src->FCount;
        return;
    }
    TPersistent::Assign(Source);
}

// ---- TVynSkinManager ----------------------------------------------------------------------------

TVynSkinManager::TVynSkinManager(TComponent* AOwner)
    : TComponent(AOwner), FSkinInfo(std::make_unique<TVynSkinHeader>(this)),
      FSkins(std::make_unique<TVynSkinItems>(this)) {
    if (!GDefaultSkinManager) GDefaultSkinManager = this;
}

TVynSkinManager::~TVynSkinManager() {
    if (GDefaultSkinManager == this) GDefaultSkinManager = nullptr;
}

TVynSkinItem* TVynSkinManager::AddSkinItem() {
    return FSkins->Add();
}

bool TVynSkinManager::ValidSkinIndex(Integer skinIndex) const {
    return FSkins->Count() > 0 && skinIndex >= 0 && skinIndex <= FSkins->Count() - 1;
}

TVynSkinItem* TVynSkinManager::GetSkinByName(const String& Aname) const {
    for (const auto& item : FSkins->FItems)
        if (item->Name() == Aname) return item.get();
    return nullptr;
}

bool TVynSkinManager::IsSkinVaild() const {
    return FSkins->Count() > 0 && FSkins->Count() == Integer(FSkinInfo->Count());
}

void TVynSkinManager::ClearSkin() {
    FSkins->Clear();
    FDPISet = TVynUIDPIs{Vd100};
}

Integer TVynSkinManager::DPICount() const {
    Integer n = 0;
    for (TVynUIDPI d : AllLevels)
        if (FDPISet.Contains(d)) ++n;
    return n;
}

TVynUIDPI TVynSkinManager::GetUseDPI() const {
    if (DPICount() < 2) return Vd100;
    TVynUIDPI level = DPILevelOf(FDFactor);
    if (FDPISet.Contains(level)) return level;
    TVynUIDPI last = Vd100;
    for (TVynUIDPI d : AllLevels) {
        if (!FDPISet.Contains(d)) continue;
        if (DPIFactorOf(d) >= FDFactor) return d;
        last = d;
    }
    return last;
}

std::vector<double> TVynSkinManager::GetArrDPI(TVynUIDPI cd) const {
    std::vector<double> r;
    for (TVynUIDPI d : AllLevels) {
        if (d >= cd) break;
        if (FDPISet.Contains(d)) r.push_back(DPIFactorOf(d));
    }
    return r;
}

double TVynSkinManager::GetFrontTotalDPI(TVynUIDPI cd) const {
    double sum = 0;
    for (double f : GetArrDPI(cd))
        sum += f;
    return sum;
}

void TVynSkinManager::SkinChange(TVynSkinItem* AItem) {
    if (OnSkinChange) OnSkinChange(this, AItem);
}

void TVynSkinManager::SaveToStream(TStream* Stream, const String& passcode) {
    if (FSkins->Count() > 0xFFFF) throw EWriteError("A skin holds at most 65535 items");
    if (!passcode.empty()) FSkinInfo->SetPass(SkinPassDigest(passcode));
    FSkinInfo->SetCount(Word(FSkins->Count()));
    const TVynSkinHeader& h = *FSkinInfo;
    PutBE32(Stream, 812);
    Stream->WriteBuffer(Fixed(h.SkinFormat(), 4).data(), 4);
    Stream->WriteBuffer(Fixed(h.Pass(), 32).data(), 32);
    PutShortString(Stream, h.Name());
    PutShortString(Stream, h.Author());
    PutShortString(Stream, h.Desc());
    PutBE16(Stream, h.Ver());
    PutBE32(Stream, h.Date());
    PutBE16(Stream, h.Count());
    PutBE32(Stream, Word(DPISetToBits(FDPISet)));
    for (const auto& item : FSkins->FItems) {
        std::vector<uint8_t> block;
        Byte svgCount = 0;
        if (item->IsSvg()) {
            svgCount = Byte(std::min(item->SvgData()->SvgCount(), 255));
            String text = item->SvgData()->Text();
            block = DeflateBlock(text.data(), text.size());
        } else {
            if (item->FBmpData->Size() == 0 && !item->Pic().Empty()) item->FBmpData->Encode(item->Pic());
            auto* mem = static_cast<const Byte*>(item->FBmpData->DataStream()->Memory());
            block.assign(mem, mem + item->FBmpData->Size());
        }
        PutShortString(Stream, item->Name());
        PutShortString(Stream, item->Comment());
        PutByte(Stream, item->StateCount());
        PutByte(Stream, item->ImgCount());
        PutUIRect(Stream, *item->Split());
        PutUIRect(Stream, *item->Shadow());
        PutLE32(Stream, item->DefWidth());
        PutLE32(Stream, item->DefHeight());
        PutByte(Stream, item->MultiDPI() ? 1 : 0);
        PutByte(Stream, svgCount);
        PutLE64(Stream, Int64(block.size()));
        if (!block.empty()) Stream->WriteBuffer(block.data(), Int64(block.size()));
    }
    Stream->SetPosition(0);
}

void TVynSkinManager::LoadFromStream(TStream* Stream, const String& passcode) {
    FPassCode = passcode;
    Byte head[4 + HeaderSize];
    Stream->ReadBuffer(head, sizeof head);
    const Byte* p = head + 4; // the stored header length is not trusted
    TVynSkinHeader info(this);
    info.SetSkinFormat(String(reinterpret_cast<const char*>(p), 4));
    info.SetPass(String(reinterpret_cast<const char*>(p + 4), 32));
    info.SetName(GetShortString(p + 36));
    info.SetAuthor(GetShortString(p + 292));
    info.SetDesc(GetShortString(p + 548));
    info.SetVer(GetBE16(p + 804));
    info.SetDate(GetBE32(p + 806));
    info.SetCount(GetBE16(p + 810));
    TVynUIDPIs dpiSet = DPISetFromBits(Word(GetBE32(p + 812)));

    // Blanks and zero bytes around the digest do not count: a field of only those is no passcode.
    String stored = TrimPass(info.Pass());
    if (!stored.empty()) {
        String tryCode = passcode;
        if (tryCode.empty()) {
            if (OnSkinPassCode)
                OnSkinPassCode(this, tryCode);
            else
                tryCode = InputBox("Load VynUI Skin", "PassCode:", "");
        }
        if (SkinPassDigest(tryCode) != stored) {
            if (OnSkinPassError)
                OnSkinPassError(this);
            else if (IsDesigning())
                ShowMessage("Skin PassCode Wrong");
            FSkinInfo->Reset();
            return;
        }
    }

    Int64 left = Stream->Size() - Stream->Position();
    if (Int64(info.Count()) * ItemRecordSize > left) throw EReadError("Stream read error");

    TVynSkinItems items(this);
    for (Integer i = 0; i < Integer(info.Count()); ++i) {
        Byte rec[ItemRecordSize];
        Stream->ReadBuffer(rec, ItemRecordSize);
        auto item = std::make_unique<TVynSkinItem>(FSkins.get());
        item->SetName(GetShortString(rec));
        item->SetComment(GetShortString(rec + 256));
        item->FStateCount = rec[512];
        item->FImgCount = rec[513];
        item->FSplit->SetRect(Integer(GetLE32(rec + 514)), Integer(GetLE32(rec + 518)),
                              Integer(GetLE32(rec + 522)), Integer(GetLE32(rec + 526)));
        item->FShadow->SetRect(Integer(GetLE32(rec + 530)), Integer(GetLE32(rec + 534)),
                               Integer(GetLE32(rec + 538)), Integer(GetLE32(rec + 542)));
        item->FDefWidth = GetLE32(rec + 546);
        item->FDefHeight = GetLE32(rec + 550);
        item->FMultiDPI = rec[554] != 0;
        Byte svgCount = rec[555];
        Int64 n = GetLE64(rec + 556);
        if (n < 0 || n > Stream->Size() - Stream->Position())
            throw EReadError(ItemWhat(item->Name()) + ": data length beyond the end of the stream");
        if (n > 0) {
            std::vector<Byte> block(static_cast<size_t>(n));
            Stream->ReadBuffer(block.data(), n);
            if (svgCount > 0) {
                std::vector<uint8_t> text = InflateBlock(block.data(), block.size(), ItemWhat(item->Name()));
                item->FSvgData->SetSvgSource(String(text.begin(), text.end()));
            } else {
                item->FBmpData->DataStream()->WriteBuffer(block.data(), n);
                item->FBmpData->DataStream()->SetPosition(0);
                // Decoded now so that a damaged block fails the load instead of a later paint.
                try {
                    item->FBmpData->Decode(item->Pic());
                } catch (const EReadError& e) {
                    throw EReadError(ItemWhat(item->Name()) + ": " + e.Message());
                }
            }
        }
        items.FItems.push_back(std::move(item));
    }

    // Everything read: now the manager takes the new skin.
    FSkinInfo->Assign(&info);
    FDPISet = dpiSet;
    FSkins->FItems.swap(items.FItems);
    for (const auto& item : FSkins->FItems) {
        item->FOwner = FSkins.get();
        // Read skins are rendered one cell group per document, whatever ImgCount says.
        if (item->IsSvg()) item->RenderSvgCells(Int64(item->FStateCount) * item->FSvgData->SvgCount());
    }
}

void TVynSkinManager::SaveSkinFile(const String& sf, const String& passcode) {
    String name = sf;
    if (LowerCase(ExtractFileExt(name)) != ".qvd") name = ChangeFileExt(name, ".qvd");
    TFileStream fs(name, fmCreate);
    SaveToStream(&fs, passcode);
}

void TVynSkinManager::LoadSkinFile(const String& sf, const String& passcode) {
    TFileStream fs(sf, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&fs, passcode);
}

void TVynSkinManager::LoadOldSkinFile(const String& sf) {
    String bmpFile = ChangeFileExt(sf, ".bmp");
    if (!FileExists(sf) || !FileExists(bmpFile)) return;
    TBitmap32 src;
    {
        TMemoryStream ms;
        ms.LoadFromFile(bmpFile);
        try {
            DecodeBmp(src, ms.Memory(), size_t(ms.Size()));
        } catch (const EInvalidGraphic& e) {
            throw EReadError("Skin bitmap \"" + bmpFile + "\": " + e.Message());
        }
    }
    TStringList lines;
    lines.LoadFromFile(sf);

    TVynUIDPIs dpiSet;
    if (lines.Count() > 0 && !Trim(lines[0]).empty()) {
        TStringList parts;
        parts.SetDelimiter(',');
        parts.SetStrictDelimiter(true);
        parts.SetQuoteChar('\0');
        parts.SetDelimitedText(lines[0]);
        for (Integer i = 0; i < parts.Count(); ++i) {
            Integer ord = StrToInt(Trim(parts[i]));
            if (ord >= 0 && ord <= 15) dpiSet.Include(TVynUIDPI(ord));
        }
    }

    auto toCardinal = [](const String& s) {
        Int64 v = StrToInt64(s);
        if (v < 0 || v > Int64(0xFFFFFFFFu)) throw EConvertError("'" + s + "' is not a valid integer value");
        return Cardinal(v);
    };
    auto toByte = [](const String& s) {
        Integer v = StrToInt(s);
        if (v < 0 || v > 255) throw EConvertError("'" + s + "' is not a valid integer value");
        return Byte(v);
    };

    TVynSkinItems items(this);
    for (Integer i = 1; i < lines.Count(); ++i) {
        TStringList f;
        f.SetDelimiter('|');
        f.SetStrictDelimiter(true);
        f.SetQuoteChar('\0');
        f.SetDelimitedText(lines[i]);
        if (f.Count() != 10) continue;
        auto item = std::make_unique<TVynSkinItem>(FSkins.get());
        item->SetName(f[0]);
        item->SetComment(f[1]);
        item->FDefWidth = toCardinal(f[2]);
        item->FDefHeight = toCardinal(f[3]);
        item->FImgCount = toByte(f[4]);
        item->FStateCount = toByte(f[5]);
        item->FMultiDPI = StrToBool(f[6]);
        TVynUIRect where;
        where.GetRectByStr(f[7]);
        item->FSplit->GetRectByStr(f[8]);
        item->FShadow->GetRectByStr(f[9]);
        // A piece is never larger than the bitmap it is cut from (the text may claim any size).
        Int64 w = Int64(where.Right()) - where.Left(), h = Int64(where.Bottom()) - where.Top();
        if (w > src.Width() || h > src.Height())
            throw EReadError(ItemWhat(item->Name()) + ": rectangle larger than the skin bitmap");
        if (w > 0 && h > 0) {
            TBitmap32& pic = item->Pic();
            pic.SetSize(Integer(w), Integer(h));
            pic.Clear(0);
            TRect part;
            if (IntersectRect(part, where.GetRect(), src.BoundsRect())) {
                for (Integer y = part.Top; y < part.Bottom; ++y)
                    std::memcpy(pic.PixelPtr(part.Left - where.Left(), y - where.Top()),
                                src.PixelPtr(part.Left, y), size_t(part.Width()) * sizeof(TColor32));
            }
            item->FBmpData->Encode(pic);
        }
        items.FItems.push_back(std::move(item));
    }

    FDPISet = dpiSet;
    FSkins->FItems.swap(items.FItems);
}
