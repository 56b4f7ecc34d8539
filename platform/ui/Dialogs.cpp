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
    TDialogSpec spec;
    spec.Text = Msg;
    spec.Owner = DialogOwner();
    switch (DlgType) {
    case mtWarning:
        spec.Kind = TDialogKind::dkWarning;
        spec.Title = "Warning";
        break;
    case mtError:
        spec.Kind = TDialogKind::dkError;
        spec.Title = "Error";
        break;
    case mtInformation:
        spec.Kind = TDialogKind::dkInformation;
        spec.Title = "Information";
        break;
    case mtConfirmation:
        spec.Kind = TDialogKind::dkConfirmation;
        spec.Title = "Confirm";
        break;
    case mtCustom:
        spec.Kind = TDialogKind::dkCustom;
        spec.Title = DialogApplicationTitle();
        break;
    }
    TMsgDlgButtons btns = Buttons.Empty() ? TMsgDlgButtons{mbOK} : Buttons;
    for (const TButtonInfo& b : ButtonTable)
        if (btns.Contains(b.Btn)) spec.Buttons.push_back({b.Caption, b.Result, false, false});
    // Return picks OK, else Yes, else the first; Escape picks Cancel, else No, else OK, else the last.
    auto mark = [&](std::initializer_list<TModalResult> order, bool TDialogButtonSpec::*flag) {
        for (TModalResult r : order)
            for (auto& b : spec.Buttons)
                if (b.Result == r) {
                    b.*flag = true;
                    return;
                }
        (flag == &TDialogButtonSpec::Default ? spec.Buttons.front() : spec.Buttons.back()).*flag = true;
    };
    mark({mrOk, mrYes}, &TDialogButtonSpec::Default);
    mark({mrCancel, mrNo, mrOk}, &TDialogButtonSpec::Escape);
    return Backend()->ShowDialog(spec);
}

void ShowMessage(const String& Msg) {
    TDialogSpec spec;
    spec.Kind = TDialogKind::dkCustom;
    spec.Title = DialogApplicationTitle();
    spec.Text = Msg;
    spec.Owner = DialogOwner();
    spec.Buttons.push_back({"OK", mrOk, true, true});
    Backend()->ShowDialog(spec);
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
