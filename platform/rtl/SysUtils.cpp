#include "platform/rtl/SysUtils.h"

#include <glib.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

// ---- strings ----------------------------------------------------------------------------------

namespace {

bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

char AsciiUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool IsAscii(const String& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Decodes one UTF-8 sequence at s[i]; malformed input (overlong, surrogate, truncated, beyond
// U+10FFFF) yields U+FFFD and consumes one byte, so decoding always makes progress.
char32_t DecodeUtf8At(const unsigned char* s, size_t n, size_t& i) {
    unsigned char c = s[i];
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = 0;
    char32_t cp = 0, min = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
        min = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + len > n) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char cc = s[i + k];
        if ((cc & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += len;
    return cp;
}

void AppendUtf8(String& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string Fold(const String& s) {
    std::u32string u = Utf8ToUtf32(s);
    for (auto& c : u)
        c = g_unichar_tolower(c);
    return u;
}

String Utf16ToUtf8Impl(const unsigned char* p, size_t bytes, bool bigEndian) {
    String out;
    out.reserve(bytes / 2);
    size_t n = bytes / 2;
    auto unit = [&](size_t k) -> char16_t {
        return bigEndian ? static_cast<char16_t>((p[2 * k] << 8) | p[2 * k + 1])
                         : static_cast<char16_t>(p[2 * k] | (p[2 * k + 1] << 8));
    };
    for (size_t k = 0; k < n; ++k) {
        char16_t u = unit(k);
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n) {
            char16_t lo = unit(k + 1);
            if (lo >= 0xDC00 && lo <= 0xDFFF) {
                AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (lo - 0xDC00));
                ++k;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u <= 0xDFFF) ? 0xFFFD : u);
    }
    if (bytes % 2) AppendUtf8(out, 0xFFFD);
    return out;
}

} // namespace

String Trim(const String& S) {
    size_t b = 0, e = S.size();
    while (b < e && IsTrimmed(S[b]))
        ++b;
    while (e > b && IsTrimmed(S[e - 1]))
        --e;
    return S.substr(b, e - b);
}

String TrimLeft(const String& S) {
    size_t b = 0;
    while (b < S.size() && IsTrimmed(S[b]))
        ++b;
    return S.substr(b);
}

String TrimRight(const String& S) {
    size_t e = S.size();
    while (e > 0 && IsTrimmed(S[e - 1]))
        --e;
    return S.substr(0, e);
}

String UpperCase(const String& S) {
    String r = S;
    for (auto& c : r)
        c = AsciiUpper(c);
    return r;
}

String LowerCase(const String& S) {
    String r = S;
    for (auto& c : r)
        c = AsciiLower(c);
    return r;
}

int CompareText(const String& A, const String& B) {
    size_t n = std::min(A.size(), B.size());
    for (size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(AsciiLower(A[i]));
        unsigned char b = static_cast<unsigned char>(AsciiLower(B[i]));
        if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

bool SameText(const String& A, const String& B) {
    return A.size() == B.size() && CompareText(A, B) == 0;
}

int CompareStr(const String& A, const String& B) {
    int c = A.compare(B);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool SameStr(const String& A, const String& B) {
    return A == B;
}

int AnsiCompareText(const String& A, const String& B) {
    if (IsAscii(A) && IsAscii(B)) return CompareText(A, B);
    int c = Fold(A).compare(Fold(B));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool AnsiSameText(const String& A, const String& B) {
    if (IsAscii(A) && IsAscii(B)) return SameText(A, B);
    return Fold(A) == Fold(B);
}

String AnsiUpperCase(const String& S) {
    std::u32string u = Utf8ToUtf32(S);
    for (auto& c : u)
        c = g_unichar_toupper(c);
    return Utf32ToUtf8(u);
}

String AnsiLowerCase(const String& S) {
    return Utf32ToUtf8(Fold(S));
}

bool StartsText(const String& Sub, const String& S) {
    return Sub.size() <= S.size() && SameText(S.substr(0, Sub.size()), Sub);
}

bool EndsText(const String& Sub, const String& S) {
    return Sub.size() <= S.size() && SameText(S.substr(S.size() - Sub.size()), Sub);
}

bool ContainsText(const String& S, const String& Sub) {
    return LowerCase(S).find(LowerCase(Sub)) != String::npos;
}

bool StartsStr(const String& Sub, const String& S) {
    return S.compare(0, Sub.size(), Sub) == 0;
}

bool EndsStr(const String& Sub, const String& S) {
    return Sub.size() <= S.size() && S.compare(S.size() - Sub.size(), Sub.size(), Sub) == 0;
}

String StringReplace(const String& S, const String& OldPattern, const String& NewPattern,
                     TReplaceFlags Flags) {
    if (OldPattern.empty()) return S;
    const String hay = (Flags & rfIgnoreCase) ? LowerCase(S) : S;
    const String needle = (Flags & rfIgnoreCase) ? LowerCase(OldPattern) : OldPattern;
    String out;
    size_t pos = 0;
    while (true) {
        size_t hit = hay.find(needle, pos);
        if (hit == String::npos) break;
        out.append(S, pos, hit - pos);
        out += NewPattern;
        pos = hit + needle.size();
        if (!(Flags & rfReplaceAll)) break;
    }
    out.append(S, pos, String::npos);
    return out;
}

String StringOfChar(char Ch, Integer Count) {
    return Count > 0 ? String(Count, Ch) : String();
}

String QuotedStr(const String& S, char Quote) {
    String r(1, Quote);
    for (char c : S) {
        r += c;
        if (c == Quote) r += c;
    }
    r += Quote;
    return r;
}

String BoolToStr(bool B, bool UseBoolStrs) {
    if (UseBoolStrs) return B ? "True" : "False";
    return B ? "-1" : "0";
}

// ---- integers -----------------------------------------------------------------------------------

String IntToStr(Int64 Value) {
    return std::to_string(Value);
}
String UIntToStr(UInt64 Value) {
    return std::to_string(Value);
}

String IntToHex(Integer Value, Integer Digits) {
    return IntToHex(static_cast<UInt64>(static_cast<Cardinal>(Value)), Digits);
}
String IntToHex(Cardinal Value, Integer Digits) {
    return IntToHex(static_cast<UInt64>(Value), Digits);
}
String IntToHex(Int64 Value, Integer Digits) {
    return IntToHex(static_cast<UInt64>(Value), Digits);
}

String IntToHex(UInt64 Value, Integer Digits) {
    static const char hex[] = "0123456789ABCDEF";
    UInt64 v = Value;
    String r;
    do {
        r.insert(r.begin(), hex[v & 0xF]);
        v >>= 4;
    } while (v);
    if (Digits > 0 && static_cast<size_t>(Digits) > r.size()) r.insert(0, Digits - r.size(), '0');
    return r;
}

namespace {

bool ParseInt(const String& S, Int64 lo, Int64 hi, Int64& out) {
    size_t i = 0, n = S.size();
    while (i < n && (S[i] == ' ' || S[i] == '\t'))
        ++i;
    bool neg = false;
    if (i < n && (S[i] == '+' || S[i] == '-')) {
        neg = S[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < n && S[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n) return false;
    // Accumulate as a magnitude; hex may use the full unsigned range and wrap like a bit pattern.
    UInt64 mag = 0;
    const UInt64 limit = base == 16 ? static_cast<UInt64>(hi) * 2 + 1 : static_cast<UInt64>(hi) + 1;
    for (; i < n; ++i) {
        char c = S[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (mag > (limit - d) / base) return false;
        mag = mag * base + d;
    }
    if (base == 16) {
        // "$FFFFFFFF" is -1 as a 32-bit integer, as the bit pattern reads.
        Int64 v;
        if (hi == INT32_MAX)
            v = static_cast<int32_t>(static_cast<uint32_t>(mag));
        else
            v = static_cast<Int64>(mag);
        out = neg ? -v : v;
        return !(neg && v == lo);
    }
    if (neg) {
        if (mag > static_cast<UInt64>(hi) + 1) return false;
        out = mag == static_cast<UInt64>(hi) + 1 ? lo : -static_cast<Int64>(mag);
    } else {
        if (mag > static_cast<UInt64>(hi)) return false;
        out = static_cast<Int64>(mag);
    }
    return true;
}

[[noreturn]] void IntError(const String& S) {
    throw EConvertError("'" + S + "' is not a valid integer value");
}

} // namespace

bool TryStrToInt(const String& S, Integer& Value) {
    Int64 v;
    if (!ParseInt(S, INT32_MIN, INT32_MAX, v)) return false;
    Value = static_cast<Integer>(v);
    return true;
}

Integer StrToInt(const String& S) {
    Integer v;
    if (!TryStrToInt(S, v)) IntError(S);
    return v;
}

Integer StrToIntDef(const String& S, Integer Default) {
    Integer v;
    return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt64(const String& S, Int64& Value) {
    return ParseInt(S, INT64_MIN, INT64_MAX, Value);
}

Int64 StrToInt64(const String& S) {
    Int64 v;
    if (!TryStrToInt64(S, v)) IntError(S);
    return v;
}

Int64 StrToInt64Def(const String& S, Int64 Default) {
    Int64 v;
    return TryStrToInt64(S, v) ? v : Default;
}

bool TryStrToBool(const String& S, bool& Value) {
    String t = Trim(S);
    if (SameText(t, "True")) {
        Value = true;
        return true;
    }
    if (SameText(t, "False")) {
        Value = false;
        return true;
    }
    double d;
    if (TryStrToFloat(t, d, TFormatSettings::Invariant())) {
        Value = d != 0;
        return true;
    }
    return false;
}

bool StrToBool(const String& S) {
    bool b;
    if (!TryStrToBool(S, b)) throw EConvertError("'" + S + "' is not a valid boolean value");
    return b;
}

// ---- UTF-8 / UTF-16 -----------------------------------------------------------------------------

String Utf16LEToUtf8(const void* Data, size_t Bytes) {
    return Utf16ToUtf8Impl(static_cast<const unsigned char*>(Data), Bytes, false);
}

String Utf16BEToUtf8(const void* Data, size_t Bytes) {
    return Utf16ToUtf8Impl(static_cast<const unsigned char*>(Data), Bytes, true);
}

String Utf16ToUtf8(const std::u16string& S) {
    String out;
    for (size_t k = 0; k < S.size(); ++k) {
        char16_t u = S[k];
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < S.size() && S[k + 1] >= 0xDC00 && S[k + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (S[k + 1] - 0xDC00));
            ++k;
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16LE(const String& S) {
    std::u16string out;
    out.reserve(S.size());
    auto p = reinterpret_cast<const unsigned char*>(S.data());
    size_t i = 0;
    while (i < S.size()) {
        char32_t cp = DecodeUtf8At(p, S.size(), i);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::u32string Utf8ToUtf32(const String& S) {
    std::u32string out;
    out.reserve(S.size());
    auto p = reinterpret_cast<const unsigned char*>(S.data());
    size_t i = 0;
    while (i < S.size())
        out += DecodeUtf8At(p, S.size(), i);
    return out;
}

String Utf32ToUtf8(const std::u32string& S) {
    String out;
    out.reserve(S.size());
    for (char32_t c : S)
        AppendUtf8(out, c);
    return out;
}

String CodePointToUtf8(char32_t Cp) {
    String out;
    AppendUtf8(out, Cp);
    return out;
}

size_t Utf8Length(const String& S) {
    auto p = reinterpret_cast<const unsigned char*>(S.data());
    size_t i = 0, count = 0;
    while (i < S.size()) {
        DecodeUtf8At(p, S.size(), i);
        ++count;
    }
    return count;
}

bool IsValidUtf8(const void* Data, size_t Bytes) {
    auto p = static_cast<const unsigned char*>(Data);
    size_t i = 0;
    while (i < Bytes) {
        size_t before = i;
        char32_t cp = DecodeUtf8At(p, Bytes, i);
        // A literal U+FFFD takes three bytes; a replacement for bad input takes one.
        if (cp == 0xFFFD && i - before == 1) return false;
    }
    return true;
}

String SanitizeUtf8(const void* Data, size_t Bytes) {
    auto p = static_cast<const unsigned char*>(Data);
    if (IsValidUtf8(Data, Bytes)) return String(reinterpret_cast<const char*>(p), Bytes);
    String out;
    out.reserve(Bytes);
    size_t i = 0;
    while (i < Bytes)
        AppendUtf8(out, DecodeUtf8At(p, Bytes, i));
    return out;
}

// ---- files and paths ----------------------------------------------------------------------------

String ExtractFilePath(const String& FileName) {
    size_t p = FileName.rfind(PathDelim);
    return p == String::npos ? String() : FileName.substr(0, p + 1);
}

String ExtractFileDir(const String& FileName) {
    size_t p = FileName.rfind(PathDelim);
    if (p == String::npos) return String();
    return p == 0 ? String("/") : FileName.substr(0, p);
}

String ExtractFileName(const String& FileName) {
    size_t p = FileName.rfind(PathDelim);
    return p == String::npos ? FileName : FileName.substr(p + 1);
}

String ExtractFileExt(const String& FileName) {
    size_t dot = FileName.rfind('.');
    size_t slash = FileName.rfind(PathDelim);
    if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
    return FileName.substr(dot);
}

String ChangeFileExt(const String& FileName, const String& Extension) {
    size_t dot = FileName.rfind('.');
    size_t slash = FileName.rfind(PathDelim);
    if (dot == String::npos || (slash != String::npos && dot < slash)) return FileName + Extension;
    return FileName.substr(0, dot) + Extension;
}

String IncludeTrailingPathDelimiter(const String& S) {
    if (!S.empty() && S.back() == PathDelim) return S;
    return S + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& S) {
    if (S.size() > 1 && S.back() == PathDelim) return S.substr(0, S.size() - 1);
    return S;
}

String GetCurrentDir() {
    std::vector<char> buf(PATH_MAX);
    if (!getcwd(buf.data(), buf.size())) return String();
    return String(buf.data());
}

String ExpandFileName(const String& FileName) {
    String full = FileName;
    if (full.empty() || full[0] != PathDelim) full = IncludeTrailingPathDelimiter(GetCurrentDir()) + full;
    std::vector<String> parts;
    size_t start = 0;
    while (start <= full.size()) {
        size_t e = full.find(PathDelim, start);
        if (e == String::npos) e = full.size();
        String part = full.substr(start, e - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = e + 1;
    }
    String r;
    for (auto& p : parts)
        r += PathDelim + p;
    if (r.empty() || (full.size() > 1 && full.back() == PathDelim)) r += PathDelim;
    return r;
}

bool FileExists(const String& FileName) {
    struct stat st;
    return !FileName.empty() && stat(FileName.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const String& Directory) {
    struct stat st;
    return !Directory.empty() && stat(Directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateDir(const String& Dir) {
    return mkdir(Dir.c_str(), 0777) == 0;
}

bool RemoveDir(const String& Dir) {
    return rmdir(Dir.c_str()) == 0;
}

bool ForceDirectories(const String& Dir) {
    String d = ExcludeTrailingPathDelimiter(Dir);
    if (d.empty()) return false;
    if (DirectoryExists(d)) return true;
    String parent = ExtractFileDir(d);
    if (!parent.empty() && parent != d && !ForceDirectories(parent)) return false;
    return CreateDir(d) || DirectoryExists(d);
}

bool DeleteFile(const String& FileName) {
    struct stat st;
    if (lstat(FileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return unlink(FileName.c_str()) == 0;
}

bool RenameFile(const String& OldName, const String& NewName) {
    return rename(OldName.c_str(), NewName.c_str()) == 0;
}

Int64 FileSizeOf(const String& FileName) {
    struct stat st;
    if (stat(FileName.c_str(), &st) != 0) return -1;
    return st.st_size;
}

namespace {

TDateTime UnixToDateTime(time_t t) {
    struct tm lt;
    localtime_r(&t, &lt);
    TDateTime d = 0, tm = 0;
    TryEncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, d);
    TryEncodeTime(lt.tm_hour, lt.tm_min, std::min(lt.tm_sec, 59), 0, tm);
    return d + tm;
}

Integer FillSearchRec(const String& dir, const char* name, TSearchRec& F) {
    String full = IncludeTrailingPathDelimiter(dir) + name;
    struct stat st, lst;
    if (lstat(full.c_str(), &lst) != 0) return -1;
    bool link = S_ISLNK(lst.st_mode);
    if (stat(full.c_str(), &st) != 0) st = lst;
    Integer attr = 0;
    if (S_ISDIR(st.st_mode)) attr |= faDirectory;
    if (name[0] == '.') attr |= faHidden;
    if (link) attr |= faSymLink;
    if (access(full.c_str(), W_OK) != 0) attr |= faReadOnly;
    if (attr == 0) attr = faNormal;
    F.Name = name;
    F.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    F.Attr = attr;
    F.TimeStamp = UnixToDateTime(st.st_mtime);
    return 0;
}

} // namespace

Integer FindNext(TSearchRec& F) {
    auto dir = static_cast<DIR*>(F.FHandle);
    if (!dir) return -1;
    String folder = ExtractFilePath(F.FPattern);
    if (folder.empty()) folder = ".";
    String mask = ExtractFileName(F.FPattern);
    while (struct dirent* e = readdir(dir)) {
        if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
        if (fnmatch(mask.c_str(), e->d_name, 0) != 0) continue;
        if (FillSearchRec(folder, e->d_name, F) != 0) continue;
        if (F.Attr & F.FExcludeAttr) continue;
        return 0;
    }
    return ENOENT;
}

Integer FindFirst(const String& Path, Integer Attr, TSearchRec& F) {
    F = TSearchRec{};
    String folder = ExtractFilePath(Path);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return errno ? errno : -1;
    F.FHandle = dir;
    F.FPattern = Path;
    // What the caller did not ask for is left out; plain files always come.
    F.FExcludeAttr = (~Attr) & (faHidden | faDirectory);
    return FindNext(F);
}

void FindClose(TSearchRec& F) {
    if (F.FHandle) closedir(static_cast<DIR*>(F.FHandle));
    F.FHandle = nullptr;
}

String SysErrorMessage(int ErrorCode) {
    char buf[256];
    return String(strerror_r(ErrorCode, buf, sizeof buf));
}
