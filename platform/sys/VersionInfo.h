#pragma once
// The version note: our executables carry their version as an ELF note (section ".note.tolvix",
// owner "Tolvix", type 1) written at build time from the project version. Its payload is laid out
// like the fixed part of a Windows version resource, so the program reads it the way it would read
// a version block: the first 44 bytes are what the program keeps.

#include "platform/rtl/Types.h"

constexpr DWORD VersionNoteSignature = 0xFEEF04BD;
constexpr DWORD VersionNoteStrucVersion = 0x00010000;
constexpr DWORD VersionNoteType = 1;
constexpr char VersionNoteOwner[] = "Tolvix";

// 52 bytes, little-endian in the note whatever the host.
struct TVersionNoteInfo {
    DWORD dwSignature = 0;        // VersionNoteSignature
    DWORD dwStrucVersion = 0;     // VersionNoteStrucVersion
    DWORD dwFileVersionMS = 0;    // major << 16 | minor
    DWORD dwFileVersionLS = 0;    // release << 16 | build
    DWORD dwProductVersionMS = 0; // same as the file version: one version for the whole product
    DWORD dwProductVersionLS = 0;
    DWORD dwFileFlagsMask = 0;
    DWORD dwFileFlags = 0;
    DWORD dwFileOS = 0;
    DWORD dwFileType = 0; // 1: an application
    DWORD dwFileSubtype = 0;
    DWORD dwFileDateMS = 0;
    DWORD dwFileDateLS = 0;
};
static_assert(sizeof(TVersionNoteInfo) == 52);

// The note compiled into this program (from TOLVIX_VERSION_MAJOR/MINOR/RELEASE/BUILD).
const TVersionNoteInfo& OwnVersionNote();

// Finds the version note in the ELF file FileName by parsing the file (its section headers, else
// its program headers). False when the file is not a readable ELF file or carries no such note;
// Info is then untouched.
bool ReadVersionNote(const String& FileName, TVersionNoteInfo& Info);

// The 52 payload bytes of a note as stored (little-endian), and back. Used by the reader and by
// tests that build small ELF files.
void EncodeVersionNote(const TVersionNoteInfo& Info, Byte (&Out)[52]);
TVersionNoteInfo DecodeVersionNote(const Byte* Data);
