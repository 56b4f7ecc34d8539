#include "platform/sys/support/ElfBuilder.h"

namespace {

struct TWriter {
    bool Big;
    String Out;
    void U8(unsigned v) { Out += static_cast<char>(v); }
    void U16(unsigned v) {
        for (int i = 0; i < 2; ++i)
            U8((v >> (8 * (Big ? 1 - i : i))) & 0xFF);
    }
    void U32(UInt64 v) {
        for (int i = 0; i < 4; ++i)
            U8((v >> (8 * (Big ? 3 - i : i))) & 0xFF);
    }
    void U64(UInt64 v) {
        for (int i = 0; i < 8; ++i)
            U8((v >> (8 * (Big ? 7 - i : i))) & 0xFF);
    }
    void Addr(bool Is64, UInt64 v) { Is64 ? U64(v) : U32(v); }
    void Pad4() {
        while (Out.size() % 4)
            U8(0);
    }
};

} // namespace

TElfNote TolvixNote(const TVersionNoteInfo& Info, bool BigEndian, const String& Owner) {
    Byte b[52];
    EncodeVersionNote(Info, b); // the payload is little-endian in every file
    return {Owner, VersionNoteType, String(reinterpret_cast<const char*>(b), 52)};
}

TElfNote ForeignNote(bool BigEndian) {
    return {"GNU", 3, String("\x01\x02\x03\x04\x05\x06\x07\x08", 8)};
}

String BuildElfWithNotes(bool Is64, bool BigEndian, TElfNotePlace Place, const std::vector<TElfNote>& Notes) {
    TWriter notes{BigEndian, {}};
    for (const TElfNote& n : Notes) {
        notes.U32(n.Owner.size() + 1);
        notes.U32(n.Desc.size());
        notes.U32(n.Type);
        notes.Out += n.Owner;
        notes.U8(0);
        notes.Pad4();
        notes.Out += n.Desc;
        notes.Pad4();
    }
    const UInt64 ehsize = Is64 ? 64 : 52;
    const UInt64 shentsize = Is64 ? 64 : 40, phentsize = Is64 ? 56 : 32;
    const bool sections = Place == enSectionHeaders;
    const UInt64 tables = sections ? 2 * shentsize : phentsize;
    const UInt64 noteOff = ehsize + tables;

    TWriter w{BigEndian, {}};
    w.Out = "\x7F"
            "ELF";
    w.U8(Is64 ? 2 : 1);
    w.U8(BigEndian ? 2 : 1);
    w.U8(1);
    while (w.Out.size() < 16)
        w.U8(0);
    w.U16(2);                            // ET_EXEC
    w.U16(Is64 ? 62 : 3);                // x86-64 or i386; the reader does not care
    w.U32(1);                            // version
    w.Addr(Is64, 0);                     // entry
    w.Addr(Is64, sections ? 0 : ehsize); // phoff
    w.Addr(Is64, sections ? ehsize : 0); // shoff
    w.U32(0);                            // flags
    w.U16(ehsize);
    w.U16(phentsize);
    w.U16(sections ? 0 : 1);
    w.U16(shentsize);
    w.U16(sections ? 2 : 0);
    w.U16(0); // shstrndx
    if (sections) {
        for (int i = 0; i < 2; ++i) {
            bool note = i == 1;
            w.U32(0);                         // name
            w.U32(note ? 7 : 0);              // SHT_NOTE / SHT_NULL
            w.Addr(Is64, note ? 2 : 0);       // flags: SHF_ALLOC
            w.Addr(Is64, 0);                  // addr
            w.Addr(Is64, note ? noteOff : 0); // offset
            w.Addr(Is64, note ? notes.Out.size() : 0);
            w.U32(0);                   // link
            w.U32(0);                   // info
            w.Addr(Is64, note ? 4 : 0); // addralign
            w.Addr(Is64, 0);            // entsize
        }
    } else if (Is64) {
        w.U32(4); // PT_NOTE
        w.U32(4); // flags
        w.U64(noteOff);
        w.U64(0);
        w.U64(0);
        w.U64(notes.Out.size());
        w.U64(notes.Out.size());
        w.U64(4);
    } else {
        w.U32(4);
        w.U32(noteOff);
        w.U32(0);
        w.U32(0);
        w.U32(notes.Out.size());
        w.U32(notes.Out.size());
        w.U32(4);
        w.U32(4);
    }
    return w.Out + notes.Out;
}

String CorruptNoteSize(const String& Elf) {
    String out = Elf;
    size_t name = out.find(String("Tolvix\0", 7));
    if (name == String::npos || name < 8) return out;
    const bool big = out[5] == 2;
    const UInt64 huge = 0x7FFFFFF0;
    for (int i = 0; i < 4; ++i)
        out[name - 8 + i] = static_cast<char>((huge >> (8 * (big ? 3 - i : i))) & 0xFF);
    return out;
}
