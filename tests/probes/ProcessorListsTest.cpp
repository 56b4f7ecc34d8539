#include "probes/ProcessorLists.h"
#include "probes/HardwareFacts.h"

#include <gtest/gtest.h>

#include <set>

namespace {

size_t Distinct(const std::vector<String>& Lines) {
    std::set<String> Seen;
    for (const String& L : Lines) {
        size_t b = L.find_first_not_of(' '), e = L.find_last_not_of(' ');
        Seen.insert(b == String::npos ? String() : L.substr(b, e - b + 1));
    }
    return Seen.size();
}

bool Matches(const String& Name) {
    THardwareFacts F;
    F.FCpuName = Name;
    return MatchProcessorList(F);
}

} // namespace

TEST(ProcessorLists, HoldEveryEntryInStoredOrder) {
    const auto& Amd = AmdProcessorList();
    const auto& Intel = IntelProcessorList();
    const auto& Qc = QualcommProcessorList();
    EXPECT_EQ(Distinct(Amd), 184u);
    EXPECT_EQ(Distinct(Intel), 664u);
    EXPECT_EQ(Distinct(Qc), 6u);
    EXPECT_EQ(Amd.front(), "3015e");
    EXPECT_EQ(Intel.front(), "Atom(R) x6200FE");
    EXPECT_EQ(Qc, (std::vector<String>{"Snapdragon (TM) 850", "Snapdragon (TM) 7c", "Snapdragon (TM) 8c",
                                       "Snapdragon (TM) 8cx", "Microsoft SQ1", "Microsoft SQ2"}));
    size_t Padded = 0;
    for (const String& L : Amd)
        Padded += !L.empty() && L.back() == ' ';
    EXPECT_EQ(Padded, 4u);
}

TEST(ProcessorLists, FindInListTrimsAndReturnsFirstIndex) {
    const std::vector<String> Lines = {"", "  ", "Ryzen 5 3600 ", "\tRyzen 5\t", "Ryzen"};
    EXPECT_EQ(FindInList(Lines, "AMD Ryzen 5 3600X 6-Core"), 2);
    EXPECT_EQ(FindInList(Lines, "AMD Ryzen 5 2600"), 3);
    EXPECT_EQ(FindInList(Lines, "AMD Ryzen 7"), 4);
    EXPECT_EQ(FindInList(Lines, "amd ryzen 5 3600"), -1); // case-sensitive
    EXPECT_EQ(FindInList(Lines, ""), -1);                 // blank lines never match
    EXPECT_EQ(FindInList({}, "anything"), -1);
}

TEST(ProcessorLists, PaddedAmdLinesStillMatch) {
    for (const String& L : AmdProcessorList()) {
        if (L.empty() || L.back() != ' ') continue;
        EXPECT_TRUE(Matches("AMD " + L.substr(0, L.size() - 1) + " Processor")) << L;
    }
}

struct TMatchCase {
    const char* Name;
    bool Found;
};

class MatchProcessorListCases : public testing::TestWithParam<TMatchCase> {};

TEST_P(MatchProcessorListCases, ChoosesListByMaker) {
    EXPECT_EQ(Matches(GetParam().Name), GetParam().Found);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MatchProcessorListCases,
    testing::Values(TMatchCase{"AMD Ryzen 5 3600 6-Core Processor", true},
                    TMatchCase{"amd ryzen 5 3600 6-core processor", false},
                    TMatchCase{"AMD Ryzen 5 3600X 6-Core Processor", true}, // fragments match longer names
                    TMatchCase{"AMD Athlon 64 X2 Dual Core Processor 4200+", false}, TMatchCase{"AM", false},
                    TMatchCase{"Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz", true},
                    TMatchCase{"Genuine Intel(R) Core(TM) i5-10210U CPU @ 1.60GHz", true},
                    TMatchCase{"Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz", false},
                    TMatchCase{"Intel Core i7-8700", false}, // no "Intel(R)": no list
                    // An AMD name is searched in the AMD list only, even with an Intel entry in it.
                    TMatchCase{"AMD Intel(R) Core(TM) i7-8700", false},
                    TMatchCase{"Microsoft SQ1 @ 3.0 GHz", true}, TMatchCase{"Microsoft SQ3", false},
                    // The maker prefix is spelled "SnapDragon"; the entries are spelled "Snapdragon".
                    TMatchCase{"SnapDragon Snapdragon (TM) 8cx", true},
                    TMatchCase{"Snapdragon (TM) 8cx @ 2.84 GHz", false}, TMatchCase{"", false}));
