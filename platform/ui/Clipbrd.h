#pragma once
// The clipboard's text, through the window-system backend.

#include "platform/rtl/Types.h"

using TClipboardFormat = Word;
constexpr TClipboardFormat CF_TEXT = 1;
constexpr TClipboardFormat CF_UNICODETEXT = 13;

class TClipboard : public TObject {
public:
    String AsText() const;
    void SetAsText(const String& Value);
    bool HasFormat(TClipboardFormat Format) const;
    void Clear() { SetAsText(String()); }
};

// The program's one clipboard object.
TClipboard* Clipboard();
