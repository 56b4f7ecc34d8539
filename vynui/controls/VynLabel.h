#pragma once
// The caption control: one caption, optionally after a skin icon, placed inside a margin, optionally
// wrapped, coloured by the colour manager or drawn as a text-effect image, and able to size itself
// to what it shows. A caption cut by the control's width is offered whole as its hint.

#include "vynui/core/VynUICore.h"

#include <memory>

class TVynLabel;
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

    void SetAutoFit(bool Value) override;
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte AlphaValue) override;

    TVynFontEvent OnFontSelect;
    TVynAutoFitEvent OnAutoFit;

protected:
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

private:
    friend class TVynLabelSkinSet;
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
};
