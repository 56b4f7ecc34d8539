#include "platform/ui/Dialogs.h"

#include "platform/ui/Backend.h"

#include <cerrno>

namespace {
String& TitleSlot() {
    static String title = program_invocation_short_name ? program_invocation_short_name : "";
    return title;
}
uintptr_t (*GOwnerProvider)() = nullptr;

TNativeWindow DialogOwner() {
    return GOwnerProvider ? GOwnerProvider() : 0;
}

struct TButtonInfo {
    TMsgDlgBtn Btn;
    const char* Caption;
    TModalResult Result;
};
// In the order the box shows them.
constexpr TButtonInfo ButtonTable[] = {
    {mbYes, "Yes", mrYes},
    {mbNo, "No", mrNo},
    {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},
    {mbAbort, "Abort", mrAbort},
    {mbRetry, "Retry", mrRetry},
    {mbIgnore, "Ignore", mrIgnore},
    {mbAll, "All", mrAll},
    {mbNoToAll, "No to All", mrNoToAll},
    {mbYesToAll, "Yes to All", mrYesToAll},
    {mbHelp, "Help", mrHelp},
    {mbClose, "Close", mrClose},
};
} // namespace

String DialogApplicationTitle() {
    return TitleSlot();
}
void SetDialogApplicationTitle(const String& Title) {
    TitleSlot() = Title;
}
void SetDialogOwnerProvider(uintptr_t (*Provider)()) {
    GOwnerProvider = Provider;
}

TModalResult MessageDlg(const String& Msg, TMsgDlgType DlgType, const TMsgDlgButtons& Buttons,
                        Integer HelpCtx) {
    TDialogParams params;
    params.Text = Msg;
    params.Owner = DialogOwner();
    switch (DlgType) {
    case mtWarning:
        params.Kind = TDialogKind::dkWarning;
        params.Title = "Warning";
        break;
    case mtError:
        params.Kind = TDialogKind::dkError;
        params.Title = "Error";
        break;
    case mtInformation:
        params.Kind = TDialogKind::dkInformation;
        params.Title = "Information";
        break;
    case mtConfirmation:
        params.Kind = TDialogKind::dkConfirmation;
        params.Title = "Confirm";
        break;
    case mtCustom:
        params.Kind = TDialogKind::dkCustom;
        params.Title = DialogApplicationTitle();
        break;
    }
    TMsgDlgButtons btns = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
    for (const TButtonInfo& b : ButtonTable)
        if (btns.Contains(b.Btn)) params.Buttons.push_back({b.Caption, b.Result, false, false});
    // Return picks OK, else Yes, else the first; Escape picks Cancel, else No, else OK, else the last.
    auto mark = [&](std::initializer_list<TModalResult> order, bool TDialogButtonParams::*flag) {
        for (TModalResult r : order)
            for (auto& b : params.Buttons)
                if (b.Result == r) {
                    b.*flag = true;
                    return;
                }
        (flag == &TDialogButtonParams::Default ? params.Buttons.front() : params.Buttons.back()).*flag = true;
    };
    mark({mrOk, mrYes}, &TDialogButtonParams::Default);
    mark({mrCancel, mrNo, mrOk}, &TDialogButtonParams::Escape);
    return Backend()->ShowDialog(params);
}

void ShowMessage(const String& Msg) {
    TDialogParams params;
    params.Kind = TDialogKind::dkCustom;
    params.Title = DialogApplicationTitle();
    params.Text = Msg;
    params.Owner = DialogOwner();
    params.Buttons.push_back({"OK", mrOk, true, true});
    Backend()->ShowDialog(params);
}

bool InputQuery(const String& ACaption, const String& APrompt, String& Value) {
    String v = Value;
    if (!Backend()->InputQuery(ACaption, APrompt, v)) return false;
    Value = v;
    return true;
}

String InputBox(const String& ACaption, const String& APrompt, const String& ADefault) {
    String v = ADefault;
    return InputQuery(ACaption, APrompt, v) ? v : ADefault;
}
