#pragma once
// GIF87a/GIF89a reader for the image control: walks the block structure, decodes the LZW image data
// into index buffers and composes the frames into one horizontal strip of cells (a 24-bit bottom-up
// BMP) with a transparency mask.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class TStream;
class TBitmap;

// Error indexes; each one's text is in GifErrorText.
enum TGifErrorCode : Integer {
    geNoError = 0,
    geInvalidSignature = 1,
    geNoColorTable = 2,
    geUnknownExtension = 3,
    geUnknownOpCode = 4,
    geBadExtensionSize = 5,
    geSpecialMessage = 6,
    geBadExtensionTerminator = 7,
    geBadIntegerSize = 8,
    geNoTerminator = 9,
    geExtensionOutOfOrder = 10,
    geBadDescriptorIndex = 11,
    geBadLZWCodeSize = 12,
    geBadLZWData = 13,
    geLZWOverflow = 14,
    geValueOutOfRange = 15,
    geNilPointer = 16,
    geBadColorTableSize = 17,
    geNoImage = 18,
    geBadBitmapImage = 19,
    geBadColorTableIndex = 20,
    geBadInterlacePass = 21,
    geBadBitmap = 22,
    geTooManyColors = 23,
    geUnexpectedEOF = 24,
    geAnimatedTooLarge = 25,
    geZeroSize = 26,
    geNextMessage = 27,
};

constexpr Integer GifErrorCount = 28;
extern const char* const GifErrorText[GifErrorCount];

// The last error raised by the reader: its index and its text (without the "TVynUIGif: " prefix).
extern Integer GifLastErrorCode;
extern String GifLastErrorMessage;

// Records the error and raises EInvalidGraphicOperation "TVynUIGif: <text>"; geSpecialMessage takes
// its text from Special.
[[noreturn]] void GifError(Integer Code, const String& Special = {});

// Largest strip (BMP stream bytes, header included) we build; a transparent GIF also needs a mask
// of the same size, so it gets half.
constexpr Int64 GifMaxStripBytes = 200000000;
constexpr Int64 GifMaxTransparentStripBytes = 100000000;
// Decoded index buffers of all images together: a strip within the limit never needs more than a
// third of this, so only images far outside their screen reach it.
constexpr Int64 GifMaxIndexBytes = 200000000;

// The colour key the decoder reports for transparent GIFs (a TColor).
constexpr Integer GifTransparentColor = 1509157; // 0x00170725

struct TGifScreenDescriptor {
    Integer sdWidth = 0;
    Integer sdHeight = 0;
    bool sdGlobalColorTable = false;
    Integer sdColorResolution = 0;
    bool sdSort = false;
    Integer sdColorTableSize = 0;
    Integer sdBackgroundIndex = 0;
    Integer sdAspectRatio = 0;
    Integer sdColorTableIndex = -1; // index of the global table in the colour table list
};

struct TGifColorTable {
    Integer ctSize = 0;
    std::array<Integer, 256> ctColors{}; // R | G << 8 | B << 16; entries past ctSize stay black
};

enum TGifExtensionKind { gekGraphicControl, gekComment, gekPlainText, gekApplication };

struct TGifGraphicControl {
    Byte gcPacked = 0;
    Word gcDelay = 0; // hundredths of a second
    Byte gcTransparentIndex = 0;
    Integer Disposal() const { return ((gcPacked >> 2) & 7) & 3; }
    bool UserInput() const { return (gcPacked & 2) != 0; }
    bool Transparent() const { return (gcPacked & 1) != 0; }
};

struct TGifPlainText {
    Word ptGridLeft = 0, ptGridTop = 0, ptGridWidth = 0, ptGridHeight = 0;
    Byte ptCellWidth = 0, ptCellHeight = 0, ptForeground = 0, ptBackground = 0;
};

struct TGifApplication {
    String apIdentifier;     // 8 bytes when the block has the usual size of 11
    String apAuthentication; // 3 bytes
};

// One extension block. Its data sub-blocks are kept back to back in exData, their lengths in
// exSizes, so a file of tiny sub-blocks does not cost a heap block each.
struct TGifExtension {
    TGifExtensionKind exKind = gekComment;
    TGifGraphicControl exGraphicControl;
    TGifPlainText exPlainText;
    TGifApplication exApplication;
    std::vector<Byte> exData;
    std::vector<Byte> exSizes;
};

struct TGifImageDescriptor {
    Integer idIndex = 0;
    Integer idLeft = 0;
    Integer idTop = 0;
    Integer idWidth = 0;
    Integer idHeight = 0; // already cut to the logical screen's height
    bool idLocalColorTable = false;
    bool idInterlaced = false;
    bool idSort = false;
    Integer idColorTableSize = 0;
    Integer idColorTableIndex = -1;
    Integer idLZWSize = 0;
    std::vector<TGifExtension> idExtensions; // the extension blocks read since the previous image
    std::vector<Byte> idPixels;              // idWidth x idHeight colour indexes, row by row
    Int64 idBufferSize = 0;

    // The first graphic control block among the attached extensions, or null.
    const TGifGraphicControl* GraphicControl() const;
};

// Decodes one image's LZW code stream (the concatenated sub-block data) into Out, Count indexes,
// row by row in the order the codes give them; indexes past Count are dropped, the rest of Out is
// left as it was. Raises geBadLZWCodeSize / geBadLZWData. Returns the number of indexes stored.
size_t GifDecodeLZW(const Byte* Data, size_t Size, Integer MinCodeSize, Byte* Out, size_t Count);

// How many rows of an interlaced image of Height rows have to arrive before its first Rows rows
// are all there.
Integer GifInterlacedRowsNeeded(Integer Height, Integer Rows);
// Puts the rows of an interlaced image of Height rows, stored in the order they arrive (Src, at
// least GifInterlacedRowsNeeded rows of Width), in display order. The passes follow the image's own
// height; Dst keeps only its first Rows rows (the part above the screen's bottom).
void GifDeinterlace(const Byte* Src, Byte* Dst, Integer Width, Integer Height, Integer Rows);

// The composed strip as plain memory: Bmp is a complete 24-bit bottom-up BMP stream (54-byte
// header, rows padded to 4 bytes); Mask, only for transparent GIFs, holds one byte per pixel, top
// row first, 0 = opaque (black in the mask bitmap), 1 = transparent (white).
struct TGifStripData {
    Integer Width = 0;  // screen width x image count
    Integer Height = 0; // screen height
    std::vector<Byte> Bmp;
    std::vector<Byte> Mask;
    Byte* Row(Integer y);
    const Byte* Row(Integer y) const;
};

// Size in bytes of the strip's BMP stream for a screen and an image count.
Int64 GifStripBytes(Integer ScreenWidth, Integer ScreenHeight, Int64 ImageCount);

class TVynUIGif : public TObject {
public:
    TVynUIGif();
    ~TVynUIGif() override;

    // Parses the whole of Source, from its start. Raises EInvalidGraphicOperation "TVynUIGif: %s";
    // once one image has been read, damage or a cut later in the file only ends the list there.
    // A GIF whose strip or index buffers would pass the size limits is turned away here already,
    // before their memory is taken.
    void LoadFromStream(TStream& Source);
    // The same over bytes in memory.
    void LoadFromMemory(const void* Data, size_t Size);
    // Back to the state of a new object.
    void FreeImage();

    // The composed strip as a framework bitmap; Mask receives the monochrome mask of a transparent
    // GIF (null otherwise).
    std::unique_ptr<TBitmap> GetStripBitmap(std::unique_ptr<TBitmap>& Mask) const;
    // The same strip as plain memory.
    TGifStripData BuildStrip() const;

    const String& Signature() const { return fSignature; }
    const TGifScreenDescriptor& ScreenDescriptor() const { return fScreenDescriptor; }
    Integer ImageCount() const { return Integer(fImageDescriptorList.size()); }
    const TGifImageDescriptor& ImageDescriptor(Integer Index) const;
    Integer ColorTableCount() const { return Integer(fColorTableList.size()); }
    const TGifColorTable& ColorTable(Integer Index) const;
    Integer Width() const { return fScreenDescriptor.sdWidth; }
    Integer Height() const { return fScreenDescriptor.sdHeight; }
    bool Transparent() const { return fTransparent; }
    Integer TransparentColor() const { return GifTransparentColor; }
    Integer LoopCount() const { return FLoopCount; }

private:
    class TReader;
    struct TPendingImage;

    void Load(const std::function<void()>& CopySource);
    void Parse();
    void ReadScreen(TReader& R);
    void ReadColorTable(TReader& R, Integer Size);
    void ReadImage(TReader& R, std::vector<TPendingImage>& Pending);
    void ReadExtension(TReader& R);
    void ReadSubBlocks(TReader& R, std::vector<Byte>& Data, std::vector<Byte>* Sizes);
    void DecodeImages(std::vector<TPendingImage>& Pending);
    void DropImagesFrom(size_t Index, const std::vector<TPendingImage>& Pending);
    void UpdateTransparent();
    bool FitsLimits(const std::vector<TPendingImage>& Pending) const;
    void CheckStripSize() const;
    // Composes every frame into Pixels (bottom-up 24-bit rows of Stride bytes, zeroed) and Mask
    // (one byte per pixel, top row first, all 1; null for an opaque GIF), both strip-sized.
    void Compose(Byte* Pixels, size_t Stride, Byte* Mask) const;

    std::vector<Byte> fIOStream; // memory copy of the whole source, kept while parsing
    std::vector<TGifExtension> fExtension;
    String fSignature = "------";
    TGifScreenDescriptor fScreenDescriptor;
    std::vector<TGifImageDescriptor> fImageDescriptorList;
    std::vector<TGifColorTable> fColorTableList;
    bool fTransparent = false;
    Integer FLoopCount = -1;
};
