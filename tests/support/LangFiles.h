#pragma once
// Language files written in a test, as the program ships them.

#include <string>

// Writes Text (UTF-8, lines separated by '\n') as a language file is shipped: UTF-16 LE with
// byte-order mark and CR LF line ends. Creates missing folders.
void WriteUtf16File(const std::string& Path, const std::string& Text);
