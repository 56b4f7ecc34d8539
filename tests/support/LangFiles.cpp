#include "support/LangFiles.h"

#include "platform/rtl/SysUtils.h"
#include "support/TestFiles.h"

void WriteUtf16File(const std::string& Path, const std::string& Text) {
    std::string Crlf;
    for (char C : Text) {
        if (C == '\n') Crlf += '\r';
        Crlf += C;
    }
    WriteTestFile(Path, Utf16LEFileBytes(Utf8ToUtf16LE(Crlf)));
}
