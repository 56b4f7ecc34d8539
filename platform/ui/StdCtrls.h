#pragma once
// The framework's own plain controls, for the windows the framework shows by itself (message
// boxes): TButton, a flat push button, and TLabel, a windowless text that can wrap and size
// itself. The program's own windows use the toolkit's skinned controls instead.

#include "platform/ui/Controls.h"

// A push button: a click, Space, or Enter while it has the focus presses it. Pressing it sets
// its form's ModalResult (when it has one), then runs OnClick. Default marks the button Enter
// chooses in its form, Cancel the one Escape chooses; the form that hosts it decides when.
class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;

    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult v) { FModalResult = v; }
    bool Default() const { return FDefault; }
    void SetDefault(bool v);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool v) { FCancel = v; }
    // Presses the button as a click would.
    void Click() override;

    // The caption's width in the button's font.
    Integer CaptionWidth();

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyUp(Word& Key, TShiftState Shift) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    // Drawn pushed in: held by the mouse over the button, or by Space.
    bool Pushed() const { return FSpaceDown || (FMouseDown && FMouseInside); }
    // Shows as the one Enter presses: the focused button, else the default one.
    bool ShowsAsDefault() const;
    // The buttons beside this one repaint: which one shows as the default follows the focus.
    void InvalidateSiblings();

    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
    bool FHot = false;
    bool FMouseDown = false;
    bool FMouseInside = false;
    bool FSpaceDown = false;
};

// A text on its parent. With AutoSize it takes the size of its text: one line per line of the
// caption, or with WordWrap the lines the words break into at its width (the width then shrinks
// to the widest line). Drawn in the font's colour on the parent's background unless it has a
// colour of its own (Transparent off).
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    ~TLabel() override;

    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool v);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool v);
    // Sizes the label to its text now (AutoSize does it on every change).
    void AdjustBounds();

protected:
    void Paint() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;
    std::unique_ptr<TAccessible> CreateAccessible() override;

private:
    Cardinal TextFlags() const;

    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FTransparent = true;
};
