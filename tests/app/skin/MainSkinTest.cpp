// The main window's skin as the build embeds it: the five items with their design data and
// pictures, the pictures at the window's scale, the spinner's animation, the status icons' colours,
// and the stream saving back to the bytes it was loaded from.

#include "app/MainSkin.h"

#include "platform/rtl/SysUtils.h"
#include "support/TestFiles.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/VynSvg.h"
#include "vynui/skin/support/SvgTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

struct TItemDef {
    const char* Name;
    const char* Comment;
    Cardinal W, H;
    const char* Asset;
};

// clang-format off
const TItemDef Items[] = {
    {"Ani", "svgAni", 30, 30, "ani.svg"},
    {"support", "ico", 24, 24, "support.svg"},
    {"nosupport", "ico", 24, 24, "nosupport.svg"},
    {"haveproblem", "ico", 24, 24, "haveproblem.svg"},
    {"logo", "ico", 140, 30, "logo.svg"},
};
// clang-format on

String WithoutCR(const String& S) {
    return StringReplace(S, "\r", "", rfReplaceAll);
}

bool Near(TColor32 A, TColor32 B, int Tol) {
    for (int sh = 0; sh < 32; sh += 8)
        if (std::abs(int((A >> sh) & 0xFF) - int((B >> sh) & 0xFF)) > Tol) return false;
    return true;
}

bool SamePixels(const TBitmap32& A, const TBitmap32& B) {
    return A.Width() == B.Width() && A.Height() == B.Height() &&
           std::equal(A.Bits(), A.Bits() + size_t(A.Width()) * size_t(A.Height()), B.Bits());
}

TEST(MainSkin, TheEmbeddedSkinHoldsTheWindowsFiveItems) {
    TVynSkinManager m(nullptr);
    // What the manager held before is replaced, not added to.
    m.AddSkinItem()->SetName("old");
    LoadMainSkin(m);

    EXPECT_TRUE(m.IsSkinVaild());
    EXPECT_EQ(m.SkinInfo()->Author(), "Vyn");
    EXPECT_EQ(m.SkinInfo()->Name(), "Vyn Skin");
    EXPECT_EQ(m.SkinInfo()->Desc(), "Default Skin");
    EXPECT_EQ(m.SkinInfo()->Ver(), 100);
    EXPECT_TRUE(m.DPISet() == TVynUIDPIs{Vd100});
    ASSERT_EQ(m.Skins()->Count(), 5);
    for (Integer k = 0; k < 5; ++k) {
        const TItemDef& d = Items[k];
        TVynSkinItem* item = m.Skins()->Items(k);
        SCOPED_TRACE(d.Name);
        EXPECT_EQ(item->Name(), d.Name);
        EXPECT_EQ(m.GetSkinByName(d.Name), item);
        EXPECT_EQ(item->Comment(), d.Comment);
        EXPECT_EQ(item->DefWidth(), d.W);
        EXPECT_EQ(item->DefHeight(), d.H);
        EXPECT_EQ(item->StateCount(), 1);
        EXPECT_EQ(item->ImgCount(), 1);
        EXPECT_EQ(item->Alpha(), 255);
        EXPECT_FALSE(item->MultiDPI());
        // The SVG text, and the picture drawn from it as the stream loaded, at the design size.
        ASSERT_EQ(item->SvgData()->SvgCount(), 1);
        const TBitmap32& pic = *item->Picture()->Bitmap();
        EXPECT_EQ(pic.Width(), Integer(d.W));
        EXPECT_EQ(pic.Height(), Integer(d.H));
        // Made from the assets as they are now (line breaks aside), not from an older copy.
        const String asset = ReadTestFile(String(TOLVIX_SOURCE_DIR "/assets/svg/skin/") + d.Asset);
        ASSERT_FALSE(asset.empty());
        EXPECT_EQ(TrimRight(WithoutCR(item->SvgSource())), TrimRight(WithoutCR(asset)));
    }
}

TEST(MainSkin, PicturesFollowTheWindowsScale) {
    TVynSkinManager m(nullptr);
    {
        TScreenDensity dpi(96);
        LoadMainSkin(m);
        for (Integer k = 0; k < 5; ++k) {
            TBitmap32* b = m.Skins()->Items(k)->GetBmp();
            EXPECT_EQ(b->Width(), Integer(Items[k].W)) << Items[k].Name;
            EXPECT_EQ(b->Height(), Integer(Items[k].H)) << Items[k].Name;
        }
    }
    // The window at 150 %: 45 x 45, 36 x 36 and 210 x 45.
    TScreenDensity dpi(144);
    m.SetDfactor(1.5);
    for (Integer k = 0; k < 5; ++k) {
        TVynSkinItem* item = m.Skins()->Items(k);
        TBitmap32* b = item->GetBmp();
        EXPECT_EQ(b->Width(), VynRound(Items[k].W * 1.5)) << Items[k].Name;
        EXPECT_EQ(b->Height(), VynRound(Items[k].H * 1.5)) << Items[k].Name;
        EXPECT_EQ(item->DPIWidth(), b->Width()) << Items[k].Name;
        EXPECT_EQ(item->DPIHeight(), b->Height()) << Items[k].Name;
    }
}

// A status icon is a coloured circle outline: its ring in the status colour, nothing inside the
// ring away from the mark.
TEST(MainSkin, StatusIconsRingInTheirColours) {
    struct TCase {
        Integer Index;
        bool (*IsColour)(TColor32);
        const char* Colour;
    };
    const TCase cases[] = {
        {1, [](TColor32 c) { return Near(c, 0xFF39B54Au, 2); }, "#39b54a"},
        {2,
         [](TColor32 c) {
             return RedComponent(c) >= 0xC0 && GreenComponent(c) < 0x60 && BlueComponent(c) < 0x60;
         },
         "red"},
        {3, [](TColor32 c) { return Near(c, 0xFFF7931Eu, 2); }, "#f7931e"},
    };
    for (double f : {1.0, 1.5}) {
        TScreenDensity dpi(int(96 * f));
        TVynSkinManager m(nullptr);
        m.SetDfactor(f);
        LoadMainSkin(m);
        for (const TCase& c : cases) {
            const TBitmap32& b = *m.Skins()->Items(c.Index)->GetBmp();
            // The ring's left side runs through x 1.75, y 12 of the 24-pixel design.
            const TColor32 ring = b.Pixel(Integer(1.75 * f), Integer(12 * f)) | 0xFF000000u;
            EXPECT_GT(Alpha(b.Pixel(Integer(1.75 * f), Integer(12 * f))), 200) << c.Colour << " at " << f;
            EXPECT_TRUE(c.IsColour(ring)) << c.Colour << " at " << f << ": " << std::hex << ring;
            EXPECT_EQ(Alpha(b.Pixel(Integer(6.5 * f), Integer(6.5 * f))), 0) << c.Colour << " at " << f;
        }
    }
}

// The spinner as the window binds it: item 0 drawn by an SVG control, its arc a quarter further
// round every 125 ms and back where it started after half a second.
TEST(MainSkin, TheSpinnerTurnsOncePerHalfSecond) {
    TVynSkinManager m(nullptr);
    LoadMainSkin(m);
    TFactorFormComponent form(1.0);
    form.SetSkinManager(&m);
    TVynSVG svg(nullptr);
    svg.SetDDForm(&form);
    svg.SetWidth(30);
    svg.SetHeight(30);
    svg.SkinSet()->SetGraph(0);
    ASSERT_TRUE(svg.IsValid());
    ASSERT_TRUE(svg.HasAnimations());

    auto frameAt = [&](double Ms) {
        svg.SetAnimationTime(Ms);
        auto b = std::make_unique<TBitmap32>(30, 30);
        b->Clear(0);
        svg.DrawTo(b.get(), b->BoundsRect());
        return b;
    };
    auto start = frameAt(0), quarter = frameAt(125), round = frameAt(500);
    // The arc's middle: up and right of the centre at first, then down and right.
    const TColor32 arc = 0xFFFF6700u;
    EXPECT_TRUE(Near(start->Pixel(23, 6), arc, 8)) << std::hex << start->Pixel(23, 6);
    EXPECT_LT(Alpha(start->Pixel(23, 23)), 90) << "only the faint ring";
    EXPECT_TRUE(Near(quarter->Pixel(23, 23), arc, 8)) << std::hex << quarter->Pixel(23, 23);
    EXPECT_LT(Alpha(quarter->Pixel(23, 6)), 90) << "only the faint ring";
    // The faint ring is the arc's colour at a fifth of its strength.
    const TColor32 faint = start->Pixel(6, 23);
    EXPECT_NEAR(Alpha(faint), 51, 12);
    EXPECT_TRUE(Near(faint | 0xFF000000u, arc, 12)) << std::hex << faint;
    EXPECT_FALSE(SamePixels(*start, *quarter));
    EXPECT_TRUE(SamePixels(*start, *round));
}

TEST(MainSkin, SavingTheLoadedSkinGivesTheEmbeddedBytes) {
    TVynSkinManager m(nullptr);
    LoadMainSkin(m);
    TBytesStream out;
    m.SaveToStream(&out, "");
    const TBytes embedded = MainSkinStream();
    ASSERT_FALSE(embedded.empty());
    EXPECT_TRUE(out.Bytes() == embedded) << "saved " << out.Bytes().size() << " bytes of " << embedded.size();
}

} // namespace
