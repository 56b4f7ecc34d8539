#pragma once
// Strings, number and date conversion under a locale, Format, UTF-16 decoding and file paths.

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Types.h"

#include <initializer_list>
#include <string_view>
#include <vector>

// ---- strings ----------------------------------------------------------------------------------

// Blanks and control characters (everything up to U+0020) go; other characters stay.
String Trim(const String& S);
String TrimLeft(const String& S);
String TrimRight(const String& S);

// ASCII letters only; other bytes are copied unchanged.
String UpperCase(const String& S);
String LowerCase(const String& S);
bool SameText(const String& A, const String& B);   // ASCII case-insensitive
int CompareText(const String& A, const String& B); // ASCII case-insensitive; <0, 0, >0
int CompareStr(const String& A, const String& B);  // byte order
bool SameStr(const String& A, const String& B);
// Case-insensitive over all of Unicode (simple case folding), ordered by code point.
bool AnsiSameText(const String& A, const String& B);
int AnsiCompareText(const String& A, const String& B);
String AnsiUpperCase(const String& S);
String AnsiLowerCase(const String& S);

bool StartsText(const String& Sub, const String& S); // ASCII case-insensitive
bool EndsText(const String& Sub, const String& S);
bool ContainsText(const String& S, const String& Sub);
bool StartsStr(const String& Sub, const String& S);
bool EndsStr(const String& Sub, const String& S);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
// Without rfReplaceAll only the first occurrence is replaced; rfIgnoreCase is ASCII.
String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags = 0);

String StringOfChar(char Ch, Integer Count);
String QuotedStr(const String& S, char Quote = '\''); // doubles inner quotes
String BoolToStr(bool B, bool UseBoolStrs = false);   // "-1"/"0" or "True"/"False"

// ---- integers -----------------------------------------------------------------------------------

String IntToStr(Int64 Value);
String UIntToStr(UInt64 Value);
// Upper-case hex, at least Digits digits; negative values show the two's complement of their own
// width (IntToHex(-1, 1) is "FFFFFFFF" for an Integer, 16 digits for an Int64).
String IntToHex(Integer Value, Integer Digits);
String IntToHex(Cardinal Value, Integer Digits);
String IntToHex(Int64 Value, Integer Digits);
String IntToHex(UInt64 Value, Integer Digits);

// Accepted: optional leading blanks, a sign, decimal digits or hex after "$", "0x" or "0X".
// Trailing characters (blanks too) make the text invalid, as do values out of range.
Integer StrToInt(const String& S); // EConvertError "'%s' is not a valid integer value"
Integer StrToIntDef(const String& S, Integer Default);
bool TryStrToInt(const String& S, Integer& Value);
Int64 StrToInt64(const String& S);
Int64 StrToInt64Def(const String& S, Int64 Default);
bool TryStrToInt64(const String& S, Int64& Value);
bool StrToBool(const String& S); // "True"/"False" (any case) or a number; EConvertError otherwise
bool TryStrToBool(const String& S, bool& Value);

// ---- UTF-8 / UTF-16 -----------------------------------------------------------------------------

// Unpaired surrogates, a trailing odd byte and malformed UTF-8 come out as U+FFFD.
String Utf16LEToUtf8(const void* Data, size_t Bytes);
String Utf16BEToUtf8(const void* Data, size_t Bytes);
String Utf16ToUtf8(const std::u16string& S);
std::u16string Utf8ToUtf16LE(const String& S); // code units in host order
std::u32string Utf8ToUtf32(const String& S);
String Utf32ToUtf8(const std::u32string& S);
String CodePointToUtf8(char32_t Cp);
size_t Utf8Length(const String& S); // code points
bool IsValidUtf8(const void* Data, size_t Bytes);
// Malformed sequences replaced by U+FFFD, so the text is safe to hand to text renderers.
String SanitizeUtf8(const void* Data, size_t Bytes);

// ---- locale -------------------------------------------------------------------------------------

// Separators are strings: some locales use a multi-byte character (a narrow no-break space).
// Date and time formats use the pattern letters of FormatDateTime (d dd ddd dddd M MM MMM MMMM
// yy yyyy h hh n nn s ss, '/' for DateSeparator, ':' for TimeSeparator, quoted literals).
struct TFormatSettings {
    String ThousandSeparator = ",";
    String DecimalSeparator = ".";
    String DateSeparator = "/";
    String TimeSeparator = ":";
    String ShortDateFormat = "MM/dd/yyyy";
    String LongDateFormat = "dddd, d MMMM yyyy";
    String ShortTimeFormat = "hh:nn";
    String LongTimeFormat = "hh:nn:ss";
    String ShortMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    String LongMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
    String ShortDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    String LongDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    Integer TwoDigitYearCenturyWindow = 50;

    // Settings of a named locale ("de_DE.UTF-8"); the invariant settings when it is not installed.
    static TFormatSettings Create(const String& LocaleName);
    // The user's locale from the environment: LC_NUMERIC for numbers, LC_TIME for dates.
    static TFormatSettings Create();
    // False (Settings untouched) when the locale is not installed on this machine.
    static bool TryCreate(const String& LocaleName, TFormatSettings& Settings);
    // Fixed settings independent of the machine: "." decimal, "," thousands, "MM/dd/yyyy".
    static TFormatSettings Invariant();
};

// The user's settings, read from the environment on first use and again when LANG/LC_* change.
TFormatSettings FormatSettings();

// Turns a C date/time format ("%m/%d/%Y") into a FormatDateTime pattern ("MM/dd/yyyy").
String CDateFormatToPattern(const String& CFormat);

// ---- Format -------------------------------------------------------------------------------------

// One argument of Format; built implicitly from strings, integers, floating point and bool.
class TVarRec {
public:
    enum TKind { vtInteger, vtUInt, vtExtended, vtString, vtBoolean, vtPointer };
    TVarRec(int V) : FKind(vtInteger), FInt(V) {}
    TVarRec(long V) : FKind(vtInteger), FInt(V) {}
    TVarRec(long long V) : FKind(vtInteger), FInt(V) {}
    TVarRec(unsigned V) : FKind(vtUInt), FUInt(V) {}
    TVarRec(unsigned long V) : FKind(vtUInt), FUInt(V) {}
    TVarRec(unsigned long long V) : FKind(vtUInt), FUInt(V) {}
    TVarRec(short V) : FKind(vtInteger), FInt(V) {}
    TVarRec(unsigned short V) : FKind(vtUInt), FUInt(V) {}
    TVarRec(unsigned char V) : FKind(vtUInt), FUInt(V) {}
    TVarRec(double V) : FKind(vtExtended), FFloat(V) {}
    TVarRec(float V) : FKind(vtExtended), FFloat(V) {}
    TVarRec(bool V) : FKind(vtBoolean), FInt(V ? 1 : 0) {}
    TVarRec(char V) : FKind(vtString), FStr(1, V) {}
    TVarRec(const char* V) : FKind(vtString), FStr(V ? V : "") {}
    TVarRec(const String& V) : FKind(vtString), FStr(V) {}
    TVarRec(std::string_view V) : FKind(vtString), FStr(V) {}
    TVarRec(const void* V) : FKind(vtPointer), FUInt(reinterpret_cast<uintptr_t>(V)) {}

    TKind Kind() const { return FKind; }
    Int64 AsInt64() const { return FInt; }
    UInt64 AsUInt64() const { return FUInt; }
    double AsDouble() const { return FFloat; }
    const String& AsString() const { return FStr; }

private:
    TKind FKind;
    Int64 FInt = 0;
    UInt64 FUInt = 0;
    double FFloat = 0;
    String FStr;
};

// Specifiers: %[index:][-][width][.prec]type with type d u x X s f n e g p and %%; width and
// precision may be '*'. %x and %X both give upper-case digits. %s takes strings, numbers (as
// IntToStr/FloatToStr) and bool ("True"/"False"); %d takes integers and bool. A missing argument or
// a wrong type raises EConvertError "Format '%s' invalid or incompatible with argument".
String Format(const String& Fmt, std::initializer_list<TVarRec> Args);
String Format(const String& Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& Fs);
String Format(const String& Fmt, const std::vector<TVarRec>& Args);
String Format(const String& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& Fs);

// ---- floating point -----------------------------------------------------------------------------

// Delphi picture patterns: '0' digit, '#' optional digit, '.' decimal point, ',' thousands
// grouping, "E+"/"E-" exponent, quoted or other literal text, up to three sections
// "positive;negative;zero". The value is first taken to 15 significant digits (what the user sees
// printed), then rounded to the pattern with halves away from zero: 2.675 gives "2.68".
String FormatFloat(const String& Pattern, double Value);
String FormatFloat(const String& Pattern, double Value, const TFormatSettings& Fs);
// Shortest text of up to 15 significant digits ("0.1", "1234.5", "1E20").
String FloatToStr(double Value);
String FloatToStr(double Value, const TFormatSettings& Fs);
// Fixed notation with Digits decimals ("%.Nf" with the settings' separator).
String FloatToStrF(double Value, Integer Digits, const TFormatSettings& Fs);

// Optional blanks around, a sign, digits with the settings' DecimalSeparator only, an optional
// exponent. No thousands separators.
double StrToFloat(const String& S); // EConvertError "'%s' is not a valid floating point value"
double StrToFloat(const String& S, const TFormatSettings& Fs);
bool TryStrToFloat(const String& S, double& Value);
bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Fs);
double StrToFloatDef(const String& S, double Default);
double StrToFloatDef(const String& S, double Default, const TFormatSettings& Fs);

// ---- dates --------------------------------------------------------------------------------------

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;

TDateTime Now();
TDateTime Date();
TDateTime Time();
// EConvertError "Invalid argument to date encode" / "Invalid argument to time encode".
TDateTime EncodeDate(Word Year, Word Month, Word Day);
bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date);
TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec);
bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time);
void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day);
void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec);
Word DayOfWeek(TDateTime Date); // 1 = Sunday ... 7 = Saturday
TDateTime DateOf(TDateTime Value);
TDateTime TimeOf(TDateTime Value);
bool IsLeapYear(Word Year);
Word DaysInMonth(Word Year, Word Month);

String FormatDateTime(const String& Pattern, TDateTime Value);
String FormatDateTime(const String& Pattern, TDateTime Value, const TFormatSettings& Fs);
String DateToStr(TDateTime Value);
String DateToStr(TDateTime Value, const TFormatSettings& Fs);
String TimeToStr(TDateTime Value);
String TimeToStr(TDateTime Value, const TFormatSettings& Fs);
String DateTimeToStr(TDateTime Value);
String DateTimeToStr(TDateTime Value, const TFormatSettings& Fs);
// Day, month and year in the order of ShortDateFormat, separated by DateSeparator, months as numbers
// or as the settings' month names where the pattern has them. Two-digit years fall into the
// century window around today. A date written with another separator or order does not parse.
TDateTime StrToDate(const String& S); // EConvertError "'%s' is not a valid date"
TDateTime StrToDate(const String& S, const TFormatSettings& Fs);
bool TryStrToDate(const String& S, TDateTime& Value);
bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Fs);
TDateTime StrToDateDef(const String& S, TDateTime Default);
TDateTime StrToDateDef(const String& S, TDateTime Default, const TFormatSettings& Fs);

// ---- files and paths ----------------------------------------------------------------------------

constexpr char PathDelim = '/';
constexpr char DriveDelim = '\0'; // no drives here
constexpr char PathSep = ':';

String ExtractFilePath(const String& FileName); // keeps the trailing delimiter
String ExtractFileDir(const String& FileName);  // without it (except the root "/")
String ExtractFileName(const String& FileName);
String ExtractFileExt(const String& FileName); // with the dot; empty when there is none
String ChangeFileExt(const String& FileName, const String& Extension);
String IncludeTrailingPathDelimiter(const String& S);
String ExcludeTrailingPathDelimiter(const String& S);
String ExpandFileName(const String& FileName); // absolute, "." and ".." resolved lexically

bool FileExists(const String& FileName); // a regular file (following links)
bool DirectoryExists(const String& Directory);
bool ForceDirectories(const String& Dir); // creates every missing level; true when it exists
bool CreateDir(const String& Dir);
bool RemoveDir(const String& Dir);
bool DeleteFile(const String& FileName);
bool RenameFile(const String& OldName, const String& NewName);
Int64 FileSizeOf(const String& FileName); // -1 when it cannot be read
String GetCurrentDir();

// Directory listing by a shell wildcard (case-sensitive, as file names are here). Names starting
// with a dot count as hidden: the wildcard matches them, faHidden decides whether they come.
constexpr Integer faReadOnly = 0x01;
constexpr Integer faHidden = 0x02;
constexpr Integer faDirectory = 0x10;
constexpr Integer faArchive = 0x20;
constexpr Integer faNormal = 0x80;
constexpr Integer faSymLink = 0x400;
constexpr Integer faAnyFile = 0x1FF;

struct TSearchRec {
    String Name;
    Int64 Size = 0;
    Integer Attr = 0;
    TDateTime TimeStamp = 0;
    // internal
    void* FHandle = nullptr;
    String FPattern;
    Integer FExcludeAttr = 0;
};
// 0 on success; then FindNext until it returns non-zero, and always FindClose.
// Without faDirectory in Attr, directories are skipped; "." and ".." never appear.
Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F);
Integer FindNext(TSearchRec& F);
void FindClose(TSearchRec& F);

// OS error text for errno values.
String SysErrorMessage(int ErrorCode);
