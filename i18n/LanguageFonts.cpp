#include "i18n/LanguageFonts.h"

void CopyFontFace(TFont& Dest, const TFont& Source) {
    Dest.SetName(Source.Name());
    Dest.SetCharset(Source.Charset());
    Dest.SetSize(Source.Size());
}
