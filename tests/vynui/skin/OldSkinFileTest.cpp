// The older skin form: a text file of item lines and the bitmap beside it.

#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "vynui/skin/VynSkinManager.h"
#include "vynui/skin/support/SkinSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class OldSkinFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        FillPattern(Sheet, 30, 10);
        Sheet.SaveToFile(Dir / "old.bmp");
        M.SkinInfo()->SetCount(7);
        M.SetDPISet(TVynUIDPIs{Vd150});
        M.AddSkinItem()->SetName("keep");
    }
    void WriteText(const String& Text) {
        std::ofstream f(Dir / "old.txt", std::ios::binary);
        f << Text;
    }
    void ExpectKept() {
        ASSERT_EQ(M.Skins()->Count(), 1);
        EXPECT_EQ(M.Skins()->Items(0)->Name(), "keep");
        EXPECT_EQ(M.DPISet(), TVynUIDPIs{Vd150});
    }
    TScratchDir Dir;
    TBitmap32 Sheet;
    TVynSkinManager M{nullptr};
};

TEST_F(OldSkinFileTest, ItemLinesBecomeItemsCutFromTheBitmap) {
    WriteText("0,2,15,20\r\n"
              "btn|ico|12|10|2|3|True|4,0,16,10|1,2,3,4|0,0,1,1\r\n"
              "too|few|fields\r\n"
              "edge|x|5|5|1|1|0|26,8,32,12|0,0,0,0|0,0,0,0\r\n"
              "blank name|a b|1|1|1|1|1|0,0,1,1||\r\n");
    M.LoadOldSkinFile(Dir / "old.txt");

    EXPECT_EQ(M.DPISet(), TVynUIDPIs::FromBits(0x8005)) << "ordinals 0, 2 and 15; 20 is no level";
    EXPECT_EQ(M.SkinInfo()->Count(), 7) << "the header's count is left alone";
    ASSERT_EQ(M.Skins()->Count(), 3);
    TVynSkinItem* a = M.Skins()->Items(0);
    EXPECT_EQ(a->Name(), "btn");
    EXPECT_EQ(a->Comment(), "ico");
    EXPECT_EQ(a->DefWidth(), 12u);
    EXPECT_EQ(a->DefHeight(), 10u);
    EXPECT_EQ(a->ImgCount(), 2);
    EXPECT_EQ(a->StateCount(), 3);
    EXPECT_TRUE(a->MultiDPI());
    EXPECT_EQ(a->Split()->GetRect(), Rect(1, 2, 3, 4));
    EXPECT_EQ(a->Shadow()->GetRect(), Rect(0, 0, 1, 1));
    a->DeleteBmp(); // from the stored block
    TBitmap32* p = a->GetBmp();
    ASSERT_EQ(p->Width(), 12);
    ASSERT_EQ(p->Height(), 10);
    EXPECT_EQ(p->Pixel(0, 0), Sheet.Pixel(4, 0));
    EXPECT_EQ(p->Pixel(11, 9), Sheet.Pixel(15, 9));

    // A rectangle reaching past the bitmap keeps transparent pixels there.
    TBitmap32* e = M.Skins()->Items(1)->GetBmp();
    ASSERT_EQ(e->Width(), 6);
    EXPECT_FALSE(M.Skins()->Items(1)->MultiDPI());
    EXPECT_EQ(e->Pixel(0, 0), Sheet.Pixel(26, 8));
    EXPECT_EQ(e->Pixel(3, 1), Sheet.Pixel(29, 9));
    EXPECT_EQ(e->Pixel(4, 0), 0u);
    EXPECT_EQ(e->Pixel(0, 2), 0u);

    EXPECT_EQ(M.Skins()->Items(2)->Name(), "blank name") << "blanks do not split";
    EXPECT_EQ(M.Skins()->Items(2)->Split()->GetRect(), TRect()) << "empty rectangle texts change nothing";
}

TEST_F(OldSkinFileTest, MalformedNumbersRaiseTheConversionError) {
    const char* lines[] = {
        "1,x\r\n",
        "0\r\nbtn|ico|twelve|10|1|1|True|0,0,1,1|0,0,0,0|0,0,0,0\r\n",
        "0\r\nbtn|ico|-1|10|1|1|True|0,0,1,1|0,0,0,0|0,0,0,0\r\n",
        "0\r\nbtn|ico|1|10|256|1|True|0,0,1,1|0,0,0,0|0,0,0,0\r\n",
        "0\r\nbtn|ico|1|10|1|1|maybe|0,0,1,1|0,0,0,0|0,0,0,0\r\n",
        "0\r\nbtn|ico|1|10|1|1|1|0,0,a,1|0,0,0,0|0,0,0,0\r\n",
        "0\r\nbtn|ico|1|10|1|1|1|0,0,1,1|0,0,0,0|0,0,0,z\r\n",
    };
    for (const char* text : lines) {
        WriteText(text);
        EXPECT_THROW(M.LoadOldSkinFile(Dir / "old.txt"), EConvertError) << text;
        ExpectKept();
    }
}

TEST_F(OldSkinFileTest, ARectangleLargerThanTheBitmapIsRefused) {
    WriteText("0\r\nhuge|x|1|1|1|1|0|0,0,100000,100000|0,0,0,0|0,0,0,0\r\n");
    EXPECT_THROW(M.LoadOldSkinFile(Dir / "old.txt"), EReadError);
    ExpectKept();
    WriteText("0\r\nwide|x|1|1|1|1|0|-2147483648,0,2147483647,1|0,0,0,0|0,0,0,0\r\n");
    EXPECT_THROW(M.LoadOldSkinFile(Dir / "old.txt"), EReadError);
    ExpectKept();
}

TEST_F(OldSkinFileTest, NothingHappensWithoutBothFiles) {
    WriteText("0\r\nbtn|ico|1|1|1|1|0|0,0,1,1|0,0,0,0|0,0,0,0\r\n");
    DeleteFile(Dir / "old.bmp");
    M.LoadOldSkinFile(Dir / "old.txt");
    ExpectKept();
    M.LoadOldSkinFile(Dir / "missing.txt");
    ExpectKept();
}

} // namespace
