#include "vynui/skin/VynColorManager.h"

namespace {
TVynColorManager* GDefaultColorManager = nullptr;
}

TVynColorManager* DefaultColorManager() {
    return GDefaultColorManager;
}

void TVynColorGroup::Change(TColor& Field, TColor Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner) FOwner->ColorChange(this);
}

TVynBtnFontColor::TVynBtnFontColor(TVynColorManager* AOwner) : TVynBaseBtnColor(AOwner) {
    FDisable = clGrayText;
}

TVynItemFontColor::TVynItemFontColor(TVynColorManager* AOwner) : TVynBaseItemColor(AOwner) {
    FOver = 0x00FFFFFF;
    FDown = 0x00FFFFFF;
    FDisable = clGrayText;
    FSelect = 0x00FFFFFF;
    FFocus = 0x00FFFFFF;
}

TVynBtnColor::TVynBtnColor(TVynColorManager* AOwner) : TVynBaseBtnColor(AOwner) {
    FNormal = 16316664;
    FOver = 16642278;
    FDown = 16642278;
    FDisable = 15987699;
    FSelect = clHighlight;
    FFocus = 16316664;
}

TVynItemColor::TVynItemColor(TVynColorManager* AOwner) : TVynBaseItemColor(AOwner) {
    FNormal = clNone; // list items have no background of their own by default
    FOver = 15780518;
    FDown = 15780518;
    FDisable = 12632256;
    FSelect = clHighlight;
    FFocus = clHotLight;
}

TVynBarColor::TVynBarColor(TVynColorManager* AOwner) : TVynBaseItemColor(AOwner) {
    FNormal = 15780518;
    FOver = clHighlight;
    FDown = clHighlight;
    FDisable = 8421504;
    FSelect = clHotLight;
    FFocus = 0x00FF0000;
}

TVynHeadColor::TVynHeadColor(TVynColorManager* AOwner) : TVynBaseCheckColor(AOwner) {
    FNormal = 0x00FFFFFF;
    FOver = 16378841;
    FDown = 16047292;
    FDisable = 15987699;
    FSelect = 16771276;
}

TVynCheckColor::TVynCheckColor(TVynColorManager* AOwner) : TVynBaseCheckColor(AOwner) {
    FDisable = 8421504;
    FSelect = clHighlight;
}

TVynFontColor::TVynFontColor(TVynColorManager* AOwner)
    : TVynColorGroup(AOwner), FCommon(std::make_unique<TVynBaseColor>(AOwner)),
      FBtn(std::make_unique<TVynBtnFontColor>(AOwner)), FEdit(std::make_unique<TVynEditFontColor>(AOwner)),
      FItem(std::make_unique<TVynItemFontColor>(AOwner)), FMenu(std::make_unique<TVynBaseMenuColor>(AOwner)),
      FCaption(std::make_unique<TVynCaptionFontColor>(AOwner)) {}

TVynFontColor::~TVynFontColor() = default;

TVynColorManager::TVynColorManager(TComponent* AOwner) : TComponent(AOwner) {
    FFont = std::make_unique<TVynFontColor>(this);
    FBorder = std::make_unique<TVynBaseBorderColor>(this);
    FBtn = std::make_unique<TVynBtnColor>(this);
    FCaption = std::make_unique<TVynCaptionColor>(this);
    FItem = std::make_unique<TVynItemColor>(this);
    FTriangle = std::make_unique<TVynTriangleColor>(this);
    FCheck = std::make_unique<TVynCheckColor>(this);
    FLine = std::make_unique<TVynLineColor>(this);
    FSelect = std::make_unique<TVynSelectColor>(this);
    FForm = std::make_unique<TVynFormColor>(this);
    FProgress = std::make_unique<TVynProgressColor>(this);
    FSwitch = std::make_unique<TVynSwitchColor>(this);
    FSlider = std::make_unique<TVynSliderColor>(this);
    FBar = std::make_unique<TVynBarColor>(this);
    FHead = std::make_unique<TVynHeadColor>(this);
    FMenuBar = std::make_unique<TVynMenuBarColor>(this);
    FStar = std::make_unique<TVynStarColor>(this);
    if (!GDefaultColorManager) GDefaultColorManager = this;
}

TVynColorManager::~TVynColorManager() {
    if (GDefaultColorManager == this) GDefaultColorManager = nullptr;
}

void TVynColorManager::ColorChange(TPersistent* AItem) {
    if (OnColorChange) OnColorChange(AItem);
}
