#pragma once
// Character classes and the word scans of double-click selection, tuned for text that mixes Latin
// letters, digits, punctuation and CJK ideographs. Positions count code points; a character beyond
// the 16-bit range (an emoji, say: a surrogate pair where text is kept in 16-bit units) has a class
// of its own.

#include "platform/rtl/Types.h"

#include <string>

// 1 anything else (spaces, controls, other scripts), 2 CJK ideographs U+4E00..U+9FA5, 3 ASCII
// letters, 4 ASCII digits, 5 ASCII punctuation, 6 surrogates and characters beyond U+FFFF.
Integer CharClass(char32_t C);
bool IsSplitCloser(char32_t C); // ) } ] - ?
bool IsSplitOpener(char32_t C); // ( { [
bool IsSplitJoiner(char32_t C); // . , @
bool IsNumberSign(char32_t C);  // $ %

// The word around caret position S (0 < S < length): the selection runs from Start to End (a caret
// position, End excluded).
void SplitWordAt(const std::u32string& T, Integer S, Integer& Start, Integer& End);
