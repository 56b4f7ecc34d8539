#pragma once
// The toolkit's combo box: the edit box with a drop button, an optional check box or image on the
// left, optional user buttons on the right, a collection of items, and a drop-down list in a
// window of its own that never takes the activation: a layered picture with per-pixel alpha (soft
// shadow, skin or colours, the rows, a bound vertical scroll bar). Three styles: simple, drop-down
// (editable, with completion and filtering by containment) and drop-down list (read-only; the whole
// control opens the list).
//
// The keyboard focus stays with the combo box while the list shows: the list window hears the
// mouse (it holds the capture, so a press anywhere else closes it) and the combo box the keys.
// Alt+Down, Alt+Up and F4 open and close the list.
//
// Assistive technologies read a combo box named by its text, with its items as a child list that
// shows while the list window does (the window itself is not shown to them).

#include "vynui/controls/VynCustomEdit.h"
#include "vynui/form/VynMenuItems.h"

#include <memory>
#include <vector>

class TVynComboBox;
class TVynComboBoxAccessible;
class TVynComboBoxItems;
class TVynScrollBar;
class TVynSkinItem;
class TVynUIIntegerAnimation;

// Posted to the combo box once its list window has closed.
constexpr UINT VYN_DROPFORMCLOSED = 0x084B;

// ---- items --------------------------------------------------------------------------------------

// One entry of the list; the items collection owns it.
class TVynCboxItem : public TPersistent {
public:
    explicit TVynCboxItem(TVynComboBoxItems* AOwner);
    // An item that carries Data tells the combo box's OnItemDataDelete first.
    ~TVynCboxItem() override;

    TVynComboBox* Owner() const;
    TVynComboBoxItems* Collection() const { return FCollection; }
    // Position in the collection; -1 outside one.
    Integer Index() const;

    Integer Tag() const { return FTag; }
    void SetTag(Integer Value) { FTag = Value; }
    const String& Caption() const { return FCaption; }
    void SetCaption(const String& Value);
    Integer ImgIndex() const { return FImgindex; }
    void SetImgIndex(Integer Value);
    // Asks OnItemAllowCheck; in radio mode checking one unchecks the others (each telling
    // OnItemCheckChanged) and the item ends checked whatever was set.
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    const String& UserStr() const { return FUserStr; }
    void SetUserStr(const String& Value) { FUserStr = Value; }
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    // Where the last paint of the open list put the row and its parts, in list coordinates;
    // (-1,-1,-1,-1) before.
    TRect ItemRect() const { return FItemRect; }
    TRect CheckRect() const { return FCheckRect; }
    TRect CaptionRect() const { return FCaptionRect; }
    TRect IconRect() const { return FIconRect; }
    // The caption when the list had to cut it, else empty.
    const String& TrackHint() const { return FTrackHint; }

    // Caption, user string, image index, enabled, visible, checked, data and tag.
    void Assign(TPersistent* Source) override;

private:
    friend class TVynComboBox;
    friend class TVynComboBoxItems;
    void Changed();

    TVynComboBoxItems* FCollection;
    String FCaption;
    String FUserStr;
    Integer FImgindex = -1;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    TRect FItemRect{-1, -1, -1, -1};
    TRect FCheckRect{-1, -1, -1, -1};
    TRect FCaptionRect{-1, -1, -1, -1};
    TRect FIconRect{-1, -1, -1, -1};
    void* FData = nullptr;
    String FTrackHint;
    Integer FTag = 0;
};

class TVynComboBoxItems : public TPersistent {
public:
    explicit TVynComboBoxItems(TVynComboBox* AOwner);
    ~TVynComboBoxItems() override;

    TVynComboBox* Owner() const { return FOwner; }
    Integer Count() const { return Integer(FItems.size()); }
    // EListError outside 0 .. Count - 1.
    TVynCboxItem* Items(Integer Index) const;
    TVynCboxItem* operator[](Integer Index) const { return Items(Index); }
    // Gives the item at Index the values of Item.
    void SetItems(Integer Index, TVynCboxItem* Item);
    TVynCboxItem* Add();
    TVynCboxItem* Add(const String& Info);
    // -1 or Count appends; any other index outside 0 .. Count answers null.
    TVynCboxItem* Insert(Integer Index);
    void Delete(Integer Index);
    void Clear();
    // The first item whose caption equals Text exactly, or -1.
    Integer IndexOf(const String& Text) const;
    Integer IndexOfItem(const TVynCboxItem* Item) const;
    // One caption per line.
    void SaveToFile(const String& FileName) const;
    // Appends one item per line; the items there stay.
    void LoadFromFile(const String& FileName);

    void Assign(TPersistent* Source) override;

private:
    TVynCboxItem* Adopt(std::unique_ptr<TVynCboxItem> Item, Integer Index);

    TVynComboBox* FOwner;
    std::vector<std::unique_ptr<TVynCboxItem>> FItems;
};

// ---- setting objects ----------------------------------------------------------------------------

// Gaps in design pixels, read scaled by the combo box's factor (above 1.0 only): between list rows
// and at the list's top, the outer horizontal gap, around buttons, before the check box, the image
// and the text.
class TVynComboBoxMarginSet : public TPersistent {
public:
    explicit TVynComboBoxMarginSet(TVynComboBox* AOwner) : FOwner(AOwner) {}

    Integer Item() const { return Scaled(FItem); }
    void SetItem(Integer Value) { Store(FItem, Value); }
    Integer Space() const { return Scaled(FSpace); }
    void SetSpace(Integer Value) { Store(FSpace, Value); }
    Integer Btn() const { return Scaled(FBtn); }
    void SetBtn(Integer Value) { Store(FBtn, Value); }
    Integer CheckBox() const { return Scaled(FCheckBox); }
    void SetCheckBox(Integer Value) { Store(FCheckBox, Value); }
    Integer ImgList() const { return Scaled(FImgList); }
    void SetImgList(Integer Value) { Store(FImgList, Value); }
    Integer Txt() const { return Scaled(FTxt); }
    void SetTxt(Integer Value) { Store(FTxt, Value); }

    void Assign(TPersistent* Source) override;

private:
    Integer Scaled(Integer Value) const;
    void Store(Integer& Field, Integer Value);

    TVynComboBox* FOwner;
    Integer FItem = 2, FSpace = 2, FBtn = 2, FCheckBox = 2, FImgList = 2, FTxt = 2;
};

class TVynComboBoxSkinSet : public TVynBaseSkinSet {
public:
    explicit TVynComboBoxSkinSet(TVynComboBox* AOwner);
    ~TVynComboBoxSkinSet() override;

    TVynSkinOrder Box() const { return FBox; }
    void SetBox(TVynSkinOrder Value) { Store(FBox, Value); }
    TVynSkinOrder Form() const { return FForm; }
    void SetForm(TVynSkinOrder Value) { Store(FForm, Value); }
    TVynSkinOrder Btn() const { return FBtn; }
    void SetBtn(TVynSkinOrder Value) { Store(FBtn, Value); }
    TVynSkinOrder Check() const { return FCheck; }
    void SetCheck(TVynSkinOrder Value) { Store(FCheck, Value); }
    TVynSkinOrder Item() const { return FItem; }
    void SetItem(TVynSkinOrder Value) { Store(FItem, Value); }
    TVynSkinOrder Input() const { return FInput; }
    void SetInput(TVynSkinOrder Value) { Store(FInput, Value); }
    TVynSkinOrder Pass() const { return FPass; }
    void SetPass(TVynSkinOrder Value) { Store(FPass, Value); }
    // The edit menu's skin.
    TVynMenuSkinSet* Popup() const { return FPopup.get(); }

    void Assign(TPersistent* Source) override;

private:
    void Store(TVynSkinOrder& Field, TVynSkinOrder Value);

    TVynSkinOrder FBox = VynNoSkin, FForm = VynNoSkin, FBtn = VynNoSkin, FCheck = VynNoSkin, FItem = VynNoSkin,
                  FInput = VynNoSkin, FPass = VynNoSkin;
    std::unique_ptr<TVynMenuSkinSet> FPopup;
};

class TVynComboBoxSetting : public TPersistent {
public:
    explicit TVynComboBoxSetting(TVynComboBox* AOwner) : FOwner(AOwner) {}

    // Design pixels; values <= 0 are ignored.
    Integer ItemHeight() const { return FItemHeight; }
    void SetItemHeight(Integer Value);
    // Rows the list shows at most; values < 1 are ignored.
    Integer DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(Integer Value);
    bool DropAnimate() const { return FDropAnimate; }
    void SetDropAnimate(bool Value) { FDropAnimate = Value; }
    Byte FormAlpha() const { return FFormAlpha; }
    void SetFormAlpha(Byte Value);
    double FormRound() const;
    void SetFormRound(double Value);
    Integer ShadowWidth() const;
    void SetShadowWidth(Integer Value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    bool ShowCheckBox() const { return FShowCheckBox; }
    void SetShowCheckBox(bool Value);
    bool RadioCheck() const { return FRadioCheck; }
    void SetRadioCheck(bool Value);

    void Assign(TPersistent* Source) override;

private:
    void ListChanged();

    TVynComboBox* FOwner;
    Integer FItemHeight = 22;
    Integer FDropDownCount = 8;
    bool FDropAnimate = false;
    Byte FFormAlpha = 255;
    double FFormRound = 0;
    Integer FShadowWidth = 6;
    TColor FShadowColor = TColor(0x00808080);
    bool FShowCheckBox = false;
    bool FRadioCheck = false;
};

// ---- events -------------------------------------------------------------------------------------

using TVynCboxItemEvent = std::function<void(TObject* Sender, TVynCboxItem* AItem)>;
// The list's draw events carry no sender.
using TVynCboxItemDrawEvent = std::function<void(TBitmap32* Dstbmp, TVynCboxItem* Aitem)>;
using TVynCboxItemOwnerDrawEvent = std::function<void(TBitmap32* Dstbmp, TVynCboxItem* Aitem, bool& defaultDraw)>;
using TVynCboxItemMeasureEvent = std::function<void(TVynCboxItem* Aitem, Integer& ItemHeight)>;
using TVynCboxItemMouseEvent = std::function<void(TObject* Sender, TVynCboxItem* AItem, TMouseButton Button,
                                                  TShiftState Shift, Integer X, Integer Y, bool& handle)>;
using TVynCboxItemFontEvent = std::function<void(TObject* Sender, TVynCboxItem* Aitem, TFont* Afont)>;
using TVynCboxItemBoolEvent = std::function<void(TObject* Sender, TVynCboxItem* Aitem, bool& Value)>;
using TVynCboxItemColorEvent = std::function<void(TObject* Sender, TVynCboxItem* Aitem, TColor& AColor)>;
using TVynCboxImgIndexEvent = std::function<void(TObject* Sender, Integer NewIndex, bool& handle)>;
using TVynCboxInitUserBtnEvent =
    std::function<void(TObject* Sender, Integer& BtnCount, TBitmap32*& ImgUserBtn, Integer& UserBtnStateCount)>;
using TVynCboxInitUserSkinBtnEvent = std::function<void(TObject* Sender, TVynSkinOrder& SkinItem)>;
using TVynCboxUserBtnHintEvent = std::function<void(TObject* Sender, Integer BtnIndex, String& UserBtnHint)>;
using TVynCboxUserBtnClickEvent = std::function<void(TObject* Sender, Integer UserBtnIndex)>;
using TVynCboxInitScrollEvent = std::function<void(TObject* Sender, TVynScrollBar*& AScroll)>;

// ---- the list window ----------------------------------------------------------------------------

// The drop-down list's window: borderless, layered, never activated, shown on top of its owner.
// Its mouse goes to the combo box; the close messages of the form frame and the application's
// deactivation close the list.
class TVynComboListForm : public TVynNoActiveForm {
public:
    TVynComboListForm(TComponent* AOwner, TVynComboBox* ACombo);
    ~TVynComboListForm() override;

    TVynComboBox* Combo() const { return FCombo; }
    // Messages are being handled right now (the window must not be freed from inside).
    bool InDispatch() const { return FDispatch > 0; }
    // The combo box is gone: no more calls into it.
    void Detach() { FCombo = nullptr; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    void DoClose(TCloseAction& Action) override;
    // The combo box speaks for its list.
    std::unique_ptr<TAccessible> CreateAccessible() override { return nullptr; }

private:
    TVynComboBox* FCombo;
    Integer FDispatch = 0;
};

// ---- the combo box ------------------------------------------------------------------------------

class TVynComboBox : public TVynCustomEdit {
public:
    explicit TVynComboBox(TComponent* AOwner);
    ~TVynComboBox() override;

    // ---- published
    TVynComboBoxItems* Items() const { return FitemList.get(); }
    // -1 drops the selection (and the image) but keeps the text; an index beyond the last item is
    // ignored; else the item's caption becomes the text.
    Integer ItemIndex() const;
    void SetItemIndex(Integer Value);
    TVynCbStyle Style() const { return FStyle; }
    void SetStyle(TVynCbStyle Value);
    TVynComBoxBtnStyle BtnStyle() const { return FBtnStyle; }
    void SetBtnStyle(TVynComBoxBtnStyle Value);
    bool AutoComplete() const { return FAutoComplete; }
    void SetAutoComplete(bool Value) { FAutoComplete = Value; }
    bool AutoCloseUp() const { return FAutoCloseUp; }
    void SetAutoCloseUp(bool Value) { FAutoCloseUp = Value; }
    bool AutoDropDown() const { return FAutoDropDown; }
    void SetAutoDropDown(bool Value) { FAutoDropDown = Value; }
    // The image left of the text (from ImageList).
    Integer ImgIndex() const { return FImgIndex; }
    void SetImgIndex(Integer Value);
    TVynUIImgList* ImageList() const { return Fimagelist; }
    void SetImageList(TVynUIImgList* Value);
    // The control's own check box.
    bool ShowCheckBox() const { return FShowCheckBox; }
    void SetShowCheckBox(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    TVynComboBoxSkinSet* SkinSet() const { return FSkinSet.get(); }
    TVynComboBoxMarginSet* MarginSet() const { return FMarginSet.get(); }
    TVynComboBoxSetting* Setting() const { return FSetting.get(); }

    // ---- public
    Integer Count() const { return FitemList->Count(); }
    Integer CheckCount() const;
    TVynCboxItem* ItemMouseOver() const { return FMouseItemOver; }
    TVynCboxItem* ItemMouseDown() const { return FMouseItemDown; }
    TVynCboxItem* SelItem() const { return FSelItem; }
    bool BtnMouseOver() const { return FIsMouseBtnOver; }
    bool BtnMouseDown() const { return FisMouseBtnDown; }
    TRect BtnRect() const { return FBtnRect; }
    Integer UserBtnCount() const { return FUserBtnCount; }
    Integer UserBtnOverIndex() const { return FUserBtnOverIndex; }
    Integer UserBtnDownIndex() const { return FUserBtnDownIndex; }
    TRect CheckBoxRect() const { return FCheckRect; }
    TRect ImgRect() const { return FimgRect; }
    Integer EditLeft() const { return FEditLeft; }
    Integer EditRight() const { return FEditRight; }
    // The list window shows.
    bool FormShowing() const;
    // The list window (made at the first opening) and its picture.
    TVynComboListForm* ListForm() const { return FListForm; }
    TBitmap32* ListBuffer() const { return FListBuffer.get(); }
    TVynScrollBar* VerDirectScroll() const { return FVerDirectScroll; }
    // The list opened upwards (it would have left the work area at the bottom).
    bool NeedChangeDisFormStyle() const { return FNeedChangeDisFormStyle; }
    // Where the list window stands on the screen, and its size.
    TRect ListBounds() const { return FListBounds; }
    // The first visible item the list shows (counted among the visible items).
    Integer TopIndex() const;
    // The items the last paint of the list drew, top to bottom.
    const std::vector<TVynCboxItem*>& DrawList() const { return FDrawList; }
    // The row the keys move through while the list shows (drop-down list style), else null.
    TVynCboxItem* KeyItem() const { return FMouseItemOver; }

    // ---- operations
    TVynCboxItem* AddItem();
    // -1 <= Index <= Count inserts there, else null.
    TVynCboxItem* InsertItem(Integer Index);
    void DeleteItem(TVynCboxItem* Aitem);
    // Empties the text and the edit, drops the selection, removes all items, scrolls to the top.
    void Clear() override;
    // The same without removing the items.
    void ClearEdit();
    void Restore() override;
    // Opens the list when closed, closes it when open.
    void ShowNoActiveListForm();
    // Hides the list without activating anything.
    void CloseNoActiveListForm();
    void RefreshListForm();
    // A hint on the list window at a point of the list.
    void ActiveListItemHint(const String& hintstr, Integer x, Integer y);
    void CloseListItemHint();
    // In control coordinates; (-1,-1,-1,-1) for an invalid index.
    TRect GetUserBtnRect(Integer index) const;

    // ---- slots of the edit
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override;
    bool DrawSkinBack(TBitmap32* DstBmp, const TRect& Rect, Byte Alpha) override;
    TColor GetHintColor() override;
    void DoDblClickSelect() override;
    Integer GetLeftInset() override;
    Integer GetRightInset() override;
    TVynMenuSkinSet* GetEditMenuSkinSet() override;
    void FocusChanged() override;

    // ---- events (OnChange, OnBorderSelect, OnLostFocus and the edit menu's are the edit's)
    TVynCboxItemEvent OnItemClick;
    TVynCboxItemEvent OnItemCheck;
    TVynCboxItemEvent OnItemCheckChanged;
    TVynCboxItemEvent OnItemDataDelete;
    TVynCboxItemDrawEvent OnItemBeforeDraw;
    TVynCboxItemDrawEvent OnItemAfterDraw;
    TVynCboxItemOwnerDrawEvent OnItemOwnerDraw;
    TVynCboxItemMeasureEvent OnItemMeasure;
    TVynCboxItemMouseEvent OnItemMouseMove;
    TVynCboxItemMouseEvent OnItemMouseDown;
    TVynCboxItemMouseEvent OnItemMouseUp;
    TVynCboxItemFontEvent OnItemFontSelect;
    TVynCboxItemBoolEvent OnItemAllowCheck;
    TVynCboxItemColorEvent OnItemColorSelect;
    TVynCboxItemColorEvent OnItemCheckColorSelect;
    TVynCboxItemBoolEvent OnItemGetCheckBox;
    TVynCboxImgIndexEvent OnImgIndexChange;
    TVynCboxInitUserBtnEvent OnInitUserBtn;
    TVynCboxInitUserSkinBtnEvent OnInitUserSkinBtn;
    TVynCboxUserBtnHintEvent OnUserBtnHint;
    TVynCboxUserBtnClickEvent OnUserBtnClick;
    TVynCboxInitScrollEvent OnInitScroll;
    TVynIntEvent OnGetDropFormWidth;
    TVynCBoxBtnMeasureEvent OnBtnGetSize;
    TVynColorEvent OnBtnColorSelect;
    TVynColorEvent OnTxtHintColorSelect;
    TVynDropFormColorEvent OnDropFormColorSelect;
    TVynDropFormDrawEvent OnListFormBackDraw;
    TNotifyEvent OnBtnClick;
    TNotifyEvent OnImgListClick;
    TNotifyEvent OnCheckChange;
    TNotifyEvent OnDropFormClose;

    // ---- used by the list window, the items and the setting objects
    void ListMouse(TMessage& Message);
    void ListCaptureLost(HWND NewCapture);
    void ListClosing();
    void ItemGone(TVynCboxItem* Item);
    void ItemsChanged();
    void ItemCaptionChanged(TVynCboxItem* Item);
    void ListFormGone();
    void ListRelayout();

protected:
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void CMMouseLeave(TMessage& Message) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Resize() override;
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    friend class TVynCboxItem;
    friend class TVynComboBoxItems;
    using TGuard = std::weak_ptr<int>;
    TGuard Guard() const { return FLife; }
    // The item is still one of ours (a handler may have deleted it).
    bool Alive(const TVynCboxItem* Item) const { return Item && FitemList->IndexOfItem(Item) >= 0; }

    // ---- the control
    bool Editable() const { return FStyle != CbsDropDownList; }
    TVynSkinItem* SkinItem(TVynSkinOrder Index);
    static void SkinCell(TBitmap32* Dst, TVynSkinItem* Item, Integer Cell, const TRect& R, Byte Alpha);
    Integer ScaledByFrame(Integer Value) const;
    // The check box's size: the check skin's, else 12 x 12, scaled.
    TSize CheckBoxSize();
    // Button, user buttons, check box or image, and the edit's insets, in control coordinates.
    void Layout();
    void InitUserButtons();
    void DrawButton(TBitmap32* Dst, const TPoint& At, Byte Alpha);
    void DrawUserButtons(TBitmap32* Dst, const TPoint& At, Byte Alpha);
    void DrawLeftPart(TBitmap32* Dst, const TPoint& At, Byte Alpha);
    bool OverButton(Integer X) const;
    Integer UserButtonAt(Integer X, Integer Y) const;
    void SetUserBtnHover(Integer Index, Integer X, Integer Y);
    void TypedChar();
    TVynCboxItem* FirstContaining(const String& Text, bool IgnoreCase) const;
    bool ListKey(Word Key);
    void MoveKeyItem(Word Key);
    void ChooseItem(TVynCboxItem* Item);
    void StepItemIndex(bool Previous);

    // ---- assistive technologies
    TVynComboBoxAccessible* ComboAccessible() const;
    // The list opened or closed.
    void AccListShown();
    // The keys moved through the open list.
    void AccKeyItemMoved();
    // Another item is the chosen one.
    void AccSelectionChanged();

    // ---- the list
    TRect ShadowInsets();
    Integer ListBorder();
    void ListColors(TColor& Border, TColor& Fill);
    Integer ScaledItemHeight(TVynCboxItem* Item);
    std::vector<TVynCboxItem*> VisibleItems() const;
    Integer VisibleOrdinal(const TVynCboxItem* Item) const;
    void CreateListForm();
    void EnsureScrollBar();
    // Sizes and places the list window and its bar (Open: a new opening, which may scroll the
    // selection into view).
    void LayoutList(bool Open);
    void OpenList();
    void PaintList();
    void PaintListBack(TBitmap32& B);
    void BuildShadow();
    void PaintRow(TBitmap32& B, TVynCboxItem* Item);
    void DrawRowBack(TBitmap32& B, TVynCboxItem* Item);
    void DrawRowCheck(TBitmap32& B, TVynCboxItem* Item);
    void DrawCheckBox(TBitmap32* Dst, const TRect& R, bool Disabled, bool Pressed, bool Hovered,
                      bool IsChecked, bool Radio, TVynCboxItem* Item, Byte Alpha);
    // Hands the picture to the window (shifted by the slide while the drop animation runs).
    void ShowListPicture();
    void StartDropAnimation();
    void ScrollIntoView(TVynCboxItem* Item);
    void SetTopIndex(Integer Value);
    TVynCboxItem* RowAt(TPoint P) const;
    void ListMove(TShiftState Shift, TPoint P);
    void ListDown(TMouseButton Button, TShiftState Shift, TPoint P);
    void ListUp(TMouseButton Button, TShiftState Shift, TPoint P);
    void ListLeave();
    bool InListPicture(TPoint P) const;
    void ListOutsidePress(TMessage& Message, TPoint Screen);
    bool InToggleArea(TPoint Screen) const;
    bool ForwardToBar(TMessage& Message, TPoint P);
    void BarScroll(TObject* Sender, Integer& ScrollPos);
    void TakeCapture();
    void PostRelayout();
    void QuietClose();

    bool FAutoComplete = false;
    bool FAutoCloseUp = true;
    bool FAutoDropDown = false;
    TVynScrollBar* FVerDirectScroll = nullptr; // owned by the list window
    Integer FImgIndex = -1;
    TVynCboxItem* FSelItem = nullptr;
    TVynCboxItem* FMouseItemOver = nullptr;
    TVynCboxItem* FMouseItemDown = nullptr;
    TVynCboxItem* FCheckItemOver = nullptr;
    TVynCboxItem* FCheckItemDown = nullptr;
    std::unique_ptr<TVynComboBoxItems> FitemList;
    TVynUIImgList* Fimagelist = nullptr;
    bool FIsMouseBtnOver = false;
    bool FisMouseBtnDown = false;
    TRect FBtnRect{-1, -1, -1, -1};
    TVynComBoxBtnStyle FBtnStyle = VcsTriangle;
    bool FShowCheckBox = false;
    bool FChecked = false;
    TRect FCheckRect{-1, -1, -1, -1};
    bool FCheckOver = false;
    bool FCheckDown = false;
    TRect FimgRect{-1, -1, -1, -1};
    bool Fimglistdown = false;
    std::vector<TRect> FArrUserBtnRect;
    Integer FUserBtnOverIndex = -1;
    Integer FUserBtnDownIndex = -1;
    std::unique_ptr<TBitmap32> FImgUserBtn; // a copy of what OnInitUserBtn handed over
    TVynSkinOrder FUserSkinBtn = VynNoSkin;
    Integer FUserBtnStateCount = 1;
    Integer FUserBtnWidth = 0;
    Integer FUserBtnHeight = 0;
    Integer FUserBtnCount = 0;
    String FSavedHint; // the control's own hint while a user button's shows
    bool FSavedShowHint = false;
    bool FUserHintShown = false;
    bool FTextPress = false; // the last left press fell on the text
    bool FTogglePress = false; // the last left press fell where a release toggles the list
    std::unique_ptr<TBitmap32> FListBuffer; // the list's picture
    bool FNeedChangeDisFormStyle = false;
    TVynComboListForm* FListForm = nullptr;
    TVynCbStyle FStyle = CbsDropDown;
    std::unique_ptr<TVynComboBoxSkinSet> FSkinSet;
    std::unique_ptr<TVynComboBoxMarginSet> FMarginSet;
    std::unique_ptr<TVynComboBoxSetting> FSetting;
    std::unique_ptr<TBitmap32> FShadowBmp;
    Integer FEditLeft = 2;
    Integer FEditRight = 2;

    bool FListShowing = false;
    HWND FListHandle = nullptr; // the list window while it shows
    TRect FListBounds;
    Integer FTopIndex = 0; // the position while there is no bar
    std::vector<TVynCboxItem*> FDrawList;
    bool FPaintingList = false;
    bool FLayingOut = false;
    UInt64 FListVersion = 0; // changes with every change to the items
    bool FRelayoutPosted = false;
    bool FReleasingCapture = false;
    bool FBarHover = false;
    bool FListHasMouse = false;
    String FShadowKey; // what the shadow picture was built for
    std::unique_ptr<TVynUIIntegerAnimation> FDropAnimation;
    Integer FSlide = -1; // rows of the picture the slide shows, -1 all
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
