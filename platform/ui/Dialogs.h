#pragma once
// Message boxes and the one-line input box. Where the backend wants them (a real display), message
// boxes are the framework's own modal forms: the loop keeps running under them and screen readers
// read them like any window of ours. Otherwise the backend shows its own box (the headless backend
// answers from what a test queued). The input box is always the backend's.

#include "platform/ui/UITypes.h"

#include <initializer_list>

struct TDialogParams;
class TForm;

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbClose
};

// A set of buttons: MessageDlg(text, mtConfirmation, {mbYes, mbNo}).
class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> L) {
        for (TMsgDlgBtn b : L)
            FBits |= 1u << b;
    }
    bool Contains(TMsgDlgBtn B) const { return (FBits >> B) & 1u; }
    bool Empty() const { return FBits == 0; }

private:
    Cardinal FBits = 0;
};

inline const TMsgDlgButtons mbYesNo{mbYes, mbNo};
inline const TMsgDlgButtons mbYesNoCancel{mbYes, mbNo, mbCancel};
inline const TMsgDlgButtons mbOKCancel{mbOK, mbCancel};
inline const TMsgDlgButtons mbAbortRetryIgnore{mbAbort, mbRetry, mbIgnore};

// Shows Msg with the buttons (OK alone when the set is empty); answers the chosen button's modal
// result (mrYes, mrNo, ...), or the Cancel/No/OK result when the box is closed.
TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                        Integer HelpCtx = 0);
// The box MessageDlg shows, made but not shown: a form for ShowModal, freed by the caller. Its
// ShowModal answers the chosen button's modal result; Escape and closing it answer the one
// MessageDlg answers for a closed box.
TForm* CreateMessageDialog(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons);
// Shows the message box Params describe, the framework's own or the backend's (see above); answers
// the Result of the chosen button, or the Escape button's when the box was closed.
TModalResult ShowMessageBox(const TDialogParams& Params);
// An information box with OK, titled with the application's title.
void ShowMessage(const String& Msg);
// Asks for one line of text; the default comes back when cancelled.
String InputBox(const String& ACaption, const String& APrompt, const String& ADefault);
bool InputQuery(const String& ACaption, const String& APrompt, String& Value);

// The title message boxes without their own use (the application's title; the program's file
// name until set).
String DialogApplicationTitle();
void SetDialogApplicationTitle(const String& Title);
// The native window dialogs are shown over (the active form's); set by the forms layer.
void SetDialogOwnerProvider(uintptr_t (*Provider)());
