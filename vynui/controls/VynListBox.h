#pragma once
// The toolkit's owner-drawn, skinned list: a vertical run of items, each with an optional check
// box, an optional image from an image list and a one-line caption. It scrolls through the virtual
// bars of its base and hands almost every drawing and mouse decision to events, so a program can
// paint rows of its own over the default look. Events fire in a fixed order with fixed arguments:
// the main window's result list and the combo box's drop-down list rely on both.
//
// Assistive technologies read the list as a list whose visible items are its children, each named
// as the host says (OnItemAccInfo; by default the caption the list draws). The keys move the
// selection by one item; a host may have Home, End, Page Up and Page Down move it too
// (SelectByKey), which the list otherwise leaves to its scroll bar.

#include "vynui/core/VynUIScrollControl.h"

#include <functional>
#include <memory>
#include <vector>

class TStream;
class TVynListBox;
class TVynListBoxAccessible;
class TVynUIIntegerAnimation;

// ---- items --------------------------------------------------------------------------------------

// One row. The list that holds it owns it and frees it when it is deleted or the list is cleared.
class TVynLBoxItem : public TObject {
public:
    explicit TVynLBoxItem(TVynListBox* AListBox);

    TVynListBox* Owner() const { return FOwner; }
    // Position in the owner's list; -1 without owner or while the owner does not hold it.
    Integer Index() const;

    // Plain values: no repaint.
    const String& Hint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    const String& UserStr() const { return FUserStr; }
    void SetUserStr(const String& Value) { FUserStr = Value; }
    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }

    // A change repaints this item only.
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    Integer ImgIndex() const { return FImgIndex; }
    void SetImgIndex(Integer Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    // Asks the owner's OnItemAllowCheck first; a change fires OnItemCheckChange and repaints.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // Fires OnItemSelectChange; in a single-select list selecting deselects the others first.
    // No repaint.
    bool Selected() const { return FSelected; }
    void SetSelected(bool Value);
    // Hidden items take no room; a change lays the list out again.
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);

    // From the last layout, in the list's coordinates; (-1,-1,-1,-1) while hidden.
    TRect ItemRect() const;
    TRect CheckRect() const { return FCheckRect; }
    TRect CaptionRect() const { return FCaptionRect; }
    TRect IconRect() const { return FIconRect; }
    // Width of the caption as the last paint of the item measured it.
    Integer CaptionWidth() const { return FTw; }

private:
    friend class TVynListBox;

    TVynListBox* FOwner;
    String FCaption;
    String FUserStr;
    String FHint;
    Integer FTw = 0;
    Integer FImgIndex = -1;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    bool FSelected = false;
    TRect FItemRect{-1, -1, -1, -1};
    TRect FCaptionRect{-1, -1, -1, -1};
    TRect FCheckRect{-1, -1, -1, -1};
    TRect FIconRect{-1, -1, -1, -1};
    void* FData = nullptr;
    Integer FTag = 0;
    Integer FIndex = -1; // where the holding list keeps it, so Index costs nothing
};

// ---- spacing and skin sets ----------------------------------------------------------------------

// Gaps in design pixels: left of the check box, of the image and of the caption, and between
// consecutive visible items. Read scaled (never below the stored value).
class TVynLBoxMarginSet : public TPersistent {
public:
    explicit TVynLBoxMarginSet(TVynListBox* AOwner) : FOwner(AOwner) {}

    Integer CheckBox() const { return Scaled(FCheckBox); }
    void SetCheckBox(Integer Value) { Store(FCheckBox, Value); }
    Integer ImgList() const { return Scaled(FImgList); }
    void SetImgList(Integer Value) { Store(FImgList, Value); }
    Integer Txt() const { return Scaled(FTxt); }
    void SetTxt(Integer Value) { Store(FTxt, Value); }
    Integer Item() const { return Scaled(FItem); }
    void SetItem(Integer Value) { Store(FItem, Value); }
    double Dfactor() const;

    void Assign(TPersistent* Source) override;

private:
    Integer Scaled(Integer Value) const { return DPIScaleSetting(Value, Dfactor()); }
    void Store(Integer& Field, Integer Value);

    TVynListBox* FOwner;
    Integer FCheckBox = 2;
    Integer FImgList = 2;
    Integer FTxt = 2;
    Integer FItem = 2;
};

// Skin items of the background, of each item (one cell per state) and of the check box.
class TVynLBoxSkinSet : public TVynBaseSkinSet {
public:
    explicit TVynLBoxSkinSet(TVynListBox* AOwner);

    TVynSkinOrder Back() const { return FBack; }
    void SetBack(TVynSkinOrder Value) { Store(FBack, Value); }
    TVynSkinOrder Item() const { return FItem; }
    void SetItem(TVynSkinOrder Value) { Store(FItem, Value); }
    TVynSkinOrder Check() const { return FCheck; }
    void SetCheck(TVynSkinOrder Value) { Store(FCheck, Value); }

    void Assign(TPersistent* Source) override;

private:
    void Store(TVynSkinOrder& Field, TVynSkinOrder Value);

    TVynSkinOrder FBack = VynNoSkin;
    TVynSkinOrder FItem = VynNoSkin;
    TVynSkinOrder FCheck = VynNoSkin;
};

// ---- events -------------------------------------------------------------------------------------

using TVynLBoxItemEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem)>;
using TVynLBoxMeasureEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, Integer& itemHeight)>;
using TVynLBoxOwnerDrawEvent =
    std::function<void(TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem, bool& DefaultDraw)>;
using TVynLBoxDrawEvent = std::function<void(TObject* Sender, TBitmap32* DstBmp, TRect ARect, TVynLBoxItem* AItem)>;
using TVynLBoxColorEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, TColor& AColor)>;
using TVynLBoxBoolEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, bool& Value)>;
using TVynLBoxIntEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, Integer& Value)>;
using TVynLBoxStrEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, String& SCaption)>;
using TVynLBoxFontEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, TFont* AFont)>;
using TVynLBoxMouseEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, TMouseButton Button,
                                              TShiftState Shift, Integer X, Integer Y, bool& Handled)>;
// What an item is read as by assistive technologies.
struct TVynLBoxAccInfo {
    String Name;        // what the item says
    String Description; // more of it, read after a pause
    bool Busy = false;  // still being worked out
};
using TVynLBoxAccEvent = std::function<void(TObject* Sender, TVynLBoxItem* AItem, TVynLBoxAccInfo& Info)>;
// Negative when A sorts before B, 0 when equal, positive after.
using TVynLBoxCompare = std::function<Integer(TVynLBoxItem* A, TVynLBoxItem* B)>;

// Dragging items within the list. The window framework has no drag and drop of its own, so the
// list runs it: it is the drag source and the only target.
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, Integer X, Integer Y)>;
// Target is null when the drag was cancelled or not accepted.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, Integer X, Integer Y)>;

// Where a key moves the keyboard's row among Count rows: Up and Down by one, Page Up and Page
// Down by Page, Home and End to the ends, clamped to the rows; from no row (Current outside
// 0 .. Count - 1) every key but End goes to the first. -1 for another key or no rows.
Integer KeyedRowIndex(Word Key, Integer Current, Integer Count, Integer Page);

// ---- the list box -------------------------------------------------------------------------------

class TVynListBox : public TVynUIScrollParentControl {
public:
    explicit TVynListBox(TComponent* AOwner);
    ~TVynListBox() override;

    // ---- published
    Integer ItemHeight() const { return FItemHeight; }
    // Values <= 0 are ignored.
    void SetItemHeight(Integer Value);
    bool MultiSelect() const { return FMultiSelect; }
    void SetMultiSelect(bool Value);
    bool ShowCheckBox() const { return FShowCheckBox; }
    void SetShowCheckBox(bool Value);
    // The right button selects the hovered item.
    bool RightSelect() const { return FRightSelect; }
    void SetRightSelect(bool Value) { FRightSelect = Value; }
    // Hover hints: an item's Hint, or the whole caption of an item whose caption is cut.
    bool ShowItemHint() const { return FShowItemHint; }
    void SetShowItemHint(bool Value) { FShowItemHint = Value; }
    TVynUIImgList* ImageList() const { return FImageList; }
    void SetImageList(TVynUIImgList* Value);
    TVynLBoxMarginSet* MarginSet() const { return FMarginSet.get(); }
    TVynLBoxSkinSet* SkinSet() const { return FSkinSet.get(); }
    using TVynUIScrollParentControl::SetScrollBars;
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }

    // ---- public, read-only
    TVynLBoxItem* SelectedItem() const;
    Integer SelectedItemIndex() const;
    Integer SelectCount() const;
    Integer CheckCount() const;
    Integer VisCount() const;
    Integer Count() const { return Integer(FItemList.size()); }
    TVynLBoxItem* ItemMouseOver() const { return FMouseItemOver; }
    TVynLBoxItem* ItemMouseDown() const { return FMouseItemDown; }
    // The rubber band of multi-select mode, in the list's coordinates; empty while none.
    TRect SelRect() const { return FSelRect; }
    bool Dragging() const { return FDragging; }

    // ---- items
    TVynLBoxItem* AddItem();
    // Takes the item over (a list that held it lets it go first).
    void Additem(TVynLBoxItem* Item);
    // Ignores a null item, one this or another list already holds and a Beforeindex above Count or
    // below -1; -1 raises EListError. The item's owner is not changed.
    void InsertItem(Integer Beforeindex, TVynLBoxItem* Item);
    void DeleteItem(TVynLBoxItem* Aitem);
    void DeleteSelected();
    // Frees every item; no repaint.
    void Clear();
    TVynLBoxItem* GetItems(Integer Index) const;
    TVynLBoxItem* Items(Integer Index) const { return GetItems(Index); }
    Integer IndexOf(const TVynLBoxItem* Aitem) const;
    // First item whose caption equals cap, ignoring ASCII case.
    TVynLBoxItem* GetItembyCaption(const String& cap) const;
    void SortItemList(const TVynLBoxCompare& Compare);
    void MoveItem(TVynLBoxItem* SrcItem, TVynLBoxItem* DestItem);
    // The first painted visible item whose rectangle holds pt (right and bottom edges excluded).
    TVynLBoxItem* ItemAtPos(const TPoint& pt) const;
    void InvalidateItem(TVynLBoxItem* Aitem);
    // Selects the item alone and scrolls it into view, animated when Ani.
    void MakeItemVisible(TVynLBoxItem* Aitem, bool Ani);
    void AnimateScrollTo(Integer Target);
    // Selects the first or the last visible item for Home or End, the one a page of items up or
    // down for Page Up or Page Down (the first with no selection), and scrolls it into view; false
    // for other keys and for a list with no visible item.
    bool SelectByKey(Word Key);
    void DoCancelAllSelected();
    // Sum over visible items of (scaled height + item gap), less one gap, plus the horizontal
    // bar's height while it shows.
    Integer ContentHeight();

    // ---- assistive technologies
    // What the item is read as: the caption the list draws (through OnItemGetCaption), then
    // OnItemAccInfo.
    TVynLBoxAccInfo ItemAccInfo(TVynLBoxItem* Item);
    // The item's accessible while a technology knows the list (nullptr otherwise), for a host
    // that changed what OnItemAccInfo answers to report it: NotifyAccEvent(aeNameChange, ...).
    TAccessible* ItemAccessible(TVynLBoxItem* Item);
    // The item is among those the last paint drew.
    bool ItemInView(const TVynLBoxItem* Item) const { return InDrawList(Item); }

    // ---- hints driven by the program (a mouse-move handler may call this on every move)
    void ActiveItemHint(const String& Str, Integer x, Integer y);
    void CloseItemHint();
    void CancelCaptionHint();
    TVynItemHintType HintType() const { return FHintType; }

    // ---- persistence: {"items":[{"n":..,"i":..,"v":..,"c":..,"u":..,"e":..,"h":..,"t":..}]}
    // False, writing nothing, for an empty list.
    bool SaveToFile(const String& FileName);
    bool SaveToSteam(TStream* Stream);
    // False for a missing file or a null stream. Content that is not such a list (not JSON, the
    // wrong shape or types, too large) raises EReadError and leaves the list as it was.
    bool LoadFromFile(const String& FileName);
    bool LoadFromStream(TStream* Stream);

    // Limits of what a load accepts.
    static constexpr Integer MaxLoadItems = 1000000;
    static constexpr size_t MaxLoadString = 1 << 20;
    static constexpr Int64 MaxLoadBytes = Int64(64) << 20;

    void EndUpdate() override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override;
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) override;
    void UpdateScrollRanges() override;
    void VertBarChanged() override;
    void HorzBarChanged() override;

    TVynLBoxMeasureEvent OnItemMeasure;
    TVynLBoxOwnerDrawEvent OnItemOwnerDraw;
    TVynLBoxDrawEvent OnItemBeforeDraw;
    TVynLBoxColorEvent OnItemColorSelect;
    TVynLBoxBoolEvent OnItemShowCheckBox;
    TVynLBoxIntEvent OnItemGetImgIndex;
    TVynLBoxStrEvent OnItemGetCaption;
    TVynLBoxFontEvent OnItemFontSelect;
    TVynLBoxDrawEvent OnItemAfterDraw;
    TVynLBoxItemEvent OnItemEnter;
    TVynLBoxItemEvent OnItemLeave;
    TVynLBoxMouseEvent OnItemMouseMove;
    TVynLBoxMouseEvent OnItemMouseDown;
    TVynLBoxMouseEvent OnItemMouseUp;
    TVynLBoxItemEvent OnItemClick;
    TVynLBoxItemEvent OnItemDbClick;
    TVynLBoxItemEvent OnItemCheck;
    TVynLBoxBoolEvent OnItemAllowCheck;
    TVynLBoxItemEvent OnItemCheckChange;
    TVynLBoxItemEvent OnItemSelectChange;
    TVynLBoxItemEvent OnItemDataDelete;
    TVynLBoxAccEvent OnItemAccInfo;
    TVynDrawEvent OnAfterBackDraw;
    TNotifyEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void CMMouseLeave(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WndProc(TMessage& Message) override;
    void Resize() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    friend class TVynLBoxItem;
    friend class TVynLBoxMarginSet;

    TVynListBoxAccessible* ListAccessible() const;
    // The set of items or their visibility changed: the children a technology sees.
    void AccChildrenChanged();
    void AccSelectionChanged(TVynLBoxItem* Item);


    struct TInsets {
        Integer Left, Top, Right, Bottom;
    };
    // Heights of the last measuring pass: the content top of every item and its scaled height
    // (0 while hidden), so painting finds the first item in view without walking the list.
    struct TLayoutCache {
        std::vector<Integer> Tops;
        std::vector<Integer> Heights;
        Integer Sum = 0; // every visible item's height and gap
        double Factor = 0;
        Integer ItemHeight = 0;
        Integer Gap = 0;
        bool Valid = false;
    };

    TInsets Insets();
    Integer ShownBarWidth();
    Integer ShownBarHeight();
    TRect ClientArea();
    Integer ClientBottom() { return Height() - Insets().Bottom - ShownBarHeight(); }
    Integer MeasureItem(TVynLBoxItem* Item);
    bool LayoutFits() const;
    void EnsureLayout();
    // The rectangle the last paint's layout gave the item, also for the items above the view
    // that it stepped over.
    TRect LaidOutRect(const TVynLBoxItem* Item) const;
    // Any change to the set or the visibility of items.
    void ItemsChanged();
    void Renumber(size_t From);
    void ForgetItem(const TVynLBoxItem* Item);
    void ClearTargets();
    void ClearSelection(TVynLBoxItem* Except);
    void SelectOnPress(TVynLBoxItem* Item, TShiftState Shift);
    bool SelectNeighbour(bool Previous);
    bool PopupShowing() const;
    bool InDrawList(const TVynLBoxItem* Item) const;
    bool ParentsVisible() const;
    TBitmap32* FormBuffer();

    void DrawItems(TBitmap32* Dst, const TRect& ARect, Byte Alpha);
    void DrawItem(TBitmap32* Dst, const TRect& ARect, TVynLBoxItem* Item, Byte Alpha);
    void DrawItemBack(TBitmap32* Dst, const TRect& R, TVynLBoxItem* Item, Byte Alpha);
    void DrawItemCheck(TBitmap32* Dst, const TRect& R, TVynLBoxItem* Item, Byte Alpha);
    void ApplyRubberBand(TVynLBoxItem* Item);
    void UpdateSelRect();
    void RepaintBar(TVynVirtualScroll* Bar, const TVynAlphaEvent& GetAlpha);
    // Scrolls the vertical bar by its large change towards a point at or beyond an edge.
    void ScrollAtEdge(Integer Y);

    void HoverAt(TShiftState Shift, Integer X, Integer Y);
    void LeaveItem(TVynLBoxItem* Item);
    void ShowHoverHint(TVynLBoxItem* Item, Integer X, Integer Y);
    void ShowItemHintText(TVynItemHintType Type, const String& Text, Integer X, Integer Y);
    void RemoveHints();

    void DragOverSelf(Integer X, Integer Y);
    void BuildDragImage();
    void EndDragging(bool Drop, Integer X, Integer Y);

    std::vector<std::unique_ptr<TVynLBoxItem>> FItemList;
    std::vector<TVynLBoxItem*> FDrawList;
    TVynLBoxItem* FMouseItemOver = nullptr;
    TVynLBoxItem* FMouseItemDown = nullptr;
    TVynLBoxItem* FCheckItemOver = nullptr;
    TVynLBoxItem* FCheckItemDown = nullptr;
    TVynLBoxItem* FShiftItemStart = nullptr;
    TVynLBoxItem* FShiftItemEnd = nullptr;
    Integer FDownx = -1, FDowny = -1, FEndx = -1, FEndy = -1;
    bool FDoMSel = false;
    TRect FSelRect;
    Integer FTopC = 0, FTopD = 0;
    Integer FMaxItemWidth = 0;
    bool FNeedSumVScrollMax = true;
    TVynLBoxItem* FNeedCheckHorzItem = nullptr;
    std::unique_ptr<TBitmap32> FBackCopy;
    std::unique_ptr<TBitmap32> FDragBmp;
    TPoint FDragPt;
    TPoint FDragDownPt;
    TVynItemHintType FHintType = VihNone;
    String FOldHint;
    bool FOldShowHint = false;
    std::unique_ptr<TVynUIIntegerAnimation> FAnimater;

    Integer FItemHeight = 30;
    bool FMultiSelect = false;
    bool FShowCheckBox = false;
    bool FRightSelect = false;
    bool FShowItemHint = false;
    TVynUIImgList* FImageList = nullptr;
    std::unique_ptr<TVynLBoxMarginSet> FMarginSet;
    std::unique_ptr<TVynLBoxSkinSet> FSkinSet;

    TLayoutCache FLayout;
    bool FNeedMeasure = true;   // the heights must be asked again
    UInt64 FListVersion = 0;    // changes with every change to the set of items
    size_t FLaidFirst = 0;      // first item the last layout placed itself
    Integer FLaidX = 0, FLaidY0 = 0, FLaidRight = 0;
    bool FLaidValid = false;

    TDragMode FDragMode = dmManual;
    bool FDragPending = false;
    bool FDragging = false;
    bool FDragAccepted = false;
    bool FTakingFocus = false; // inside the focus change
};
