// The SVG control and skin items: documents side by side, the skin binding, and skin pictures
// rendered at the manager's scale through the SVG renderer.

#include "support/SvgTestSupport.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"
#include "vynui/skin/VynUISvgRes.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult AllRgb(const TBitmap32& B, const TRect& R, uint32_t C) {
    for (Integer y = R.Top; y < R.Bottom; ++y)
        for (Integer x = R.Left; x < R.Right; ++x)
            if (B.Pixel(x, y) != (0xFF000000u | C))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << "," << y << ") is " << std::hex << B.Pixel(x, y);
    return ::testing::AssertionSuccess();
}

TVynSkinItem* SvgItem(TVynSkinManager& M, const String& Text, Cardinal W, Cardinal H) {
    TVynSkinItem* i = M.AddSkinItem();
    i->SvgData()->SetSvgSource(Text);
    i->SetDefWidth(W);
    i->SetDefHeight(H);
    return i;
}

TEST(SvgSkin, TwoDocumentsRenderSideBySide) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* item = SvgItem(m, SolidSvg("#ff0000") + "\r\n" + SolidSvg("#0000ff") + "\r\n", 20, 10);
    ASSERT_EQ(item->SvgData()->SvgCount(), 2);
    TVynSVG svg(nullptr);
    svg.SetAspectRatio(arNone);
    svg.SetWidth(40);
    svg.SetHeight(10);
    svg.LoadFromSkinItem(item);
    ASSERT_EQ(svg.SvgBmp()->Width(), 40);
    EXPECT_TRUE(AllRgb(*svg.SvgBmp(), Rect(0, 0, 20, 10), 0xFF0000));
    EXPECT_TRUE(AllRgb(*svg.SvgBmp(), Rect(20, 0, 40, 10), 0x0000FF));
    EXPECT_EQ(svg.ID(), item->SvgData()->ID());
}

TEST(SvgSkin, WithoutADesignSizeTheItemGivesIt) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* item = SvgItem(m, SolidSvg("#00ff00") + "\r\n", 12, 10);
    item->SetStateCount(2);
    item->SetImgCount(2);
    TVynSVG svg(nullptr);
    svg.LoadFromSkinItem(item);
    EXPECT_EQ(svg.StoredWidth(), 48);
    EXPECT_EQ(svg.StoredHeight(), 10);
    EXPECT_EQ(svg.SvgBmp()->Width(), 48);
    EXPECT_EQ(svg.SvgBmp()->Height(), 10);
}

TEST(SvgSkin, AnItemWithoutDocumentsOrWithABrokenOneRendersNothing) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* empty = m.AddSkinItem();
    TVynSkinItem* broken = SvgItem(m, "<svg><rect</svg>\r\n", 10, 10);
    TVynSVG svg(nullptr);
    svg.SetWidth(10);
    svg.SetHeight(10);
    for (TVynSkinItem* i : {empty, broken}) {
        svg.LoadFromSkinItem(i);
        EXPECT_TRUE(svg.ID().empty());
    }
}

TEST(SvgSkin, TheBindingFollowsGraph) {
    TVynSkinManager m(nullptr);
    SvgItem(m, SolidSvg("#ff0000") + "\r\n", 10, 10);
    TVynSkinItem* bmpItem = m.AddSkinItem();
    TBitmap32 pic(4, 4);
    pic.Clear(clBlue32);
    bmpItem->SetBmp(&pic);
    TFactorFormComponent form(1.0);
    form.SetSkinManager(&m);
    TVynSVG svg(nullptr);
    svg.SetDDForm(&form);
    int changes = 0;
    svg.OnChange = [&](TObject*) { ++changes; };

    svg.SkinSet()->SetGraph(0);
    EXPECT_EQ(changes, 1);
    ASSERT_TRUE(svg.IsValid());
    EXPECT_EQ(svg.SvgBmp()->Pixel(5, 5), 0xFFFF0000u);

    svg.SkinSet()->SetGraph(1);
    EXPECT_EQ(changes, 1) << "a bitmap item changes nothing";
    EXPECT_EQ(svg.SvgBmp()->Pixel(5, 5), 0xFFFF0000u);

    EXPECT_THROW(svg.SkinSet()->SetGraph(7), EListError);
    EXPECT_EQ(svg.SkinSet()->Graph(), 1);

    svg.SkinSet()->SetGraph(-1);
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(svg.IsValid());
    EXPECT_EQ(svg.AnimationTime(), 0) << "the document is gone";
}

// The main window's five pictures at the manager's scale, the screen at the same density.
TEST(SvgSkin, SkinPicturesRenderAtTheManagersFactor) {
    struct TItem {
        const char* Asset;
        Cardinal W, H;
    } items[] = {{"skin/ani.svg", 30, 30},
                 {"skin/support.svg", 24, 24},
                 {"skin/nosupport.svg", 24, 24},
                 {"skin/haveproblem.svg", 24, 24},
                 {"skin/logo.svg", 140, 30}};
    for (double f : {1.0, 1.5}) {
        TScreenDensity dpi(int(96 * f));
        TVynSkinManager m(nullptr);
        m.SetDfactor(f);
        for (const TItem& i : items)
            SvgItem(m, VynBuiltinSvg(i.Asset) + "\r\n", i.W, i.H);
        for (Integer k = 0; k < m.Skins()->Count(); ++k) {
            TBitmap32* b = m.Skins()->Items(k)->GetBmp();
            EXPECT_EQ(b->Width(), VynRound(items[k].W * f)) << items[k].Asset << " at " << f;
            EXPECT_EQ(b->Height(), VynRound(items[k].H * f)) << items[k].Asset << " at " << f;
        }
        // The left of the green ring of "support": x 1.75, y 12 in design pixels.
        const TColor32 ring = m.Skins()->Items(1)->GetBmp()->Pixel(Integer(1.75 * f), Integer(12 * f));
        EXPECT_GT(Alpha(ring), 150) << f;
        EXPECT_EQ(GreenComponent(ring) > RedComponent(ring) + 60, true) << std::hex << ring;
        // The centre of the support icon is empty (the check mark runs below it).
        EXPECT_EQ(Alpha(m.Skins()->Items(1)->GetBmp()->Pixel(Integer(12 * f), Integer(5 * f))), 0) << f;
    }
}

} // namespace
