#pragma once
// Message digests as upper-case hexadecimal text.

#include "platform/rtl/Types.h"

#include <cstddef>

String MD5Hex(const void* Data, size_t Size); // 32 characters, 0-9 A-F
String MD5Hex(const String& Data);            // of the string's UTF-8 bytes
