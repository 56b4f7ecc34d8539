#include "platform/sys/UILanguage.h"

#include <cstdlib>
#include <cstring>

namespace {

struct TLocaleId {
    const char* Lang;
    const char* Territory; // nullptr: the language's main id
    Word Id;
};

// Windows language ids by ISO 639 language and ISO 3166 territory. The entry without a territory
// comes first in each group and serves territories not listed.
constexpr TLocaleId kLocaleIds[] = {
    {"af", nullptr, 0x0436}, {"am", nullptr, 0x045E}, {"ar", nullptr, 0x0401},  {"ar", "SA", 0x0401},
    {"ar", "IQ", 0x0801},    {"ar", "EG", 0x0C01},    {"ar", "LY", 0x1001},     {"ar", "DZ", 0x1401},
    {"ar", "MA", 0x1801},    {"ar", "TN", 0x1C01},    {"ar", "OM", 0x2001},     {"ar", "YE", 0x2401},
    {"ar", "SY", 0x2801},    {"ar", "JO", 0x2C01},    {"ar", "LB", 0x3001},     {"ar", "KW", 0x3401},
    {"ar", "AE", 0x3801},    {"ar", "BH", 0x3C01},    {"ar", "QA", 0x4001},     {"az", nullptr, 0x042C},
    {"be", nullptr, 0x0423}, {"bg", nullptr, 0x0402}, {"bn", nullptr, 0x0445},  {"bn", "BD", 0x0845},
    {"bs", nullptr, 0x141A}, {"ca", nullptr, 0x0403}, {"cs", nullptr, 0x0405},  {"cy", nullptr, 0x0452},
    {"da", nullptr, 0x0406}, {"de", nullptr, 0x0407}, {"de", "CH", 0x0807},     {"de", "AT", 0x0C07},
    {"de", "LU", 0x1007},    {"de", "LI", 0x1407},    {"el", nullptr, 0x0408},  {"en", nullptr, 0x0409},
    {"en", "GB", 0x0809},    {"en", "AU", 0x0C09},    {"en", "CA", 0x1009},     {"en", "NZ", 0x1409},
    {"en", "IE", 0x1809},    {"en", "ZA", 0x1C09},    {"en", "JM", 0x2009},     {"en", "BZ", 0x2809},
    {"en", "TT", 0x2C09},    {"en", "ZW", 0x3009},    {"en", "PH", 0x3409},     {"en", "IN", 0x4009},
    {"en", "MY", 0x4409},    {"en", "SG", 0x4809},    {"es", nullptr, 0x0C0A},  {"es", "MX", 0x080A},
    {"es", "GT", 0x100A},    {"es", "CR", 0x140A},    {"es", "PA", 0x180A},     {"es", "DO", 0x1C0A},
    {"es", "VE", 0x200A},    {"es", "CO", 0x240A},    {"es", "PE", 0x280A},     {"es", "AR", 0x2C0A},
    {"es", "EC", 0x300A},    {"es", "CL", 0x340A},    {"es", "UY", 0x380A},     {"es", "PY", 0x3C0A},
    {"es", "BO", 0x400A},    {"es", "SV", 0x440A},    {"es", "HN", 0x480A},     {"es", "NI", 0x4C0A},
    {"es", "PR", 0x500A},    {"es", "US", 0x540A},    {"et", nullptr, 0x0425},  {"eu", nullptr, 0x042D},
    {"fa", nullptr, 0x0429}, {"fi", nullptr, 0x040B}, {"fil", nullptr, 0x0464}, {"fo", nullptr, 0x0438},
    {"fr", nullptr, 0x040C}, {"fr", "BE", 0x080C},    {"fr", "CA", 0x0C0C},     {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C},    {"fr", "MC", 0x180C},    {"ga", nullptr, 0x083C},  {"gl", nullptr, 0x0456},
    {"gu", nullptr, 0x0447}, {"he", nullptr, 0x040D}, {"hi", nullptr, 0x0439},  {"hr", nullptr, 0x041A},
    {"hr", "BA", 0x101A},    {"hu", nullptr, 0x040E}, {"hy", nullptr, 0x042B},  {"id", nullptr, 0x0421},
    {"is", nullptr, 0x040F}, {"it", nullptr, 0x0410}, {"it", "CH", 0x0810},     {"ja", nullptr, 0x0411},
    {"ka", nullptr, 0x0437}, {"kk", nullptr, 0x043F}, {"km", nullptr, 0x0453},  {"kn", nullptr, 0x044B},
    {"ko", nullptr, 0x0412}, {"ky", nullptr, 0x0440}, {"lo", nullptr, 0x0454},  {"lt", nullptr, 0x0427},
    {"lv", nullptr, 0x0426}, {"mk", nullptr, 0x042F}, {"ml", nullptr, 0x044C},  {"mn", nullptr, 0x0450},
    {"mr", nullptr, 0x044E}, {"ms", nullptr, 0x043E}, {"ms", "BN", 0x083E},     {"mt", nullptr, 0x043A},
    {"nb", nullptr, 0x0414}, {"ne", nullptr, 0x0461}, {"nl", nullptr, 0x0413},  {"nl", "BE", 0x0813},
    {"nn", nullptr, 0x0814}, {"no", nullptr, 0x0414}, {"pa", nullptr, 0x0446},  {"pl", nullptr, 0x0415},
    {"pt", nullptr, 0x0816}, {"pt", "BR", 0x0416},    {"ro", nullptr, 0x0418},  {"ru", nullptr, 0x0419},
    {"ru", "MD", 0x0819},    {"si", nullptr, 0x045B}, {"sk", nullptr, 0x041B},  {"sl", nullptr, 0x0424},
    {"sq", nullptr, 0x041C}, {"sr", nullptr, 0x281A}, {"sv", nullptr, 0x041D},  {"sv", "FI", 0x081D},
    {"sw", nullptr, 0x0441}, {"ta", nullptr, 0x0449}, {"te", nullptr, 0x044A},  {"th", nullptr, 0x041E},
    {"tk", nullptr, 0x0442}, {"tr", nullptr, 0x041F}, {"uk", nullptr, 0x0422},  {"ur", nullptr, 0x0420},
    {"uz", nullptr, 0x0443}, {"vi", nullptr, 0x042A}, {"zh", nullptr, 0x0804},  {"zh", "CN", 0x0804},
    {"zh", "TW", 0x0404},    {"zh", "HK", 0x0C04},    {"zh", "SG", 0x1004},     {"zh", "MO", 0x1404},
};

// Modifiers that change the script and so the id.
struct TModifierId {
    const char* Lang;
    const char* Modifier;
    Word Id;
};
constexpr TModifierId kModifierIds[] = {{"sr", "latin", 0x241A},
                                        {"uz", "cyrillic", 0x0843},
                                        {"az", "cyrillic", 0x082C},
                                        {"bs", "cyrillic", 0x201A}};

String Lower(String s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

String Upper(String s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

} // namespace

Word LocaleToLanguageId(const String& Locale) {
    // language[_territory][.codeset][@modifier]
    String modifier;
    String rest = Locale;
    if (auto at = rest.find('@'); at != String::npos) {
        modifier = Lower(rest.substr(at + 1));
        rest.erase(at);
    }
    if (auto dot = rest.find('.'); dot != String::npos) rest.erase(dot);
    String lang = rest, territory;
    if (auto us = rest.find_first_of("_-"); us != String::npos) {
        lang = rest.substr(0, us);
        territory = Upper(rest.substr(us + 1));
    }
    lang = Lower(lang);
    if (lang.empty() || lang == "c" || lang == "posix") return 0;

    if (!modifier.empty())
        for (const auto& m : kModifierIds)
            if (lang == m.Lang && modifier == m.Modifier) return m.Id;
    Word main = 0;
    for (const auto& e : kLocaleIds) {
        if (lang != e.Lang) continue;
        if (!e.Territory) {
            if (!main) main = e.Id;
        } else if (territory == e.Territory) {
            return e.Id;
        }
    }
    return main;
}

Word GetUserDefaultUILanguage() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            Word id = LocaleToLanguageId(v);
            return id ? id : Word(0x0409);
        }
    }
    return 0x0409;
}
