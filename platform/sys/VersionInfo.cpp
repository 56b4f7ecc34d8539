#include "platform/sys/VersionInfo.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef TOLVIX_VERSION_MAJOR
#error "the build gives TOLVIX_VERSION_MAJOR, _MINOR, _RELEASE and _BUILD"
#endif

namespace {

// The payload is little-endian on every host; the note header follows the object's byte order.
constexpr DWORD LE32(DWORD v) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap32(v);
#else
    return v;
#endif
}

constexpr DWORD VersionMS = (DWORD(TOLVIX_VERSION_MAJOR) << 16) | DWORD(TOLVIX_VERSION_MINOR);
constexpr DWORD VersionLS = (DWORD(TOLVIX_VERSION_RELEASE) << 16) | DWORD(TOLVIX_VERSION_BUILD);

} // namespace

struct TVersionNoteRecord {
    DWORD NameSize;
    DWORD DescSize;
    DWORD Type;
    char Name[8]; // "Tolvix\0" padded to 4 bytes
    DWORD Desc[13];
};
static_assert(sizeof(TVersionNoteRecord) == 12 + 8 + 52);

// The note itself. "used" keeps the compiler from dropping it; living in the same object as the
// reader (which every executable that asks for its version links) keeps it in the link.
__attribute__((used, section(".note.tolvix"),
               aligned(4))) extern const TVersionNoteRecord GTolvixVersionNote = {
    sizeof(VersionNoteOwner),
    52,
    VersionNoteType,
    {'T', 'o', 'l', 'v', 'i', 'x', 0, 0},
    {LE32(VersionNoteSignature), LE32(VersionNoteStrucVersion), LE32(VersionMS), LE32(VersionLS),
     LE32(VersionMS), LE32(VersionLS), LE32(0x3F), LE32(0), LE32(0), LE32(1), LE32(0), LE32(0), LE32(0)}};

void EncodeVersionNote(const TVersionNoteInfo& Info, Byte (&Out)[52]) {
    const DWORD f[13] = {Info.dwSignature,     Info.dwStrucVersion,     Info.dwFileVersionMS,
                         Info.dwFileVersionLS, Info.dwProductVersionMS, Info.dwProductVersionLS,
                         Info.dwFileFlagsMask, Info.dwFileFlags,        Info.dwFileOS,
                         Info.dwFileType,      Info.dwFileSubtype,      Info.dwFileDateMS,
                         Info.dwFileDateLS};
    for (int i = 0; i < 13; ++i)
        for (int b = 0; b < 4; ++b)
            Out[i * 4 + b] = static_cast<Byte>(f[i] >> (8 * b));
}

TVersionNoteInfo DecodeVersionNote(const Byte* Data) {
    DWORD f[13];
    for (int i = 0; i < 13; ++i)
        f[i] = DWORD(Data[i * 4]) | DWORD(Data[i * 4 + 1]) << 8 | DWORD(Data[i * 4 + 2]) << 16 |
               DWORD(Data[i * 4 + 3]) << 24;
    TVersionNoteInfo r;
    r.dwSignature = f[0];
    r.dwStrucVersion = f[1];
    r.dwFileVersionMS = f[2];
    r.dwFileVersionLS = f[3];
    r.dwProductVersionMS = f[4];
    r.dwProductVersionLS = f[5];
    r.dwFileFlagsMask = f[6];
    r.dwFileFlags = f[7];
    r.dwFileOS = f[8];
    r.dwFileType = f[9];
    r.dwFileSubtype = f[10];
    r.dwFileDateMS = f[11];
    r.dwFileDateLS = f[12];
    return r;
}

const TVersionNoteInfo& OwnVersionNote() {
    static const TVersionNoteInfo info =
        DecodeVersionNote(reinterpret_cast<const Byte*>(GTolvixVersionNote.Desc));
    return info;
}

namespace {

constexpr UInt64 MaxNoteArea = 1 << 20; // notes are tiny; a huge note area is a broken file
constexpr UInt64 MaxHeaders = 1 << 16;

class TElfFile {
public:
    explicit TElfFile(const String& Name) {
        FFd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        struct stat st {};
        if (FFd >= 0 && ::fstat(FFd, &st) == 0 && S_ISREG(st.st_mode))
            FSize = static_cast<UInt64>(st.st_size);
    }
    ~TElfFile() {
        if (FFd >= 0) ::close(FFd);
    }
    TElfFile(const TElfFile&) = delete;
    TElfFile& operator=(const TElfFile&) = delete;

    bool Read(UInt64 Offset, void* Buf, UInt64 Len) const {
        if (FFd < 0 || Offset > FSize || Len > FSize - Offset) return false;
        Byte* p = static_cast<Byte*>(Buf);
        while (Len > 0) {
            ssize_t n = ::pread(FFd, p, Len, static_cast<off_t>(Offset));
            if (n <= 0) return false;
            p += n;
            Offset += static_cast<UInt64>(n);
            Len -= static_cast<UInt64>(n);
        }
        return true;
    }

    bool Open() {
        Byte id[16];
        if (!Read(0, id, 16) || std::memcmp(id,
                                            "\x7F"
                                            "ELF",
                                            4) != 0)
            return false;
        if (id[4] != 1 && id[4] != 2) return false;
        if (id[5] != 1 && id[5] != 2) return false;
        F64 = id[4] == 2;
        FBig = id[5] == 2;
        Byte h[64];
        if (!Read(0, h, F64 ? 64 : 52)) return false;
        if (F64) {
            FPhOff = U64(h + 0x20);
            FShOff = U64(h + 0x28);
            FPhEntSize = U16(h + 0x36);
            FPhNum = U16(h + 0x38);
            FShEntSize = U16(h + 0x3A);
            FShNum = U16(h + 0x3C);
        } else {
            FPhOff = U32(h + 0x1C);
            FShOff = U32(h + 0x20);
            FPhEntSize = U16(h + 0x2A);
            FPhNum = U16(h + 0x2C);
            FShEntSize = U16(h + 0x2E);
            FShNum = U16(h + 0x30);
        }
        // More than 0xFF00 sections: the count sits in the first section header's size.
        if (FShNum == 0 && FShOff != 0 && FShEntSize >= (F64 ? 64u : 40u)) {
            Byte s0[64];
            if (Read(FShOff, s0, F64 ? 64 : 40)) FShNum = F64 ? U64(s0 + 0x20) : U32(s0 + 0x14);
        }
        return true;
    }

    bool FindNote(TVersionNoteInfo& Info) const {
        // Section headers first: they name every note section, allocated or not.
        if (FShOff && FShEntSize >= (F64 ? 64u : 40u) && FShNum <= MaxHeaders) {
            for (UInt64 i = 0; i < FShNum; ++i) {
                Byte s[64];
                if (!Read(FShOff + i * FShEntSize, s, F64 ? 64 : 40)) break;
                if (U32(s + 4) != 7 /* SHT_NOTE */) continue;
                UInt64 off = F64 ? U64(s + 0x18) : U32(s + 0x10);
                UInt64 size = F64 ? U64(s + 0x20) : U32(s + 0x14);
                UInt64 align = F64 ? U64(s + 0x30) : U32(s + 0x20);
                if (ScanNotes(off, size, align, Info)) return true;
            }
        }
        // A stripped-down file may have lost its section headers; its note segments remain.
        if (FPhOff && FPhEntSize >= (F64 ? 56u : 32u) && FPhNum <= MaxHeaders) {
            for (UInt64 i = 0; i < FPhNum; ++i) {
                Byte p[56];
                if (!Read(FPhOff + i * FPhEntSize, p, F64 ? 56 : 32)) break;
                if (U32(p) != 4 /* PT_NOTE */) continue;
                UInt64 off = F64 ? U64(p + 8) : U32(p + 4);
                UInt64 size = F64 ? U64(p + 0x20) : U32(p + 0x10);
                UInt64 align = F64 ? U64(p + 0x30) : U32(p + 0x1C);
                if (ScanNotes(off, size, align, Info)) return true;
            }
        }
        return false;
    }

private:
    bool ScanNotes(UInt64 Offset, UInt64 Size, UInt64 Align, TVersionNoteInfo& Info) const {
        if (Size < 12 || Size > MaxNoteArea) return false;
        std::vector<Byte> area(Size);
        if (!Read(Offset, area.data(), Size)) return false;
        const UInt64 a = Align == 8 ? 8 : 4;
        auto pad = [a](UInt64 v) { return (v + a - 1) / a * a; };
        UInt64 pos = 0;
        while (Size - pos >= 12) {
            UInt64 namesz = U32(&area[pos]);
            UInt64 descsz = U32(&area[pos + 4]);
            DWORD type = U32(&area[pos + 8]);
            UInt64 name = pos + 12;
            if (pad(namesz) > Size - name) return false;
            UInt64 desc = name + pad(namesz);
            if (pad(descsz) > Size - desc && descsz > Size - desc) return false;
            if (type == VersionNoteType && namesz == sizeof(VersionNoteOwner) &&
                std::memcmp(&area[name], VersionNoteOwner, sizeof(VersionNoteOwner)) == 0 && descsz >= 52) {
                TVersionNoteInfo found = DecodeVersionNote(&area[desc]);
                if (found.dwSignature == VersionNoteSignature) {
                    Info = found;
                    return true;
                }
            }
            if (pad(descsz) > Size - desc) break;
            pos = desc + pad(descsz);
        }
        return false;
    }

    UInt64 U16(const Byte* p) const { return FBig ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]); }
    UInt64 U32(const Byte* p) const {
        return FBig ? (UInt64(p[0]) << 24 | UInt64(p[1]) << 16 | UInt64(p[2]) << 8 | p[3])
                    : (UInt64(p[3]) << 24 | UInt64(p[2]) << 16 | UInt64(p[1]) << 8 | p[0]);
    }
    UInt64 U64(const Byte* p) const {
        return FBig ? (U32(p) << 32 | U32(p + 4)) : (U32(p + 4) << 32 | U32(p));
    }

    int FFd = -1;
    UInt64 FSize = 0;
    bool F64 = false, FBig = false;
    UInt64 FPhOff = 0, FShOff = 0, FPhEntSize = 0, FPhNum = 0, FShEntSize = 0, FShNum = 0;
};

} // namespace

bool ReadVersionNote(const String& FileName, TVersionNoteInfo& Info) {
    // Every reader of the note keeps our own note in the link.
    (void)&GTolvixVersionNote;
    TElfFile f(FileName);
    if (!f.Open()) return false;
    return f.FindNote(Info);
}
