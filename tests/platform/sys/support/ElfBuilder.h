#pragma once
// Builds minimal ELF files holding given notes, for the version-note reader's tests.

#include "platform/sys/VersionInfo.h"

#include <vector>

struct TElfNote {
    String Owner; // without the terminating zero
    DWORD Type = 0;
    String Desc; // raw bytes
};

enum TElfNotePlace { enSectionHeaders, enProgramHeadersOnly };

TElfNote TolvixNote(const TVersionNoteInfo& Info, bool BigEndian, const String& Owner = "Tolvix");
TElfNote ForeignNote(bool BigEndian); // a GNU build-id note

// An ELF file (no code) whose notes sit in one note section (enSectionHeaders) or in one PT_NOTE
// segment with no section headers at all (enProgramHeadersOnly). Header and tables come first, the
// note bytes last.
String BuildElfWithNotes(bool Is64, bool BigEndian, TElfNotePlace Place, const std::vector<TElfNote>& Notes);

// The same file with the Tolvix note's payload size raised far beyond the file's end.
String CorruptNoteSize(const String& Elf);
