#include "platform/rtl/Variants.h"

#include <gtest/gtest.h>

TEST(Variant, TypesOfWhatItHolds) {
    EXPECT_EQ(VarType(Variant()), varEmpty);
    EXPECT_EQ(VarType(Null()), varNull);
    EXPECT_EQ(VarType(Variant(5)), varInteger);
    EXPECT_EQ(VarType(Variant(Int64(1) << 40)), varInt64);
    EXPECT_EQ(VarType(Variant(1.5)), varDouble);
    EXPECT_EQ(VarType(Variant(true)), varBoolean);
    EXPECT_EQ(VarType(Variant("x")), varString);
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_FALSE(VarIsNull(Unassigned()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    EXPECT_EQ(Null(), Null());
    EXPECT_FALSE(Null() == Unassigned());
}

TEST(Variant, Conversions) {
    EXPECT_EQ(Variant("12").AsInteger(), 12);
    EXPECT_EQ(Variant(" 12 ").AsInt64(), 12);
    EXPECT_EQ(Variant("2.5").AsInteger(), 2); // half to even
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant(-2.5).AsInt64(), -2);
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(false).AsInteger(), 0);
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_EQ(Variant(1.5).AsString(), "1.5");
    EXPECT_EQ(Variant(42).AsString(), "42");
    EXPECT_DOUBLE_EQ(Variant("1.25").AsDouble(), 1.25);
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_TRUE(Variant(2).AsBoolean());
    EXPECT_EQ(Unassigned().AsInteger(), 0);
    EXPECT_EQ(Unassigned().AsString(), "");
    EXPECT_EQ(Variant(Int64(3000000000)).AsInt64(), 3000000000);
    EXPECT_EQ(Variant(size_t(17179869184)).AsInt64(), 17179869184); // memory sizes arrive as size_t
    EXPECT_EQ(VarType(Variant(UINT64_MAX)), varDouble);
}

TEST(Variant, NullAndBadTextRaiseNamingBothTypes) {
    struct Case {
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[] { Null().AsInteger(); }, "Could not convert variant of type (Null) into type (Integer)"},
        {[] { Null().AsString(); }, "Could not convert variant of type (Null) into type (String)"},
        {[] { Null().AsBoolean(); }, "Could not convert variant of type (Null) into type (Boolean)"},
        {[] { Null().AsDouble(); }, "Could not convert variant of type (Null) into type (Double)"},
        {[] { Variant("abc").AsInteger(); },
         "Could not convert variant of type (String) into type (Integer)"},
        {[] { Variant("yes").AsBoolean(); },
         "Could not convert variant of type (String) into type (Boolean)"},
        {[] { Variant(Int64(1) << 40).AsInteger(); },
         "Overflow while converting variant of type (Int64) into type (Integer)"},
        {[] { Variant(1e30).AsInt64(); },
         "Overflow while converting variant of type (Double) into type (Int64)"},
    };
    for (auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EVariantError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
    EXPECT_EQ(VarToStr(Variant(7)), "7");
}
