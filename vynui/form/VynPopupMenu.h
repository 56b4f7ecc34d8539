#pragma once
// The toolkit's owner-drawn popup menu: a tree of items shown in up to three cascading levels, each
// level its own borderless, top-most, non-activating layered window whose picture carries per-pixel
// alpha (soft shadow, rounded corners, skin pictures or colour-manager colours). It opens at a
// screen point, follows the mouse, opens sub-menus after a hover delay, scrolls when taller than the
// work area, toggles check and radio items, and closes on a click elsewhere, on deactivation, on a
// shortcut, on the close messages of the form frame, or when another popup opens.

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "vynui/core/VynUICore.h"
#include "vynui/form/VynMenuItems.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

class TVynColorManager;
class TVynSkinItem;

// ---- the level windows ----------------------------------------------------------------------------

// Counts the messages a popup window is handling right now, so that a close from inside one frees
// the window only once that is over.
class TVynDispatchCount {
public:
    explicit TVynDispatchCount(Integer& N) : FN(N) { ++FN; }
    ~TVynDispatchCount() { --FN; }
    TVynDispatchCount(const TVynDispatchCount&) = delete;
    TVynDispatchCount& operator=(const TVynDispatchCount&) = delete;

private:
    Integer& FN;
};

// The mouse messages a popup window hands to its owner; the wheel goes its own way.
inline bool IsPopupMouseMessage(UINT Msg) {
    return Msg >= WM_MOUSEFIRST && Msg <= WM_MOUSELAST && Msg != WM_MOUSEWHEEL && Msg != WM_MOUSEHWHEEL;
}

// One level of an open menu: a borderless, top-most layered window that a click does not activate
// and that never erases its background. It hands its mouse to the menu and closes the menu on the
// application's deactivation and on the form frame's close messages.
class TVynMenuForm : public TForm {
public:
    // AOwnerRef decides the owner window (the form, or the top-level parent of a control); the
    // level window is owned by no component: the menu frees it.
    TVynMenuForm(TVynPopupMenu* AMenu, Integer ALevel, TComponent* AOwnerRef, bool AActivates);
    ~TVynMenuForm() override;

    TVynPopupMenu* Menu() const { return FMenu; }
    Integer Level() const { return FLevel; }
    bool ReadyShow() const { return FReadyShow; }
    HWND ParentHandle() const { return FParentHandle; }
    // Messages are being handled right now (a close from inside must not free the window).
    bool InDispatch() const { return FDispatch > 0; }
    // The menu is done with the window: no more calls into it.
    void Detach() { FMenu = nullptr; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;

private:
    TVynPopupMenu* FMenu;
    Integer FLevel;
    TComponent* FOwnerRef;
    bool FActivates;
    bool FReadyShow = false;
    HWND FParentHandle = nullptr;
    Integer FDispatch = 0;
};

// A press that closed a popup (or that the popup let go of) reaches what lies under the screen
// point, as it would on a display where the popup held no mouse. Msg is the press as the popup's
// window heard it (WM_LBUTTONDOWN ... WM_MBUTTONDBLCLK).
void PassPressBeyondPopup(UINT Msg, TPoint Screen);

// ---- the menu -------------------------------------------------------------------------------------

class TVynPopupMenu : public TVynPopupComponent {
public:
    explicit TVynPopupMenu(TComponent* AOwner);
    ~TVynPopupMenu() override;

    // One level of the open menu: 0 the first, 1 the second, 2 the third.
    struct TLevel {
        Integer MenuWidth = 0; // window size, shadow margin included
        Integer MenuHeight = 0;
        bool CanScroll = false;
        Integer Itemindex = 0; // first item shown
        Integer DisPlayItemCount = 0;
        TRect BtnUpRect{-1, -1, -1, -1};
        TRect BtnDownRect{-1, -1, -1, -1};
        bool BtnUpOver = false, BtnUpDown = false, BtnDownOver = false, BtnDownDown = false;
        TPoint Pos;                      // window position on the screen
        TVynMenuForm* Form = nullptr;    // the window while the level shows
        TVynMenuItems* Items = nullptr;  // what the level lists
        std::unique_ptr<TBitmap32> Back; // cached background
        std::unique_ptr<TBitmap32> Draw; // the frame shown
        bool BackValid = false;
        Integer LastShown = -1; // list index of the last item drawn
        bool LastCut = false;   // it runs past the bottom limit
    };

    // ---- properties
    TVynMenuItems* MenuItems() const { return FItems; }
    TVynMenuBarSetting* BarSetting() const { return FBarSetting.get(); }
    TVynMenuSetting* MenuSetting() const { return FMenuSetting.get(); }
    TVynMenuSkinSet* SkinSet() const { return FSkinSet.get(); }
    TVynUIImgList* ImageList() const { return FImageList; }
    void SetImageList(TVynUIImgList* Value);
    Integer Count() const { return FItems->Count(); }
    bool RightMode() const { return FRightMode; }
    TVynMenuItem* ItemMouseOver() const { return FMenuItemOver; }
    TVynMenuItem* ItemMouseDown() const { return FMenuItemDown; }
    bool HaveMouse() const { return FOnMouseEnter; }
    HWND MenuHandle() const;
    void* Data() const { return FData; }
    void SetData(void* Value) { FData = Value; }
    TVynColorManager* ColorManager() const;
    TControl* BindCtrl() const { return FBindCtrl; }
    void SetBindCtrl(TControl* Value);
    TRect OutAlphaBox();
    bool AcceptMouseDown() const { return FAcceptMouseDown; }
    void SetAcceptMouseDown(bool Value) { FAcceptMouseDown = Value; }
    bool CloneMode() const { return FCloneMode; }
    const TLevel& Level(Integer Index) const { return FLevels[size_t(Index)]; }
    // The item whose sub-menu the second (third) level shows.
    TVynMenuItem* MainItemRoot() const { return FMainItemRoot; }
    TVynMenuItem* SubItemRoot() const { return FSubItemRoot; }
    // Items that have a shortcut, top-level first, each followed by its descendants.
    const std::vector<TVynMenuItem*>& ShortCutList() const { return FShortCutList; }
    // The shadow picture the levels' backgrounds are cut from.
    const TBitmap32& ShadowBmp() const { return *FShadowBmp; }
    double Dfactor() { return GetDFactor(); }

    // ---- operations
    void Popup(Integer x, Integer y, bool GetFocus) override;
    void CloseMenu(bool IsNormal);
    TVynMenuItem* AddItem();
    TVynMenuItem* InsertItem(Integer index);
    // Top-level items only; anything else is ignored.
    void DeleteItem(TVynMenuItem* Aitem);
    void Clear();
    // Shows another menu's item list without owning it; null goes back to the own list.
    void CloneList(TVynMenuItems* AMenuItems);
    void RefrushMenuItem(TVynMenuItem* Aitem);
    void ReBliudMenu(TVynMenuItem* Parentitem);
    void DoRadioChecked(TVynMenuItem* Aitem);
    TVynMenuItem* Get(Integer Index) const { return FItems->Items(Index); }
    void RebuildShortCutList();

    // Key-down messages (WM_KEYDOWN shape): while the menu shows, the navigation keys (arrows,
    // Return, Space, Escape); then the shortcuts of enabled, visible items.
    bool DoWithShortCut(TMessage& msg) override;
    // WM_MOUSEWHEEL shape: scrolls the deepest open level that can scroll.
    bool DoWithMouseWhell(TMessage& Msg) override;
    void DoDPIChange(Integer olddpi, Integer newdpi) override;
    TVynSkinManager* GetSkinManager() override;
    double GetDFactor() override;

    // Last slot: colours that override the colour manager; the menu itself imposes none.
    virtual std::optional<TVynMenuColors> GetMenuColors();

    // ---- events
    TVynMenuBeforePopupEvent OnBeforPopup;
    TNotifyEvent OnPopup;
    TVynMenuCloseEvent OnMenuClose;
    TNotifyEvent OnSubMenuShow;
    TNotifyEvent OnLastMenuShow;
    TVynMenuItemEvent OnMenuItemRightClick;
    TVynMenuItemEvent OnSubMenuItemRightClick;
    TVynMenuItemEvent OnLastMenuItemRightClick;
    TVynMenuItemDrawEvent OnMenuItemAfterDraw;
    TVynMenuItemOwnerDrawEvent OnMenuItemOwnerDraw;
    TVynMenuItemMouseEvent OnMenuItemMouseMove;
    TVynMenuItemMouseEvent OnMenuItemMouseDown;
    TVynMenuItemMouseEvent OnMenuItemMouseUP;
    TVynMenuPositionEvent OnMenuShowPosition;
    TVynMenuMeasureEvent OnMenuItemMeasure;
    TVynMenuFontEvent OnMenuItemFontSelect;
    TVynMenuColorEvent OnMenuItemColorSelect;
    TVynMenuColorEvent OnMenuItemCheckColorSelect;
    TVynMenuColorEvent OnMenuItemArrowColorSelect;
    TVynMenuBmpEvent OnMenuFormAfterDraw;
    TVynColorEvent OnBorderSelect;
    TVynMenuItemEvent OnMenuItemDataDelete;
    TVynMenuOffsetEvent OnMenuItemOffSet;
    TVynFontEvent OnMenuBarFontSelect;

    // ---- used by the level windows, the items and the settings
    // A mouse message (client coordinates of Source) of a level window.
    void LevelMouse(TVynMenuForm* Source, TMessage& Message);
    void LevelDeactivated(TVynMenuForm* Source);
    // The close messages of the frame (0x401 to 0x404) and the application's deactivation.
    void LevelCloseMessage(TVynMenuForm* Source, UINT Msg);
    void LevelCaptureLost(TVynMenuForm* Source, HWND NewCapture);
    void ItemGone(TVynMenuItem* Item);
    // Every live menu forgets the item (clone menus may show it too).
    static void ItemGoneEverywhere(TVynMenuItem* Item);
    void ItemChanged(TVynMenuItem* Item);
    void BackChanged();

    // The close message sent to the component itself (0x401) closes the menu.
    void Dispatch(TMessage& Message);
    // Lays out and redraws every open level again (items changed while the menu shows).
    void Relayout();

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    using TGuard = std::weak_ptr<int>;
    TGuard Guard() const { return FLife; }

    TVynSkinItem* SkinItem(TVynSkinOrder Index);
    void BuildShadow();
    void Measure(Integer L);
    void BuildBack(Integer L);
    void DrawLevel(Integer L);
    void DrawItem(Integer L, TBitmap32* Bmp, TVynMenuItem* Item);
    void DrawScrollButtons(Integer L, TBitmap32* Bmp);
    void DrawBar(TBitmap32* Bmp, Integer L);
    void ShowLevel(Integer L);
    void OpenLevel(Integer L, TVynMenuItem* Root);
    void CloseLevel(Integer L);
    void FreeLevelForm(TLevel& Lv);
    TRect WorkAreaAt(TPoint P) const;
    Integer LevelAt(TPoint Screen) const;
    Integer LevelOfForm(const TVynMenuForm* F) const;
    void LevelMove(Integer L, TPoint P, TShiftState Shift);
    void LevelDown(Integer L, TMouseButton B, TPoint P, TShiftState Shift);
    void LevelUp(Integer L, TMouseButton B, TPoint P, TShiftState Shift);
    void OutsidePress(TMessage& Message, TPoint Screen);
    void ClickItem(TVynMenuItem* Item);
    bool ScrollLevel(Integer L, Integer Delta);
    void PauseTimerTick(TObject* Sender);
    void UpDownTimerTick(TObject* Sender);
    TVynMenuItem* ItemAt(Integer L, TPoint P) const;
    bool Selectable(const TVynMenuItem* Item) const;
    void SetHover(Integer L, TVynMenuItem* Item, TPoint Screen);
    bool NavigateKey(Word Key);
    void CollectShortCuts(TVynMenuItems* List);
    void Levelize(TVynMenuItems* List, Integer Lv, TVynMenuItem* Parent);
    Integer ItemHeightOf(Integer L, TVynMenuItem* Item, bool Round);
    Integer LineHeight();
    Integer ArrowWidth();
    bool InOpenLevel(const TVynMenuItem* Item, Integer& L) const;
    TColor FillColor();
    void PostRelayout();
    void QuietClose();

    std::unique_ptr<TVynMenuItems> FOwnItems;
    TVynMenuItems* FItems; // the own list, or the borrowed one in clone mode
    std::unique_ptr<TVynMenuBarSetting> FBarSetting;
    std::unique_ptr<TVynMenuSetting> FMenuSetting;
    std::unique_ptr<TVynMenuSkinSet> FSkinSet;
    TVynUIImgList* FImageList = nullptr;
    std::array<TLevel, 3> FLevels;
    std::unique_ptr<TBitmap32> FShadowBmp;
    bool FShadowValid = false;
    std::vector<TVynMenuItem*> FShortCutList;
    TVynMenuItem* FMainItemRoot = nullptr;
    TVynMenuItem* FSubItemRoot = nullptr;
    TVynMenuItem* FReadyItemRoot = nullptr;
    TVynMenuItem* FMenuItemOver = nullptr;
    TVynMenuItem* FMenuItemDown = nullptr;
    bool FOnMouseEnter = false;
    bool FRightMode = false;
    bool FAcceptMouseDown = true;
    void* FData = nullptr;
    TControl* FBindCtrl = nullptr;
    bool FCloneMode = false;
    bool FGetFocus = false;
    bool FClosing = false;
    bool FRelayoutPosted = false;
    TPoint FPopupPt;
    TVynMenuItem* FClicking = nullptr; // cleared when the item goes while its click runs
    Integer FUpDownLevel = -1;
    bool FUpDownIsUp = false;
    std::unique_ptr<TTimer> FPauseTimer;
    std::unique_ptr<TTimer> FUpDownClickTimer;
    std::shared_ptr<int> FLife = std::make_shared<int>(0);
};
