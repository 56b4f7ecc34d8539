// The user's locale as a Windows language id.

#include "platform/sys/UILanguage.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

TEST(UILanguageTest, MapsLocaleNames) {
    struct {
        const char* Locale;
        Word Id;
    } cases[] = {
        {"de_DE.UTF-8", 0x0407},
        {"en_GB", 0x0809},
        {"en_US.UTF-8", 0x0409},
        {"zh_CN.GB18030", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"pt_BR.UTF-8", 0x0416},
        {"pt_PT", 0x0816},
        {"de_AT@euro", 0x0C07},
        {"fr", 0x040C},
        {"es_ES", 0x0C0A},
        {"es_MX", 0x080A},
        {"de_XX", 0x0407},
        {"sr_RS@latin", 0x241A},
        {"ja_JP.eucJP", 0x0411},
        {"ru_RU.KOI8-R", 0x0419},
        {"pl_PL", 0x0415},
        {"C", 0},
        {"POSIX", 0},
        {"C.UTF-8", 0},
        {"", 0},
        {"xx_YY", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocaleToLanguageId(c.Locale), c.Id) << c.Locale;
}

TEST(UILanguageTest, MessagesLocaleComesFromTheFirstSetVariable) {
    struct {
        const char* All;
        const char* Messages;
        const char* Lang;
        Word Id;
    } cases[] = {
        {nullptr, nullptr, "de_DE.UTF-8", 0x0407},
        {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", 0x040C},
        {"it_IT.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", 0x0410},
        {"", "", "ru_RU.UTF-8", 0x0419}, // empty counts as unset
        {nullptr, nullptr, nullptr, 0x0409},
        {"C", nullptr, "de_DE.UTF-8", 0x0409},
        {nullptr, nullptr, "tlh_XX", 0x0409},
    };
    for (const auto& c : cases) {
        TScopedEnv all("LC_ALL", c.All), messages("LC_MESSAGES", c.Messages), lang("LANG", c.Lang);
        EXPECT_EQ(GetUserDefaultUILanguage(), c.Id) << (c.Lang ? c.Lang : "-");
    }
}

} // namespace
