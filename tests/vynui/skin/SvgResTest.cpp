// The built-in pictures: sizes per scale factor, what the cells show, rendering again after a
// factor change, and the compiled-in texts against their assets.

#include "vynui/skin/VynUISvgRes.h"

#include "platform/rtl/Classes.h"
#include "support/SvgTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

namespace {

struct TFactorScope {
    explicit TFactorScope(double F) { SvgResManager()->SetDfactor(F); }
    ~TFactorScope() { SvgResManager()->SetDfactor(1.0); }
};

TEST(SvgRes, PicturesAreSizedByTheFactor) {
    using TGet = TBitmap32* (TVynSvgResManager::*)();
    struct TCase {
        const char* Name;
        TGet Get;
        Integer W100, H100, W125, H125, W150, H150;
    };
    const TCase cases[] = {
        {"BtnClose", &TVynSvgResManager::BtnClose, 184, 30, 230, 38, 276, 45},
        {"BtnMin", &TVynSvgResManager::BtnMin, 184, 30, 230, 38, 276, 45},
        {"BtnMax", &TVynSvgResManager::BtnMax, 184, 30, 230, 38, 276, 45},
        {"BtnRestore", &TVynSvgResManager::BtnRestore, 184, 30, 230, 38, 276, 45},
        {"BtnMenu", &TVynSvgResManager::BtnMenu, 184, 30, 230, 38, 276, 45},
        {"BtnSkin", &TVynSvgResManager::BtnSkin, 184, 30, 230, 38, 276, 45},
        {"CheckBox", &TVynSvgResManager::CheckBox, 96, 12, 120, 15, 144, 18},
        {"RadioBox", &TVynSvgResManager::RadioBox, 96, 12, 120, 15, 144, 18},
        {"HalfCheck", &TVynSvgResManager::HalfCheck, 144, 12, 180, 15, 216, 18},
        {"Check", &TVynSvgResManager::Check, 16, 16, 20, 20, 24, 24},
        {"Radio", &TVynSvgResManager::Radio, 16, 16, 20, 20, 24, 24},
        {"ArrowDown", &TVynSvgResManager::ArrowDown, 56, 14, 72, 18, 84, 21},
        {"ArrowUp", &TVynSvgResManager::ArrowUp, 56, 14, 72, 18, 84, 21},
        {"ArrowRight", &TVynSvgResManager::ArrowRight, 56, 14, 72, 18, 84, 21},
        {"ArrowLeft", &TVynSvgResManager::ArrowLeft, 56, 14, 72, 18, 84, 21},
        // 7 x 1.25 = 8.75 and 7 x 1.5 = 10.5, which rounds to the even 10.
        {"ArrowDownSmall", &TVynSvgResManager::ArrowDownSmall, 28, 7, 36, 9, 40, 10},
        {"ArrowUpSmall", &TVynSvgResManager::ArrowUpSmall, 28, 7, 36, 9, 40, 10},
    };
    TVynSvgResManager& m = *SvgResManager();
    for (double f : {1.0, 1.25, 1.5}) {
        TFactorScope scope(f);
        for (const TCase& c : cases) {
            TBitmap32* b = (m.*c.Get)();
            const Integer w = f == 1.0 ? c.W100 : f == 1.25 ? c.W125 : c.W150;
            const Integer h = f == 1.0 ? c.H100 : f == 1.25 ? c.H125 : c.H150;
            EXPECT_EQ(b->Width(), w) << c.Name << " at " << f;
            EXPECT_EQ(b->Height(), h) << c.Name << " at " << f;
            EXPECT_EQ(b->DrawMode(), dmBlend) << c.Name;
            EXPECT_EQ(b->CombineMode(), cmMerge) << c.Name;
        }
    }
}

TEST(SvgRes, AFactorChangeRendersAgainOnNextUse) {
    TVynSvgResManager& m = *SvgResManager();
    TBitmap32* b = m.CheckBox();
    EXPECT_EQ(b->Width(), 96);
    TFactorScope scope(1.25);
    EXPECT_TRUE(b->Empty()) << "emptied by the new factor";
    EXPECT_EQ(m.CheckBox(), b);
    EXPECT_EQ(b->Width(), 120);
    EXPECT_EQ(b->Height(), 15);
}

TEST(SvgRes, CellsShowTheirColours) {
    TVynSvgResManager& m = *SvgResManager();
    struct TCase {
        const char* Name;
        TBitmap32* Bmp;
        Integer X, Y;
        uint32_t Rgb; // 0 = fully transparent
        int Tol = 0;  // where an antialiased edge crosses the pixel
    };
    const TCase cases[] = {
        {"close, cell 1 background", m.BtnClose(), 2, 2, 0},
        {"close, cell 2 background", m.BtnClose(), 46 + 2, 2, 0xFF8787},
        {"close, cell 3 background", m.BtnClose(), 92 + 2, 2, 0xFF5252},
        {"close, cell 3 cross", m.BtnClose(), 92 + 23, 15, 0xFFFFFF, 24},
        {"check box normal border", m.CheckBox(), 0, 6, 0xCECED2},
        {"check box normal inside", m.CheckBox(), 2, 2, 0xFFFFFF},
        {"check box hover border", m.CheckBox(), 24, 6, 0x5397FF},
        {"check box pressed inside", m.CheckBox(), 48 + 6, 2, 0xF5F8FC},
        {"check box disabled inside", m.CheckBox(), 72 + 2, 2, 0xE9E9E9},
        {"half check, partly checked square", m.HalfCheck(), 24 + 6, 6, 0x040000},
        {"radio box checked dot", m.RadioBox(), 12 + 6, 6, 0x040000},
        {"radio disc", m.Radio(), 8, 8, 0x71ACF6},
        {"arrow down normal", m.ArrowDown(), 7, 6, 0x919AA5},
        {"arrow down hover", m.ArrowDown(), 14 + 7, 6, 0x71ACF6},
        {"arrow down pressed", m.ArrowDown(), 28 + 7, 6, 0x5095FC},
        {"arrow down disabled", m.ArrowDown(), 42 + 7, 6, 0xD6D7D9},
        {"arrow up points up: its wide side is low", m.ArrowUp(), 4, 8, 0x919AA5},
        {"arrow right points right: its wide side is left", m.ArrowRight(), 5, 4, 0x919AA5},
    };
    for (const TCase& c : cases) {
        const TColor32 p = c.Bmp->Pixel(c.X, c.Y);
        if (c.Rgb == 0) {
            EXPECT_EQ(Alpha(p), 0) << c.Name;
        } else {
            EXPECT_EQ(Alpha(p), 255) << c.Name << " " << std::hex << p;
            for (int sh : {0, 8, 16})
                EXPECT_NEAR(int((p >> sh) & 255), int((c.Rgb >> sh) & 255), c.Tol)
                    << c.Name << " " << std::hex << p;
        }
    }
    // Cell 1 of the caption buttons: a grey glyph on nothing; cell 2 of minimise: grey at 0.2.
    EXPECT_NEAR(Alpha(m.BtnMin()->Pixel(46 + 2, 2)), 51, 1);
    EXPECT_NEAR(Alpha(m.BtnMin()->Pixel(92 + 2, 2)), 77, 1);
}

std::vector<String> AssetFiles(const String& Dir) {
    std::vector<String> out;
    const String root = String(TOLVIX_SOURCE_DIR) + "/assets/svg/" + Dir;
    if (DIR* d = opendir(root.c_str())) {
        while (dirent* e = readdir(d)) {
            String n = e->d_name;
            if (n.size() > 4 && n.substr(n.size() - 4) == ".svg") out.push_back(Dir + "/" + n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SvgRes, CompiledInTextsEqualTheirAssets) {
    std::vector<String> files = AssetFiles("res");
    for (const String& s : AssetFiles("skin"))
        files.push_back(s);
    std::vector<String> names = VynBuiltinSvgNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, files) << "every asset compiled in, nothing else";
    for (const String& n : files) {
        TMemoryStream f;
        f.LoadFromFile(String(TOLVIX_SOURCE_DIR) + "/assets/svg/" + n);
        const String onDisk(static_cast<const char*>(f.Memory()), size_t(f.Size()));
        EXPECT_EQ(VynBuiltinSvg(n), onDisk) << n;
    }
    EXPECT_EQ(VynBuiltinSvg("res/none.svg"), "");
}

} // namespace
