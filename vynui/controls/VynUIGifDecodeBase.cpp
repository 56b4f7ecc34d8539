#include "vynui/controls/VynUIGifDecodeBase.h"

#include "platform/gfx/Bitmap.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <new>

const char* const GifErrorText[GifErrorCount] = {
    "no error",
    "Invalid GIF Signature Code",
    "No Local or Global Color Table for Image",
    "Unknown Graphics Extension Type",
    "Unknown Graphics Operation Code",
    "Invalid Extension Block Size",
    "[special message]",
    "Invalid Extension Block Terminator",
    "Invalid Integer Size",
    "No GIF Terminator Found",
    "Extension Block Out-Of-Order With Image Data",
    "Invalid Image Descriptor Index",
    "Invalid LZW Code Size",
    "Invalid LZW Data Format",
    "LZW Code Overflow",
    "Value Out Of Range",
    "NIL Pointer assigned",
    "Invalid Color Table Size",
    "No Image Description",
    "Invalid Bitmap Image",
    "Invalid Color Table Index",
    "Invalid Interlace Pass",
    "Invalid Bitmap",
    "Too Many Colors In Bitmap",
    "Unexpected end of file",
    "Animated GIF too large",
    "Zero width or height",
    "next message",
};

Integer GifLastErrorCode = geNoError;
String GifLastErrorMessage;

void GifError(Integer Code, const String& Special) {
    if (Code < 0 || Code >= GifErrorCount) Code = geValueOutOfRange;
    GifLastErrorCode = Code;
    GifLastErrorMessage = Code == geSpecialMessage ? Special : String(GifErrorText[Code]);
    throw EInvalidGraphicOperation(Format("TVynUIGif: %s", {GifLastErrorMessage}));
}

const TGifGraphicControl* TGifImageDescriptor::GraphicControl() const {
    for (const TGifExtension& e : idExtensions)
        if (e.exKind == gekGraphicControl) return &e.exGraphicControl;
    return nullptr;
}

// ---- LZW --------------------------------------------------------------------------------------

size_t GifDecodeLZW(const Byte* Data, size_t Size, Integer MinCodeSize, Byte* Out, size_t Count) {
    if (MinCodeSize < 0 || MinCodeSize + 1 > 12) GifError(geBadLZWCodeSize);

    constexpr Integer MaxCodes = 4096;
    // Every string in the table also sits in the output already (a code's string is the previous
    // string plus one byte, written just before), so an entry is only where it was written and how
    // long it is, and emitting it is a copy from earlier output.
    uint32_t EntryPos[MaxCodes];
    uint16_t EntryLen[MaxCodes];

    const Integer Clear = 1 << MinCodeSize;
    const Integer End = Clear + 1;
    Integer NextFree = Clear + 2;
    Integer Width = MinCodeSize + 1;
    bool HavePrev = false;
    bool AfterClear = false;
    size_t PrevPos = 0;
    size_t PrevLen = 0;
    size_t Written = 0;

    uint64_t Acc = 0;
    Integer Bits = 0;
    size_t InPos = 0;

    for (;;) {
        if (Bits < Width) {
            while (Bits <= 56 && InPos < Size) {
                Acc |= uint64_t(Data[InPos++]) << Bits;
                Bits += 8;
            }
            if (Bits == 0) break; // data exhausted
        }
        const Integer Code = Integer(Acc & ((1u << Width) - 1));
        if (Bits >= Width) {
            Acc >>= Width;
            Bits -= Width;
        } else {
            Acc = 0; // the last code, its missing high bits read as 0
            Bits = 0;
        }

        if (Code == Clear) {
            NextFree = Clear + 2;
            Width = MinCodeSize + 1;
            HavePrev = false;
            AfterClear = true;
            continue;
        }
        if (Code == End) {
            if (AfterClear) GifError(geBadLZWData);
            break;
        }
        AfterClear = false;

        if (!HavePrev) {
            // Right after a reset only a literal makes sense.
            if (Code > Clear) GifError(geBadLZWData);
            if (Written < Count) Out[Written] = Byte(Code);
            PrevPos = Written;
            PrevLen = 1;
            ++Written;
            HavePrev = true;
        } else {
            if (Code > NextFree) GifError(geBadLZWData);
            size_t Len;
            if (Code < Clear) {
                Len = 1;
                if (Written < Count) Out[Written] = Byte(Code);
            } else if (Code < NextFree) {
                Len = EntryLen[Code];
                if (Written < Count)
                    std::memcpy(Out + Written, Out + EntryPos[Code], std::min(Len, Count - Written));
            } else {
                // The code being defined right now: the previous string plus its own first byte.
                Len = PrevLen + 1;
                if (Written < Count) {
                    const size_t n = std::min(PrevLen, Count - Written);
                    std::memcpy(Out + Written, Out + PrevPos, n);
                    if (n < Count - Written) Out[Written + PrevLen] = Out[PrevPos];
                }
            }
            if (NextFree < MaxCodes) {
                EntryPos[NextFree] = uint32_t(PrevPos);
                EntryLen[NextFree] = uint16_t(PrevLen + 1);
                ++NextFree;
            }
            PrevPos = Written;
            PrevLen = Len;
            Written += Len;
            // Once the output is full nothing refers back into it any more, so positions past
            // the end stay harmless; keep them from wrapping.
            if (Written > Count) Written = Count + 1;
        }
        if (NextFree >= (1 << Width) && Width < 12) ++Width;
    }
    return std::min(Written, Count);
}

namespace {

constexpr Integer InterlaceStart[4] = {0, 4, 2, 1};
constexpr Integer InterlaceStep[4] = {8, 8, 4, 2};

} // namespace

Integer GifInterlacedRowsNeeded(Integer Height, Integer Rows) {
    Integer Arrived = 0, Needed = 0;
    for (Integer Pass = 0; Pass < 4; ++Pass)
        for (Integer y = InterlaceStart[Pass]; y < Height; y += InterlaceStep[Pass]) {
            ++Arrived;
            if (y < Rows) Needed = Arrived;
        }
    return Needed;
}

void GifDeinterlace(const Byte* Src, Byte* Dst, Integer Width, Integer Height, Integer Rows) {
    const size_t w = size_t(Width);
    size_t Arrived = 0;
    for (Integer Pass = 0; Pass < 4; ++Pass)
        for (Integer y = InterlaceStart[Pass]; y < Height; y += InterlaceStep[Pass], ++Arrived)
            if (y < Rows) std::memcpy(Dst + size_t(y) * w, Src + Arrived * w, w);
}

// ---- strip memory -----------------------------------------------------------------------------

Int64 GifStripBytes(Integer ScreenWidth, Integer ScreenHeight, Int64 ImageCount) {
    const Int64 Stride = (Int64(ScreenWidth) * ImageCount * 3 + 3) & ~Int64(3);
    return 54 + Stride * ScreenHeight;
}

static Int64 StripStride(Integer Width) {
    return (Int64(Width) * 3 + 3) & ~Int64(3);
}

Byte* TGifStripData::Row(Integer y) {
    return Bmp.data() + 54 + (Height - 1 - y) * StripStride(Width);
}

const Byte* TGifStripData::Row(Integer y) const {
    return Bmp.data() + 54 + (Height - 1 - y) * StripStride(Width);
}

// ---- reader -----------------------------------------------------------------------------------

class TVynUIGif::TReader {
public:
    TReader(const Byte* Data, size_t Size) : FData(Data), FSize(Size) {}
    bool AtEnd() const { return FPos >= FSize; }
    size_t Left() const { return FSize - FPos; }
    Byte ReadByte() {
        if (FPos >= FSize) GifError(geUnexpectedEOF);
        return FData[FPos++];
    }
    Word ReadWord() {
        if (Left() < 2) GifError(geUnexpectedEOF);
        const Word w = Word(FData[FPos] | (FData[FPos + 1] << 8));
        FPos += 2;
        return w;
    }
    const Byte* Take(size_t n) {
        if (Left() < n) GifError(geUnexpectedEOF);
        const Byte* p = FData + FPos;
        FPos += n;
        return p;
    }
    void Seek(size_t Pos) { FPos = std::min(Pos, FSize); }

private:
    const Byte* FData;
    size_t FSize;
    size_t FPos = 0;
};

// An image whose blocks are read but whose codes are not decoded yet, with what the list looked
// like before it, so a damaged image can be taken back whole.
struct TVynUIGif::TPendingImage {
    std::vector<Byte> Data;
    size_t TablesBefore = 0;
    Integer LoopCountBefore = -1;
    // The height the file gives, before the cut to the screen: an interlaced image's passes are
    // laid out over all of it.
    Integer FrameHeight = 0;
};

TVynUIGif::TVynUIGif() = default;
TVynUIGif::~TVynUIGif() = default;

void TVynUIGif::FreeImage() {
    fIOStream = {};
    fExtension.clear();
    fSignature = "------";
    fScreenDescriptor = {};
    fImageDescriptorList.clear();
    fColorTableList.clear();
    fTransparent = false;
    FLoopCount = -1;
}

const TGifImageDescriptor& TVynUIGif::ImageDescriptor(Integer Index) const {
    if (Index < 0 || Index >= ImageCount()) GifError(geBadDescriptorIndex);
    return fImageDescriptorList[size_t(Index)];
}

const TGifColorTable& TVynUIGif::ColorTable(Integer Index) const {
    if (Index < 0 || Index >= ColorTableCount()) GifError(geBadColorTableIndex);
    return fColorTableList[size_t(Index)];
}

void TVynUIGif::LoadFromStream(TStream& Source) {
    Load([&] {
        Source.Seek(0, soBeginning);
        const Int64 Size = Source.Size();
        if (Size > 0) fIOStream.reserve(size_t(std::min<Int64>(Size, Int64(1) << 30)));
        // Read until the stream runs dry rather than trusting Size for the allocation.
        Byte Chunk[65536];
        for (;;) {
            const Int64 n = Source.Read(Chunk, sizeof Chunk);
            if (n <= 0) break;
            fIOStream.insert(fIOStream.end(), Chunk, Chunk + n);
        }
    });
}

void TVynUIGif::LoadFromMemory(const void* Data, size_t Size) {
    Load([&] {
        const Byte* p = static_cast<const Byte*>(Data);
        fIOStream.assign(p, p + Size);
    });
}

void TVynUIGif::Load(const std::function<void()>& CopySource) {
    FreeImage();
    GifLastErrorCode = geNoError;
    GifLastErrorMessage.clear();
    try {
        CopySource();
        Parse();
    } catch (const std::bad_alloc&) {
        FreeImage();
        throw EOutOfMemory("Out of memory");
    } catch (...) {
        FreeImage();
        throw;
    }
}

void TVynUIGif::Parse() {
    TReader R(fIOStream.data(), fIOStream.size());

    fSignature = "------";
    const size_t SigLen = std::min<size_t>(6, fIOStream.size());
    fSignature.replace(0, SigLen, reinterpret_cast<const char*>(fIOStream.data()), SigLen);
    const String Sig = UpperCase(fSignature);
    if (Sig != "GIF87A" && Sig != "GIF89A") GifError(geInvalidSignature);
    R.Seek(6);
    ReadScreen(R);

    std::vector<TPendingImage> Pending;
    for (;;) {
        const Byte Op = R.AtEnd() ? 0 : R.ReadByte();
        if (Op == 0x3B || Op == 0) break;
        const size_t TablesBefore = fColorTableList.size();
        const Integer LoopBefore = FLoopCount;
        try {
            if (Op == 0x2C)
                ReadImage(R, Pending);
            else if (Op == 0x21)
                ReadExtension(R);
            else
                GifError(geUnknownOpCode);
        } catch (const EInvalidGraphicOperation&) {
            if (fImageDescriptorList.empty()) throw;
            fColorTableList.resize(TablesBefore);
            FLoopCount = LoopBefore;
            break;
        }
    }
    fExtension.clear();
    fIOStream = {};

    if (fImageDescriptorList.empty()) GifError(geNoImage);
    DecodeImages(Pending);
}

void TVynUIGif::ReadScreen(TReader& R) {
    TGifScreenDescriptor& sd = fScreenDescriptor;
    sd.sdWidth = R.ReadWord();
    sd.sdHeight = R.ReadWord();
    const Byte Packed = R.ReadByte();
    sd.sdGlobalColorTable = (Packed & 0x80) != 0;
    sd.sdColorResolution = ((Packed >> 4) & 7) + 1;
    sd.sdSort = (Packed & 0x08) != 0;
    sd.sdColorTableSize = 1 << ((Packed & 7) + 1);
    sd.sdBackgroundIndex = R.ReadByte();
    sd.sdAspectRatio = R.ReadByte();
    if (sd.sdGlobalColorTable) {
        ReadColorTable(R, sd.sdColorTableSize);
        sd.sdColorTableIndex = ColorTableCount() - 1;
    }
}

void TVynUIGif::ReadColorTable(TReader& R, Integer Size) {
    const Byte* p = R.Take(size_t(Size) * 3);
    TGifColorTable& t = fColorTableList.emplace_back();
    t.ctSize = Size;
    for (Integer i = 0; i < Size; ++i, p += 3)
        t.ctColors[size_t(i)] = p[0] | (p[1] << 8) | (p[2] << 16);
}

void TVynUIGif::ReadSubBlocks(TReader& R, std::vector<Byte>& Data, std::vector<Byte>* Sizes) {
    for (;;) {
        const Byte Len = R.ReadByte();
        if (Len == 0) return;
        const Byte* p = R.Take(Len);
        Data.insert(Data.end(), p, p + Len);
        if (Sizes) Sizes->push_back(Len);
    }
}

void TVynUIGif::ReadImage(TReader& R, std::vector<TPendingImage>& Pending) {
    TPendingImage Pend;
    Pend.TablesBefore = fColorTableList.size();
    Pend.LoopCountBefore = FLoopCount;

    TGifImageDescriptor id;
    id.idIndex = ImageCount();
    id.idLeft = R.ReadWord();
    id.idTop = R.ReadWord();
    id.idWidth = R.ReadWord();
    Pend.FrameHeight = R.ReadWord();
    id.idHeight = std::min<Integer>(Pend.FrameHeight, fScreenDescriptor.sdHeight);
    const Byte Packed = R.ReadByte();
    id.idLocalColorTable = (Packed & 0x80) != 0;
    id.idInterlaced = (Packed & 0x40) != 0;
    id.idSort = (Packed & 0x20) != 0;
    id.idColorTableSize = 1 << ((Packed & 7) + 1);
    if (id.idLocalColorTable) {
        ReadColorTable(R, id.idColorTableSize);
        id.idColorTableIndex = ColorTableCount() - 1;
    } else {
        id.idColorTableIndex = fScreenDescriptor.sdColorTableIndex;
        id.idColorTableSize = fScreenDescriptor.sdColorTableSize;
    }
    if (id.idColorTableIndex < 0) GifError(geNoColorTable);
    id.idLZWSize = R.ReadByte();
    ReadSubBlocks(R, Pend.Data, nullptr);
    id.idBufferSize = Int64(id.idWidth) * id.idHeight;
    if (id.idBufferSize == 0) GifError(geZeroSize);
    if (id.idLZWSize + 1 > 12) GifError(geBadLZWCodeSize);

    id.idExtensions = std::move(fExtension);
    fExtension.clear();
    fImageDescriptorList.push_back(std::move(id));
    Pending.push_back(std::move(Pend));
}

void TVynUIGif::ReadExtension(TReader& R) {
    const Byte Label = R.ReadByte();
    TGifExtension e;
    switch (Label) {
    case 0xF9: {
        e.exKind = gekGraphicControl;
        if (R.ReadByte() != 4) GifError(geBadExtensionSize);
        e.exGraphicControl.gcPacked = R.ReadByte();
        e.exGraphicControl.gcDelay = R.ReadWord();
        e.exGraphicControl.gcTransparentIndex = R.ReadByte();
        if (R.ReadByte() != 0) GifError(geBadExtensionTerminator);
        break;
    }
    case 0xFE:
        e.exKind = gekComment;
        ReadSubBlocks(R, e.exData, &e.exSizes);
        break;
    case 0x01: {
        e.exKind = gekPlainText;
        if (R.ReadByte() != 12) GifError(geBadExtensionSize);
        TGifPlainText& pt = e.exPlainText;
        pt.ptGridLeft = R.ReadWord();
        pt.ptGridTop = R.ReadWord();
        pt.ptGridWidth = R.ReadWord();
        pt.ptGridHeight = R.ReadWord();
        pt.ptCellWidth = R.ReadByte();
        pt.ptCellHeight = R.ReadByte();
        pt.ptForeground = R.ReadByte();
        pt.ptBackground = R.ReadByte();
        ReadSubBlocks(R, e.exData, &e.exSizes);
        break;
    }
    case 0xFF: {
        e.exKind = gekApplication;
        const Byte BlockSize = R.ReadByte();
        if (BlockSize == 11) {
            const char* p = reinterpret_cast<const char*>(R.Take(11));
            e.exApplication.apIdentifier.assign(p, 8);
            e.exApplication.apAuthentication.assign(p + 8, 3);
            ReadSubBlocks(R, e.exData, &e.exSizes);
            if (e.exApplication.apIdentifier == "NETSCAPE" && !e.exSizes.empty() && e.exSizes[0] == 3)
                FLoopCount = e.exData[1] | (e.exData[2] << 8);
        } else {
            R.Take(BlockSize);
            ReadSubBlocks(R, e.exData, &e.exSizes);
        }
        break;
    }
    default:
        GifError(geSpecialMessage, "unknown extension: " + IntToHex(Label, 4));
    }
    fExtension.push_back(std::move(e));
}

void TVynUIGif::UpdateTransparent() {
    fTransparent = false;
    for (const TGifImageDescriptor& id : fImageDescriptorList) {
        const TGifGraphicControl* gc = id.GraphicControl();
        if (gc && gc->Transparent()) fTransparent = true;
    }
}

void TVynUIGif::DropImagesFrom(size_t Index, const std::vector<TPendingImage>& Pending) {
    fColorTableList.resize(Pending[Index].TablesBefore);
    FLoopCount = Pending[Index].LoopCountBefore;
    fImageDescriptorList.resize(Index);
    UpdateTransparent();
}

bool TVynUIGif::FitsLimits(const std::vector<TPendingImage>& Pending) const {
    const Int64 Limit = fTransparent ? GifMaxTransparentStripBytes : GifMaxStripBytes;
    if (GifStripBytes(Width(), Height(), ImageCount()) > Limit) return false;
    Int64 IndexBytes = 0;
    Int64 LargestInterlaced = 0;
    for (size_t k = 0; k < fImageDescriptorList.size(); ++k) {
        const TGifImageDescriptor& id = fImageDescriptorList[k];
        IndexBytes += id.idBufferSize;
        // The rows of an interlaced image are spread over its whole height, cut or not.
        if (id.idInterlaced)
            LargestInterlaced =
                std::max(LargestInterlaced,
                         Int64(id.idWidth) * GifInterlacedRowsNeeded(Pending[k].FrameHeight, id.idHeight));
    }
    return IndexBytes + LargestInterlaced <= GifMaxIndexBytes;
}

void TVynUIGif::DecodeImages(std::vector<TPendingImage>& Pending) {
    UpdateTransparent();
    // Everything the strip and the index buffers will need is known from the block structure
    // alone, so an oversized file is turned away before any of it is allocated. A damaged image
    // would end the list early, though, and a shorter list may fit: look for one by checking the
    // codes without storing anything.
    if (!FitsLimits(Pending)) {
        for (size_t k = 0; k < Pending.size(); ++k) {
            const TGifImageDescriptor& id = fImageDescriptorList[k];
            try {
                GifDecodeLZW(Pending[k].Data.data(), Pending[k].Data.size(), id.idLZWSize, nullptr, 0);
            } catch (const EInvalidGraphicOperation&) {
                if (k == 0) throw;
                DropImagesFrom(k, Pending);
                break;
            }
        }
        if (!FitsLimits(Pending)) GifError(geAnimatedTooLarge);
    }

    std::vector<Byte> Arrival;
    for (size_t k = 0; k < fImageDescriptorList.size(); ++k) {
        TGifImageDescriptor& id = fImageDescriptorList[k];
        try {
            id.idPixels.assign(size_t(id.idBufferSize), 0);
            const std::vector<Byte>& Data = Pending[k].Data;
            if (id.idInterlaced) {
                const Integer FrameHeight = Pending[k].FrameHeight;
                Arrival.assign(size_t(id.idWidth) * size_t(GifInterlacedRowsNeeded(FrameHeight, id.idHeight)),
                               0);
                GifDecodeLZW(Data.data(), Data.size(), id.idLZWSize, Arrival.data(), Arrival.size());
                GifDeinterlace(Arrival.data(), id.idPixels.data(), id.idWidth, FrameHeight, id.idHeight);
            } else {
                GifDecodeLZW(Data.data(), Data.size(), id.idLZWSize, id.idPixels.data(), id.idPixels.size());
            }
        } catch (const EInvalidGraphicOperation&) {
            if (k == 0) throw;
            DropImagesFrom(k, Pending);
            return;
        }
        Pending[k].Data = {};
    }
}

// ---- strip ------------------------------------------------------------------------------------

void TVynUIGif::CheckStripSize() const {
    if (ImageCount() == 0) GifError(geNoImage);
    if (GifStripBytes(Width(), Height(), ImageCount()) >
        (fTransparent ? GifMaxTransparentStripBytes : GifMaxStripBytes))
        GifError(geAnimatedTooLarge);
}

TGifStripData TVynUIGif::BuildStrip() const {
    CheckStripSize();
    TGifStripData s;
    s.Width = Width() * ImageCount();
    s.Height = Height();
    const Int64 Bytes = GifStripBytes(Width(), Height(), ImageCount());
    const Int64 Stride = StripStride(s.Width);
    s.Bmp.assign(size_t(Bytes), 0);
    Byte* h = s.Bmp.data();
    auto Put32 = [](Byte* p, uint32_t v) {
        p[0] = Byte(v);
        p[1] = Byte(v >> 8);
        p[2] = Byte(v >> 16);
        p[3] = Byte(v >> 24);
    };
    h[0] = 'B';
    h[1] = 'M';
    Put32(h + 2, uint32_t(Bytes));
    Put32(h + 10, 54);
    Put32(h + 14, 40);
    Put32(h + 18, uint32_t(s.Width));
    Put32(h + 22, uint32_t(s.Height)); // positive: bottom-up
    h[26] = 1;                         // planes
    h[28] = 24;                        // bits per pixel
    Put32(h + 34, uint32_t(Stride * s.Height));
    if (fTransparent) s.Mask.assign(size_t(s.Width) * size_t(s.Height), 1);
    Compose(h + 54, size_t(Stride), fTransparent ? s.Mask.data() : nullptr);
    return s;
}

void TVynUIGif::Compose(Byte* Pixels, size_t Stride, Byte* Mask) const {
    const Integer N = ImageCount();
    const Integer W = Width();
    const Integer H = Height();
    const size_t SW = size_t(W) * size_t(N);
    auto Row = [&](Integer y) { return Pixels + size_t(H - 1 - y) * Stride; };
    auto MaskRow = [&](Integer y) { return Mask + size_t(y) * SW; };

    Byte Bgr[256 * 3];
    for (Integer i = 0; i < N; ++i) {
        const TGifImageDescriptor& id = fImageDescriptorList[size_t(i)];
        const TGifColorTable& Table = fColorTableList[size_t(id.idColorTableIndex)];
        for (size_t c = 0; c < 256; ++c) {
            const Integer col = Table.ctColors[c];
            Bgr[c * 3] = Byte(col >> 16);
            Bgr[c * 3 + 1] = Byte(col >> 8);
            Bgr[c * 3 + 2] = Byte(col);
        }
        const TGifGraphicControl* gc = id.GraphicControl();
        const Integer Key = gc && gc->Transparent() ? gc->gcTransparentIndex : -1;
        const size_t CellX = size_t(i) * size_t(W);

        // The part of the image that lies on the screen.
        const Integer Rows = std::clamp(H - id.idTop, 0, id.idHeight);
        const Integer Cols = std::clamp(W - id.idLeft, 0, id.idWidth);
        for (Integer y = 0; y < Rows; ++y) {
            const Byte* Src = id.idPixels.data() + size_t(y) * size_t(id.idWidth);
            Byte* Dst = Row(id.idTop + y) + (CellX + size_t(id.idLeft)) * 3;
            Byte* M = Mask ? MaskRow(id.idTop + y) + CellX + size_t(id.idLeft) : nullptr;
            if (Key < 0) {
                for (Integer x = 0; x < Cols; ++x, Dst += 3) {
                    const Byte* c = Bgr + Src[x] * 3;
                    Dst[0] = c[0];
                    Dst[1] = c[1];
                    Dst[2] = c[2];
                }
                if (M) std::memset(M, 0, size_t(Cols));
            } else {
                // A transparent index keeps what the cell already shows: black and masked in the
                // first cell, the previous frame's pixel and mask in the others.
                for (Integer x = 0; x < Cols; ++x, Dst += 3) {
                    const Integer ix = Src[x];
                    if (ix == Key) continue;
                    const Byte* c = Bgr + ix * 3;
                    Dst[0] = c[0];
                    Dst[1] = c[1];
                    Dst[2] = c[2];
                    if (M) M[x] = 0;
                }
            }
        }

        if (i == N - 1) break;
        // The next frame is drawn over this one.
        for (Integer y = 0; y < H; ++y) {
            Byte* p = Row(y) + CellX * 3;
            std::memcpy(p + size_t(W) * 3, p, size_t(W) * 3);
            if (Mask) {
                Byte* m = MaskRow(y) + CellX;
                std::memcpy(m + W, m, size_t(W));
            }
        }
        const Integer Disposal = gc ? gc->Disposal() : 0;
        if (Mask && (Disposal == 2 || Disposal == 3))
            for (Integer y = 0; y < Rows; ++y)
                std::memset(MaskRow(id.idTop + y) + CellX + size_t(W) + size_t(id.idLeft), 1, size_t(Cols));
    }
}

std::unique_ptr<TBitmap> TVynUIGif::GetStripBitmap(std::unique_ptr<TBitmap>& Mask) const {
    Mask.reset();
    CheckStripSize();
    const Integer SW = Width() * ImageCount();
    const Integer H = Height();
    // Composed straight into the framework bitmap (its rows are the BMP's rows), so the largest
    // strip is not held twice.
    auto Strip = std::make_unique<TBitmap>(SW, H, pf24bit);
    if (Strip->Empty()) return Strip;
    std::vector<Byte> MaskBytes(fTransparent ? size_t(SW) * size_t(H) : 0, 1);
    Compose(Strip->Bits(), size_t(Strip->BytesPerRow()), fTransparent ? MaskBytes.data() : nullptr);
    if (fTransparent) {
        // 1 bit per pixel, leftmost pixel in the high bit; index 1 is white (transparent).
        auto m = std::make_unique<TBitmap>(SW, H, pf1bit);
        for (Integer y = 0; y < H; ++y) {
            const Byte* Src = MaskBytes.data() + size_t(y) * size_t(SW);
            Byte* Dst = m->ScanLine(y);
            Integer x = 0;
            for (; x + 8 <= SW; x += 8, Src += 8)
                *Dst++ = Byte(Src[0] << 7 | Src[1] << 6 | Src[2] << 5 | Src[3] << 4 | Src[4] << 3 |
                              Src[5] << 2 | Src[6] << 1 | Src[7]);
            if (x < SW) {
                Byte b = 0;
                for (Integer k = 0; x < SW; ++x, ++k)
                    b = Byte(b | (*Src++ << (7 - k)));
                *Dst = b;
            }
        }
        Mask = std::move(m);
    }
    return Strip;
}
