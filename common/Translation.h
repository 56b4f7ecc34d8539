#pragma once
// The translation lookup behind every fixed text of the window, and the font settings of the chosen
// language file. The state (the current file and its in-memory copy, the English fallback) belongs
// to the UI thread.

#include "platform/rtl/Types.h"

// The text of Section/Key in the current language file; when that file lacks it or the value is
// empty, the text in English.ini beside it; when that lacks it too, Default.
String GetTranslation(const String& Section, const String& Key, const String& Default);

// The language file in use: a full path, set before LoadLanguageFile.
String CurrentLanguageFile();
void SetCurrentLanguageFile(const String& Path);

// Reads the current language file into memory again (nothing when it does not exist).
void LoadLanguageFile();
// Reads English.ini from the current language file's folder, once for the program's life; later
// calls do nothing, even after the language changed.
void LoadEnglishFallback();
// Forgets both in-memory files, so the next lookup reads them again (program end, tests).
void FreeLanguageFiles();

// The character set for the window's fonts: [Translation] DefaultCharSet of the current file as a
// GDI value (an unknown name gives 0); the desktop's default (DEFAULT_CHARSET) when the file does
// not exist or names none.
Byte GetLanguageCharset();
// [Translation] DefaultFont, "Tahoma" when missing.
String GetLanguageFontName();
// [Translation] DefaultFontSize in points, 8 when missing or not a number.
Integer GetLanguageFontSize();

// The GDI value of a character-set name such as "RUSSIAN_CHARSET"; false when the name is unknown.
bool CharsetFromName(const String& Name, Byte& Charset);
