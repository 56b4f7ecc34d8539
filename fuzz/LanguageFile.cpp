// fuzz-link: tolvix_common
// Language files are INI files in UTF-16 that anyone may drop into the Languages folder: any bytes
// must load through LoadLanguageFile and answer every lookup without a crash, a hang or a runaway
// allocation, and a key the file lacks or leaves empty still gets its English text.

#include "common/Translation.h"

#include "fuzz/support/Check.h"
#include "fuzz/support/ScratchFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1 << 20)) return 0;
    static TScratchFile Scratch("lang");
    if (!Scratch.Write(Data, Size)) return 0;
    SetCurrentLanguageFile(Scratch.Path);
    LoadLanguageFile();
    for (const char* Key : {"cpu", "info5", "directxinfo", "lblinfo.Caption", "LangCode"})
        GetTranslation("Translation", Key, "English");
    Check(!GetTranslation("Translation", "no such key here", "English").empty());
    Check(!GetTranslation("", "", "English").empty());
    GetLanguageCharset();
    GetLanguageFontName();
    GetLanguageFontSize();
    FreeLanguageFiles();
    return 0;
}
