#include "probes/Rules.h"

#include <gtest/gtest.h>

namespace {

THardwareFacts Cpu(Integer Arch, Integer Width, Integer Mhz, const char* Name) {
    THardwareFacts F;
    F.FCpuArch = Arch;
    F.FCpuDataWidth = Width;
    F.FCpuMaxSeed = Mhz;
    F.FCpuName = Name;
    return F;
}

const char* const ListedAmd = "AMD Ryzen 5 3600 6-Core Processor";

} // namespace

TEST(Rules, CheckCpu) {
    struct {
        THardwareFacts F;
        Integer Code;
    } Cases[] = {
        {Cpu(9, 64, 999, ListedAmd), 3}, // speed decides first, even for a listed x64 part
        {Cpu(9, 64, 1000, ListedAmd), 0},
        {Cpu(9, 64, -5, ListedAmd), 3}, // compared signed
        {Cpu(0, 64, 3000, ListedAmd), 4},
        {Cpu(0, 32, 3000, ""), 4},
        {Cpu(6, 64, 3000, ListedAmd), 0},
        {Cpu(9, 64, 3000, "AMD Phenom(tm) II X4 965"), -2},
        {Cpu(12, 64, 3000, "Microsoft SQ1"), -3}, // ARM never reaches the lists
        {Cpu(12, 32, 3000, "Microsoft SQ1"), 6},
        {Cpu(5, 32, 1500, ""), 6},
        {Cpu(5, 64, 1500, ""), -3},
        {THardwareFacts{}, 3}, // nothing probed
    };
    for (const auto& C : Cases)
        EXPECT_EQ(CheckCpu(C.F), C.Code)
            << C.F.FCpuArch << "/" << C.F.FCpuDataWidth << "/" << C.F.FCpuMaxSeed << " " << C.F.FCpuName;
}

TEST(Rules, MemoryAndDiskThresholds) {
    THardwareFacts F;
    const std::pair<UInt64, Integer> Memory[] = {
        {0, 8}, {4294967295ull, 8}, {4294967296ull, 0}, {17095188480ull, 0}, {~0ull, 0}};
    for (auto [Bytes, Code] : Memory) {
        F.FMemorySize = Bytes;
        EXPECT_EQ(CheckMemory(F), Code) << Bytes;
    }
    const std::pair<Int64, Integer> Disk[] = {
        {0, 9}, {-1, 9}, {68719476735ll, 9}, {68719476736ll, 0}, {500107862016ll, 0}};
    for (auto [Bytes, Code] : Disk) {
        F.FDiskSize = Bytes;
        EXPECT_EQ(CheckDisk(F), Code) << Bytes;
    }
}

TEST(Rules, PartitionFirmwareAndSecureBoot) {
    THardwareFacts F;
    const std::pair<const char*, Integer> Styles[] = {
        {"GPT", 0}, {"gpt", 7}, {"MBR", 7}, {"", 7}, {" GPT", 7}};
    for (auto [Style, Code] : Styles) {
        F.FPartType = Style;
        EXPECT_EQ(CheckPartitionStyle(F), Code) << Style;
    }
    const std::pair<const char*, Integer> Boot[] = {{"UEFI", 0}, {"uefi", 16}, {"Legacy", 16}, {"", 16}};
    for (auto [Type, Code] : Boot) {
        F.FBootType = Type;
        EXPECT_EQ(CheckFirmware(F), Code) << Type;
    }
    const std::pair<Integer, Integer> Secure[] = {{0, 0}, {1, 0}, {2, 10}, {-1, 10}, {3, 10}};
    for (auto [State, Code] : Secure) {
        F.FSecureBoot = State;
        EXPECT_EQ(CheckSecureBoot(F), Code) << State;
    }
}

TEST(Rules, CheckGraphicsReadsTheVersionInTheGivenLocale) {
    TFormatSettings English = TFormatSettings::Invariant();
    TFormatSettings German = TFormatSettings::Invariant();
    German.DecimalSeparator = ',';
    German.ThousandSeparator = '.';
    struct {
        const char* DirectX;
        const char* Wddm;
        const TFormatSettings* Fs;
        Integer Code;
    } Cases[] = {
        {"12", "2.7", &English, 0},   {"11.1", "2.7", &English, 11},   {"12", "1.3", &English, 12},
        {"?", "?", &English, -5},     {"12", "?", &English, -5},       {"12", "", &English, 12},
        {"12.1", "2.7", &German, 11}, {"12", "2.7", &German, 0},       {"12,1", "2.7", &German, 0},
        {"", "2.7", &English, 11},    {"twelve", "3.0", &English, 11}, {"12", "3.0", &English, 0},
        {"12", "10.0", &English, 12}, // a character compare, not a number compare
    };
    for (const auto& C : Cases) {
        THardwareFacts F;
        F.FDirectXVersion = C.DirectX;
        F.FDirectXWDDM = C.Wddm;
        EXPECT_EQ(CheckGraphics(F, *C.Fs), C.Code) << C.DirectX << " / " << C.Wddm;
    }
}

TEST(Rules, CheckTpm) {
    struct {
        bool Active, Enabled;
        const char* Version;
        Integer Code;
    } Cases[] = {
        {false, true, "2.0, 0, 1.38", 13}, // activation is asked first
        {false, false, "", 13},
        {true, false, "2.0, 0, 1.38", 14},
        {true, true, "1.2, 2, 3", 15},
        {true, true, "", 15},
        {true, true, "2.0, 0, 1.38", 0},
    };
    for (const auto& C : Cases) {
        THardwareFacts F;
        F.FTPMActive = C.Active;
        F.FTPMEnable = C.Enabled;
        F.FTPMVersion = C.Version;
        EXPECT_EQ(CheckTpm(F), C.Code) << C.Active << C.Enabled << " " << C.Version;
    }
}

TEST(Rules, StatusAndReasonOfEveryCode) {
    EXPECT_EQ(StatusOfCode(-1), csWaiting);
    EXPECT_EQ(StatusOfCode(0), csCompatible);
    EXPECT_EQ(ReasonOfCode(0).Key, nullptr);
    EXPECT_EQ(ReasonOfCode(-1).Key, nullptr);
    const Integer NotCompatible[] = {3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (Integer Code : NotCompatible) {
        EXPECT_EQ(StatusOfCode(Code), csNotCompatible) << Code;
        ASSERT_NE(ReasonOfCode(Code).Key, nullptr) << Code;
        EXPECT_EQ(String(ReasonOfCode(Code).Key), "info" + std::to_string(Code));
    }
    const std::pair<Integer, const char*> Unknow[] = {{-2, "info5"}, {-3, "info-3"}, {-5, "info-5"}};
    for (auto [Code, Key] : Unknow) {
        EXPECT_EQ(StatusOfCode(Code), csUnknow) << Code;
        ASSERT_NE(ReasonOfCode(Code).Key, nullptr) << Code;
        EXPECT_STREQ(ReasonOfCode(Code).Key, Key);
    }
    EXPECT_STREQ(ReasonOfCode(-2).English, "The processor is not on the compatible list.");
    EXPECT_STREQ(ReasonOfCode(12).English, "WDDM version is lower than 2.x");
}
