#include "vynui/core/VynBaseCom.h"
#include "vynui/core/VynUIType.h"
#include "vynui/core/VynUIUtils.h"

#include "support/VynTestSupport.h"

#include <gtest/gtest.h>

TEST(VynScaling, RoundsHalvesToEven) {
    const struct {
        double v;
        Integer r;
    } cases[] = {{2.5, 2},   {3.5, 4}, {0.5, 0},  {1.5, 2},  {-0.5, 0},   {-1.5, -2},
                 {-2.5, -2}, {7.5, 8}, {3.75, 4}, {2.49, 2}, {-2.51, -3}, {12.5, 12}};
    for (const auto& c : cases)
        EXPECT_EQ(VynRound(c.v), c.r) << c.v;
}

TEST(VynScaling, DesignValuesToDevice) {
    EXPECT_EQ(DPIScale(5, 1.5), 8);
    EXPECT_EQ(DPIScale(3, 1.25), 4);
    for (Integer v : {-7, 0, 1, 13, 1000})
        EXPECT_EQ(DPIScale(v, 1.0), v);

    EXPECT_EQ(DPIScaleRect(TRect(1, 2, 3, 10), 1.25), TRect(1, 2, 4, 12));
    const TRect odd(-3, 7, 1, 2); // inverted on purpose: 1.0 must not touch it
    EXPECT_EQ(DPIScaleRect(odd, 1.0), odd);

    EXPECT_EQ(DPIScaleFont(-12, 1.0, 96), -12);
    EXPECT_EQ(DPIScaleFont(-12, 1.5, 144), -12);
    EXPECT_EQ(DPIScaleFont(-12, 1.5, 96), -18);
    EXPECT_EQ(DPIScaleFont(11, 1.25, 96), 14); // 13.75

    // A setting never shrinks below its design value.
    EXPECT_EQ(DPIScaleSetting(4, 0.75), 4);
    EXPECT_EQ(DPIScaleSetting(4, 1.0), 4);
    EXPECT_EQ(DPIScaleSetting(4, 1.25), 5);
    EXPECT_EQ(DPIScaleSetting(5, 1.5), 8);

    EXPECT_EQ(VynDefaultDfactor(true), 1.0);
}

TEST(VynScaling, DpiLevelsAndTheirStoredSet) {
    const double factors[] = {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0, 3.5, 4.0};
    for (Integer i = 0; i < 9; ++i)
        EXPECT_EQ(DPIFactorOf(i), factors[i]) << i;
    EXPECT_EQ(DPIFactorOf(-1), 0.0);
    EXPECT_EQ(DPIFactorOf(9), 0.0);
    EXPECT_EQ(DPIFactorOf(vd250), 2.5);

    const TVynUIDPIs s{Vd100, Vd200, Vd400};
    EXPECT_EQ(DPISetToBits(s), 0x0111);
    EXPECT_EQ(DPISetFromBits(0x0111), s);
    EXPECT_TRUE(DPISetFromBits(0x0020).Contains(vd250));
}

// Ordinals travel in skin streams; a reordered enumeration would read old skins wrongly.
TEST(VynTypes, OrdinalsFollowDeclarationOrder) {
    EXPECT_EQ(Integer(VSsHorz), 3);
    EXPECT_EQ(Integer(gsCenterToTB), 6);
    EXPECT_EQ(Integer(tmNormal), 3);
    EXPECT_EQ(Integer(aqNone), 4);
    EXPECT_EQ(Integer(VynItSVG), 6);
    EXPECT_EQ(Integer(WbiSkin), 4);
    EXPECT_EQ(Integer(VihUser), 4);
    EXPECT_EQ(Integer(Vd400), 8);
}

TEST(VynUIRect, TextFormAndParsing) {
    TVynUIRect r(0, 0, 12, 30);
    EXPECT_EQ(r.GetStrRect(), "0,0,12,30");
    EXPECT_EQ(TVynUIRect(-1, 2, -3, 4).GetStrRect(), "-1,2,-3,4");

    const struct {
        const char* text;
        TRect expect;
    } cases[] = {
        {"", {5, 6, 7, 8}},          {"1,2,3", {5, 6, 7, 8}},   {"1,2,3,4,5", {5, 6, 7, 8}},
        {"1,2,3,4", {1, 2, 3, 4}},   {"1 2 3 4", {1, 2, 3, 4}}, {" 10 , 20 , 30 , 40 ", {10, 20, 30, 40}},
        {"-1,0,7,9", {-1, 0, 7, 9}},
    };
    for (const auto& c : cases) {
        TVynUIRect q(5, 6, 7, 8);
        q.GetRectByStr(c.text);
        EXPECT_EQ(q.GetRect(), c.expect) << '"' << c.text << '"';
    }

    TVynUIRect bad(5, 6, 7, 8);
    EXPECT_THROW(bad.GetRectByStr("1,x,3,4"), EConvertError);
    EXPECT_EQ(bad.GetRect(), TRect(5, 6, 7, 8));
}

TEST(VynUIRect, EmptinessAndValidity) {
    const struct {
        TRect r;
        bool empty, valid;
    } cases[] = {
        {{0, 0, 0, 0}, true, false}, {{0, 0, 5, 0}, true, true},  {{0, 0, 0, 5}, true, true},
        {{0, 0, 5, 5}, false, true}, {{5, 5, 1, 1}, true, false}, {{3, 3, 2, 9}, true, true},
    };
    for (const auto& c : cases) {
        TVynUIRect r;
        r.SetRect(c.r);
        EXPECT_EQ(r.IsRectEmpty(), c.empty) << c.r;
        EXPECT_EQ(r.IsValid(), c.valid) << c.r;
        EXPECT_EQ(UIRectHasExtent(r), UIRectHasExtent(c.r));
    }
    EXPECT_EQ(TVynUIRect(2, 3, 10, 4).Width(), 8);
    EXPECT_EQ(TVynUIRect(2, 3, 10, 4).Height(), 1);
    EXPECT_FALSE(UIRectHasExtent(TRect(-1, -2, 0, 0)));
    EXPECT_TRUE(UIRectHasExtent(TRect(0, 0, 0, 1)));
}

TEST(VynUIRect, AssignCopiesBetweenRectsOnly) {
    TVynUIRect a(1, 2, 3, 4), b;
    b.Assign(&a);
    EXPECT_EQ(b.GetRect(), TRect(1, 2, 3, 4));

    TVynVerSplit s1, s2;
    s1.SetY1(3);
    s1.SetY2(9);
    s2.Assign(&s1);
    EXPECT_EQ(s2.Y1(), 3);
    EXPECT_EQ(s2.Y2(), 9);

    EXPECT_THROW(b.Assign(&s1), EConvertError);
    EXPECT_THROW(s2.Assign(&a), EConvertError);
    EXPECT_EQ(b.GetRect(), TRect(1, 2, 3, 4));
}

TEST(VynUIImgList, BaseDrawsNothingAndScalesItsSize) {
    TVynUIImgList list(nullptr);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.WorkBmp(), nullptr);
    EXPECT_EQ(list.Alpha(), 255);
    EXPECT_EQ(list.Width(), 16);
    list.SetDfactor(1.25);
    EXPECT_EQ(list.Width(), 20);
    list.SetImgWidth(10);
    list.SetImgHeight(6);
    EXPECT_EQ(list.Width(), 12); // 12.5
    EXPECT_EQ(list.Height(), 8); // 7.5

    TBitmap32 dst(4, 4);
    dst.Clear(0x12345678);
    list.DrawTo(&dst, 0, 0, 0, true);
    list.DrawRect(&dst, {0, 0, 4, 4}, 0, true);
    EXPECT_TRUE(AllPixels(dst, dst.BoundsRect(), 0x12345678));
}

TEST(VynGeometry, NormalizeAndOverlap) {
    const struct {
        TRect in;
        bool clamp;
        TRect out;
    } norm[] = {
        {{5, 6, 1, 2}, false, {1, 2, 5, 6}},    {{-3, -4, 7, 6}, true, {0, 0, 10, 10}},
        {{7, -4, -3, 6}, true, {0, 0, 10, 10}}, {{-3, -4, 7, 6}, false, {-3, -4, 7, 6}},
        {{2, 3, 4, 5}, true, {2, 3, 4, 5}},
    };
    for (const auto& c : norm) {
        TRect r = c.in;
        NormalizeRect(r, c.clamp);
        EXPECT_EQ(r, c.out) << c.in;
    }

    const struct {
        TRect a, b;
        bool overlap, half;
    } ov[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, false, false}, // touching edges only
        {{0, 0, 10, 10}, {5, 0, 15, 10}, true, false},   // exactly half of each
        {{0, 0, 10, 10}, {4, 0, 14, 10}, true, true},    // 60 %
        {{0, 0, 10, 10}, {2, 2, 4, 4}, true, true},      // all of the small one
        {{0, 0, 10, 10}, {9, 9, 30, 30}, true, false},
    };
    for (const auto& c : ov) {
        EXPECT_EQ(RectsOverlap(c.a, c.b), c.overlap) << c.a << c.b;
        EXPECT_EQ(RectsOverlapHalf(c.a, c.b), c.half) << c.a << c.b;
    }
    EXPECT_EQ(RectWidth({3, 0, 10, 0}), 7);
    EXPECT_EQ(RectHeight({0, 4, 0, 1}), -3);
}
