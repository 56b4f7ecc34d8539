#include "platform/ui/Clipbrd.h"

#include "platform/ui/Backend.h"

String TClipboard::AsText() const {
    return Backend()->GetClipboardText();
}
void TClipboard::SetAsText(const String& Value) {
    Backend()->SetClipboardText(Value);
}
bool TClipboard::HasFormat(TClipboardFormat Format) const {
    return (Format == CF_TEXT || Format == CF_UNICODETEXT) && Backend()->HasClipboardText();
}

TClipboard* Clipboard() {
    static TClipboard clipboard;
    return &clipboard;
}
