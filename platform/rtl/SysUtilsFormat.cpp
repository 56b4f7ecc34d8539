// Locale settings, Format, floating-point and date conversion.

#include "platform/rtl/SysUtils.h"

#include <glib.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <langinfo.h>
#include <locale.h>
#include <mutex>

// ---- locale -------------------------------------------------------------------------------------

namespace {

String FromLocaleText(const char* s, const char* codeset) {
    if (!s) return String();
    size_t n = strlen(s);
    if (IsValidUtf8(s, n) && (!codeset || !strcmp(codeset, "UTF-8") || !strcmp(codeset, "ANSI_X3.4-1968")))
        return String(s, n);
    if (codeset && *codeset) {
        gsize written = 0;
        gchar* conv = g_convert(s, static_cast<gssize>(n), "UTF-8", codeset, nullptr, &written, nullptr);
        if (conv) {
            String r(conv, written);
            g_free(conv);
            return r;
        }
    }
    return SanitizeUtf8(s, n);
}

bool IsCLocaleName(const String& name) {
    return name.empty() || name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0;
}

// The date separator is the first character between two fields that is not a blank or a letter.
String DateSeparatorOf(const String& cfmt) {
    for (size_t i = 0; i < cfmt.size(); ++i) {
        unsigned char c = cfmt[i];
        if (c == '%') {
            ++i;
            while (i < cfmt.size() && strchr("-_0^#EO", cfmt[i]))
                ++i;
            continue;
        }
        if (c == ' ' || isalnum(c)) continue;
        size_t len = 1;
        if (c >= 0x80)
            while (i + len < cfmt.size() && (static_cast<unsigned char>(cfmt[i + len]) & 0xC0) == 0x80)
                ++len;
        return cfmt.substr(i, len);
    }
    return "/";
}

void FillNumeric(TFormatSettings& fs, locale_t loc) {
    const char* codeset = nl_langinfo_l(CODESET, loc);
    fs.DecimalSeparator = FromLocaleText(nl_langinfo_l(RADIXCHAR, loc), codeset);
    fs.ThousandSeparator = FromLocaleText(nl_langinfo_l(THOUSEP, loc), codeset);
    if (fs.DecimalSeparator.empty()) fs.DecimalSeparator = ".";
}

void FillTime(TFormatSettings& fs, locale_t loc) {
    const char* codeset = nl_langinfo_l(CODESET, loc);
    String dfmt = FromLocaleText(nl_langinfo_l(D_FMT, loc), codeset);
    String tfmt = FromLocaleText(nl_langinfo_l(T_FMT, loc), codeset);
    if (!dfmt.empty()) {
        fs.ShortDateFormat = CDateFormatToPattern(dfmt);
        fs.DateSeparator = DateSeparatorOf(dfmt);
    }
    if (!tfmt.empty()) {
        fs.LongTimeFormat = CDateFormatToPattern(tfmt);
        String shortT = fs.LongTimeFormat;
        size_t p = shortT.find(":ss");
        if (p != String::npos) shortT.erase(p, 3);
        fs.ShortTimeFormat = shortT;
    }
    for (int i = 0; i < 12; ++i) {
        String s = FromLocaleText(nl_langinfo_l(static_cast<nl_item>(ABMON_1 + i), loc), codeset);
        String l = FromLocaleText(nl_langinfo_l(static_cast<nl_item>(MON_1 + i), loc), codeset);
        if (!s.empty()) fs.ShortMonthNames[i] = s;
        if (!l.empty()) fs.LongMonthNames[i] = l;
    }
    for (int i = 0; i < 7; ++i) {
        String s = FromLocaleText(nl_langinfo_l(static_cast<nl_item>(ABDAY_1 + i), loc), codeset);
        String l = FromLocaleText(nl_langinfo_l(static_cast<nl_item>(DAY_1 + i), loc), codeset);
        if (!s.empty()) fs.ShortDayNames[i] = s;
        if (!l.empty()) fs.LongDayNames[i] = l;
    }
}

String EnvLocale(const char* category) {
    for (const char* var : {"LC_ALL", category, "LANG"}) {
        const char* v = getenv(var);
        if (v && *v) return v;
    }
    return String();
}

} // namespace

TFormatSettings TFormatSettings::Invariant() {
    return TFormatSettings{};
}

bool TFormatSettings::TryCreate(const String& LocaleName, TFormatSettings& Settings) {
    if (IsCLocaleName(LocaleName)) {
        Settings = Invariant();
        return true;
    }
    locale_t loc = newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, LocaleName.c_str(), static_cast<locale_t>(0));
    if (!loc) return false;
    TFormatSettings fs;
    FillNumeric(fs, loc);
    FillTime(fs, loc);
    freelocale(loc);
    Settings = fs;
    return true;
}

TFormatSettings TFormatSettings::Create(const String& LocaleName) {
    TFormatSettings fs;
    TryCreate(LocaleName, fs);
    return fs;
}

TFormatSettings TFormatSettings::Create() {
    // The C locale's own answers (two-digit years, no grouping) make poor user settings, so a user
    // without a locale gets the invariant ones.
    TFormatSettings fs;
    String num = EnvLocale("LC_NUMERIC");
    String tim = EnvLocale("LC_TIME");
    if (!IsCLocaleName(num))
        if (locale_t loc = newlocale(LC_NUMERIC_MASK, num.c_str(), static_cast<locale_t>(0))) {
            FillNumeric(fs, loc);
            freelocale(loc);
        }
    if (!IsCLocaleName(tim))
        if (locale_t loc = newlocale(LC_TIME_MASK, tim.c_str(), static_cast<locale_t>(0))) {
            FillTime(fs, loc);
            freelocale(loc);
        }
    return fs;
}

TFormatSettings FormatSettings() {
    static std::mutex lock;
    static String key = "\x01";
    static TFormatSettings cached;
    String now = EnvLocale("LC_NUMERIC") + '\n' + EnvLocale("LC_TIME");
    std::lock_guard<std::mutex> g(lock);
    if (now != key) {
        cached = TFormatSettings::Create();
        key = now;
    }
    return cached;
}

String CDateFormatToPattern(const String& CFormat) {
    String out;
    String literal; // ASCII letters must be quoted so they are not read as pattern letters
    auto flushLiteral = [&]() {
        if (!literal.empty()) {
            out += '"' + literal + '"';
            literal.clear();
        }
    };
    for (size_t i = 0; i < CFormat.size(); ++i) {
        char c = CFormat[i];
        if (c != '%') {
            if (isalpha(static_cast<unsigned char>(c)) || c == '"' || c == '\'') {
                if (c == '"')
                    flushLiteral(), out += "'\"'";
                else
                    literal += c;
            } else {
                flushLiteral();
                out += c;
            }
            continue;
        }
        flushLiteral();
        bool noPad = false;
        ++i;
        while (i < CFormat.size() && strchr("-_0^#EO", CFormat[i])) {
            if (CFormat[i] == '-') noPad = true;
            ++i;
        }
        if (i >= CFormat.size()) break;
        switch (CFormat[i]) {
        case 'd':
            out += noPad ? "d" : "dd";
            break;
        case 'e':
            out += "d";
            break;
        case 'm':
            out += noPad ? "M" : "MM";
            break;
        case 'Y':
            out += "yyyy";
            break;
        case 'y':
            out += "yy";
            break;
        case 'C':
            out += "yy";
            break;
        case 'b':
        case 'h':
            out += "MMM";
            break;
        case 'B':
            out += "MMMM";
            break;
        case 'a':
            out += "ddd";
            break;
        case 'A':
            out += "dddd";
            break;
        case 'D':
            out += "MM/dd/yy";
            break;
        case 'F':
            out += "yyyy-MM-dd";
            break;
        case 'x':
            out += "MM/dd/yy";
            break;
        case 'H':
        case 'k':
            out += noPad || CFormat[i] == 'k' ? "h" : "hh";
            break;
        case 'I':
        case 'l':
            out += noPad || CFormat[i] == 'l' ? "h" : "hh";
            break;
        case 'M':
            out += "nn";
            break;
        case 'S':
            out += "ss";
            break;
        case 'p':
        case 'P':
            out += "AM/PM";
            break;
        case 'T':
            out += "hh:nn:ss";
            break;
        case 'R':
            out += "hh:nn";
            break;
        case 'r':
            out += "hh:nn:ss AM/PM";
            break;
        case 'n':
        case 't':
            out += ' ';
            break;
        case '%':
            out += "'%'";
            break;
        default:
            break; // time zones and week numbers have no pattern letter; dropped
        }
    }
    flushLiteral();
    return out;
}

// ---- decimal digits -----------------------------------------------------------------------------

namespace {

// A finite value as at most 15 significant decimal digits: Value = 0.D1D2... x 10^Exponent.
struct TDecimal {
    bool Negative = false;
    String Digits; // no leading zeros; empty for zero
    int Exponent = 0;
};

TDecimal ToDecimal(double v, int precision = 15) {
    TDecimal d;
    d.Negative = std::signbit(v);
    v = std::fabs(v);
    if (v == 0) return d;
    char buf[64];
    snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    // buf: "d.ddddde+XX"
    String s(buf);
    size_t e = s.find('e');
    String mant = s.substr(0, e);
    int exp = atoi(s.c_str() + e + 1);
    for (char c : mant)
        if (c != '.') d.Digits += c;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    d.Exponent = exp + 1;
    return d;
}

// Rounds to `decimals` digits after the decimal point, halves away from zero.
void RoundDecimal(TDecimal& d, int decimals) {
    int keep = d.Exponent + decimals; // digits that stay
    if (keep >= static_cast<int>(d.Digits.size())) return;
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    bool up = d.Digits[keep] >= '5';
    d.Digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.Digits[i] == '9') {
            d.Digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.insert(d.Digits.begin(), '1');
            d.Exponent++;
        } else {
            d.Digits[i]++;
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
}

// The digit at decimal position p (0 = units, 1 = tens, -1 = tenths).
char DigitAt(const TDecimal& d, int p) {
    int idx = d.Exponent - 1 - p;
    if (idx < 0 || idx >= static_cast<int>(d.Digits.size())) return '0';
    return d.Digits[idx];
}

String GroupDigits(const String& intDigits, const String& sep) {
    if (sep.empty()) return intDigits;
    String r;
    size_t n = intDigits.size();
    for (size_t i = 0; i < n; ++i) {
        r += intDigits[i];
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0) r += sep;
    }
    return r;
}

// Fixed notation with exactly `decimals` decimals (halves away from zero after 15 digits).
String FixedText(double v, int decimals, bool thousands, const TFormatSettings& fs) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    TDecimal d = ToDecimal(v);
    RoundDecimal(d, decimals);
    String intPart;
    for (int p = std::max(d.Exponent, 1) - 1; p >= 0; --p)
        intPart += DigitAt(d, p);
    if (thousands) intPart = GroupDigits(intPart, fs.ThousandSeparator);
    String r = (d.Negative && !d.Digits.empty()) ? "-" : "";
    r += intPart;
    if (decimals > 0) {
        r += fs.DecimalSeparator;
        for (int k = 1; k <= decimals; ++k)
            r += DigitAt(d, -k);
    }
    return r;
}

String ScientificText(double v, int precision, const TFormatSettings& fs) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 17);
    TDecimal d = ToDecimal(v, precision);
    String r = d.Negative && !d.Digits.empty() ? "-" : "";
    String digits = d.Digits;
    digits.resize(precision, '0');
    r += digits[0];
    if (precision > 1) r += fs.DecimalSeparator + digits.substr(1);
    int exp = d.Digits.empty() ? 0 : d.Exponent - 1;
    char buf[16];
    snprintf(buf, sizeof buf, "E%c%03d", exp < 0 ? '-' : '+', std::abs(exp));
    return r + buf;
}

String GeneralText(double v, int precision, const TFormatSettings& fs) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 15);
    TDecimal d = ToDecimal(v, precision);
    if (d.Digits.empty()) return "0";
    String r = d.Negative ? "-" : "";
    if (d.Exponent > precision || d.Exponent < -3) {
        r += d.Digits[0];
        if (d.Digits.size() > 1) r += fs.DecimalSeparator + d.Digits.substr(1);
        r += "E" + std::to_string(d.Exponent - 1);
        return r;
    }
    if (d.Exponent <= 0) {
        r += "0" + fs.DecimalSeparator + String(-d.Exponent, '0') + d.Digits;
        return r;
    }
    String ip = d.Digits.substr(0, std::min<size_t>(d.Exponent, d.Digits.size()));
    ip.resize(d.Exponent, '0');
    r += ip;
    if (static_cast<int>(d.Digits.size()) > d.Exponent)
        r += fs.DecimalSeparator + d.Digits.substr(d.Exponent);
    return r;
}

} // namespace

// ---- Format -------------------------------------------------------------------------------------

namespace {

[[noreturn]] void FormatError(const String& fmt) {
    throw EConvertError("Format '" + fmt + "' invalid or incompatible with argument");
}

[[noreturn]] void ArgMissing(const String& fmt) {
    throw EConvertError("No argument for format '" + fmt + "'");
}

String FormatImpl(const String& fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
    String out;
    size_t argIndex = 0;
    size_t i = 0, n = fmt.size();
    while (i < n) {
        char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        size_t specStart = i;
        ++i;
        if (i >= n) FormatError(fmt);
        if (fmt[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        auto readNumber = [&](int& value) -> bool {
            if (i < n && fmt[i] == '*') {
                ++i;
                if (argIndex >= count) ArgMissing(fmt);
                const TVarRec& a = args[argIndex++];
                if (a.Kind() != TVarRec::vtInteger && a.Kind() != TVarRec::vtUInt) FormatError(fmt);
                value = static_cast<int>(a.Kind() == TVarRec::vtInteger ? a.AsInt64() : a.AsUInt64());
                return true;
            }
            if (i < n && isdigit(static_cast<unsigned char>(fmt[i]))) {
                value = 0;
                while (i < n && isdigit(static_cast<unsigned char>(fmt[i]))) {
                    value = std::min(value * 10 + (fmt[i] - '0'), 100000);
                    ++i;
                }
                return true;
            }
            return false;
        };
        int number = -1;
        bool haveNumber = readNumber(number);
        if (haveNumber && i < n && fmt[i] == ':') {
            argIndex = static_cast<size_t>(std::max(number, 0));
            ++i;
            haveNumber = false;
            number = -1;
        }
        bool left = false;
        if (!haveNumber && i < n && fmt[i] == '-') {
            left = true;
            ++i;
        }
        int width = -1, prec = -1;
        if (haveNumber)
            width = number;
        else
            readNumber(width);
        if (i < n && fmt[i] == '.') {
            ++i;
            if (!readNumber(prec)) prec = 0;
        }
        if (i >= n) FormatError(fmt);
        char type = fmt[i++];
        if (argIndex >= count) ArgMissing(fmt.substr(specStart, i - specStart));
        const TVarRec& a = args[argIndex++];
        String text;
        bool isInt =
            a.Kind() == TVarRec::vtInteger || a.Kind() == TVarRec::vtUInt || a.Kind() == TVarRec::vtBoolean;
        auto asUnsigned = [&]() -> UInt64 {
            if (a.Kind() == TVarRec::vtUInt) return a.AsUInt64();
            Int64 v = a.AsInt64();
            // Negative numbers show the bit pattern of the integer they came from.
            if (v < 0 && v >= INT32_MIN) return static_cast<uint32_t>(static_cast<int32_t>(v));
            return static_cast<UInt64>(v);
        };
        auto padDigits = [&](String digits) {
            bool neg = !digits.empty() && digits[0] == '-';
            if (neg) digits.erase(0, 1);
            if (prec > static_cast<int>(digits.size())) digits.insert(0, prec - digits.size(), '0');
            return neg ? "-" + digits : digits;
        };
        switch (type) {
        case 'd':
        case 'D':
            if (!isInt) FormatError(fmt);
            text = padDigits(a.Kind() == TVarRec::vtUInt ? UIntToStr(a.AsUInt64()) : IntToStr(a.AsInt64()));
            break;
        case 'u':
        case 'U':
            if (!isInt) FormatError(fmt);
            text = padDigits(UIntToStr(asUnsigned()));
            break;
        case 'x':
        case 'X':
            if (!isInt) FormatError(fmt);
            text = padDigits(IntToHex(asUnsigned(), 1));
            break;
        case 'p':
        case 'P':
            if (a.Kind() != TVarRec::vtPointer) FormatError(fmt);
            text = IntToHex(a.AsUInt64(), static_cast<Integer>(sizeof(void*) * 2));
            break;
        case 's':
        case 'S': {
            switch (a.Kind()) {
            case TVarRec::vtString:
                text = a.AsString();
                break;
            case TVarRec::vtInteger:
                text = IntToStr(a.AsInt64());
                break;
            case TVarRec::vtUInt:
                text = UIntToStr(a.AsUInt64());
                break;
            case TVarRec::vtExtended:
                text = FloatToStr(a.AsDouble(), fs);
                break;
            case TVarRec::vtBoolean:
                text = a.AsInt64() ? "True" : "False";
                break;
            default:
                FormatError(fmt);
            }
            if (prec >= 0) {
                // Precision counts characters, so a code point is never cut in half.
                std::u32string u = Utf8ToUtf32(text);
                if (u.size() > static_cast<size_t>(prec)) text = Utf32ToUtf8(u.substr(0, prec));
            }
            break;
        }
        case 'f':
        case 'F':
        case 'n':
        case 'N':
        case 'e':
        case 'E':
        case 'g':
        case 'G': {
            double v;
            if (a.Kind() == TVarRec::vtExtended)
                v = a.AsDouble();
            else
                FormatError(fmt);
            char t = static_cast<char>(tolower(type));
            if (t == 'f')
                text = FixedText(v, prec < 0 ? 2 : std::min(prec, 18), false, fs);
            else if (t == 'n')
                text = FixedText(v, prec < 0 ? 2 : std::min(prec, 18), true, fs);
            else if (t == 'e')
                text = ScientificText(v, prec < 0 ? 15 : prec, fs);
            else
                text = GeneralText(v, prec < 0 ? 15 : prec, fs);
            break;
        }
        default:
            FormatError(fmt);
        }
        if (width > 0) {
            size_t len = Utf8Length(text);
            if (static_cast<size_t>(width) > len) {
                String pad(width - len, ' ');
                text = left ? text + pad : pad + text;
            }
        }
        out += text;
    }
    return out;
}

} // namespace

String Format(const String& Fmt, std::initializer_list<TVarRec> Args) {
    return FormatImpl(Fmt, Args.begin(), Args.size(), FormatSettings());
}

String Format(const String& Fmt, std::initializer_list<TVarRec> Args, const TFormatSettings& Fs) {
    return FormatImpl(Fmt, Args.begin(), Args.size(), Fs);
}

String Format(const String& Fmt, const std::vector<TVarRec>& Args) {
    return FormatImpl(Fmt, Args.data(), Args.size(), FormatSettings());
}

String Format(const String& Fmt, const std::vector<TVarRec>& Args, const TFormatSettings& Fs) {
    return FormatImpl(Fmt, Args.data(), Args.size(), Fs);
}

// ---- FormatFloat --------------------------------------------------------------------------------

namespace {

struct TPatternItem {
    enum TKind { Literal, Digit, Point, Exponent } Kind;
    String Text;      // literal text; for Exponent "E+"/"E-" as written
    char Ch = 0;      // '0' or '#'
    int ExpZeros = 0; // digits after an exponent marker
};

struct TPattern {
    std::vector<TPatternItem> Items;
    bool Thousands = false;
    int IntPlaces = 0;    // digit placeholders before the point
    int IntMinDigits = 0; // from the first '0' before the point to the point
    int DecMin = 0;       // '0' after the point
    int DecMax = 0;       // '0' and '#' after the point (up to the last '0' or '#')
    bool HasDigits = false;
    bool HasExponent = false;
};

// Sections split at ';' outside quotes.
std::vector<String> SplitSections(const String& pattern) {
    std::vector<String> sections(1);
    char quote = 0;
    for (char c : pattern) {
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ';') {
            sections.emplace_back();
            continue;
        }
        sections.back() += c;
    }
    return sections;
}

TPattern ParsePattern(const String& s) {
    TPattern p;
    bool afterPoint = false;
    bool sawZeroBeforePoint = false;
    int decPlaces = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"' || c == '\'') {
            size_t e = s.find(c, i + 1);
            if (e == String::npos) e = s.size();
            p.Items.push_back({TPatternItem::Literal, s.substr(i + 1, e - i - 1)});
            i = e;
        } else if ((c == 'E' || c == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
                   p.HasDigits && !p.HasExponent) {
            TPatternItem it{TPatternItem::Exponent, s.substr(i, 2)};
            i += 2;
            while (i < s.size() && s[i] == '0') {
                ++it.ExpZeros;
                ++i;
            }
            --i;
            p.Items.push_back(it);
            p.HasExponent = true;
        } else if ((c == '0' || c == '#') && !p.HasExponent) {
            TPatternItem it{TPatternItem::Digit, String()};
            it.Ch = c;
            p.Items.push_back(it);
            p.HasDigits = true;
            if (afterPoint) {
                ++decPlaces;
                p.DecMax = decPlaces;
                if (c == '0') p.DecMin = decPlaces;
            } else {
                ++p.IntPlaces;
                if (c == '0') sawZeroBeforePoint = true;
                if (sawZeroBeforePoint) ++p.IntMinDigits;
            }
        } else if (c == '.' && !afterPoint && !p.HasExponent) {
            afterPoint = true;
            p.Items.push_back({TPatternItem::Point, String()});
        } else if (c == ',' && !afterPoint && !p.HasExponent) {
            p.Thousands = true;
        } else {
            if (!p.Items.empty() && p.Items.back().Kind == TPatternItem::Literal)
                p.Items.back().Text += c;
            else
                p.Items.push_back({TPatternItem::Literal, String(1, c)});
        }
    }
    return p;
}

String ApplyPattern(const TPattern& p, double absValue, bool negative, const TFormatSettings& fs) {
    String out;
    if (!p.HasDigits) {
        for (auto& it : p.Items)
            out += it.Kind == TPatternItem::Literal ? it.Text : String();
        return out;
    }
    TDecimal d = ToDecimal(absValue);
    int exp10 = 0;
    if (p.HasExponent && !d.Digits.empty()) {
        // Mantissa keeps IntPlaces digits before the point.
        int places = std::max(p.IntPlaces, 1);
        exp10 = d.Exponent - places;
        d.Exponent = places;
    }
    RoundDecimal(d, p.DecMax);
    if (p.HasExponent && !d.Digits.empty() && d.Exponent > std::max(p.IntPlaces, 1)) {
        d.Exponent--; // rounding carried into a new digit
        exp10++;
    }
    int intDigits = std::max(d.Digits.empty() ? 0 : d.Exponent, 0);
    int shownInt = std::max(intDigits, p.IntMinDigits);
    String intText;
    for (int pos = shownInt - 1; pos >= 0; --pos)
        intText += DigitAt(d, pos);
    if (p.Thousands) intText = GroupDigits(intText, fs.ThousandSeparator);
    // Decimals: up to DecMax, trailing zeros cut back to DecMin.
    String decText;
    for (int k = 1; k <= p.DecMax; ++k)
        decText += DigitAt(d, -k);
    while (static_cast<int>(decText.size()) > p.DecMin && decText.back() == '0')
        decText.pop_back();

    if (negative && !d.Digits.empty()) out += '-';
    bool intDone = false;
    bool pointDone = false;
    for (auto& it : p.Items) {
        switch (it.Kind) {
        case TPatternItem::Literal:
            out += it.Text;
            break;
        case TPatternItem::Digit:
            if (!intDone) {
                out += intText; // all integer digits at the first placeholder
                intDone = true;
            }
            break;
        case TPatternItem::Point:
            if (!intDone) {
                out += intText;
                intDone = true;
            }
            if (!decText.empty() && !pointDone) {
                out += fs.DecimalSeparator + decText;
                pointDone = true;
            }
            break;
        case TPatternItem::Exponent: {
            String e = std::to_string(std::abs(exp10));
            if (static_cast<int>(e.size()) < it.ExpZeros) e.insert(0, it.ExpZeros - e.size(), '0');
            out += String(1, it.Text[0]);
            if (exp10 < 0)
                out += '-';
            else if (it.Text[1] == '+')
                out += '+';
            out += e;
            break;
        }
        }
    }
    return out;
}

} // namespace

String FormatFloat(const String& Pattern, double Value, const TFormatSettings& Fs) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Pattern.empty()) return FloatToStr(Value, Fs);
    std::vector<String> sections = SplitSections(Pattern);
    TPattern pos = ParsePattern(sections[0]);
    bool negative = Value < 0;
    double absValue = std::fabs(Value);
    // A value that rounds to zero under the section that would show it counts as zero.
    const TPattern& shown =
        (negative && sections.size() > 1 && !sections[1].empty()) ? ParsePattern(sections[1]) : pos;
    TDecimal probe = ToDecimal(absValue);
    RoundDecimal(probe, shown.HasExponent ? 15 : shown.DecMax);
    bool isZero = probe.Digits.empty();
    if (isZero && sections.size() > 2 && !sections[2].empty())
        return ApplyPattern(ParsePattern(sections[2]), 0, false, Fs);
    if (negative && sections.size() > 1 && !sections[1].empty())
        return ApplyPattern(ParsePattern(sections[1]), absValue, false, Fs);
    return ApplyPattern(pos, absValue, negative && !isZero, Fs);
}

String FormatFloat(const String& Pattern, double Value) {
    return FormatFloat(Pattern, Value, FormatSettings());
}

String FloatToStr(double Value, const TFormatSettings& Fs) {
    return GeneralText(Value, 15, Fs);
}
String FloatToStr(double Value) {
    return FloatToStr(Value, FormatSettings());
}

String FloatToStrF(double Value, Integer Digits, const TFormatSettings& Fs) {
    return FixedText(Value, std::clamp(Digits, 0, 18), false, Fs);
}

// ---- StrToFloat ---------------------------------------------------------------------------------

bool TryStrToFloat(const String& S, double& Value, const TFormatSettings& Fs) {
    String t = Trim(S);
    if (t.empty()) return false;
    // Only the settings' decimal separator marks the fraction; a '.' under a ',' locale is foreign.
    String norm;
    size_t i = 0;
    if (t[0] == '+' || t[0] == '-') {
        if (t[0] == '-') norm += '-';
        i = 1;
    }
    bool digits = false, point = false, exp = false;
    while (i < t.size()) {
        char c = t[i];
        if (c >= '0' && c <= '9') {
            norm += c;
            digits = true;
            ++i;
        } else if (!point && !exp && !Fs.DecimalSeparator.empty() &&
                   t.compare(i, Fs.DecimalSeparator.size(), Fs.DecimalSeparator) == 0) {
            norm += '.';
            point = true;
            i += Fs.DecimalSeparator.size();
        } else if (!exp && digits && (c == 'e' || c == 'E')) {
            norm += 'e';
            exp = true;
            ++i;
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) norm += t[i++];
            if (i >= t.size() || !isdigit(static_cast<unsigned char>(t[i]))) return false;
        } else {
            return false;
        }
    }
    if (!digits) return false;
    double v = 0;
    const char* b = norm.c_str();
    if (*b == '-') ++b;
    auto r = std::from_chars(b, norm.c_str() + norm.size(), v);
    if (r.ec != std::errc() || r.ptr != norm.c_str() + norm.size()) return false;
    Value = norm[0] == '-' ? -v : v;
    return true;
}

bool TryStrToFloat(const String& S, double& Value) {
    return TryStrToFloat(S, Value, FormatSettings());
}

double StrToFloat(const String& S, const TFormatSettings& Fs) {
    double v;
    if (!TryStrToFloat(S, v, Fs)) throw EConvertError("'" + S + "' is not a valid floating point value");
    return v;
}

double StrToFloat(const String& S) {
    return StrToFloat(S, FormatSettings());
}

double StrToFloatDef(const String& S, double Default, const TFormatSettings& Fs) {
    double v;
    return TryStrToFloat(S, v, Fs) ? v : Default;
}

double StrToFloatDef(const String& S, double Default) {
    return StrToFloatDef(S, Default, FormatSettings());
}

// ---- dates --------------------------------------------------------------------------------------

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
Int64 DaysFromCivil(Int64 y, unsigned m, unsigned d) {
    y -= m <= 2;
    const Int64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<Int64>(doe) - 719468;
}

void CivilFromDays(Int64 z, Int64& y, unsigned& m, unsigned& d) {
    z += 719468;
    const Int64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<Int64>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
}

const Int64 kEpochOffset = 25569; // 1970-01-01 as a TDateTime

// Splits into whole days and the time of day; negative values keep their time as a positive
// fraction (-1.25 is 29 December 1899, 06:00).
void SplitDateTime(TDateTime v, Int64& days, double& frac) {
    // Far outside the years 1 to 9999 (or not a number) there is no date to split.
    if (!(std::fabs(v) < 1e8)) {
        days = 0;
        frac = 0;
        return;
    }
    double ip;
    frac = std::fabs(std::modf(v, &ip));
    days = static_cast<Int64>(ip);
}

} // namespace

bool IsLeapYear(Word Year) {
    return (Year % 4 == 0) && (Year % 100 != 0 || Year % 400 == 0);
}

Word DaysInMonth(Word Year, Word Month) {
    static const Word days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : days[Month - 1];
}

bool TryEncodeDate(Word Year, Word Month, Word Day, TDateTime& Date) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        return false;
    Date = static_cast<double>(DaysFromCivil(Year, Month, Day) + kEpochOffset);
    return true;
}

TDateTime EncodeDate(Word Year, Word Month, Word Day) {
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError("Invalid argument to date encode");
    return d;
}

bool TryEncodeTime(Word Hour, Word Min, Word Sec, Word MSec, TDateTime& Time) {
    if (Hour >= 24 || Min >= 60 || Sec >= 60 || MSec >= 1000) return false;
    Time = (((Hour * 60.0 + Min) * 60.0 + Sec) * 1000.0 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word Hour, Word Min, Word Sec, Word MSec) {
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError("Invalid argument to time encode");
    return t;
}

void DecodeDate(TDateTime Date, Word& Year, Word& Month, Word& Day) {
    Int64 days;
    double frac;
    SplitDateTime(Date, days, frac);
    Int64 y;
    unsigned m, d;
    CivilFromDays(days - kEpochOffset, y, m, d);
    if (y < 0 || y > 65535) {
        Year = Month = Day = 0;
        return;
    }
    Year = static_cast<Word>(y);
    Month = static_cast<Word>(m);
    Day = static_cast<Word>(d);
}

void DecodeTime(TDateTime Time, Word& Hour, Word& Min, Word& Sec, Word& MSec) {
    Int64 days;
    double frac;
    SplitDateTime(Time, days, frac);
    Int64 ms = static_cast<Int64>(std::llround(frac * MSecsPerDay));
    if (ms >= static_cast<Int64>(MSecsPerDay)) ms = static_cast<Int64>(MSecsPerDay) - 1;
    Hour = static_cast<Word>(ms / 3600000);
    Min = static_cast<Word>(ms / 60000 % 60);
    Sec = static_cast<Word>(ms / 1000 % 60);
    MSec = static_cast<Word>(ms % 1000);
}

Word DayOfWeek(TDateTime Date) {
    Int64 days;
    double frac;
    SplitDateTime(Date, days, frac);
    // 30 December 1899 was a Saturday.
    Int64 r = ((days - 1) % 7 + 7) % 7; // 0 = Sunday
    return static_cast<Word>(r + 1);
}

TDateTime DateOf(TDateTime Value) {
    return std::trunc(Value);
}

TDateTime TimeOf(TDateTime Value) {
    double ip;
    return std::fabs(std::modf(Value, &ip));
}

TDateTime Now() {
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    struct tm lt;
    localtime_r(&ts.tv_sec, &lt);
    TDateTime d = 0, t = 0;
    TryEncodeDate(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, d);
    TryEncodeTime(lt.tm_hour, lt.tm_min, std::min(lt.tm_sec, 59), static_cast<Word>(ts.tv_nsec / 1000000), t);
    return d + t;
}

TDateTime Date() {
    return DateOf(Now());
}
TDateTime Time() {
    return TimeOf(Now());
}

// ---- FormatDateTime -----------------------------------------------------------------------------

namespace {

size_t RunLength(const String& s, size_t i, char lower) {
    size_t n = 0;
    while (i + n < s.size() && tolower(static_cast<unsigned char>(s[i + n])) == lower)
        ++n;
    return n;
}

String Pad2(int v) {
    char b[8];
    snprintf(b, sizeof b, "%02d", v);
    return b;
}

void FormatDateTimeInto(String& out, const String& fmt, TDateTime v, const TFormatSettings& fs, int depth) {
    Word y, mo, d, h, mi, s, ms;
    DecodeDate(v, y, mo, d);
    DecodeTime(v, h, mi, s, ms);
    bool twelve = false;
    {
        String low = LowerCase(fmt);
        twelve = low.find("am/pm") != String::npos || low.find("a/p") != String::npos ||
                 low.find("ampm") != String::npos;
    }
    bool lastWasHour = false;
    for (size_t i = 0; i < fmt.size();) {
        char c = fmt[i];
        char lc = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (c == '"' || c == '\'') {
            size_t e = fmt.find(c, i + 1);
            if (e == String::npos) e = fmt.size();
            out += fmt.substr(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        if (c == '/') {
            out += fs.DateSeparator;
            ++i;
            continue;
        }
        if (c == ':') {
            out += fs.TimeSeparator;
            ++i;
            continue;
        }
        if (lc == 'a') {
            String rest = LowerCase(fmt.substr(i, 5));
            if (rest == "am/pm") {
                String t = h < 12 ? fmt.substr(i, 2) : fmt.substr(i + 3, 2);
                out += t;
                i += 5;
                continue;
            }
            if (rest.substr(0, 3) == "a/p") {
                out += h < 12 ? fmt[i] : fmt[i + 2];
                i += 3;
                continue;
            }
            if (rest.substr(0, 4) == "ampm") {
                out += h < 12 ? "AM" : "PM";
                i += 4;
                continue;
            }
        }
        size_t n;
        switch (lc) {
        case 'y':
            n = RunLength(fmt, i, 'y');
            out += n <= 2 ? Pad2(y % 100) : std::to_string(y);
            i += n;
            lastWasHour = false;
            continue;
        case 'm':
            n = RunLength(fmt, i, 'm');
            if (lastWasHour && n <= 2) {
                out += n == 1 ? std::to_string(mi) : Pad2(mi);
            } else if (n == 1) {
                out += std::to_string(mo);
            } else if (n == 2) {
                out += Pad2(mo);
            } else if (mo >= 1 && mo <= 12) {
                out += n == 3 ? fs.ShortMonthNames[mo - 1] : fs.LongMonthNames[mo - 1];
            }
            i += n;
            lastWasHour = false;
            continue;
        case 'd': {
            n = RunLength(fmt, i, 'd');
            Word dow = DayOfWeek(v);
            if (n == 1)
                out += std::to_string(d);
            else if (n == 2)
                out += Pad2(d);
            else if (n == 3)
                out += fs.ShortDayNames[dow - 1];
            else if (n == 4)
                out += fs.LongDayNames[dow - 1];
            else if (depth == 0)
                FormatDateTimeInto(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, v, fs, depth + 1);
            i += n;
            lastWasHour = false;
            continue;
        }
        case 'h': {
            n = RunLength(fmt, i, 'h');
            int hh = h;
            if (twelve) {
                hh = h % 12;
                if (hh == 0) hh = 12;
            }
            out += n == 1 ? std::to_string(hh) : Pad2(hh);
            i += n;
            lastWasHour = true;
            continue;
        }
        case 'n':
            n = RunLength(fmt, i, 'n');
            out += n == 1 ? std::to_string(mi) : Pad2(mi);
            i += n;
            lastWasHour = false;
            continue;
        case 's':
            n = RunLength(fmt, i, 's');
            out += n == 1 ? std::to_string(s) : Pad2(s);
            i += n;
            lastWasHour = false;
            continue;
        case 'z': {
            n = RunLength(fmt, i, 'z');
            char b[8];
            snprintf(b, sizeof b, n >= 3 ? "%03d" : "%d", ms);
            out += b;
            i += n;
            continue;
        }
        case 'c':
            if (depth == 0) {
                FormatDateTimeInto(out, fs.ShortDateFormat, v, fs, depth + 1);
                if (TimeOf(v) != 0) {
                    out += ' ';
                    FormatDateTimeInto(out, fs.LongTimeFormat, v, fs, depth + 1);
                }
            }
            ++i;
            continue;
        case 't':
            n = RunLength(fmt, i, 't');
            if (depth == 0)
                FormatDateTimeInto(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, v, fs, depth + 1);
            i += n;
            continue;
        default:
            break;
        }
        out += c;
        ++i;
    }
}

} // namespace

String FormatDateTime(const String& Pattern, TDateTime Value, const TFormatSettings& Fs) {
    String out;
    FormatDateTimeInto(out, Pattern, Value, Fs, 0);
    return out;
}

String FormatDateTime(const String& Pattern, TDateTime Value) {
    return FormatDateTime(Pattern, Value, FormatSettings());
}

String DateToStr(TDateTime Value, const TFormatSettings& Fs) {
    return FormatDateTime(Fs.ShortDateFormat, Value, Fs);
}
String DateToStr(TDateTime Value) {
    return DateToStr(Value, FormatSettings());
}
String TimeToStr(TDateTime Value, const TFormatSettings& Fs) {
    return FormatDateTime(Fs.LongTimeFormat, Value, Fs);
}
String TimeToStr(TDateTime Value) {
    return TimeToStr(Value, FormatSettings());
}
String DateTimeToStr(TDateTime Value, const TFormatSettings& Fs) {
    return FormatDateTime("c", Value, Fs);
}
String DateTimeToStr(TDateTime Value) {
    return DateTimeToStr(Value, FormatSettings());
}

// ---- StrToDate ----------------------------------------------------------------------------------

namespace {

bool MatchName(const String& s, size_t& i, const String* names, int count, int& index) {
    // Longest match first so "June" wins over "Jun".
    int best = -1;
    size_t bestLen = 0;
    for (int k = 0; k < count; ++k) {
        const String& n = names[k];
        if (!n.empty() && n.size() > bestLen && i + n.size() <= s.size() &&
            AnsiSameText(s.substr(i, n.size()), n)) {
            best = k;
            bestLen = n.size();
        }
    }
    if (best < 0) return false;
    index = best;
    i += bestLen;
    return true;
}

bool ReadNumber(const String& s, size_t& i, size_t maxDigits, int& value, size_t& digits) {
    value = 0;
    digits = 0;
    while (i < s.size() && digits < maxDigits && isdigit(static_cast<unsigned char>(s[i]))) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++digits;
    }
    return digits > 0;
}

} // namespace

bool TryStrToDate(const String& S, TDateTime& Value, const TFormatSettings& Fs) {
    const String s = Trim(S);
    const String& f = Fs.ShortDateFormat;
    int year = -1, month = -1, day = -1;
    size_t yearDigits = 0;
    size_t i = 0;
    for (size_t k = 0; k < f.size();) {
        char c = f[k];
        char lc = static_cast<char>(tolower(static_cast<unsigned char>(c)));
        if (c == '"' || c == '\'') {
            size_t e = f.find(c, k + 1);
            if (e == String::npos) e = f.size();
            String lit = f.substr(k + 1, e - k - 1);
            if (s.compare(i, lit.size(), lit) != 0) return false;
            i += lit.size();
            k = e + 1;
            continue;
        }
        if (c == '/') {
            if (s.compare(i, Fs.DateSeparator.size(), Fs.DateSeparator) != 0) return false;
            i += Fs.DateSeparator.size();
            ++k;
            continue;
        }
        if (lc == 'd' || lc == 'm' || lc == 'y') {
            size_t n = RunLength(f, k, lc);
            k += n;
            size_t digits;
            int v;
            if (lc == 'y') {
                if (!ReadNumber(s, i, 4, v, digits)) return false;
                year = v;
                yearDigits = digits;
            } else if (lc == 'm') {
                int idx;
                if (n >= 3) {
                    if (MatchName(s, i, Fs.LongMonthNames, 12, idx) ||
                        MatchName(s, i, Fs.ShortMonthNames, 12, idx))
                        month = idx + 1;
                    else
                        return false;
                } else {
                    if (!ReadNumber(s, i, 2, v, digits)) return false;
                    month = v;
                }
            } else if (n >= 3) {
                int idx;
                if (!MatchName(s, i, Fs.LongDayNames, 7, idx) && !MatchName(s, i, Fs.ShortDayNames, 7, idx))
                    return false;
            } else {
                if (!ReadNumber(s, i, 2, v, digits)) return false;
                day = v;
            }
            continue;
        }
        if (c == ' ') {
            while (i < s.size() && s[i] == ' ')
                ++i;
            ++k;
            continue;
        }
        if (i >= s.size() || s[i] != c) return false;
        ++i;
        ++k;
    }
    if (i != s.size() || year < 0 || month < 0 || day < 0) return false;
    if (yearDigits <= 2) {
        Word cy, cm, cd;
        DecodeDate(Date(), cy, cm, cd);
        year += cy / 100 * 100;
        if (Fs.TwoDigitYearCenturyWindow > 0 && year < cy - Fs.TwoDigitYearCenturyWindow)
            year += 100;
        else if (Fs.TwoDigitYearCenturyWindow > 0 && year > cy + (100 - Fs.TwoDigitYearCenturyWindow))
            year -= 100;
    }
    if (year < 1 || year > 9999) return false;
    return TryEncodeDate(static_cast<Word>(year), static_cast<Word>(month), static_cast<Word>(day), Value);
}

bool TryStrToDate(const String& S, TDateTime& Value) {
    return TryStrToDate(S, Value, FormatSettings());
}

TDateTime StrToDate(const String& S, const TFormatSettings& Fs) {
    TDateTime d;
    if (!TryStrToDate(S, d, Fs)) throw EConvertError("'" + S + "' is not a valid date");
    return d;
}

TDateTime StrToDate(const String& S) {
    return StrToDate(S, FormatSettings());
}

TDateTime StrToDateDef(const String& S, TDateTime Default, const TFormatSettings& Fs) {
    TDateTime d;
    return TryStrToDate(S, d, Fs) ? d : Default;
}

TDateTime StrToDateDef(const String& S, TDateTime Default) {
    return StrToDateDef(S, Default, FormatSettings());
}
