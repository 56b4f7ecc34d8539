// Saving and loading a list: the compact JSON form, a round trip of every field, and bad input that
// leaves the list exactly as it was.

#include "support/ListBoxTestSupport.h"

#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <unistd.h>

namespace {

std::string Written(TVynListBox* L) {
    TMemoryStream s;
    EXPECT_TRUE(L->SaveToSteam(&s));
    return std::string(static_cast<const char*>(s.Memory()), size_t(s.Size()));
}

bool LoadText(TVynListBox* L, const std::string& Text) {
    TMemoryStream s;
    s.WriteBuffer(Text.data(), Int64(Text.size()));
    s.SetPosition(0);
    return L->LoadFromStream(&s);
}

TEST_F(ListBoxTest, SavedListsAreCompactWithTheKeysInOrder) {
    TVynLBoxItem* it = L->AddItem();
    it->SetCaption("Caption \"one\"");
    it->SetImgIndex(3);
    it->SetChecked(true);
    it->SetUserStr("user");
    it->SetEnabled(false);
    it->SetHint("1,2,3,4");
    it->SetTag(-7);
    EXPECT_EQ(Written(L), R"({"items":[{"n":"Caption \"one\"","i":3,"v":true,"c":true,"u":"user","e":false,)"
                          R"("h":"1,2,3,4","t":-7}]})");
}

TEST_F(ListBoxTest, AnEmptyListWritesNoFile) {
    const String path = "/tmp/tolvix-lb-" + std::to_string(getpid()) + ".json";
    std::remove(path.c_str());
    EXPECT_FALSE(L->SaveToFile(path));
    EXPECT_FALSE(FileExists(path));
    TMemoryStream s;
    EXPECT_FALSE(L->SaveToSteam(&s));
    EXPECT_EQ(s.Size(), 0);
    EXPECT_FALSE(L->SaveToSteam(nullptr));
    EXPECT_FALSE(L->LoadFromFile(path));
    EXPECT_FALSE(L->LoadFromStream(nullptr));
}

TEST_F(ListBoxTest, ASaveAndALoadGiveBackEveryField) {
    Fill(3);
    At(0)->SetImgIndex(5);
    At(1)->SetVisible(false);
    At(1)->SetChecked(true);
    At(1)->SetUserStr("détail ✓");
    At(2)->SetEnabled(false);
    At(2)->SetHint("10,20,34,44");
    At(2)->SetTag(INT_MIN);
    const String path = "/tmp/tolvix-lb-" + std::to_string(getpid()) + ".json";
    ASSERT_TRUE(L->SaveToFile(path));

    std::vector<std::string> events; // outlives the list, whose end deletes its items
    TVynListBox back(Form);
    back.AddItem()->SetCaption("old");
    back.OnItemDataDelete = [&](TObject*, TVynLBoxItem* It) { events.push_back("delete " + It->Caption()); };
    back.OnItemCheckChange = [&](TObject*, TVynLBoxItem* It) { events.push_back("check " + It->Caption()); };
    ASSERT_TRUE(back.LoadFromFile(path));
    std::remove(path.c_str());
    // Checked is set before Caption, through its setter.
    EXPECT_THAT(events, ::testing::ElementsAre("delete old", "check "));
    EXPECT_EQ(back.LockCount(), 0);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        TVynLBoxItem *a = At(i), *b = back.GetItems(i);
        EXPECT_EQ(a->Caption(), b->Caption());
        EXPECT_EQ(a->ImgIndex(), b->ImgIndex());
        EXPECT_EQ(a->Visible(), b->Visible());
        EXPECT_EQ(a->Checked(), b->Checked());
        EXPECT_EQ(a->UserStr(), b->UserStr());
        EXPECT_EQ(a->Enabled(), b->Enabled());
        EXPECT_EQ(a->Hint(), b->Hint());
        EXPECT_EQ(a->Tag(), b->Tag());
    }
}

TEST_F(ListBoxTest, BadInputRaisesAClearErrorAndLeavesTheListAsItWas) {
    struct TCase {
        const char* What;
        std::string Text;
        const char* Says;
    };
    const std::string deep = R"({"items":[],"x":)" + std::string(200, '[') + std::string(200, ']') + "}";
    std::string many = R"({"items":[)";
    for (int i = 0; i <= TVynListBox::MaxLoadItems; ++i)
        many += i ? ",{}" : "{}";
    many += "]}";
    const TCase cases[] = {
        {"not JSON", "hello", "not JSON"},
        {"truncated", R"({"items":[{"n":"a"})", "not JSON"},
        {"an array at the top", "[]", "not an object"},
        {"no items", R"({"rows":[]})", "no \"items\" array"},
        {"items not an array", R"({"items":{}})", "no \"items\" array"},
        {"an item that is no object", R"({"items":[{"n":"a"},3]})", "item 1 is not an object"},
        {"a caption that is a number", R"({"items":[{"n":5}]})", "\"n\" is not a text"},
        {"an index that is text", R"({"items":[{"i":"2"}]})", "\"i\" is not a 32-bit integer"},
        {"a tag past 32 bits", R"({"items":[{"t":4294967296}]})", "\"t\" is not a 32-bit integer"},
        {"a fraction", R"({"items":[{"i":1.5}]})", "\"i\" is not a 32-bit integer"},
        {"a flag that is a number", R"({"items":[{"v":1}]})", "\"v\" is not true or false"},
        {"nesting", deep, "nested"},
        {"a huge caption", R"({"items":[{"n":")" + std::string(TVynListBox::MaxLoadString + 1, 'x') + "\"}]}",
         "longer than"},
        {"millions of items", many, "more than"},
        {"bytes that are not UTF-8", "{\"items\":[{\"n\":\"\xff\"}]}", "not JSON"},
    };
    Fill(2);
    At(1)->SetChecked(true);
    const std::string before = Written(L);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        try {
            LoadText(L, c.Text);
            ADD_FAILURE() << "loaded";
        } catch (const EReadError& e) {
            EXPECT_THAT(e.Message(), ::testing::HasSubstr(c.Says));
        }
        EXPECT_EQ(Written(L), before);
        EXPECT_EQ(L->LockCount(), 0);
    }
}

TEST_F(ListBoxTest, MissingKeysKeepANewItemsValues) {
    ASSERT_TRUE(LoadText(L, R"({"items":[{},{"n":"b","x":[1,2]}]})"));
    ASSERT_EQ(L->Count(), 2);
    EXPECT_EQ(At(0)->ImgIndex(), -1);
    EXPECT_TRUE(At(0)->Visible() && At(0)->Enabled());
    EXPECT_EQ(At(1)->Caption(), "b");
}

} // namespace
