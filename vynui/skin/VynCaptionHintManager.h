#pragma once
// The words of the toolkit's own chrome in one place, so a program can translate them: the hints of
// the standard form's caption buttons, the edit box's menu captions and dialog button captions.

#include "platform/rtl/Classes.h"

class TVynCaptionHintManager;

// Caption button codes that carry a hint.
constexpr Integer VynBtnCodeSkin = 101;
constexpr Integer VynBtnCodeMenu = 102;
constexpr Integer VynBtnCodeMin = 103;
constexpr Integer VynBtnCodeMax = 104;
constexpr Integer VynBtnCodeRestore = 105;
constexpr Integer VynBtnCodeClose = 106;

// Hints of the caption buttons; a changed text fires the manager's OnFormBtnHintChange.
class TFormBtnHint : public TPersistent {
public:
    explicit TFormBtnHint(TVynCaptionHintManager* AOwner) : FOwner(AOwner) {}

    const String& Skin() const { return FSkin; }
    void SetSkin(const String& Value) { Change(FSkin, Value); }
    const String& Menu() const { return FMenu; }
    void SetMenu(const String& Value) { Change(FMenu, Value); }
    const String& Min() const { return FMin; }
    void SetMin(const String& Value) { Change(FMin, Value); }
    const String& Max() const { return FMax; }
    void SetMax(const String& Value) { Change(FMax, Value); }
    const String& Restore() const { return FRestore; }
    void SetRestore(const String& Value) { Change(FRestore, Value); }
    const String& Close() const { return FClose; }
    void SetClose(const String& Value) { Change(FClose, Value); }

    // The hint of the caption button with this code; empty for codes without one.
    String HintOfButton(Integer BtnCode) const;

private:
    void Change(String& Field, const String& Value);

    TVynCaptionHintManager* FOwner;
    String FSkin, FMenu, FMin, FMax, FRestore, FClose;
};

// The edit box's right-click menu; read when the menu is built, so changes notify nobody.
class TVynEditMenuCaptionSet : public TPersistent {
public:
    const String& Undo() const { return FUndo; }
    void SetUndo(const String& Value) { FUndo = Value; }
    const String& Cut() const { return FCut; }
    void SetCut(const String& Value) { FCut = Value; }
    const String& Copy() const { return FCopy; }
    void SetCopy(const String& Value) { FCopy = Value; }
    const String& Paste() const { return FPaste; }
    void SetPaste(const String& Value) { FPaste = Value; }
    const String& Delete() const { return FDelete; }
    void SetDelete(const String& Value) { FDelete = Value; }
    const String& SelAll() const { return FSelAll; }
    void SetSelAll(const String& Value) { FSelAll = Value; }

private:
    String FUndo = "Undo";
    String FCut = "Cut";
    String FCopy = "Copy";
    String FPaste = "Paste";
    String FDelete = "Delete";
    String FSelAll = "Select All";
};

class TVynBtnCaptionSet : public TPersistent {
public:
    const String& BtnOk() const { return FBtnOk; }
    void SetBtnOk(const String& Value) { FBtnOk = Value; }
    const String& BtnCancel() const { return FBtnCancel; }
    void SetBtnCancel(const String& Value) { FBtnCancel = Value; }
    const String& BtnAbort() const { return FBtnAbort; }
    void SetBtnAbort(const String& Value) { FBtnAbort = Value; }
    const String& BtnRetry() const { return FBtnRetry; }
    void SetBtnRetry(const String& Value) { FBtnRetry = Value; }
    const String& BtnYes() const { return FBtnYes; }
    void SetBtnYes(const String& Value) { FBtnYes = Value; }
    const String& BtnNo() const { return FBtnNo; }
    void SetBtnNo(const String& Value) { FBtnNo = Value; }
    const String& BtnIgnore() const { return FBtnIgnore; }
    void SetBtnIgnore(const String& Value) { FBtnIgnore = Value; }
    const String& BtnClose() const { return FBtnClose; }
    void SetBtnClose(const String& Value) { FBtnClose = Value; }
    const String& BtnAll() const { return FBtnAll; }
    void SetBtnAll(const String& Value) { FBtnAll = Value; }
    const String& BtnHelp() const { return FBtnHelp; }
    void SetBtnHelp(const String& Value) { FBtnHelp = Value; }
    const String& BtnYesToAll() const { return FBtnYesToAll; }
    void SetBtnYesToAll(const String& Value) { FBtnYesToAll = Value; }
    const String& BtnNoToAll() const { return FBtnNoToAll; }
    void SetBtnNoToAll(const String& Value) { FBtnNoToAll = Value; }

private:
    String FBtnOk = "Ok";
    String FBtnCancel = "Cancel";
    String FBtnAbort = "Abort";
    String FBtnRetry = "Retry";
    String FBtnYes = "Yes";
    String FBtnNo = "No";
    String FBtnIgnore = "Ignore";
    String FBtnClose = "Close";
    String FBtnAll = "All";
    String FBtnHelp = "Help";
    String FBtnYesToAll = "Yes to All";
    String FBtnNoToAll = "No to All";
};

class TVynCaptionHintManager : public TComponent {
public:
    explicit TVynCaptionHintManager(TComponent* AOwner);
    ~TVynCaptionHintManager() override;

    TFormBtnHint* FormBtnHintSet() const { return FFormBtnHintSet.get(); }
    TVynEditMenuCaptionSet* EditCaptionSet() const { return FEditCaptionSet.get(); }
    TVynBtnCaptionSet* BtnCaptionSet() const { return FBtnCaptionSet.get(); }

    // Sender is the manager.
    TNotifyEvent OnFormBtnHintChange;

private:
    std::unique_ptr<TFormBtnHint> FFormBtnHintSet;
    std::unique_ptr<TVynEditMenuCaptionSet> FEditCaptionSet;
    std::unique_ptr<TVynBtnCaptionSet> FBtnCaptionSet;
};
