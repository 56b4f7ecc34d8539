#pragma once
// Writing text files the way Windows tools write them: UTF-16 LE with a byte-order mark. The
// stand-in tools use it for their report and output files.

#include "platform/rtl/Types.h"

// The bytes of Text as UTF-16 LE behind the mark FF FE; a malformed UTF-8 byte becomes U+FFFD.
String Utf16LEWithBom(const String& Utf8Text);

// Creates or truncates Path and writes Bytes. False (errno kept) when it fails.
bool WriteFileBytes(const String& Path, const String& Bytes);
