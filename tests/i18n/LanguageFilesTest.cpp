// The shipped language files: encoding, the settings keys, every text with its placeholders.

#include "common/Translation.h"
#include "i18n/LanguageFonts.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

// Every text key with its built-in English text ("undetermined" is the terminal report's word for a
// row it could not decide).
const std::map<std::string, std::string> kEnglish = {
    {"cpu", "Processor"},
    {"memory", "Memory"},
    {"disk", "Storage"},
    {"diskstyle", "Partition style"},
    {"firmware", "System firmware"},
    {"boot", "Secure boot"},
    {"graphiccard", "Graphics card"},
    {"tpm", "TPM 2.0"},
    {"bootinfo", "PC boots only use trusted firmware"},
    {"directxinfo", "DirectX %s compatible graphics / WDDM %s"},
    {"tpminfo", "Trusted Platform Module Version 2.0"},
    {"support", "Compatible"},
    {"unsupport", "Not Compatible"},
    {"unknow", "Unknow"},
    {"info3", "The processor frequency is slower than 1 GHz."},
    {"info4", "The processor architecture is x86, but Windows 11 does not support it."},
    {"info5", "The processor is not on the compatible list."},
    {"info6", "Windows 11 does not support a 32-bit processor."},
    {"info7", "The Disk partition style is not GPT."},
    {"info8", "The physical memory needs to be 4 GB or larger."},
    {"info9", "The system disk needs to be 64 GB or larger."},
    {"info10", "The system firmware does not support Secure Boot."},
    {"info11", "The graphics card does not support DirectX 12."},
    {"info12", "WDDM version is lower than 2.x"},
    {"info13", "TPM is not supported."},
    {"info14", "TPM is disabled."},
    {"info15", "TPM version is lower than 2.0"},
    {"info16", "The system firmware does not support UEFI."},
    {"info-3", "Unrecognized 64-bit processor."},
    {"info-5", "Time Out."},
    {"lblinfo.Caption", "Check if this PC meets the Windows 11 system requirements."},
    {"lbllang.Caption", "Language:"},
    {"NewVer", "A new version is available! Do you want upgrade it now?"},
    {"undetermined", "Not determined"},
};

std::vector<std::string> Placeholders(const std::string& s) {
    std::vector<std::string> out;
    static const std::regex re("%[-0-9.]*[a-zA-Z%]");
    for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

std::vector<std::string> ShippedFiles() {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(std::string(TOLVIX_SOURCE_DIR) + "/languages"))
        if (e.path().extension() == ".ini") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LanguageFilesTest, EnglishHoldsTheBuiltInTexts) {
    TMemIniFile ini(std::string(TOLVIX_SOURCE_DIR) + "/languages/English.ini", TEncoding::Unicode);
    for (const auto& [key, text] : kEnglish)
        EXPECT_EQ(ini.ReadString("Translation", key, "<missing>"), text) << key;
}

TEST(LanguageFilesTest, EveryShippedFileIsCompleteAndWellFormed) {
    auto files = ShippedFiles();
    ASSERT_GE(files.size(), 10u);
    std::map<std::string, std::string> servedBy; // language id -> file
    std::set<std::string> natives;
    for (const auto& path : files) {
        SCOPED_TRACE(path);
        std::string bytes = ReadTestFile(path);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        String text = Utf16LEToUtf8(bytes.data() + 2, bytes.size() - 2);
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), String::npos) << "undecodable text";
        for (size_t i = text.find('\n'); i != String::npos; i = text.find('\n', i + 1))
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "line end without CR at " << i;

        TMemIniFile ini(path, TEncoding::Unicode);
        String native = ini.ReadString("Lang", "NativeLanguage", "");
        EXPECT_FALSE(native.empty());
        EXPECT_TRUE(natives.insert(native).second) << "native name used twice: " << native;

        String codes = ini.ReadString("Translation", "LangCode", "");
        EXPECT_TRUE(std::regex_match(codes, std::regex("[0-9A-F]{4}(\\|[0-9A-F]{4})*"))) << codes;
        for (size_t start = 0; start < codes.size(); start += 5) {
            auto [it, fresh] = servedBy.emplace(codes.substr(start, 4), path);
            EXPECT_TRUE(fresh) << codes.substr(start, 4) << " also served by " << it->second;
        }
        Byte charset = 0;
        EXPECT_TRUE(CharsetFromName(ini.ReadString("Translation", "DefaultCharSet", ""), charset));
        EXPECT_FALSE(ini.ReadString("Translation", "DefaultFont", "").empty());
        EXPECT_GT(ini.ReadInteger("Translation", "DefaultFontSize", 0), 0);

        for (const auto& [key, english] : kEnglish) {
            String value = ini.ReadString("Translation", key, "");
            EXPECT_FALSE(value.empty()) << key;
            EXPECT_EQ(Placeholders(value), Placeholders(english)) << key << "=" << value;
        }
    }
    // The common display languages find their file on a first start.
    for (const char* id :
         {"0409", "0809", "0407", "040C", "0C0A", "0410", "0416", "0415", "0419", "0804", "0411"})
        EXPECT_TRUE(servedBy.count(id)) << id;
}

TEST(LanguageFontsTest, CopyFontFaceTakesNameCharsetAndSizeOnly) {
    TFont src, dst;
    src.SetName("Tahoma");
    src.SetCharset(RUSSIAN_CHARSET);
    src.SetSize(11);
    src.SetStyle({fsBold});
    src.SetColor(clRed);
    dst.SetStyle({fsUnderline});
    dst.SetColor(clBlue);
    CopyFontFace(dst, src);
    EXPECT_EQ(dst.Name(), "Tahoma");
    EXPECT_EQ(dst.Charset(), RUSSIAN_CHARSET);
    EXPECT_EQ(dst.Size(), 11);
    EXPECT_EQ(dst.Style(), TFontStyles({fsUnderline}));
    EXPECT_EQ(dst.Color(), clBlue);
}

} // namespace
