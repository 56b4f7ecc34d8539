#include "vynui/skin/VynCaptionHintManager.h"

void TFormBtnHint::Change(String& Field, const String& Value) {
    if (Field == Value) return;
    Field = Value;
    if (FOwner && FOwner->OnFormBtnHintChange) FOwner->OnFormBtnHintChange(FOwner);
}

String TFormBtnHint::HintOfButton(Integer BtnCode) const {
    switch (BtnCode) {
    case VynBtnCodeSkin:
        return FSkin;
    case VynBtnCodeMenu:
        return FMenu;
    case VynBtnCodeMin:
        return FMin;
    case VynBtnCodeMax:
        return FMax;
    case VynBtnCodeRestore:
        return FRestore;
    case VynBtnCodeClose:
        return FClose;
    default:
        return String();
    }
}

TVynCaptionHintManager::TVynCaptionHintManager(TComponent* AOwner)
    : TComponent(AOwner), FFormBtnHintSet(std::make_unique<TFormBtnHint>(this)),
      FEditCaptionSet(std::make_unique<TVynEditMenuCaptionSet>()),
      FBtnCaptionSet(std::make_unique<TVynBtnCaptionSet>()) {}

TVynCaptionHintManager::~TVynCaptionHintManager() = default;
