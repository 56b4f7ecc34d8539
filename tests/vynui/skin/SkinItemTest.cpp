// Skin items and the manager's level choice: multi-DPI layout, source rectangles, pictures on
// demand, SVG text and the SVG seam.

#include "platform/rtl/Hash.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/support/SkinSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(SkinLevels, UseDPIPicksTheStoredLevelForTheFactor) {
    struct TCase {
        TVynUIDPIs Set;
        double Factor;
        TVynUIDPI Expected;
    };
    const TCase cases[] = {
        {{Vd100}, 1.5, Vd100},                // one level: always the base
        {{Vd100, Vd200}, 1.5, Vd200},         // not stored: the first stored level above
        {{Vd100, Vd200}, 2.5, Vd200},         // none above: the largest below
        {{Vd100, Vd200}, 0.9, Vd100},         // below 1.25 is the base level
        {{Vd100, Vd150, Vd200}, 1.6, Vd150},  // 1.6 falls into the stored 1.5 level
        {{Vd100, Vd150, Vd200}, 1.75, Vd200}, // 1.75 is not stored; 2.0 is the first >= 1.75
        {{Vd125, Vd400}, 4.5, Vd400},
        {{Vd125, Vd400}, 1.0, Vd125},
        {{Vd100, vd250, Vd300}, 2.49, vd250},
        {TVynUIDPIs::FromBits(0x1FF), 3.75, Vd350}, // all nine levels
    };
    for (const TCase& c : cases) {
        TVynSkinManager m(nullptr);
        m.SetDPISet(c.Set);
        m.SetDfactor(c.Factor);
        EXPECT_EQ(m.GetUseDPI(), c.Expected) << c.Set.Bits() << " at " << c.Factor;
    }
}

TEST(SkinLevels, LevelsBelowAndTheirSum) {
    TVynSkinManager m(nullptr);
    m.SetDPISet(TVynUIDPIs::FromBits(0x1FF));
    EXPECT_EQ(m.DPICount(), 9);
    EXPECT_EQ(m.GetArrDPI(vd250), (std::vector<double>{1.0, 1.25, 1.5, 1.75, 2.0}));
    EXPECT_DOUBLE_EQ(m.GetFrontTotalDPI(vd250), 7.5);
    EXPECT_TRUE(m.GetArrDPI(Vd100).empty());
    m.SetDPISet(TVynUIDPIs{Vd125, Vd300});
    EXPECT_EQ(m.GetArrDPI(Vd400), (std::vector<double>{1.25, 3.0}));
    EXPECT_EQ(m.DPICount(), 2);
    m.ClearSkin();
    EXPECT_EQ(m.DPISet(), TVynUIDPIs{Vd100});
}

// A multi-DPI item: cells of 5 x 8 design pixels, two states, at 1.0, 1.5 and 2.0.
class MultiDPITest : public ::testing::Test {
protected:
    void SetUp() override {
        M.SetDPISet(TVynUIDPIs{Vd100, Vd150, Vd200});
        I = M.AddSkinItem();
        I->SetMultiDPI(true);
        I->SetDefWidth(5);
        I->SetDefHeight(8);
        I->SetStateCount(2);
        I->Split()->SetRect(1, 3, 5, 7);
        // Blocks side by side: 10, 16 (7.5 rounds to 8, per cell) and 20 wide; as tall as the largest.
        TBitmap32 pic;
        FillPattern(pic, 10 + 16 + 20, 16);
        I->SetBmp(&pic);
    }
    TVynSkinManager M{nullptr};
    TVynSkinItem* I = nullptr;
};

TEST_F(MultiDPITest, RectanglesFollowTheUsedLevel) {
    struct TCase {
        double Factor;
        TRect Whole;
        Integer Width, Height;
        TRect Split;
    };
    const TCase cases[] = {
        {1.0, Rect(0, 0, 10, 8), 5, 8, Rect(1, 3, 5, 7)},
        {1.5, Rect(10, 0, 25, 12), 8, 12, Rect(2, 4, 8, 10)}, // 1.5 x 5 x 2 = 15; 1.5 x 1 = 1.5 -> 2
        {1.8, Rect(26, 0, 46, 16), 10, 16, Rect(2, 6, 10, 14)},
        {3.0, Rect(26, 0, 46, 16), 10, 16, Rect(2, 6, 10, 14)},
    };
    for (const TCase& c : cases) {
        M.SetDfactor(c.Factor);
        EXPECT_EQ(I->GetDPIRect(), c.Whole) << c.Factor;
        EXPECT_EQ(I->DPIWidth(), c.Width) << c.Factor;
        EXPECT_EQ(I->DPIHeight(), c.Height) << c.Factor;
        EXPECT_EQ(I->DPISplit(), c.Split) << c.Factor;
    }
}

TEST_F(MultiDPITest, ImageRectangleAddsTheLevelOffset) {
    I->SetImgCount(2);
    M.SetDfactor(1.5);
    // w = picture width div ImgCount = 23; left = 23 + level offset 10; width [1.5 x 5] = 8.
    EXPECT_EQ(I->GetCountDPIRect(1), Rect(33, 0, 41, 12));
}

TEST_F(MultiDPITest, DrawRectOverridesOnce) {
    I->SetDrawRect(Rect(1, 2, 3, 4));
    EXPECT_EQ(I->GetDPIRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(I->GetDPIRect(), Rect(0, 0, 10, 8));
    I->SetDrawRect(Rect(5, 5, 9, 9));
    EXPECT_EQ(I->GetCountDPIRect(0), Rect(5, 5, 9, 9));
    EXPECT_EQ(I->DrawRect(), TRect());
}

TEST(SkinItem, PlainItemsUseThePictureAsItIs) {
    TVynSkinManager m(nullptr);
    m.SetDfactor(2.0);
    TVynSkinItem* i = m.AddSkinItem();
    i->SetDefWidth(10);
    i->SetDefHeight(10);
    i->SetImgCount(4);
    i->Shadow()->SetRect(1, 2, 3, 4);
    TBitmap32 pic;
    FillPattern(pic, 41, 10);
    i->SetBmp(&pic);
    EXPECT_EQ(i->DPIWidth(), 10);
    EXPECT_EQ(i->DPIShadow(), Rect(1, 2, 3, 4));
    EXPECT_EQ(i->GetDPIRect(), Rect(0, 0, 41, 10));
    EXPECT_EQ(i->GetCountDPIRect(2), Rect(20, 0, 30, 10));
    i->SetImgCount(0); // a damaged count must not divide by zero
    EXPECT_EQ(i->GetCountDPIRect(0), Rect(0, 0, 41, 10));
}

TEST(SkinItem, ThePictureIsDecodedAgainAfterDeleteBmp) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* i = m.AddSkinItem();
    TBitmap32 pic;
    FillPattern(pic, 7, 3, 9);
    i->SetBmp(&pic);
    EXPECT_GT(i->BmpData()->Size(), 4);
    i->DeleteBmp();
    EXPECT_TRUE(i->Picture()->Bitmap()->Empty());
    EXPECT_TRUE(SamePixels(*i->GetBmp(), pic));
    EXPECT_EQ(i->GetBmp()->DrawMode(), dmBlend);
    EXPECT_EQ(i->GetBmp()->CombineMode(), cmMerge);
    TBitmap32 empty;
    i->SetBmp(&empty);
    EXPECT_EQ(i->BmpData()->Size(), 0) << "an empty picture stores no block";
}

TEST(SkinItem, GetBmpAppliesAlphaResamplerAndTheBitmapEvent) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* i = m.AddSkinItem();
    TBitmap32 pic;
    FillPattern(pic, 2, 2);
    i->SetBmp(&pic);
    i->SetAlpha(77);
    EXPECT_EQ(i->GetBmp()->MasterAlpha(), 77);
    EXPECT_EQ(i->GetBmp()->ResamplerClassName(), "TNearestResampler");
    m.SetDfactor(1.25);
    EXPECT_EQ(i->GetBmp()->ResamplerClassName(), "TDraftResampler");
    i->SetMultiDPI(true);
    EXPECT_EQ(i->GetBmp()->ResamplerClassName(), "TNearestResampler");

    TBitmap32 other;
    TVynSkinItem* seen = nullptr;
    m.OnGetSkinBmp = [&](TObject* Sender, TVynSkinItem* Item, TBitmap32*& Bmp) {
        EXPECT_EQ(Sender, &m);
        seen = Item;
        EXPECT_EQ(Bmp, i->Picture()->Bitmap());
        Bmp = &other;
    };
    EXPECT_EQ(i->GetBmp(), &other);
    EXPECT_EQ(seen, i);
    EXPECT_EQ(other.MasterAlpha(), 77);
}

TEST(SkinItem, DamagedBitmapDataLeavesAnEmptyPicture) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* i = m.AddSkinItem();
    const Byte junk[] = {3, 0, 0, 0, 1, 2, 3};
    i->BmpData()->DataStream()->WriteBuffer(junk, sizeof junk);
    EXPECT_TRUE(i->GetBmp()->Empty());
    EXPECT_THROW(i->BmpData()->Decode(*i->Picture()->Bitmap()), EReadError);
}

TEST(SkinItem, AssignCopiesAnItemWithoutDoublingItsBlock) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* a = m.AddSkinItem();
    TVynSkinItem* b = m.AddSkinItem();
    EXPECT_EQ(a->Name(), "SkinItem-1");
    EXPECT_EQ(b->Name(), "SkinItem-2");
    TBitmap32 pa, pb;
    FillPattern(pa, 4, 4, 1);
    FillPattern(pb, 3, 3, 2);
    a->SetBmp(&pa);
    a->Split()->SetRect(1, 1, 2, 2);
    a->SvgData()->SetSvgSource("<svg></svg>");
    b->SetBmp(&pb);
    b->Assign(a);
    EXPECT_EQ(b->Name(), "SkinItem-1");
    EXPECT_EQ(b->Split()->GetRect(), Rect(1, 1, 2, 2));
    EXPECT_EQ(b->BmpData()->Size(), a->BmpData()->Size());
    EXPECT_EQ(b->SvgData()->ID(), a->SvgData()->ID());
    b->DeleteBmp();
    EXPECT_TRUE(SamePixels(*b->GetBmp(), pa));
}

TEST(SkinManager, LookupsAndValidity) {
    TVynSkinManager m(nullptr);
    EXPECT_FALSE(m.ValidSkinIndex(0));
    m.AddSkinItem()->SetName("logo");
    m.AddSkinItem()->SetName("Logo");
    for (Integer i : {-1, 2})
        EXPECT_FALSE(m.ValidSkinIndex(i)) << i;
    EXPECT_TRUE(m.ValidSkinIndex(1));
    EXPECT_EQ(m.GetSkinByName("Logo"), m.Skins()->Items(1));
    EXPECT_EQ(m.GetSkinByName("LOGO"), nullptr);
    EXPECT_FALSE(m.IsSkinVaild()) << "the header's count is set by saving or loading";
    m.SkinInfo()->SetCount(2);
    EXPECT_TRUE(m.IsSkinVaild());
    EXPECT_THROW(m.Skins()->Items(2), EListError);
    m.ClearSkin();
    EXPECT_EQ(m.Skins()->Count(), 0);
}

TEST(SkinManager, TheFirstManagerIsTheDefaultUntilItGoes) {
    ASSERT_EQ(DefaultSkinManager(), nullptr);
    auto first = std::make_unique<TVynSkinManager>(nullptr);
    {
        TVynSkinManager second(nullptr);
        EXPECT_EQ(DefaultSkinManager(), first.get());
    }
    EXPECT_EQ(DefaultSkinManager(), first.get());
    first.reset();
    EXPECT_EQ(DefaultSkinManager(), nullptr);
    TVynSkinManager third(nullptr);
    EXPECT_EQ(DefaultSkinManager(), &third);
}

// ---- SVG text ----

TEST(SkinSvgData, TextSplitsIntoDocumentsAtTheEndTag) {
    struct TCase {
        const char* Name;
        String Text;
        std::vector<String> Docs;
    };
    const TCase cases[] = {
        {"two documents, line breaks",
         "<svg>a</svg>\r\n<svg>b</svg>\r\n",
         {"<svg>a</svg>\r", "\n<svg>b</svg>\r"}},
        {"capital end tag does not split", "<svg>a</SVG>\r\n<svg>b</SVG>", {}},
        {"text after the last tag is dropped", "<svg>a</svg>\r\ntrailing", {"<svg>a</svg>\r"}},
        {"one document on several lines", "<svg>\r\n<g/>\r\n</svg>", {"<svg>\r\n<g/>\r\n</svg>\r"}},
        {"empty", "", {}},
    };
    for (const TCase& c : cases) {
        TSkinSvgData d;
        d.SetSvgSource(c.Text);
        ASSERT_EQ(d.SvgCount(), Integer(c.Docs.size())) << c.Name;
        for (size_t k = 0; k < c.Docs.size(); ++k)
            EXPECT_EQ(d.GetSvgs(Integer(k)), c.Docs[k]) << c.Name;
        EXPECT_EQ(d.ID(), c.Text.empty() ? String() : MD5Hex(d.Text())) << c.Name;
    }
}

TEST(SkinSvgData, AddSvgCountsAndIdentifiesTheWholeText) {
    TSkinSvgData d;
    d.AddSvg("<svg>1</svg>");
    d.AddSvg("<svg>2</svg>");
    EXPECT_EQ(d.SvgCount(), 2);
    EXPECT_EQ(d.GetSvgs(1), "<svg>2</svg>");
    EXPECT_EQ(d.Text(), "<svg>1</svg>\r\n<svg>2</svg>\r\n");
    EXPECT_EQ(d.ID(), MD5Hex(d.Text()));
    EXPECT_EQ(d.ID().size(), 32u);
    EXPECT_THROW(d.GetSvgs(2), EListError);
}

TEST(SkinSvgData, StoredContentRoundTripsAndRejectsDamage) {
    TSkinSvgData d;
    EXPECT_TRUE(d.SvgContent().empty()) << "no text, nothing stored";
    d.SetSvgSource("<svg>a</svg>\r\n<svg>b</svg>\r\n");
    TSkinSvgData back;
    back.SetSvgContent(d.SvgContent());
    EXPECT_EQ(back.Text(), d.Text());
    EXPECT_EQ(back.SvgCount(), 2);
    TBytes bad = d.SvgContent();
    bad.resize(bad.size() / 2);
    EXPECT_THROW(back.SetSvgContent(bad), EReadError);
    EXPECT_EQ(back.SvgCount(), 2);
}

// ---- the SVG seam ----

TEST(SkinSvg, WithoutARendererAnSvgItemKeepsItsTextAndHasNoPicture) {
    TNoSvgRenderer none;
    TVynSkinManager m(nullptr);
    TVynSkinItem* i = m.AddSkinItem();
    i->SvgData()->SetSvgSource("<svg></svg>\r\n");
    i->SetDefWidth(24);
    EXPECT_TRUE(i->IsSvg());
    EXPECT_TRUE(i->GetBmp()->Empty());
    i->LoadSvgTxt("<svg>more</svg>");
    EXPECT_EQ(i->SvgData()->SvgCount(), 1);
}

TEST(SkinSvg, AnSvgItemIsRenderedAtTheManagersScaleOnlyWhenItsSizeChanges) {
    TFakeSvgRenderer r;
    TVynSkinManager m(nullptr);
    m.SetDfactor(1.5);
    r.Factor = 1.5;
    TVynSkinItem* i = m.AddSkinItem();
    i->SetDefWidth(24);
    i->SetDefHeight(24);
    i->SvgData()->SetSvgSource("<svg></svg>\r\n");
    EXPECT_EQ(m.GetUseDPI(), Vd100);
    EXPECT_EQ(i->DPIWidth(), 36);
    EXPECT_EQ(i->GetBmp()->Width(), 36);
    EXPECT_EQ(i->GetBmp()->Height(), 36);
    EXPECT_EQ(r.ItemRenders, 1);
    m.SetDfactor(2.0);
    r.Factor = 2.0;
    EXPECT_EQ(i->GetBmp()->Width(), 48);
    EXPECT_EQ(r.ItemRenders, 2);
    // A control at another scale than the manager's never matches: rendered on every call.
    m.SetDfactor(1.5);
    r.Factor = 1.0;
    i->GetBmp();
    i->GetBmp();
    EXPECT_EQ(r.ItemRenders, 4);
}

TEST(SkinSvg, LoadingAMultiDPIItemDrawsOneBlockPerLevel) {
    TFakeSvgRenderer r;
    TVynSkinManager m(nullptr);
    m.SetDPISet(TVynUIDPIs{Vd100, Vd200});
    TVynSkinItem* i = m.AddSkinItem();
    i->SetMultiDPI(true);
    i->SetDefHeight(5); // width 0: the document's own 20
    TVynSkinItem* changed = nullptr;
    m.OnSkinChange = [&](TObject*, TVynSkinItem* Item) { changed = Item; };
    i->LoadSvgTxt("<svg/>");
    EXPECT_EQ(i->Picture()->Bitmap()->Width(), 60);
    EXPECT_EQ(i->Picture()->Bitmap()->Height(), 10);
    EXPECT_EQ(r.DocumentDraws, (std::vector<TRect>{Rect(0, 0, 20, 5), Rect(20, 0, 60, 10)}));
    EXPECT_EQ(i->SvgData()->SvgCount(), 1);
    EXPECT_EQ(changed, i);

    TVynSkinItem* plain = m.AddSkinItem();
    plain->LoadSvgTxt("no document here");
    EXPECT_EQ(plain->SvgData()->SvgCount(), 0);
    plain->LoadSvgTxt("<svg/>");
    EXPECT_EQ(plain->Picture()->Bitmap()->Width(), 20) << "the picture as the control rendered it";
}

TEST(SkinSvg, LoadingAStreamRendersOneCellGroupPerDocument) {
    TVynSkinManager src(nullptr);
    TVynSkinItem* i = src.AddSkinItem();
    i->SetDefWidth(10);
    i->SetDefHeight(6);
    i->SetStateCount(2);
    i->SetImgCount(1);
    i->SvgData()->SetSvgSource("<svg>a</svg>\r\n<svg>b</svg>\r\n");
    TMemoryStream s;
    src.SaveToStream(&s, "");
    TFakeSvgRenderer r;
    TVynSkinManager m(nullptr);
    m.LoadFromStream(&s, "");
    EXPECT_EQ(r.ItemRenders, 1);
    EXPECT_EQ(m.Skins()->Items(0)->Picture()->Bitmap()->Width(), 40) << "10 x 2 states x 2 documents";
    // Drawing asks for StateCount x ImgCount cells, so the picture is made again at that size.
    EXPECT_EQ(m.Skins()->Items(0)->GetBmp()->Width(), 20);
    EXPECT_EQ(r.ItemRenders, 2);
}

TEST(SkinSvg, SizesFromAnyThirtyTwoBitFieldStayBounded) {
    TFakeSvgRenderer r;
    TVynSkinManager m(nullptr);
    m.SetDfactor(4.0);
    TVynSkinItem* i = m.AddSkinItem();
    i->SetDefWidth(0xFFFFFFFFu);
    i->SetDefHeight(0xFFFFFFFFu);
    i->SvgData()->SetSvgSource("<svg></svg>\r\n");
    EXPECT_EQ(i->DPIWidth(), INT32_MAX);
    EXPECT_TRUE(i->GetBmp()->Empty());
    EXPECT_EQ(r.ItemRenders, 0) << "no control is asked for a picture no screen could show";
    i->SetMultiDPI(true);
    m.SetDPISet(TVynUIDPIs{Vd100, Vd400});
    EXPECT_EQ(i->GetDPIRect(), Rect(INT32_MAX, 0, INT32_MAX, INT32_MAX));
    i->LoadSvgTxt("<svg/>");
    EXPECT_TRUE(i->Picture()->Bitmap()->Empty());
}

} // namespace

TEST(SkinItem, SetBmpCarriesTheItemsSvgSourceOntoThePicture) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* svg = m.AddSkinItem();
    svg->SvgData()->SetSvgSource(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2\" height=\"2\"></svg>\n");
    TVynPicture pic;
    FillPattern(*pic.Bitmap(), 2, 2);
    pic.SetFrameCount(3);
    svg->SetBmp(&pic);
    EXPECT_FALSE(svg->SvgSource().empty());
    EXPECT_EQ(svg->Picture()->SvgSource(), svg->SvgSource());
    EXPECT_EQ(svg->Picture()->FrameCount(), 3) << "the copy keeps the strip's cell count";
    EXPECT_TRUE(SamePixels(*svg->Picture()->Bitmap(), *pic.Bitmap()));

    TVynSkinItem* plain = m.AddSkinItem();
    pic.SetSvgSource("stale text");
    plain->SetBmp(&pic);
    EXPECT_EQ(plain->Picture()->SvgSource(), "") << "a bitmap item's picture has no SVG source";

    // Plain pixels are a single cell.
    svg->SetBmp(pic.Bitmap());
    EXPECT_EQ(svg->Picture()->FrameCount(), 1);
    EXPECT_EQ(svg->Picture()->SvgSource(), svg->SvgSource());
}
