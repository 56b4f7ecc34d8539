#pragma once
// The toolkit's colour scheme: named groups of TColor values, one per visual state, so that one
// component recolours every control of a window. Each setter stores a changed value and tells the
// manager, which fires OnColorChange with the group as Sender.

#include "platform/gfx/Graphics.h"
#include "platform/rtl/Classes.h"

class TVynColorManager;

// Base of every group: the back reference and the store-and-notify rule.
class TVynColorGroup : public TPersistent {
public:
    explicit TVynColorGroup(TVynColorManager* AOwner) : FOwner(AOwner) {}
    TVynColorManager* Owner() const { return FOwner; }

protected:
    // Stores Value and notifies the manager, unless the field already holds it.
    void Change(TColor& Field, TColor Value);

private:
    TVynColorManager* FOwner;
};

#define VYN_COLOR(Name)                                                                                      \
    TColor Name() const {                                                                                    \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(TColor Value) {                                                                           \
        Change(F##Name, Value);                                                                              \
    }

class TVynBaseColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)

protected:
    TColor FNormal = clBlack;
    TColor FOver = clBlack;
    TColor FDown = clBlack;
    TColor FDisable = clGrayText;
};

class TVynBaseMenuColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    VYN_COLOR(Select)

protected:
    TColor FNormal = clBlack;
    TColor FOver = clBlack;
    TColor FDown = clBlack;
    TColor FDisable = clBlack;
    TColor FSelect = clHighlight;
};

// Six states; descendants set their own defaults.
class TVynBaseBtnColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    VYN_COLOR(Select)
    VYN_COLOR(Focus)

protected:
    TColor FNormal = clBlack;
    TColor FOver = clBlack;
    TColor FDown = clBlack;
    TColor FDisable = clBlack;
    TColor FSelect = clBlack;
    TColor FFocus = clBlack;
};

class TVynBaseItemColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    VYN_COLOR(Select)
    VYN_COLOR(Focus)

protected:
    TColor FNormal = clBlack;
    TColor FOver = clBlack;
    TColor FDown = clBlack;
    TColor FDisable = clBlack;
    TColor FSelect = clBlack;
    TColor FFocus = clBlack;
};

class TVynBaseBorderColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Active)
    VYN_COLOR(Disable)

protected:
    TColor FNormal = 11382189;
    TColor FActive = 15250307;
    TColor FDisable = 12566463;
};

class TVynCaptionColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Active)

protected:
    TColor FNormal = 0x00FFFFFF;
    TColor FActive = 0x00FFFFFF;
};

class TVynStarColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Back)
    VYN_COLOR(Front)

protected:
    TColor FBack = 12632256;
    TColor FFront = 47870;
};

class TVynTriangleColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    // Not published: kept for the drawing code.
    VYN_COLOR(Select)
    VYN_COLOR(Focus)

protected:
    TColor FNormal = 8289918;
    TColor FOver = 11447982;
    TColor FDown = 7566195;
    TColor FDisable = 13027014;
    TColor FSelect = clBlack;
    TColor FFocus = clBlack;
};

class TVynBaseCheckColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    // Not published.
    VYN_COLOR(Select)

protected:
    TColor FNormal = clBlack;
    TColor FOver = clBlack;
    TColor FDown = clBlack;
    TColor FDisable = clBlack;
    TColor FSelect = clBlack;
};

class TVynBtnFontColor : public TVynBaseBtnColor {
public:
    explicit TVynBtnFontColor(TVynColorManager* AOwner);
};

class TVynItemFontColor : public TVynBaseItemColor {
public:
    explicit TVynItemFontColor(TVynColorManager* AOwner);
};

class TVynBtnColor : public TVynBaseBtnColor {
public:
    explicit TVynBtnColor(TVynColorManager* AOwner);
};

class TVynItemColor : public TVynBaseItemColor {
public:
    explicit TVynItemColor(TVynColorManager* AOwner);
};

class TVynBarColor : public TVynBaseItemColor {
public:
    explicit TVynBarColor(TVynColorManager* AOwner);
};

class TVynHeadColor : public TVynBaseCheckColor {
public:
    explicit TVynHeadColor(TVynColorManager* AOwner);
};

class TVynCheckColor : public TVynBaseCheckColor {
public:
    explicit TVynCheckColor(TVynColorManager* AOwner);
};

class TVynCaptionFontColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Active)

protected:
    TColor FNormal = clBlack;
    TColor FActive = clBlack;
};

class TVynLineColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Split)
    VYN_COLOR(Input)
    VYN_COLOR(InputSelect)
    VYN_COLOR(MenuSplit)
    VYN_COLOR(HeadSplit)
    VYN_COLOR(Expand)
    VYN_COLOR(ScrollCenter)

protected:
    TColor FSplit = 12632256;
    TColor FInput = clBlack;
    TColor FInputSelect = 0x00FF00FF;
    TColor FMenuSplit = 12632256;
    TColor FHeadSplit = 12632256;
    TColor FExpand = clBlack;
    TColor FScrollCenter = 0x00FFFFFF;
};

class TVynEditFontColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Pass)
    VYN_COLOR(Select)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Disable)
    VYN_COLOR(Link)

protected:
    TColor FPass = clBlack;
    TColor FOver = 15780518;
    TColor FDown = 15780518;
    TColor FDisable = clGrayText;
    TColor FSelect = clWhite;
    TColor FLink = 15780518;
};

class TVynMenuBarColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Select)
    VYN_COLOR(Over)
    VYN_COLOR(Down)

protected:
    TColor FOver = 15780518;
    TColor FDown = clHighlight;
    TColor FSelect = clHotLight;
};

// The text colours, in sub-groups that notify through the same manager.
class TVynFontColor : public TVynColorGroup {
public:
    explicit TVynFontColor(TVynColorManager* AOwner);
    ~TVynFontColor() override;

    TVynCaptionFontColor* Caption() const { return FCaption.get(); }
    TVynBaseColor* Common() const { return FCommon.get(); }
    TVynBtnFontColor* Btn() const { return FBtn.get(); }
    TVynEditFontColor* Edit() const { return FEdit.get(); }
    TVynItemFontColor* Item() const { return FItem.get(); }
    TVynBaseMenuColor* Menu() const { return FMenu.get(); }

private:
    std::unique_ptr<TVynBaseColor> FCommon;
    std::unique_ptr<TVynBtnFontColor> FBtn;
    std::unique_ptr<TVynEditFontColor> FEdit;
    std::unique_ptr<TVynItemFontColor> FItem;
    std::unique_ptr<TVynBaseMenuColor> FMenu;
    std::unique_ptr<TVynCaptionFontColor> FCaption;
};

class TVynSelectColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Edit)
    VYN_COLOR(ListBox)

protected:
    TColor FEdit = clHighlight;
    TColor FListBox = 15780518;
};

class TVynFormColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Msg)
    VYN_COLOR(Main)
    VYN_COLOR(Drop)
    VYN_COLOR(Menu)
    VYN_COLOR(Hint)

protected:
    TColor FMsg = 0x00FFFFFF;
    TColor FMain = clBtnFace;
    TColor FDrop = 0x00FFFFFF;
    TColor FMenu = 0x00FFFFFF;
    TColor FHint = 0x00FFFFFF;
};

class TVynProgressColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Back)
    VYN_COLOR(Load)
    VYN_COLOR(Front)

protected:
    TColor FBack = 12632256;
    TColor FLoad = 15780518;
    TColor FFront = clHighlight;
};

class TVynSwitchColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(SwitchOff)
    VYN_COLOR(Btn)
    VYN_COLOR(Board)
    // These three are stored without telling the manager.
    TColor SwitchOn() const { return FSwitchOn; }
    void SetSwitchOn(TColor Value) { FSwitchOn = Value; }
    TColor BtnOver() const { return FBtnOver; }
    void SetBtnOver(TColor Value) { FBtnOver = Value; }
    TColor BtnDown() const { return FBtnDown; }
    void SetBtnDown(TColor Value) { FBtnDown = Value; }

protected:
    TColor FSwitchOff = 8421504;
    TColor FSwitchOn = clHotLight;
    TColor FBtn = 16316664;
    TColor FBtnOver = 16642278;
    TColor FBtnDown = 16642278;
    TColor FBoard = 12632256;
};

class TVynSliderColor : public TVynColorGroup {
public:
    using TVynColorGroup::TVynColorGroup;
    VYN_COLOR(Normal)
    VYN_COLOR(Over)
    VYN_COLOR(Down)
    VYN_COLOR(Select)
    VYN_COLOR(Disable)

protected:
    TColor FNormal = clScrollBar;
    TColor FOver = clBtnShadow;
    TColor FDown = clBtnShadow;
    TColor FSelect = clHighlight;
    TColor FDisable = clNone;
};

#undef VYN_COLOR

class TVynColorManager : public TComponent {
public:
    // The first manager made in the process becomes the default one.
    explicit TVynColorManager(TComponent* AOwner);
    ~TVynColorManager() override;

    // Fires OnColorChange with the changed group as Sender.
    void ColorChange(TPersistent* AItem);

    TVynFontColor* Font() const { return FFont.get(); }
    TVynBaseBorderColor* Border() const { return FBorder.get(); }
    TVynBtnColor* Btn() const { return FBtn.get(); }
    TVynCaptionColor* Caption() const { return FCaption.get(); }
    TVynItemColor* Item() const { return FItem.get(); }
    TVynBarColor* Bar() const { return FBar.get(); }
    TVynTriangleColor* Triangle() const { return FTriangle.get(); }
    TVynStarColor* Star() const { return FStar.get(); }
    TVynCheckColor* Check() const { return FCheck.get(); }
    TVynLineColor* Line() const { return FLine.get(); }
    TVynSelectColor* Select() const { return FSelect.get(); }
    TVynFormColor* Form() const { return FForm.get(); }
    TVynProgressColor* Progress() const { return FProgress.get(); }
    TVynSwitchColor* Switch() const { return FSwitch.get(); }
    TVynSliderColor* Slider() const { return FSlider.get(); }
    TVynHeadColor* Head() const { return FHead.get(); }
    TVynMenuBarColor* MenuBar() const { return FMenuBar.get(); }

    TNotifyEvent OnColorChange;

private:
    std::unique_ptr<TVynFontColor> FFont;
    std::unique_ptr<TVynBaseBorderColor> FBorder;
    std::unique_ptr<TVynBtnColor> FBtn;
    std::unique_ptr<TVynCaptionColor> FCaption;
    std::unique_ptr<TVynItemColor> FItem;
    std::unique_ptr<TVynBarColor> FBar;
    std::unique_ptr<TVynTriangleColor> FTriangle;
    std::unique_ptr<TVynStarColor> FStar;
    std::unique_ptr<TVynCheckColor> FCheck;
    std::unique_ptr<TVynLineColor> FLine;
    std::unique_ptr<TVynSelectColor> FSelect;
    std::unique_ptr<TVynFormColor> FForm;
    std::unique_ptr<TVynProgressColor> FProgress;
    std::unique_ptr<TVynSwitchColor> FSwitch;
    std::unique_ptr<TVynSliderColor> FSlider;
    std::unique_ptr<TVynHeadColor> FHead;
    std::unique_ptr<TVynMenuBarColor> FMenuBar;
};

// The process-wide default colour manager (the first one made), or null.
TVynColorManager* DefaultColorManager();
