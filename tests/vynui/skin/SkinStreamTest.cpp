// The skin stream: byte layout, round trips, damaged and lying input, passcodes and skin files.

#include "platform/gfx/BmpStream.h"
#include "platform/rtl/Hash.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/ZLib.h"
#include "platform/ui/HeadlessBackend.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/support/SkinSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const String TwoDocs = "<svg id=\"a\"></svg>\r\n<svg id=\"b\"></svg>";

// Two items: a 2 x 1 bitmap with margins, and an SVG item of two documents.
void BuildTwoItemSkin(TVynSkinManager& M) {
    M.SkinInfo()->SetName("Blue");
    M.SkinInfo()->SetAuthor("Ann");
    M.SkinInfo()->SetDesc("Test skin");
    M.SkinInfo()->SetVer(0x0102);
    M.SkinInfo()->SetDate(0x01020304);
    M.SetDPISet(TVynUIDPIs{Vd100, Vd200});
    TVynSkinItem* a = M.AddSkinItem();
    a->SetName("btn");
    a->SetComment("ico");
    a->SetStateCount(3);
    a->SetImgCount(2);
    a->Split()->SetRect(1, 2, 3, 4);
    a->Shadow()->SetRect(-1, 5, 6, 7);
    a->SetDefWidth(0x11223344);
    a->SetDefHeight(24);
    a->SetMultiDPI(true);
    TBitmap32 pic;
    pic.SetSize(2, 1);
    pic.SetPixel(0, 0, 0x80102030u);
    pic.SetPixel(1, 0, 0xFF405060u);
    a->SetBmp(&pic);
    TVynSkinItem* b = M.AddSkinItem();
    b->SetName("ani");
    b->SvgData()->SetSvgSource(TwoDocs);
}

TBytes Save(TVynSkinManager& M, const String& Pass = "") {
    TMemoryStream s;
    M.SaveToStream(&s, Pass);
    EXPECT_EQ(s.Position(), 0);
    return StreamBytes(s);
}

void Load(TVynSkinManager& M, const TBytes& Data, const String& Pass = "") {
    TMemoryStream s;
    SetStreamBytes(s, Data);
    M.LoadFromStream(&s, Pass);
}

TEST(SkinStream, GoldenLayoutOfATwoItemStream) {
    TVynSkinManager m(nullptr);
    BuildTwoItemSkin(m);
    TBytes d = Save(m);

    // Header: big-endian numbers.
    EXPECT_EQ(BE32(d, 0), 812u);
    EXPECT_EQ(String(d.begin() + 4, d.begin() + 8), ".qvd");
    EXPECT_EQ(TBytes(d.begin() + 8, d.begin() + 40), TBytes(32, 0));
    EXPECT_EQ(ShortStr(d, 40), "Blue");
    EXPECT_EQ(d[40 + 1 + 4], 0) << "padding after the text is zero";
    EXPECT_EQ(ShortStr(d, 296), "Ann");
    EXPECT_EQ(ShortStr(d, 552), "Test skin");
    EXPECT_EQ(BE16(d, 808), 0x0102);
    EXPECT_EQ(BE32(d, 810), 0x01020304u);
    EXPECT_EQ(BE16(d, 814), 2);
    EXPECT_EQ(BE32(d, 816), 0x11u) << "bits 0 and 4: Vd100 and Vd200";

    // First item record: little-endian numbers.
    size_t r = 820;
    EXPECT_EQ(ShortStr(d, r), "btn");
    EXPECT_EQ(ShortStr(d, r + 256), "ico");
    EXPECT_EQ(d[r + 512], 3);
    EXPECT_EQ(d[r + 513], 2);
    const Cardinal margins[] = {1, 2, 3, 4, 0xFFFFFFFFu, 5, 6, 7};
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(LE32(d, r + 514 + 4 * i), margins[i]) << i;
    EXPECT_EQ(LE32(d, r + 546), 0x11223344u);
    EXPECT_EQ(LE32(d, r + 550), 24u);
    EXPECT_EQ(d[r + 554], 1);
    EXPECT_EQ(d[r + 555], 0) << "a bitmap item";
    Int64 n = LE64(d, r + 556);
    size_t block = r + 564;
    ASSERT_GT(n, 4);
    // The bitmap block: uncompressed length, then zlib of a 32-bit bottom-up BMP file.
    EXPECT_EQ(LE32(d, block), 2u * 1u * 4u + 54u);
    std::vector<uint8_t> bmp = ZDecompress(&d[block + 4], size_t(n) - 4, 1000);
    ASSERT_EQ(bmp.size(), 62u);
    TBytes b(bmp.begin(), bmp.end());
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(LE32(b, 2), 62u);
    EXPECT_EQ(LE32(b, 6), 0x32335247u) << "reserved words 0x5247 and 0x3233";
    EXPECT_EQ(LE32(b, 10), 54u);
    EXPECT_EQ(LE32(b, 14), 40u);
    EXPECT_EQ(LE32(b, 18), 2u);
    EXPECT_EQ(LE32(b, 22), 1u);
    EXPECT_EQ(LE32(b, 26), 1u | (32u << 16)) << "one plane, 32 bits";
    EXPECT_EQ(LE32(b, 30), 0u);
    EXPECT_EQ(LE32(b, 34), 8u);
    EXPECT_EQ(TBytes(b.begin() + 54, b.end()), (TBytes{0x30, 0x20, 0x10, 0x80, 0x60, 0x50, 0x40, 0xFF}));

    // Second item: the SVG text block.
    r = block + size_t(n);
    EXPECT_EQ(ShortStr(d, r), "ani");
    EXPECT_EQ(d[r + 512], 1);
    EXPECT_EQ(d[r + 513], 1);
    EXPECT_EQ(d[r + 555], 2) << "two documents";
    n = LE64(d, r + 556);
    block = r + 564;
    const String text = TwoDocs + "\r\n";
    EXPECT_EQ(LE32(d, block), text.size());
    std::vector<uint8_t> t = ZDecompress(&d[block + 4], size_t(n) - 4, 1000);
    EXPECT_EQ(String(t.begin(), t.end()), text);
    EXPECT_EQ(block + size_t(n), d.size());
    EXPECT_EQ(m.SkinInfo()->Count(), 2) << "saving sets the header's count";
}

TEST(SkinStream, RoundTripKeepsEveryField) {
    TVynSkinManager src(nullptr);
    BuildTwoItemSkin(src);
    TBytes d = Save(src);
    TVynSkinManager m(nullptr);
    Load(m, d);

    EXPECT_EQ(m.SkinInfo()->Name(), "Blue");
    EXPECT_EQ(m.SkinInfo()->Author(), "Ann");
    EXPECT_EQ(m.SkinInfo()->Desc(), "Test skin");
    EXPECT_EQ(m.SkinInfo()->Ver(), 0x0102);
    EXPECT_EQ(m.SkinInfo()->Date(), 0x01020304u);
    EXPECT_TRUE(m.IsSkinVaild());
    EXPECT_EQ(m.DPISet(), (TVynUIDPIs{Vd100, Vd200}));
    ASSERT_EQ(m.Skins()->Count(), 2);
    TVynSkinItem* a = m.Skins()->Items(0);
    EXPECT_EQ(a->Name(), "btn");
    EXPECT_EQ(a->Comment(), "ico");
    EXPECT_EQ(a->StateCount(), 3);
    EXPECT_EQ(a->ImgCount(), 2);
    EXPECT_EQ(a->Split()->GetRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(a->Shadow()->GetRect(), Rect(-1, 5, 6, 7));
    EXPECT_EQ(a->DefWidth(), 0x11223344u);
    EXPECT_TRUE(a->MultiDPI());
    EXPECT_TRUE(SamePixels(*a->GetBmp(), *src.Skins()->Items(0)->GetBmp()));
    TVynSkinItem* b = m.Skins()->Items(1);
    EXPECT_TRUE(b->IsSvg());
    EXPECT_EQ(b->SvgData()->SvgCount(), 2);
    EXPECT_EQ(b->SvgSource(), TwoDocs + "\r\n");
    EXPECT_EQ(b->SvgData()->ID(), MD5Hex(TwoDocs + "\r\n"));
    EXPECT_EQ(Save(m), d) << "a loaded skin saves to the same bytes";
}

TEST(SkinStream, LongNamesAreCutToAShortStringOnACharacterBoundary) {
    TVynSkinManager m(nullptr);
    TVynSkinItem* a = m.AddSkinItem();
    a->SetName(String(254, 'x') + "\xC3\xA9"); // 256 bytes, the last character two bytes long
    EXPECT_EQ(a->Name(), String(254, 'x'));
    TVynSkinManager back(nullptr);
    Load(back, Save(m));
    EXPECT_EQ(back.Skins()->Items(0)->Name(), String(254, 'x'));
}

TEST(SkinStream, ABitmapItemWithoutDataKeepsAnEmptyPicture) {
    TVynSkinManager m(nullptr);
    m.AddSkinItem()->SetName("none");
    TBytes d = Save(m);
    EXPECT_EQ(LE64(d, 820 + 556), 0);
    TVynSkinManager back(nullptr);
    Load(back, d);
    EXPECT_TRUE(back.Skins()->Items(0)->GetBmp()->Empty());
}

// A manager holding a skin we can recognise afterwards.
void FillKeep(TVynSkinManager& M) {
    M.SkinInfo()->SetName("Old");
    M.SetDPISet(TVynUIDPIs{Vd150});
    M.AddSkinItem()->SetName("keep");
}

void ExpectKept(const TVynSkinManager& M, const String& Case) {
    EXPECT_EQ(M.SkinInfo()->Name(), "Old") << Case;
    EXPECT_EQ(M.DPISet(), TVynUIDPIs{Vd150}) << Case;
    ASSERT_EQ(M.Skins()->Count(), 1) << Case;
    EXPECT_EQ(M.Skins()->Items(0)->Name(), "keep") << Case;
}

TEST(SkinStream, DamagedOrLyingStreamsRaiseAndLeaveTheManagerAsItWas) {
    TVynSkinManager src(nullptr);
    BuildTwoItemSkin(src);
    const TBytes good = Save(src);
    const size_t rec1 = 820, block1 = rec1 + 564;
    const size_t n1 = size_t(LE64(good, rec1 + 556));
    const size_t rec2 = block1 + n1, block2 = rec2 + 564;

    struct TCase {
        const char* Name;
        std::function<void(TBytes&)> Damage;
    };
    const TCase cases[] = {
        {"empty", [](TBytes& d) { d.clear(); }},
        {"inside the header", [](TBytes& d) { d.resize(500); }},
        {"header without its DPI set", [](TBytes& d) { d.resize(818); }},
        {"inside the first record", [&](TBytes& d) { d.resize(rec1 + 100); }},
        {"inside the first block", [&](TBytes& d) { d.resize(block1 + 10); }},
        {"last byte missing", [](TBytes& d) { d.pop_back(); }},
        {"more items than the stream holds", [](TBytes& d) { PutBE16At(d, 814, 3); }},
        {"count far beyond the data", [](TBytes& d) { PutBE16At(d, 814, 0xFFFF); }},
        {"data length beyond the end", [&](TBytes& d) { PutLE64At(d, rec1 + 556, Int64(1) << 40); }},
        {"negative data length", [&](TBytes& d) { PutLE64At(d, rec1 + 556, -5); }},
        {"bitmap block not zlib", [&](TBytes& d) { d[block1 + 4] ^= 0xFF; }},
        {"bitmap block damaged inside", [&](TBytes& d) { d[block1 + 10] ^= 0x55; }},
        {"bitmap length claims more", [&](TBytes& d) { PutLE32At(d, block1, 63); }},
        {"bitmap length claims less", [&](TBytes& d) { PutLE32At(d, block1, 61); }},
        {"bitmap length claims 4 GiB", [&](TBytes& d) { PutLE32At(d, block1, 0xFFFFFFFFu); }},
        {"svg block damaged", [&](TBytes& d) { d[block2 + 6] ^= 0x55; }},
        {"svg block of three bytes",
         [&](TBytes& d) {
             PutLE64At(d, rec2 + 556, 3);
             d.resize(block2 + 3);
         }},
    };
    for (const TCase& c : cases) {
        TBytes d = good;
        c.Damage(d);
        TVynSkinManager m(nullptr);
        FillKeep(m);
        EXPECT_THROW(Load(m, d), EReadError) << c.Name;
        ExpectKept(m, c.Name);
    }
}

TEST(SkinStream, ABlockThatIsNoBitmapNamesTheItem) {
    TVynSkinManager src(nullptr);
    TVynSkinItem* a = src.AddSkinItem();
    a->SetName("broken");
    String junk = "not a bitmap at all";
    std::vector<uint8_t> z = ZCompress(junk.data(), junk.size());
    TBytes block(4);
    PutLE32At(block, 0, Cardinal(junk.size()));
    block.insert(block.end(), z.begin(), z.end());
    a->BmpData()->DataStream()->WriteBuffer(block.data(), Int64(block.size()));
    TVynSkinManager m(nullptr);
    FillKeep(m);
    try {
        Load(m, Save(src));
        FAIL() << "loaded";
    } catch (const EReadError& e) {
        EXPECT_NE(e.Message().find("\"broken\""), String::npos) << e.Message();
    }
    ExpectKept(m, "no bitmap");
}

// ---- passcodes ----

class SkinPassTest : public ::testing::Test {
protected:
    void SetUp() override { HeadlessBackend()->ClearDialogs(); }
    TBytes Protected() {
        TVynSkinManager src(nullptr);
        BuildTwoItemSkin(src);
        return Save(src, "secret");
    }
};

TEST_F(SkinPassTest, TheDigestMixesInTheBuildWord) {
    TVynSkinManager m(nullptr);
    m.AddSkinItem();
    TBytes d = Save(m, "secret");
    String stored(d.begin() + 8, d.begin() + 40);
    EXPECT_EQ(stored, SkinPassDigest("secret"));
    EXPECT_EQ(stored, UpperCase(stored));
    EXPECT_NE(stored, MD5Hex(String("secret"))) << "the word makes the file the toolkit's own";
    EXPECT_NE(SkinPassDigest("secret"), SkinPassDigest("Secret"));
}

TEST_F(SkinPassTest, TheRightPasscodeFromAnySourceOpensTheSkin) {
    struct TCase {
        const char* Name;
        String Argument;
        bool UseEvent;
        bool QueueInput;
    };
    const TCase cases[] = {
        {"argument", "secret", false, false}, {"event", "", true, false}, {"input box", "", false, true}};
    for (const TCase& c : cases) {
        HeadlessBackend()->ClearDialogs();
        TVynSkinManager m(nullptr);
        if (c.UseEvent) m.OnSkinPassCode = [](TObject*, String& P) { P = "secret"; };
        if (c.QueueInput) HeadlessBackend()->QueueInputAnswer(true, "secret");
        Load(m, Protected(), c.Argument);
        EXPECT_EQ(m.Skins()->Count(), 2) << c.Name;
        EXPECT_EQ(m.PassCode(), c.Argument) << c.Name;
        EXPECT_EQ(m.SkinInfo()->Pass(), SkinPassDigest("secret")) << c.Name;
        const auto& dialogs = HeadlessBackend()->Dialogs();
        ASSERT_EQ(dialogs.size(), c.QueueInput ? 1u : 0u) << c.Name;
        if (c.QueueInput) {
            EXPECT_EQ(dialogs[0].Params.Title, "Load VynUI Skin");
            EXPECT_EQ(dialogs[0].Params.Text, "PassCode:");
        }
    }
}

TEST_F(SkinPassTest, AWrongPasscodeResetsTheHeaderAndKeepsTheItems) {
    TVynSkinManager m(nullptr);
    FillKeep(m);
    int errors = 0;
    m.OnSkinPassError = [&](TObject* Sender) {
        EXPECT_EQ(Sender, &m);
        ++errors;
    };
    Load(m, Protected(), "wrong");
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(m.SkinInfo()->Name(), "Vyn Skin");
    EXPECT_EQ(m.SkinInfo()->Author(), "Vyn");
    EXPECT_EQ(m.SkinInfo()->Desc(), "Default Skin");
    EXPECT_EQ(m.SkinInfo()->Ver(), 100);
    EXPECT_EQ(m.SkinInfo()->Pass(), String(32, '\0'));
    EXPECT_EQ(m.SkinInfo()->SkinFormat(), ".qvd");
    // The old items keep the level set they were made for.
    EXPECT_EQ(m.DPISet(), TVynUIDPIs{Vd150});
    ASSERT_EQ(m.Skins()->Count(), 1);
    EXPECT_EQ(m.Skins()->Items(0)->Name(), "keep");
    EXPECT_TRUE(HeadlessBackend()->Dialogs().empty());
}

TEST_F(SkinPassTest, TheWrongPasscodeMessageShowsOnlyWhileDesigning) {
    for (bool designing : {false, true}) {
        HeadlessBackend()->ClearDialogs();
        TVynSkinManager m(nullptr);
        m.SetDesigning(designing);
        HeadlessBackend()->QueueInputAnswer(true, "guess");
        Load(m, Protected());
        const auto& dialogs = HeadlessBackend()->Dialogs();
        ASSERT_EQ(dialogs.size(), designing ? 2u : 1u) << designing;
        if (designing) {
            EXPECT_EQ(dialogs[1].Params.Text, "Skin PassCode Wrong");
        }
        EXPECT_EQ(m.Skins()->Count(), 0);
    }
}

TEST_F(SkinPassTest, SavingWithoutAPasscodeKeepsTheProtection) {
    TVynSkinManager m(nullptr);
    Load(m, Protected(), "secret");
    TBytes again = Save(m);
    EXPECT_EQ(String(again.begin() + 8, again.begin() + 40), SkinPassDigest("secret"));
    TVynSkinManager other(nullptr);
    int errors = 0;
    other.OnSkinPassError = [&](TObject*) { ++errors; };
    Load(other, again, "wrong");
    EXPECT_EQ(errors, 1);
}

TEST_F(SkinPassTest, BlanksOrZerosInThePasscodeFieldAreNoPasscode) {
    for (char fill : {'\0', ' '}) {
        TVynSkinManager src(nullptr);
        BuildTwoItemSkin(src);
        TBytes d = Save(src);
        std::fill(d.begin() + 8, d.begin() + 40, Byte(fill));
        TVynSkinManager m(nullptr);
        m.OnSkinPassCode = [](TObject*, String&) { FAIL() << "asked for a passcode"; };
        Load(m, d);
        EXPECT_EQ(m.Skins()->Count(), 2);
    }
    EXPECT_TRUE(HeadlessBackend()->Dialogs().empty());
}

// ---- files ----

TEST(SkinFile, SavingForcesTheSkinExtension) {
    TScratchDir dir;
    struct TCase {
        String Given, Written;
    };
    const TCase cases[] = {{"a.txt", "a.qvd"}, {"b.QVD", "b.QVD"}, {"c", "c.qvd"}, {"d.qvd", "d.qvd"}};
    for (const TCase& c : cases) {
        TVynSkinManager m(nullptr);
        BuildTwoItemSkin(m);
        m.SaveSkinFile(dir / c.Given, "");
        EXPECT_TRUE(FileExists(dir / c.Written)) << c.Given;
        if (c.Given != c.Written) {
            EXPECT_FALSE(FileExists(dir / c.Given)) << c.Given;
        }
        TVynSkinManager back(nullptr);
        back.LoadSkinFile(dir / c.Written, "");
        EXPECT_EQ(back.Skins()->Count(), 2) << c.Given;
    }
}

TEST(SkinFile, AMissingFileRaisesTheOpenError) {
    TScratchDir dir;
    TVynSkinManager m(nullptr);
    FillKeep(m);
    EXPECT_THROW(m.LoadSkinFile(dir / "none.qvd", ""), EFOpenError);
    ExpectKept(m, "missing file");
}

} // namespace
