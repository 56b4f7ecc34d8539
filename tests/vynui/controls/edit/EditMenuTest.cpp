// The edit box's right-click menu: its eight items, enabled by the edit's state, and what they do.

#include "support/EditTestSupport.h"

namespace {

using EditMenuTest = EditTestBase;

TEST_F(EditMenuTest, ARightClickOpensTheEightItemMenuEnabledByState) {
    E->SetShowEditMenu(true);
    Click(E, {40, 12}, 1);
    TVynPopupMenu* m = E->EditMenu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->MenuShowing());
    EXPECT_TRUE(E->IsMenuShow());
    std::vector<String> names, captions;
    for (Integer i = 0; i < m->Count(); ++i) {
        names.push_back(m->Get(i)->Name());
        captions.push_back(m->Get(i)->Caption());
    }
    EXPECT_EQ(names, (std::vector<String>{"MCancel", "", "MCut", "MCopy", "MPaste", "MDel", "", "MSelAll"}));
    EXPECT_EQ(captions,
              (std::vector<String>{"Undo", "-", "Cut", "Copy", "Paste", "Delete", "-", "Select All"}));
    auto on = [&](const char* N) { return m->MenuItems()->GetItemByName(N)->Enabled(); };
    // Empty edit, empty clipboard: nothing to do.
    for (const char* n : {"MCancel", "MCut", "MCopy", "MPaste", "MDel", "MSelAll"})
        EXPECT_FALSE(on(n)) << n;
    // The focus stayed in the edit while the menu is open.
    EXPECT_TRUE(E->Focused());
    m->CloseMenu(true);
    EXPECT_FALSE(E->IsMenuShow());

    Type("some text");
    Clipboard()->SetAsText("clip");
    Key(VK_LEFT, bsShift);
    Click(E, {40, 12}, 1);
    ASSERT_TRUE(m->MenuShowing());
    EXPECT_FALSE(on("MCancel"));
    EXPECT_TRUE(on("MCut") && on("MCopy") && on("MDel") && on("MPaste") && on("MSelAll"));
}

TEST_F(EditMenuTest, TheItemsRunTheirOperations) {
    E->SetShowEditMenu(true);
    Type("alpha beta");
    auto run = [&](const char* Name) {
        Click(E, {40, 12}, 1);
        TVynPopupMenu* m = E->EditMenu();
        ASSERT_TRUE(m->MenuShowing());
        TVynMenuItem* it = m->MenuItems()->GetItemByName(Name);
        ASSERT_TRUE(it->Enabled()) << Name;
        const auto& lv = m->Level(0);
        const TRect r = it->ItemRect();
        TPoint p{lv.Pos.X + (r.Left + r.Right) / 2, lv.Pos.Y + (r.Top + r.Bottom) / 2};
        B().MouseMove(p);
        B().MouseDown(p);
        B().MouseUp(p);
        PumpUi();
        EXPECT_FALSE(m->MenuShowing());
    };
    run("MSelAll");
    EXPECT_EQ(E->SelText(), "alpha beta");
    run("MCopy");
    EXPECT_EQ(Clipboard()->AsText(), "alpha beta");
    run("MDel");
    EXPECT_EQ(E->Text(), "");
    run("MCancel");
    EXPECT_EQ(E->Text(), "alpha beta");
    run("MCut");
    EXPECT_EQ(E->Text(), "");
    run("MPaste");
    EXPECT_EQ(E->Text(), "alpha beta");
    EXPECT_TRUE(E->Focused());
}

TEST_F(EditMenuTest, KeysGoToTheOpenMenuFirst) {
    E->SetShowEditMenu(true);
    Type("word");
    Click(E, {40, 12}, 1);
    TVynPopupMenu* m = E->EditMenu();
    ASSERT_TRUE(m->MenuShowing());
    // Down lands on the first enabled item (Select All: nothing else applies), Space clicks it and
    // types nothing.
    Key(VK_DOWN);
    EXPECT_EQ(m->ItemMouseOver(), m->MenuItems()->GetItemByName("MSelAll"));
    B().Key(VK_SPACE);
    B().TypeText(" ");
    PumpUi();
    EXPECT_FALSE(m->MenuShowing());
    EXPECT_EQ(E->SelText(), "word");
    EXPECT_EQ(E->Text(), "word");
}

} // namespace
