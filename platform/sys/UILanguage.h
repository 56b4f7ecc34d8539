#pragma once
// The user's interface language as a Windows language id (0x0409 English (United States), 0x0407
// German, ...), so language files can list the ids they serve the same way on every system.

#include "platform/rtl/Types.h"

// The language of the user's messages: the first non-empty of LC_ALL, LC_MESSAGES and LANG, mapped
// by LocaleToLanguageId. 0x0409 when none is set or the locale is C/POSIX or unknown.
Word GetUserDefaultUILanguage();

// Maps a POSIX locale name ("de_DE.UTF-8", "pt_BR", "sr_RS@latin", "fr") to its Windows language
// id. A known language with an unknown or missing territory gives the language's main id
// (de_XX -> 0x0407); an unknown language, "C" or "POSIX" give 0 so the caller can pick its default.
Word LocaleToLanguageId(const String& Locale);
