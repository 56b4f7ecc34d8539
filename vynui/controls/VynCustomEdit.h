#pragma once
// The toolkit's single-line text input, drawn wholly by the toolkit: its own caret and blink timer,
// selection by mouse and Shift-keys, a horizontal scroll offset in characters, an undo state, the
// clipboard, password dots, a placeholder, an inline completion suggestion, the input method's area
// at the caret, and a right-click edit menu. Positions count code points of Text: 0 .. length, -1
// none.

#include "platform/ui/UITypes.h"
#include "vynui/core/VynUICoreControls.h"
#include "vynui/form/VynPopupMenu.h"

#include <memory>
#include <string>

using TVynUIMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift,
                                            Integer X, Integer Y, bool& Cancel)>;
using TVynUIMouseMoveEvent =
    std::function<void(TObject* Sender, TShiftState Shift, Integer X, Integer Y, bool& Cancel)>;
using TVynOwnerMenuEvent = std::function<void(TObject* Sender, TVynPopupMenu*& AMenu)>;
using TVynEditTxtHintEvent = std::function<void(TObject* Sender, bool& ShowTxtHint)>;

class TVynCustomEdit : public TVynUIParentControl {
public:
    explicit TVynCustomEdit(TComponent* AOwner);
    ~TVynCustomEdit() override;

    // ---- properties
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    Integer SelStart() const { return FSelStart; }
    Integer SelEnd() const { return FSelEnd; }
    // The caret, and the moving end of a selection (-1: none); both clamped to the text.
    void SetSel(Integer AStart, Integer AEnd);
    bool HasSelection() const { return FSelEnd >= 0 && FSelStart >= 0 && FSelEnd != FSelStart; }
    String SelText() const;
    bool InputHorz() const { return FInputHorz; }
    void SetInputHorz(bool Value);
    Integer MaxLength() const { return FMaxLength; }
    void SetMaxLength(Integer Value) { FMaxLength = Value; }
    bool OnlyRead() const { return FOnlyRead; }
    void SetOnlyRead(bool Value) { FOnlyRead = Value; }
    bool CanUndo() const { return FCanUndo; }
    bool OnlyNumber() const { return FOnlyNumber; }
    void SetOnlyNumber(bool Value) { FOnlyNumber = Value; }
    bool ShowInput() const { return FShowInput; }
    void SetShowInput(bool Value);
    char32_t PasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char32_t Value);
    TVynPopupMenu* EditMenu() const { return FEditMenu; }
    Integer LeftOffset() const { return FLeftOffset; }
    const String& TxtHint() const { return FTxtHint; }
    void SetTxtHint(const String& Value);
    const String& FitContent() const { return FFitContent; }
    void SetFitContent(const String& Value);
    bool ShowEditMenu() const { return FShowEditMenu; }
    void SetShowEditMenu(bool Value) { FShowEditMenu = Value; }
    bool AcceptColorManager() const { return FAcceptColorManager; }
    void SetAcceptColorManager(bool Value);
    Integer Margin() const { return GetValueByDPI(FMargin); }
    Integer MaxLen() const { return FMaxLen; }
    Integer MaxOffSet() const { return FMaxOffSet; }
    bool IsMenuShow() const { return FIsMenuShow; }
    const TRect& ContentRect() const { return FContentRect; }
    const TPoint& Caret() const { return FCaret; }
    String DisStr() const;
    // The caret's blink phase: -1 solid (just moved), 0 shown, 1 hidden; the timer runs while
    // focused with input shown.
    Integer CaretPhase() const { return FCaretPhase; }
    bool Blinking() const { return FDrawTimer->Enabled(); }
    Integer Length() const { return Integer(FChars.size()); }

    // ---- editing
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void DeleteSelection();
    void Undo();
    // Inserts text at the caret as a paste does (no length limit); line breaks and other control
    // characters are dropped, so the text stays one line.
    void InsertText(const String& AText);

    // ---- slots, in order
    virtual TSize GetPasswordCellSize();
    virtual TColor GetHintColor();
    virtual void DrawPasswordText(TBitmap32* Dst, const TRect& Arect, Byte Alpha);
    virtual void DrawContent(TBitmap32* Dst, const TRect& Arect, Byte Alpha);
    virtual void DoDblClickSelect();
    virtual bool DrawCustomPassCell(TBitmap32* Dst, const TRect& Cell, bool Selected, Byte Alpha);
    virtual bool DrawCustomCaret(TBitmap32* Dst, const TRect& Arect, Byte Alpha);
    virtual Integer GetTopInset();
    virtual Integer GetBottomInset();
    virtual Integer GetLeftInset();
    virtual Integer GetRightInset();
    virtual TVynMenuSkinSet* GetEditMenuSkinSet();
    virtual void Clear();
    virtual void SelectAll();
    virtual void DoTextChanged();

    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override;
    TColor GetBorderColor() override;

    // ---- events
    TVynFontEvent OnFontSelect;
    TNotifyEvent OnGetFocus;
    TNotifyEvent OnLostFocus;
    TVynUIMouseEvent OnEditMouseDown;
    TVynUIMouseEvent OnEditMouseUp;
    TVynUIMouseMoveEvent OnEditMouseMove;
    TNotifyEvent OnChange;
    TVynMenuFontEvent OnOwnerMenuItemSelectFont;
    TVynOwnerMenuEvent OnOwnerMenuPopup;
    TVynOwnerMenuEvent OnOwnerMenuInit;
    TVynEditTxtHintEvent OnShowFocusTxtHint;

    // A Tab was handed to the form.
    bool NoTabHandle = false;

protected:
    void WndProc(TMessage& Message) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
    void DblClick() override;
    void FocusChanged() override;

private:
    void WMChar(TMessage& Message) override;
    void TypeChar(char32_t C);
    void TextChangedHere();
    void SetChars(std::u32string S);
    void SaveUndo(Integer AStart, Integer AEnd);
    void Changed();     // recompute pending, caret solid, repaint
    void Recalculate(); // display window and caret position
    void UpdateCaretPos();
    Integer CharWidth(char32_t C);
    Integer PrefixWidth(Integer From, Integer To); // width of characters [From, To) as drawn
    Integer CellWidth();                           // password cell incl. its gap
    Integer PositionAt(Integer X);
    Integer TailOffset();
    Integer FitCount(Integer From);
    void ShowMenu(TPoint Screen);
    void BuildMenu();
    void MenuItemClick(TObject* Sender);
    void BlinkTick(TObject* Sender);
    TBitmap32& Measurer();
    Integer TextHeight();
    TColor FontColor();
    bool PasswordMode() const { return FPasswordChar != 0; }

    TAlignment FAlignment = taLeftJustify;
    Integer FSelStart = -1;
    Integer FSelEnd = -1;
    bool FInputHorz = false;
    Integer FStartX = 0, FEndX = 0;
    std::unique_ptr<TTimer> FDrawTimer;
    Integer FCaretPhase = -1;
    Integer FMaxLength = 0;
    bool FOnlyRead = false;
    bool FCanUndo = false;
    bool FOnlyNumber = false;
    bool FShowInput = true;
    char32_t FPasswordChar = 0;
    TVynPopupMenu* FEditMenu = nullptr;
    Integer FLeftOffset = 0;
    std::u32string FOldText;
    Integer FOldStart = 0, FOldEnd = 0;
    TSize FTxtTs;
    bool FAcceptColorManager = true;
    String FFitContent;
    bool FShowEditMenu = false;
    Integer FDownx = -1;
    bool FNeedCalculate = false;
    Integer FMargin = 2;
    Integer FMaxLen = 0;
    Integer FMaxOffSet = 0;
    bool FIsMenuShow = false;
    String FTxtHint;
    TRect FContentRect;
    TPoint FCaret{-1, -1};
    Integer FDisFrom = 0, FDisTo = 0; // the displayed part of the text: [FDisFrom, FDisTo)
    std::u32string FChars;            // Text, one element per character
    bool FSettingText = false;
    bool FMenuAteKey = false;
    std::unique_ptr<TBitmap32> FMeasurer;
    std::vector<std::pair<char32_t, Integer>> FWidthCache;
    TFont FMeasuredFont;
};
