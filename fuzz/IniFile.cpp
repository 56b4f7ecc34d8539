// fuzz-link: tolvix_rtl
// INI and language files come from outside: any byte sequence must load into a string list and
// both INI readers without a crash, a hang or a runaway allocation, and what we write must read
// back as written.

#include "platform/rtl/Classes.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

// One scratch file per fuzzing process, memory-backed when the machine has it (it is rewritten on
// every run), removed at exit.
struct TScratch {
    String Path;
    TScratch() {
        Path =
            access("/dev/shm", W_OK) == 0 ? "/dev/shm/tolvix-fuzz-ini-XXXXXX" : "/tmp/tolvix-fuzz-ini-XXXXXX";
        int fd = mkstemp(Path.data());
        if (fd >= 0) close(fd);
    }
    ~TScratch() { unlink(Path.c_str()); }
};

String ScratchFile() {
    static TScratch scratch;
    return scratch.Path;
}

void Check(bool ok) {
    if (!ok) abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size > (1 << 20)) return 0;
    // The first byte picks how the text is decoded, the rest is the file.
    TEncoding enc = TEncoding::Default;
    if (Size > 0) {
        static const TEncoding encs[] = {TEncoding::Default, TEncoding::UTF8, TEncoding::Unicode,
                                         TEncoding::BigEndianUnicode};
        enc = encs[Data[0] % 4];
        ++Data;
        --Size;
    }

    TStringList lines;
    {
        TMemoryStream m;
        m.Write(Data, Int64(Size));
        m.SetPosition(0);
        lines.LoadFromStream(&m, enc);
    }
    for (Integer i = 0; i < lines.Count(); ++i)
        Check(IsValidUtf8(lines[i].data(), lines[i].size()));

    // Delimited text must come back as the same lines when nothing in it ends a C string.
    for (bool strict : {false, true}) {
        lines.SetStrictDelimiter(strict);
        lines.SetDelimiter(strict ? '|' : ',');
        String text = lines.DelimitedText();
        if (text.find('\0') != String::npos) continue;
        TStringList back;
        back.SetStrictDelimiter(strict);
        back.SetDelimiter(strict ? '|' : ',');
        back.SetDelimitedText(text);
        Check(back.Count() == lines.Count());
        for (Integer i = 0; i < back.Count(); ++i)
            Check(back[i] == lines[i]);
    }

    TMemIniFile mem(String(), enc);
    mem.SetStrings(&lines);
    TStringList sections, keys;
    mem.ReadSections(&sections);
    for (Integer s = 0; s < sections.Count() && s < 64; ++s) {
        mem.ReadSection(sections[s], &keys);
        for (Integer k = 0; k < keys.Count() && k < 64; ++k)
            mem.ReadString(sections[s], keys[k], String());
    }

    // The profile reader over the same bytes, and one write that must read back.
    String path = ScratchFile();
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return 0;
    size_t done = 0;
    while (done < Size) {
        ssize_t n = write(fd, Data + done, Size - done);
        if (n <= 0) break;
        done += size_t(n);
    }
    close(fd);
    TIniFile ini(path);
    ini.ReadSections(&sections);
    for (Integer s = 0; s < sections.Count() && s < 16; ++s) {
        ini.ReadSectionValues(sections[s], &keys);
        if (keys.Count() > 0) ini.ReadString(sections[s], keys.Names(0), String());
    }
    ini.WriteString("General", "checkday", " 12/24/2026 ");
    Check(ini.ReadString("General", "checkday", String()) == "12/24/2026");
    return 0;
}
