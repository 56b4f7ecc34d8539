#pragma once
// What a popup menu shows: the tree of menu items, the shortcut they may carry, and the menu's
// setting objects (sizes, side bar, skin indexes) with the colours a descendant may impose.

#include "platform/gfx/GR32.h"
#include "platform/ui/Forms.h"
#include "vynui/core/VynUICore.h"

#include <functional>
#include <memory>
#include <vector>

class TVynPopupMenu;
class TVynMenuItem;
class TVynMenuItems;

// ---- shortcuts ------------------------------------------------------------------------------------

// A key with its shift state, as menus store it: the virtual key in the low byte, the modifiers in
// the high bits. 0 is no shortcut (the shortcut of the text "None").
using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+Shift+F5"; empty for no shortcut.
String ShortCutToText(TShortCut ShortCut);
// The reverse; 0 for "None", an empty text or one it cannot read.
TShortCut TextToShortCut(const String& Text);

// ---- items ----------------------------------------------------------------------------------------

using TVynMenuItemEvent = std::function<void(TObject* Sender, TVynMenuItem* Item)>;
using TVynMenuItemDrawEvent = std::function<void(TObject* Sender, TBitmap32* Bmp, TVynMenuItem* Item)>;
using TVynMenuItemOwnerDrawEvent =
    std::function<void(TObject* Sender, TBitmap32* Bmp, TVynMenuItem* Item, bool& DefaultDraw)>;
using TVynMenuItemMouseEvent = std::function<void(TObject* Sender, TVynMenuItem* Item, TShiftState Shift,
                                                  Integer X, Integer Y, bool& Handled)>;
using TVynMenuPositionEvent = std::function<void(TObject* Sender, Integer MenuWidth, Integer MenuHeight,
                                                 Integer& NewLeft, Integer& NewTop)>;
using TVynMenuMeasureEvent =
    std::function<void(TObject* Sender, Integer Level, TVynMenuItem* Item, Integer& ItemHeight)>;
using TVynMenuFontEvent =
    std::function<void(TObject* Sender, Integer Level, TVynMenuItem* Item, TFont* Font)>;
using TVynMenuColorEvent =
    std::function<void(TObject* Sender, Integer Level, TVynMenuItem* Item, TColor& Color)>;
using TVynMenuCloseEvent = std::function<void(TObject* Sender, bool IsNormalClose)>;
using TVynMenuBeforePopupEvent = std::function<void(TObject* Sender, bool& Canshow)>;
using TVynMenuOffsetEvent = std::function<void(TObject* Sender, TVynMenuItem* Item, Integer& ALeft)>;
using TVynMenuBmpEvent = std::function<void(TObject* Sender, TBitmap32* Bmp)>;

class TVynMenuItem : public TPersistent {
public:
    // Made through a list's Add or Insert, which sets the owner and the menu.
    explicit TVynMenuItem(TVynMenuItems* AOwner);
    // Children go first, depth first; every menu that still points at the item forgets it.
    ~TVynMenuItem() override;

    TVynMenuItems* Owner() const { return FOwner; }
    TVynPopupMenu* PopupMenu() const { return FPopupMenu; }
    const String& Name() const { return FName; }
    void SetName(const String& Value) { FName = Value; }
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    // A caption of exactly "-" is a separator.
    bool IsLine() const { return FCaption == "-"; }
    TVynMenuItems* MenuChilds() const { return FChildList.get(); }
    Integer Count() const;
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value) { FShowHint = Value; }
    Integer Level() const { return FLevel; }
    void SetLevel(Integer Value) { FLevel = Value; }
    TVynMenuItem* Parent() const { return FParent; }
    void SetParent(TVynMenuItem* Value) { FParent = Value; }
    Integer GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Integer Value) { FGroupIndex = Value; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool AutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value) { FChecked = Value; }
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value) { FSelected = Value; }
    bool RadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value) { FRadioItem = Value; }
    Integer ImgIndex() const { return FImgIndex; }
    void SetImgIndex(Integer Value) { FImgIndex = Value; }
    TShortCut ShortCut() const { return FShortCut; }
    // A changed shortcut rebuilds the menu's shortcut list.
    void SetShortCut(TShortCut Value);
    const TRect& ItemRect() const { return FItemRect; }
    const TRect& CheckRect() const { return FCheckRect; }
    const TRect& IconRect() const { return FIconRect; }
    const TRect& CaptionRect() const { return FCaptionRect; }
    const TSize& ts() const { return FTs; }
    const TSize& ShortTs() const { return FShortTs; }
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    const String& UserStr() const { return FUserStr; }
    void SetUserStr(const String& Value) { FUserStr = Value; }
    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool Value) { FAutoClose = Value; }

    // Children: level 1 below a top-level item, 2 below any deeper one.
    TVynMenuItem* AddItem();
    TVynMenuItem* InsertItem(Integer index);
    // Fires the delete event, hides the child, redraws the open level that shows it, deletes it.
    void DeleteItem(TVynMenuItem* Aitem);
    void ClearChildItem();

    void Assign(TPersistent* Source) override;

    TNotifyEvent OnClick;

private:
    friend class TVynPopupMenu;
    friend class TVynMenuItems;

    TVynMenuItems* FOwner;
    TVynPopupMenu* FPopupMenu = nullptr;
    String FName;
    String FCaption;
    std::unique_ptr<TVynMenuItems> FChildList;
    String FHint;
    Integer FLevel = 0;
    TVynMenuItem* FParent = nullptr;
    Integer FGroupIndex = 0;
    bool FShowHint = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FAutoCheck = false;
    bool FChecked = false;
    bool FSelected = false;
    bool FRadioItem = false;
    Integer FImgIndex = -1;
    TShortCut FShortCut = scNone;
    TRect FItemRect{-1, -1, -1, -1};
    TRect FCheckRect{-1, -1, -1, -1};
    TRect FIconRect{-1, -1, -1, -1};
    TRect FCaptionRect{-1, -1, -1, -1};
    TSize FTs{-1, -1};
    TSize FShortTs{-1, -1};
    Integer FTag = 0;
    void* FData = nullptr;
    String FUserStr;
    bool FAutoClose = true;
};

// The items of a menu or the children of an item; owns them.
class TVynMenuItems : public TPersistent {
public:
    // AOwner: the menu or the parent item.
    explicit TVynMenuItems(TPersistent* AOwner);
    ~TVynMenuItems() override;

    TPersistent* Owner() const { return FOwner; }
    // The menu the list belongs to (through the parent items), or null.
    TVynPopupMenu* PopupMenu() const;
    Integer Count() const { return Integer(FItems.size()); }
    // EListError outside 0..Count-1.
    TVynMenuItem* Items(Integer Index) const;
    TVynMenuItem* operator[](Integer Index) const { return Items(Index); }
    TVynMenuItem* Add();
    // -1 or Count appends; any other index outside 0..Count answers null.
    TVynMenuItem* Insert(Integer Index);
    Integer IndexOf(const TVynMenuItem* Item) const;
    void Delete(Integer Index);
    void Clear();
    // The first item whose name equals Name exactly, or null.
    TVynMenuItem* GetItemByName(const String& name) const;

private:
    friend class TVynMenuItem;
    TVynMenuItem* Adopt(std::unique_ptr<TVynMenuItem> Item, Integer Index);

    TPersistent* FOwner;
    std::vector<std::unique_ptr<TVynMenuItem>> FItems;
};

// ---- settings -------------------------------------------------------------------------------------

enum TVynMenuAlignment : Byte { VmaLeft, VmaRight, VmaCenter };

// Sizes in design pixels, read scaled by the menu's factor (above 1.0 only).
class TVynMenuSetting : public TPersistent {
public:
    explicit TVynMenuSetting(TVynPopupMenu* AOwner);
    ~TVynMenuSetting() override;

    Byte Alpha() const { return FAlpha; }
    void SetAlpha(Byte Value) { FAlpha = Value; }
    TVynMenuAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TVynMenuAlignment Value) { FAlignment = Value; }
    // Design pixels, unscaled: the layout scales it itself after the measure event.
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value) { FItemHeight = Value; }
    Integer MenuMinWidth() const { return Scaled(FMenuMinWidth); }
    void SetMenuMinWidth(Integer Value) { FMenuMinWidth = Value; }
    Integer BarWidth() const { return Scaled(FBarWidth); }
    void SetBarWidth(Integer Value) { FBarWidth = Value; }
    Integer MarginItem() const { return Scaled(FMarginItem); }
    void SetMarginItem(Integer Value) { FMarginItem = Value; }
    Integer Space() const { return Scaled(FSpace); }
    void SetSpace(Integer Value) { FSpace = Value; }
    Integer MarginCheck() const { return Scaled(FMarginCheck); }
    void SetMarginCheck(Integer Value) { FMarginCheck = Value; }
    Integer MarginImgList() const { return Scaled(FMarginImgList); }
    void SetMarginImgList(Integer Value) { FMarginImgList = Value; }
    Integer MarginTxt() const { return Scaled(FMarginTxt); }
    void SetMarginTxt(Integer Value) { FMarginTxt = Value; }
    Integer MarginBtn() const { return Scaled(FMarginBtn); }
    void SetMarginBtn(Integer Value) { FMarginBtn = Value; }
    Integer ShadowWidth() const { return Scaled(FShadowWidth); }
    void SetShadowWidth(Integer Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    double RoundValue() const { return ScaledF(FRoundValue); }
    void SetRoundValue(double Value) { FRoundValue = Value; }
    double FormRound() const { return ScaledF(FFormRound); }
    void SetFormRound(double Value);
    TFont* MenuFont() const { return FMenuFont.get(); }
    void SetMenuFont(const TFont& Value) { FMenuFont->Assign(Value); }
    // All four sides equal the scaled shadow width.
    TRect GetRect() const;

    void Assign(TPersistent* Source) override;

private:
    Integer Scaled(Integer V) const;
    double ScaledF(double V) const;
    void Changed();

    TVynPopupMenu* FOwner;
    Byte FAlpha = 255;
    TVynMenuAlignment FAlignment = VmaLeft;
    Integer FItemHeight = 22;
    Integer FMenuMinWidth = 160;
    Integer FBarWidth = 32;
    Integer FMarginItem = 2;
    Integer FSpace = 2;
    Integer FMarginCheck = 2;
    Integer FMarginImgList = 2;
    Integer FMarginTxt = 2;
    Integer FMarginBtn = 2;
    Integer FShadowWidth = 6;
    TColor FShadowColor = 0x00808080;
    double FRoundValue = 0.0;
    double FFormRound = 0.0;
    std::unique_ptr<TFont> FMenuFont;
};

class TVynMenuBarSetting : public TPersistent {
public:
    explicit TVynMenuBarSetting(TVynPopupMenu* AOwner);
    ~TVynMenuBarSetting() override;

    TBitmap32* Back() const { return FBack.get(); }
    void SetBack(const TBitmap32* Value);
    TBitmap32* Logo() const { return FLogo.get(); }
    void SetLogo(const TBitmap32* Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    bool ShowBar() const { return FShowBar; }
    void SetShowBar(bool Value);
    TVynVerSplit* Split() const { return FSplit.get(); }
    void SetSplit(TMarginInteger Y1, TMarginInteger Y2);

    void Assign(TPersistent* Source) override;

private:
    void Changed();

    TVynPopupMenu* FOwner;
    std::unique_ptr<TBitmap32> FBack;
    std::unique_ptr<TBitmap32> FLogo;
    TColor FColor = clWhite;
    String FCaption = "VynUI Menu";
    bool FShowBar = false;
    std::unique_ptr<TVynVerSplit> FSplit;
};

class TVynMenuSkinSet : public TVynBaseNoVisSkinSet {
public:
    explicit TVynMenuSkinSet(TComponent* AOwner) : TVynBaseNoVisSkinSet(AOwner) {}

    TVynSkinOrder Form() const { return FForm; }
    void SetForm(TVynSkinOrder Value);
    TVynSkinOrder Item() const { return FItem; }
    void SetItem(TVynSkinOrder Value) { FItem = Value; }
    TVynSkinOrder Line() const { return FLine; }
    void SetLine(TVynSkinOrder Value) { FLine = Value; }
    TVynSkinOrder ArrowSub() const { return FArrowSub; }
    void SetArrowSub(TVynSkinOrder Value) { FArrowSub = Value; }
    TVynSkinOrder BtnUPDown() const { return FBtnUPDown; }
    void SetBtnUPDown(TVynSkinOrder Value) { FBtnUPDown = Value; }
    TVynSkinOrder CheckRadio() const { return FCheckRadio; }
    void SetCheckRadio(TVynSkinOrder Value) { FCheckRadio = Value; }

    void Assign(TPersistent* Source) override;

private:
    TVynSkinOrder FForm = -1, FItem = -1, FLine = -1, FArrowSub = -1, FBtnUPDown = -1, FCheckRadio = -1;
};

// Colours a descendant may impose instead of the colour manager's.
struct TVynMenuColors {
    TColor Fill = clWhite;
    TColor Border = clNone;
    TColor Line = 0x00808080;
    TColor Bar = clWhite;
};
