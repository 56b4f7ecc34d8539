#include "platform/rtl/SysUtils.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TFormatSettings English() {
    TFormatSettings fs;
    fs.ThousandSeparator = ",";
    fs.DecimalSeparator = ".";
    fs.DateSeparator = "/";
    fs.ShortDateFormat = "M/d/yyyy";
    return fs;
}

TFormatSettings German() {
    TFormatSettings fs;
    fs.ThousandSeparator = ".";
    fs.DecimalSeparator = ",";
    fs.DateSeparator = ".";
    fs.ShortDateFormat = "dd.MM.yyyy";
    return fs;
}

} // namespace

TEST(FormatFloat, BytePatternsWithLiteralSuffixes) {
    const auto en = English(), de = German();
    struct Case {
        const char* pattern;
        double value;
        const TFormatSettings* fs;
        const char* want;
    } cases[] = {
        {"#,##0 Bytes", 0, &en, "0 Bytes"},
        {"#,##0 Bytes", 999, &en, "999 Bytes"},
        {"#,##0 Bytes", 1234567, &en, "1,234,567 Bytes"},
        {"#,##0 Bytes", 1234567, &de, "1.234.567 Bytes"},
        {"#,##0.00 KB", 1536 / 1024.0, &en, "1.50 KB"},
        {"#,##0.00 GB", 512105951232 / 1073741824.0, &en, "476.94 GB"},
        {"#,##0.00 GB", 512105951232 / 1073741824.0, &de, "476,94 GB"},
        {"#,##0.00 TB", 2000398934016 / 1099511627776.0, &en, "1.82 TB"},
        {"#,##0.00 GB", 1234.5, &en, "1,234.50 GB"},
        {"#,##0.00", 0.004, &en, "0.00"},
        {"#,##0", -1234.5, &en, "-1,235"},
        {"0.##", 1, &en, "1"},
        {"0.##", 1.5, &en, "1.5"},
        {"000", 7, &en, "007"},
        {"\"#\"0", 7, &en, "#7"},
        {"0.00;(0.00);zero", -1.5, &en, "(1.50)"},
        {"0.00;(0.00);zero", 0.001, &en, "zero"},
        {"0.00E+00", 12345, &en, "1.23E+04"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(FormatFloat(c.pattern, c.value, *c.fs), c.want);
    }
}

TEST(FormatFloat, HalvesRoundAwayFromZeroAsPrinted) {
    const auto en = English();
    // 2.675 and 1.005 are stored just below the half; they round as the decimal text reads.
    EXPECT_EQ(FormatFloat("0.00", 2.675, en), "2.68");
    EXPECT_EQ(FormatFloat("0.00", 1.005, en), "1.01");
    EXPECT_EQ(FormatFloat("0.00", -2.675, en), "-2.68");
    EXPECT_EQ(FormatFloat("#,##0", 2.5, en), "3");
    EXPECT_EQ(FormatFloat("#,##0", 0.5, en), "1");
    EXPECT_EQ(FormatFloat("#,##0", -0.5, en), "-1");
    EXPECT_EQ(FormatFloat("#,##0.00", 999.995, en), "1,000.00");
    EXPECT_EQ(FormatFloat("#,##0", -0.4, en), "0"); // no "-0"
}

TEST(StrToFloat, OnlyTheSettingsDecimalSeparatorParses) {
    const auto en = English(), de = German();
    double v = 0;
    EXPECT_TRUE(TryStrToFloat("12", v, de));
    EXPECT_EQ(v, 12);
    EXPECT_TRUE(TryStrToFloat("12,1", v, de));
    EXPECT_DOUBLE_EQ(v, 12.1);
    EXPECT_FALSE(TryStrToFloat("12.1", v, de));
    EXPECT_TRUE(TryStrToFloat(" -12.5e2 ", v, en));
    EXPECT_EQ(v, -1250);
    EXPECT_TRUE(TryStrToFloat(".5", v, en));
    EXPECT_EQ(v, 0.5);
    for (const char* bad : {"", "1,000", "1.2.3", "12a", "e5", "1e", "--1", "."}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStrToFloat(bad, v, en));
    }
    try {
        StrToFloat("12.1", de);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12.1' is not a valid floating point value");
    }
    EXPECT_EQ(StrToFloatDef("x", 3.5, en), 3.5);
}

TEST(FloatToStr, ShortestOfFifteenDigits) {
    const auto en = English(), de = German();
    EXPECT_EQ(FloatToStr(0.1, en), "0.1");
    EXPECT_EQ(FloatToStr(12.0, en), "12");
    EXPECT_EQ(FloatToStr(1234.5, de), "1234,5");
    EXPECT_EQ(FloatToStr(1e20, en), "1E20");
    EXPECT_EQ(FloatToStr(-0.00001, en), "-1E-5");
    EXPECT_EQ(FloatToStr(1.0 / 3, en), "0.333333333333333");
}

TEST(Dates, EncodeDecodeAgainstKnownDays) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2026, 12, 24), 46380);
    EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
    Word y, m, d;
    DecodeDate(46380.75, y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple<Word, Word, Word>{2026, 12, 24}));
    DecodeDate(-1.25, y, m, d);
    EXPECT_EQ((std::tuple{y, m, d}), (std::tuple<Word, Word, Word>{1899, 12, 29}));
    // Values no calendar holds read as the zero date instead of undefined arithmetic.
    for (double bad : {1e300, -1e300, std::nan("")}) {
        DecodeDate(bad, y, m, d);
        EXPECT_EQ((std::tuple{y, m, d}), (std::tuple<Word, Word, Word>{1899, 12, 30}));
    }
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 24)), 5); // a Thursday
    EXPECT_EQ(DateOf(46380.75), 46380);
    Word h, mi, s, ms;
    DecodeTime(EncodeTime(13, 45, 30, 250), h, mi, s, ms);
    EXPECT_EQ((std::tuple{h, mi, s, ms}), (std::tuple<Word, Word, Word, Word>{13, 45, 30, 250}));
}

TEST(Dates, NowAndDateAgreeWithTheClock) {
    time_t t = time(nullptr);
    struct tm lt;
    localtime_r(&t, &lt);
    TDateTime today = Date();
    Word y, m, d;
    DecodeDate(today, y, m, d);
    // Around midnight the two reads may straddle a day; a second read settles it.
    if (d != lt.tm_mday) {
        t = time(nullptr);
        localtime_r(&t, &lt);
        DecodeDate(Date(), y, m, d);
    }
    EXPECT_EQ(y, lt.tm_year + 1900);
    EXPECT_EQ(m, lt.tm_mon + 1);
    EXPECT_EQ(d, lt.tm_mday);
    EXPECT_GE(Now(), today);
    EXPECT_LT(Now(), today + 1.0001);
}

TEST(Dates, ShortDateRoundTripAndForeignFormats) {
    const auto en = English(), de = German();
    TDateTime day = EncodeDate(2026, 3, 7);
    EXPECT_EQ(DateToStr(day, en), "3/7/2026");
    EXPECT_EQ(DateToStr(day, de), "07.03.2026");
    EXPECT_EQ(StrToDate(DateToStr(day, en), en), day);
    EXPECT_EQ(StrToDate(DateToStr(day, de), de), day);
    TDateTime v = 0;
    EXPECT_FALSE(TryStrToDate("07.03.2026", v, en));
    EXPECT_FALSE(TryStrToDate("3/7/2026", v, de));
    EXPECT_FALSE(TryStrToDate("31.02.2026", v, de));
    EXPECT_FALSE(TryStrToDate("07.03.2026 extra", v, de));
    EXPECT_FALSE(TryStrToDate("", v, de));
    EXPECT_TRUE(TryStrToDate(" 7.3.2026 ", v, de));
    EXPECT_EQ(v, day);
    try {
        StrToDate("2026-03-07", de);
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'2026-03-07' is not a valid date");
    }
    EXPECT_EQ(StrToDateDef("x", 0, de), 0);
}

TEST(Dates, TwoDigitYearsFallNearToday) {
    auto fs = German();
    fs.ShortDateFormat = "dd.MM.yy";
    Word cy, cm, cd;
    DecodeDate(Date(), cy, cm, cd);
    TDateTime v;
    ASSERT_TRUE(TryStrToDate("01.01." + IntToStr(cy % 100), v, fs));
    Word y, m, d;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y, cy);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", EncodeDate(2026, 1, 2) + EncodeTime(3, 4, 5, 0), fs),
              "2026-01-02 03:04:05");
    EXPECT_EQ(FormatDateTime("d/m/yy", EncodeDate(2026, 1, 2), fs), "2.1.26");
}

TEST(Locale, CDateFormatsBecomePatterns) {
    struct Case {
        const char* c;
        const char* pattern;
    } cases[] = {
        {"%m/%d/%Y", "MM/dd/yyyy"}, {"%d.%m.%Y", "dd.MM.yyyy"},        {"%Y-%m-%d", "yyyy-MM-dd"},
        {"%d/%m/%y", "dd/MM/yy"},   {"%-m/%-d/%Y", "M/d/yyyy"},        {"%e %b %Y", "d MMM yyyy"},
        {"%H:%M:%S", "hh:nn:ss"},   {"%I:%M:%S %p", "hh:nn:ss AM/PM"},
    };
    for (auto& c : cases)
        EXPECT_EQ(CDateFormatToPattern(c.c), c.pattern) << c.c;
}

TEST(Locale, InvariantAndCLocaleSettings) {
    auto inv = TFormatSettings::Invariant();
    EXPECT_EQ(inv.DecimalSeparator, ".");
    EXPECT_EQ(inv.ThousandSeparator, ",");
    EXPECT_EQ(inv.ShortDateFormat, "MM/dd/yyyy");
    TFormatSettings c;
    ASSERT_TRUE(TFormatSettings::TryCreate("C", c));
    EXPECT_EQ(c.ShortDateFormat, inv.ShortDateFormat);
    TFormatSettings untouched = German();
    EXPECT_FALSE(TFormatSettings::TryCreate("xx_NOWHERE.UTF-8", untouched));
    EXPECT_EQ(untouched.DecimalSeparator, ",");
}

TEST(Locale, InstalledLocalesGiveTheirSeparatorsAndDateOrder) {
    TFormatSettings de, us;
    if (!TFormatSettings::TryCreate("de_DE.UTF-8", de) || !TFormatSettings::TryCreate("en_US.UTF-8", us))
        GTEST_SKIP() << "de_DE.UTF-8 or en_US.UTF-8 is not installed";
    EXPECT_EQ(de.DecimalSeparator, ",");
    EXPECT_EQ(de.ThousandSeparator, ".");
    EXPECT_EQ(de.DateSeparator, ".");
    EXPECT_EQ(de.ShortDateFormat, "dd.MM.yyyy");
    EXPECT_EQ(de.LongMonthNames[2], "März");
    EXPECT_EQ(us.DecimalSeparator, ".");
    EXPECT_EQ(us.DateSeparator, "/");
    EXPECT_EQ(us.ShortDateFormat, "MM/dd/yyyy");
    EXPECT_EQ(FormatFloat("#,##0.00 GB", 1234.5, de), "1.234,50 GB");
}

TEST(Locale, UserSettingsFollowTheEnvironment) {
    TFormatSettings probe;
    if (!TFormatSettings::TryCreate("de_DE.UTF-8", probe)) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    TScopedEnv all("LC_ALL", "");
    TScopedEnv lang("LANG", "en_US.UTF-8");
    TScopedEnv numeric("LC_NUMERIC", "de_DE.UTF-8");
    TScopedEnv time("LC_TIME", "C");
    TFormatSettings fs = FormatSettings();
    EXPECT_EQ(fs.DecimalSeparator, ",");         // numbers from LC_NUMERIC
    EXPECT_EQ(fs.ShortDateFormat, "MM/dd/yyyy"); // dates from LC_TIME (C: invariant)
    EXPECT_EQ(FormatFloat("0.0", 1.5), "1,5");
}
