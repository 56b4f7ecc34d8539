#pragma once
// The caption control: one caption, optionally after a skin icon, placed inside a margin, optionally
// wrapped, coloured by the colour manager or drawn as a text-effect image, and able to size itself
// to what it shows. A caption cut by the control's width is offered whole as its hint.
//
// For assistive technologies a caption is a label (naming the control it is the caption of) or a
// link whose action is its click. A windowless control has no place in the tab order, so a label
// that must be reached by the keyboard (a link) gets a focus slot: a windowed stand-in of no size
// beside it that takes the focus for it; the label then shows a focus frame, and Enter or Space
// clicks it.

#include "vynui/core/VynUICore.h"

#include <memory>

class TVynLabel;
class TVynLabelFocusSlot;
class TVynUITextEffect;

class TVynLabelSkinSet : public TVynBaseSkinSet {
public:
    explicit TVynLabelSkinSet(TVynLabel* AOwner);

    // The icon shown before the caption.
    TVynSkinOrder Icon() const { return FIcon; }
    void SetIcon(TVynSkinOrder Value);

    void Assign(TPersistent* Source) override;

private:
    TVynLabel* FLabel;
    TVynSkinOrder FIcon = VynNoSkin;
};

class TVynLabel : public TVynUIGraphicControl {
public:
    explicit TVynLabel(TComponent* AOwner);
    ~TVynLabel() override;

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TVerticalAlignment VertAlignment() const { return FVertAlignment; }
    void SetVertAlignment(TVerticalAlignment Value);
    // Design pixels; scaled only above a factor of 1.0.
    Integer Margin() const { return DPIScaleSetting(FMargin, Dfactor()); }
    void SetMargin(Integer Value);
    // A wrapping caption keeps the control's size: it turns auto-fit off.
    bool WordBreak() const { return FWordBreak; }
    void SetWordBreak(bool Value);
    // True: an ampersand is drawn as itself; False: it underlines the next character.
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool AcceptColorManager() const { return FAcceptColorManager; }
    void SetAcceptColorManager(bool Value);
    TVynLabelSkinSet* SkinSet() const { return FSkinSet.get(); }
    // Which image of the icon item; -1 takes the only one of a single-image item.
    Integer ImgIndex() const { return FImgIndex; }
    void SetImgIndex(Integer Value);
    // Referenced, not owned; forgotten when it is freed.
    TVynUITextEffect* TxtEffect() const { return FTxtEffect; }
    void SetTxtEffect(TVynUITextEffect* Value);
    // The framework's auto-size switch: turning it on fits the control once.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    // Where the caption went at the last paint, relative to the painted rectangle.
    TRect CaptionRect() const { return FCaptionRect; }
    // The effect image kept between paints (null without an effect or before the first paint).
    const TBitmap32* EffectImage() const { return FTxtBmp.get(); }

    // The control this caption names (read as labelled by it); forgotten when it is freed.
    TControl* FocusControl() const { return FFocusControl; }
    void SetFocusControl(TControl* Value);
    // Read as a link whose action clicks it. Set before the label is first shown to a technology:
    // an object keeps its role.
    bool IsLink() const { return FIsLink; }
    void SetIsLink(bool Value);
    // A place in the tab order after the windowed controls its parent holds now (the focus slot).
    bool TabStop() const { return FFocusSlot != nullptr; }
    void SetTabStop(bool Value);
    // The focus slot has the keyboard focus.
    bool Focused() const;
    bool CanFocus() const;
    void SetFocus();
    // A click without the mouse (Enter or Space on the focus slot, a technology's action).
    void ClickWithoutMouse() { Click(); }
    // The caption as read out: without the mnemonic marks when ampersands underline.
    String AccCaption() const;
    // The hint unless it is only the whole caption offered for a cut one.
    String AccHint() const;

    void SetParent(TWinControl* AParent) override;

    void SetAutoFit(bool Value) override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) override;

    TVynFontEvent OnFontSelect;
    TVynAutoFitEvent OnAutoFit;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    friend class TVynLabelSkinSet;
    friend class TVynLabelFocusSlot;
    // From the focus slot.
    void SlotFocusChanged(bool Gained);
    void SlotKey(Word& Key);
    void PlaceFocusSlot();
    // The icon's size at the control's factor; (0, 0) without a usable icon.
    TSize IconSize();
    void DrawIcon(TBitmap32* DstBmp, const TRect& R, Byte AlphaValue);
    void DoAutoFit();
    void IconChanged();
    void CaptionChanged();
    void UpdateAutoHint(bool Truncated);
    // The font colour for the control's state from the colour manager's common font colours.
    TColor StateFontColor(TVynColorManager* CM) const;

    TAlignment FAlignment = taLeftJustify;
    TVerticalAlignment FVertAlignment = taVerticalCenter;
    TRect FCaptionRect;
    Integer FImgIndex = -1;
    Integer FMargin = 2;
    std::unique_ptr<TBitmap32> FTxtBmp;
    bool FAcceptColorManager = true;
    bool FWordBreak = false;
    bool FShowAccelChar = true;
    std::unique_ptr<TVynLabelSkinSet> FSkinSet;
    String FOldHint;
    TVynUITextEffect* FTxtEffect = nullptr;
    bool FAutoSize = false;
    TControl* FFocusControl = nullptr;
    bool FIsLink = false;
    TVynLabelFocusSlot* FFocusSlot = nullptr; // owned
};
