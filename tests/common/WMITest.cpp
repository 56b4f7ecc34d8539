#include "common/WMI.h"

#include "support/ScopedEnv.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

const char* const TpmNamespace = "\\root\\cimv2\\Security\\MicrosoftTPM";

TWmiItem First(TWmiEnumVariant& E) {
    std::vector<TWmiItem> Items;
    Cardinal Fetched = 0;
    EXPECT_EQ(E.Next(1, Items, Fetched), EnumOk);
    EXPECT_EQ(Fetched, 1u);
    return Items.empty() ? TWmiItem() : Items[0];
}

} // namespace

TEST(WMI, ParsesSelectAllQueries) {
    struct {
        const char* Query;
        const char* Class; // nullptr: refused
    } Cases[] = {
        {"select * from Win32_Processor", "Win32_Processor"},
        {"Select * from Win32_TPM", "Win32_TPM"},
        {"SELECT*FROM win32_tpm", "win32_tpm"},
        {"  select  *\tfrom  Win32_Processor  ", "Win32_Processor"},
        {"select Name from Win32_Processor", nullptr},
        {"select * from Win32_Processor where Name = 'x'", nullptr},
        {"select * from", nullptr},
        {"select * from 1abc", nullptr},
        {"delete * from Win32_Processor", nullptr},
        {"select * from Win32_Processor;", nullptr},
        {"", nullptr},
    };
    for (const auto& C : Cases) {
        String Class;
        EXPECT_EQ(ParseWqlSelectAll(C.Query, Class), C.Class != nullptr) << C.Query;
        if (C.Class) {
            EXPECT_EQ(Class, C.Class) << C.Query;
        }
    }
}

TEST(WMI, QueriesTheMachineUnderTheSysroot) {
    TScopedEnv Root("TOLVIX_SYSROOT", MachineFixture("uefi-secureboot-tpm2"));
    // Empty namespace, the default spelled out, and other spellings all reach the same class.
    for (const char* Ns : {"", "ROOT\\CIMV2", "root\\cimv2"}) {
        auto E = WmiQuery("select * from Win32_Processor", Ns);
        ASSERT_NE(E, nullptr) << Ns;
        const TWmiItem Cpu = First(*E);
        EXPECT_EQ(Cpu.Get("Name").AsString(), "Intel(R) Core(TM) i3-10100 CPU @ 3.60GHz");
        EXPECT_EQ(Cpu.Get("architecture").AsInteger(), 9); // property names ignore letter case
        EXPECT_EQ(Cpu.Get("DataWidth").AsInteger(), 64);
        EXPECT_THROW(Cpu.Get("NoSuchProperty"), Exception);
    }
    auto Tpm = WmiQuery("Select * from Win32_TPM", TpmNamespace);
    ASSERT_NE(Tpm, nullptr);
    const TWmiItem T = First(*Tpm);
    EXPECT_TRUE(T.Get("IsActivated_InitialValue").AsBoolean());
    EXPECT_EQ(T.Get("SpecVersion").AsString().substr(0, 3), "2.0");

    EXPECT_EQ(WmiQuery("select * from Win32_NoSuchClass", ""), nullptr);
    EXPECT_EQ(WmiQuery("select * from Win32_TPM", ""), nullptr); // wrong namespace
    EXPECT_EQ(WmiQuery("select Name from Win32_Processor", ""), nullptr);
}

TEST(WMI, NoTpmMeansNoProvider) {
    TScopedEnv Root("TOLVIX_SYSROOT", MachineFixture("legacy-notpm"));
    EXPECT_EQ(WmiQuery("Select * from Win32_TPM", TpmNamespace), nullptr);
    EXPECT_NE(WmiQuery("select * from Win32_Processor", ""), nullptr);
}

TEST(WMI, EnumeratorFetchesUntilEmpty) {
    TWmiObject A, B;
    A["Name"] = Variant("first");
    B["Name"] = Variant("second");
    TWmiEnumVariant E({A, B});
    std::vector<TWmiItem> Items;
    Cardinal Fetched = 7;
    EXPECT_EQ(E.Next(3, Items, Fetched), EnumFalse); // fewer than asked
    EXPECT_EQ(Fetched, 2u);
    ASSERT_EQ(Items.size(), 2u);
    EXPECT_EQ(Items[1].Get("Name").AsString(), "second");
    EXPECT_EQ(E.Next(1, Items, Fetched), EnumFalse);
    EXPECT_EQ(Fetched, 0u);
    EXPECT_TRUE(Items.empty());
    EXPECT_EQ(E.Reset(), EnumOk);
    EXPECT_EQ(E.Skip(1), EnumOk);
    EXPECT_EQ(First(E).Get("Name").AsString(), "second");

    TWmiEnumVariant None({});
    EXPECT_EQ(None.Next(1, Items, Fetched), EnumFalse);
    EXPECT_EQ(Fetched, 0u);
}

TEST(WMI, NullPropertiesRaiseOnConversion) {
    TWmiObject O;
    O["Name"] = Variant::MakeNull();
    const TWmiItem Item(O);
    EXPECT_TRUE(VarIsNull(Item.Get("Name")));
    EXPECT_THROW(Item.Get("Name").AsInteger(), EVariantError);
    EXPECT_THROW(Item.Get("Name").AsString(), EVariantError);
    EXPECT_THROW(Item.Get("Name").AsBoolean(), EVariantError);
}
