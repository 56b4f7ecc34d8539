#pragma once
// The toolkit's store of skin pictures. A skin is an ordered collection of items; each item is one
// picture (SVG documents or a compressed bitmap) with what a control needs to draw it: design size,
// state cells, images, slice and shadow margins, and the pictures of several scale levels side by
// side when the item is multi-DPI. Skins travel in a binary stream or a ".qvd" file, optionally
// locked with a passcode.

#include "platform/gfx/GR32.h"
#include "platform/rtl/Classes.h"
#include "vynui/core/VynBaseCom.h"
#include "vynui/skin/VynPicture.h"

#include <functional>
#include <memory>
#include <vector>

class TVynSkinItem;
class TVynSkinItems;
class TVynSkinManager;

using TVynSkinItemChangeEvent = std::function<void(TObject* Sender, TVynSkinItem* Aitem)>;
using TVynSkinPassCodeEvent = std::function<void(TObject* Sender, String& PassCode)>;
using TVynSkinItemBmpEvent = std::function<void(TObject* Sender, TVynSkinItem* Aitem, TBitmap32*& Abmp)>;

// Short strings of the stream hold at most this many 8-bit characters.
constexpr size_t VynShortStringMax = 255;

// ---- SVG rendering ------------------------------------------------------------------------------

// One parsed SVG document, as a temporary SVG control holds it after loading text.
class TVynSkinSvgDocument {
public:
    virtual ~TVynSkinSvgDocument() = default;
    virtual double SrcWidth() const = 0; // intrinsic size
    virtual double SrcHeight() const = 0;
    virtual const TBitmap32& Bitmap() const = 0; // the document as the control rendered it
    virtual String SourceXml() const = 0;        // the parser's source text
    // Renders the document into DstRect of Dst.
    virtual void DrawTo(TBitmap32& Dst, const TRect& DstRect) = 0;
};

// The skin manager draws SVG pictures through the SVG control, which lives above this unit and
// registers itself here. Until one is registered SVG items keep their text and documents and have
// no picture.
class TVynSkinSvgRenderer {
public:
    virtual ~TVynSkinSvgRenderer() = default;
    // Renders the item's documents side by side as a temporary SVG control of Width x Height design
    // pixels does after loading the item; false when the result is not valid.
    virtual bool RenderSkinItem(TVynSkinItem& Item, Integer Width, Integer Height, TBitmap32& Result) = 0;
    // Parses one document; null when it is empty or does not parse.
    virtual std::unique_ptr<TVynSkinSvgDocument> LoadDocument(const String& SvgTxt) = 0;
};

// Not owned; pass null to unregister.
void SetSkinSvgRenderer(TVynSkinSvgRenderer* Renderer);
TVynSkinSvgRenderer* SkinSvgRenderer();

// ---- item data ----------------------------------------------------------------------------------

// A compressed bitmap block: 4 bytes little-endian uncompressed length, then a zlib stream of a
// 32-bit Windows bitmap file.
class TSkinBmpData : public TPersistent {
public:
    TSkinBmpData();
    ~TSkinBmpData() override;

    Int64 Size() const { return FDataStream->Size(); }
    TMemoryStream* DataStream() const { return FDataStream.get(); }
    void Clear();
    // Appends Source's whole block when Source holds one.
    void Assign(TPersistent* Source) override;

    // Encodes Bmp into the block (replacing what it held).
    void Encode(const TBitmap32& Bmp);
    // Decodes the block into Bmp. EReadError on a block that is damaged, lies about its length or
    // holds no bitmap; Bmp is left alone then.
    void Decode(TBitmap32& Bmp) const;

private:
    Int64 FSize = 0;
    std::unique_ptr<TMemoryStream> FDataStream;
};

// The SVG text of an item, split into its documents.
class TSkinSvgData : public TPersistent {
public:
    TSkinSvgData();
    ~TSkinSvgData() override;

    // Upper-case MD5 of the whole text: identifies the picture to the SVG controls that render it.
    const String& ID() const { return FID; }
    void SetID(const String& Value) { FID = Value; }
    Integer SvgCount() const { return FSvgCount; }
    TStringList* Svg() const { return FSvg.get(); }
    // The whole text: every line followed by CR LF.
    String Text() const { return FSvg->Text(); }

    void AddSvg(const String& ASvgTxt);
    void SetSvgSource(const String& ASource);
    void Clear();
    String GetSvgs(Integer Index) const; // EListError when out of range
    void Assign(TPersistent* Source) override;

    // The stored form: the text compressed with zlib, no length prefix; empty when there is no text.
    TBytes SvgContent() const;
    // EReadError on damaged data; the text is left alone then.
    void SetSvgContent(const TBytes& Data);

private:
    void SplitDocuments();

    String FID;
    Integer FSvgCount = 0;
    std::unique_ptr<TStringList> FSvg;
    std::vector<String> FSvgArr;
};

// ---- items --------------------------------------------------------------------------------------

class TVynSkinItem : public TPersistent {
public:
    explicit TVynSkinItem(TVynSkinItems* AOwner);
    ~TVynSkinItem() override;

    TVynSkinItems* Collection() const { return FOwner; }
    TVynSkinManager* Manager() const;
    Integer Index() const; // -1 while not in a collection

    const String& Name() const { return FName; }
    void SetName(const String& Value);
    const String& Comment() const { return FComment; }
    void SetComment(const String& Value);
    Byte StateCount() const { return FStateCount; }
    void SetStateCount(Byte Value) { FStateCount = Value; }
    Byte ImgCount() const { return FImgCount; }
    void SetImgCount(Byte Value) { FImgCount = Value; }
    TVynUIRect* Split() const { return FSplit.get(); }
    TVynUIRect* Shadow() const { return FShadow.get(); }
    Cardinal DefWidth() const { return FDefWidth; }
    void SetDefWidth(Cardinal Value) { FDefWidth = Value; }
    Cardinal DefHeight() const { return FDefHeight; }
    void SetDefHeight(Cardinal Value) { FDefHeight = Value; }
    bool MultiDPI() const { return FMultiDPI; }
    void SetMultiDPI(bool Value) { FMultiDPI = Value; }
    Byte Alpha() const { return FAlpha; }
    void SetAlpha(Byte Value) { FAlpha = Value; }
    TSkinSvgData* SvgData() const { return FSvgData.get(); }
    TSkinBmpData* BmpData() const { return FBmpData.get(); }
    // A one-shot source rectangle: the next GetDPIRect or GetCountDPIRect returns it and clears it.
    const TRect& DrawRect() const { return FDrawRect; }
    void SetDrawRect(const TRect& Value) { FDrawRect = Value; }

    bool IsSvg() const { return FSvgData->SvgCount() > 0; }
    String SvgSource() const { return IsSvg() ? FSvgData->Text() : String(); }

    // Sizes at the manager's current scale.
    Integer DPIWidth() const;
    Integer DPIHeight() const;
    TRect DPISplit() const;
    TRect DPIShadow() const;

    // The picture's pixels at the current scale: decoded or rendered on demand. Never null.
    TBitmap32* GetBmp();
    TBitmap32* Bmp() { return GetBmp(); }
    // Copies Value into the picture (plain pixels are one cell), stores it again as a compressed
    // bitmap and gives it the item's SVG text.
    void SetBmp(const TBitmap32* Value);
    void SetBmp(const TVynPicture* Value);
    // Drops the decoded picture; the next GetBmp decodes it again.
    void DeleteBmp();
    // The decoded picture as it is, without decoding or rendering.
    TVynPicture* Picture() const { return FBmp.get(); }

    TRect GetDPIRect();
    TRect GetCountDPIRect(Integer Cindex);

    void LoadSvgFile(const String& SvgFile);
    void LoadSvgTxt(const String& SvgTxt);
    void LoadSvgStream(TStream* AStream);

    void Assign(TPersistent* Source) override;

private:
    friend class TVynSkinItems;
    friend class TVynSkinManager;

    double UsedFactor() const;   // factor of the manager's used level, 1.0 without manager
    Integer LevelOffset() const; // x of the used level's block in a multi-DPI picture
    bool TakeDrawRect(TRect& R);
    void RenderSvg();
    void RenderSvgCells(Int64 Cells);
    void PictureReplaced();
    TBitmap32& Pic() const { return *FBmp->Bitmap(); }

    TVynSkinItems* FOwner;
    String FName;
    String FComment;
    Byte FStateCount = 1;
    Byte FImgCount = 1;
    std::unique_ptr<TVynUIRect> FSplit;
    std::unique_ptr<TVynUIRect> FShadow;
    Cardinal FDefWidth = 0;
    Cardinal FDefHeight = 0;
    bool FMultiDPI = false;
    Byte FAlpha = 255;
    std::unique_ptr<TSkinSvgData> FSvgData;
    TRect FDrawRect;
    std::unique_ptr<TSkinBmpData> FBmpData;
    std::unique_ptr<TVynPicture> FBmp;
};

class TVynSkinItems : public TPersistent {
public:
    explicit TVynSkinItems(TVynSkinManager* AOwner) : FOwner(AOwner) {}
    ~TVynSkinItems() override;

    TVynSkinManager* Owner() const { return FOwner; }
    Integer Count() const { return Integer(FItems.size()); }
    // EListError "List index out of bounds (%d)" outside 0..Count-1.
    TVynSkinItem* Items(Integer Index) const;
    TVynSkinItem* operator[](Integer Index) const { return Items(Index); }
    // A new item at the end, named "SkinItem-<its index + 1>".
    TVynSkinItem* Add();
    void Delete(Integer Index);
    void Clear();
    Integer IndexOf(const TVynSkinItem* Item) const;
    void Assign(TPersistent* Source) override;

private:
    friend class TVynSkinManager;
    TVynSkinManager* FOwner;
    std::vector<std::unique_ptr<TVynSkinItem>> FItems;
};

// ---- header -------------------------------------------------------------------------------------

class TVynSkinHeader : public TPersistent {
public:
    explicit TVynSkinHeader(TVynSkinManager* AOwner) : FOwner(AOwner) {}

    const String& SkinFormat() const { return FSkinFormat; } // 4 characters
    void SetSkinFormat(const String& Value);
    const String& Pass() const { return FPass; } // 32 characters; all zero without a passcode
    void SetPass(const String& Value);
    const String& Author() const { return FAuthor; }
    void SetAuthor(const String& Value);
    const String& Name() const { return FName; }
    void SetName(const String& Value);
    const String& Desc() const { return FDesc; }
    void SetDesc(const String& Value);
    Word Ver() const { return FVer; }
    void SetVer(Word Value) { FVer = Value; }
    Cardinal Date() const { return FDate; }
    void SetDate(Cardinal Value) { FDate = Value; }
    Word Count() const { return FCount; }
    void SetCount(Word Value) { FCount = Value; }

    // Back to the initial values, all but the format name.
    void Reset();
    void Assign(TPersistent* Source) override;

private:
    TVynSkinManager* FOwner;
    String FSkinFormat = ".qvd";
    String FPass = String(32, '\0');
    String FAuthor = "Vyn";
    String FName = "Vyn Skin";
    String FDesc = "Default Skin";
    Word FVer = 100;
    Cardinal FDate = 0;
    Word FCount = 0;
};

// ---- manager ------------------------------------------------------------------------------------

class TVynSkinManager : public TComponent {
public:
    // The first manager made in the process becomes the default one.
    explicit TVynSkinManager(TComponent* AOwner);
    ~TVynSkinManager() override;

    TVynSkinItems* Skins() const { return FSkins.get(); }
    TVynSkinHeader* SkinInfo() const { return FSkinInfo.get(); }
    TVynUIDPIs DPISet() const { return FDPISet; }
    void SetDPISet(TVynUIDPIs Value) { FDPISet = Value; }
    double Dfactor() const { return FDFactor; }
    void SetDfactor(double Value) {
        if (Value != FDFactor) FDFactor = Value;
    }
    const String& PassCode() const { return FPassCode; }

    TVynSkinItem* AddSkinItem();
    bool ValidSkinIndex(Integer skinIndex) const;
    TVynSkinItem* GetSkinByName(const String& Aname) const; // exact, case-sensitive; null when none
    bool IsSkinVaild() const;
    void ClearSkin();
    Integer DPICount() const;
    TVynUIDPI GetUseDPI() const;
    // The factors of the stored levels below cd, ascending, and their sum.
    std::vector<double> GetArrDPI(TVynUIDPI cd) const;
    double GetFrontTotalDPI(TVynUIDPI cd) const;

    void SaveToStream(TStream* Stream, const String& passcode);
    // Reads a whole skin. A stream that ends early, lies about a length or count, or holds a damaged
    // block raises EReadError and leaves the manager as it was. A wrong passcode resets SkinInfo and
    // keeps the items.
    void LoadFromStream(TStream* Stream, const String& passcode);
    void SaveSkinFile(const String& sf, const String& passcode);
    void LoadSkinFile(const String& sf, const String& passcode);
    // The older text-and-bitmap form: sf and the bitmap beside it with the extension ".bmp".
    void LoadOldSkinFile(const String& sf);

    // Fires OnSkinChange for an item whose picture was replaced.
    void SkinChange(TVynSkinItem* AItem);

    TVynSkinItemChangeEvent OnSkinChange;
    TVynSkinPassCodeEvent OnSkinPassCode;
    TNotifyEvent OnSkinPassError;
    TVynSkinItemBmpEvent OnGetSkinBmp;

private:
    std::unique_ptr<TVynSkinHeader> FSkinInfo;
    std::unique_ptr<TVynSkinItems> FSkins;
    TVynUIDPIs FDPISet{Vd100};
    String FPassCode;
    double FDFactor = 1.0;
};

// The process-wide default skin manager (the first one made), or null.
TVynSkinManager* DefaultSkinManager();

// The level a scale factor falls into (below 1.25: Vd100).
TVynUIDPI DPILevelOf(double Factor);
// The stored passcode digest: upper-case MD5 of the passcode and the toolkit's build word.
String SkinPassDigest(const String& PassCode);
