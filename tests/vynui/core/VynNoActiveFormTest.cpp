#include "vynui/core/VynUIType.h"

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An owner form and a drop-down it owns, both with their windows.
struct TDropDownFixture {
    TDropDownFixture() {
        Owner = std::make_unique<TForm>(nullptr);
        Owner->SetBounds(100, 100, 300, 200);
        Owner->Show();
        // Note what reaches the owner's window.
        auto old = GetWindowProc(Owner->Handle());
        SetWindowProc(Owner->Handle(), [this, old](TMessage& M) {
            if (M.Msg == WM_NCACTIVATE) NcActivate.push_back(M.WParam);
            old(M);
        });
        Drop = new TVynNoActiveForm(Owner.get());
        Drop->SetBounds(120, 150, 100, 80);
        Application->ProcessMessages();
    }
    ~TDropDownFixture() {
        Owner.reset();
        Application->ProcessMessages();
    }
    void ShowDrop() {
        Drop->Show();
        Application->ProcessMessages();
    }
    std::unique_ptr<TForm> Owner;
    TVynNoActiveForm* Drop = nullptr; // owned by Owner
    std::vector<WPARAM> NcActivate;
};

} // namespace

TEST(VynNoActiveForm, BorderlessAndOwnedByTheOwnerWindow) {
    TDropDownFixture f;
    EXPECT_EQ(f.Drop->BorderStyle(), bsNone);
    EXPECT_TRUE(f.Drop->AcceptMouseDown());
    EXPECT_FALSE(f.Drop->FormShowing());
    f.ShowDrop();
    EXPECT_EQ(f.Drop->ParentHanle(), f.Owner->Handle());
    EXPECT_TRUE(f.Drop->FormShowing());
    EXPECT_EQ(SendMessage(f.Drop->Handle(), WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
    f.Drop->Hide();
    Application->ProcessMessages();
    EXPECT_FALSE(f.Drop->FormShowing());

    // Owned by a control: the control's top-most parent owns the window.
    TForm host(nullptr);
    host.SetBounds(0, 0, 100, 100);
    auto* panel = new TWinControl(&host);
    panel->SetParent(&host);
    auto* inner = new TWinControl(&host);
    inner->SetParent(panel);
    TVynNoActiveForm drop(inner);
    drop.HandleNeeded();
    EXPECT_EQ(drop.ParentHanle(), host.Handle());
}

TEST(VynNoActiveForm, ClosingMessages) {
    const struct {
        UINT msg;
        WPARAM wp;
        bool accept;
        bool closes;
    } cases[] = {
        {WM_USER + 1, 0, true, true},     {WM_USER + 2, 0, true, true},   {WM_USER + 4, 0, false, true},
        {WM_USER + 3, 0, true, true},     {WM_USER + 3, 0, false, false}, {WM_ACTIVATEAPP, 0, true, true},
        {WM_ACTIVATEAPP, 1, true, false},
    };
    for (const auto& c : cases) {
        TDropDownFixture f;
        f.ShowDrop();
        f.Drop->SetAcceptMouseDown(c.accept);
        SendMessage(f.Drop->Handle(), c.msg, c.wp, 0);
        Application->ProcessMessages();
        EXPECT_EQ(!f.Drop->Visible(), c.closes) << std::hex << c.msg << " " << c.wp << " accept " << c.accept;
    }

    // The press that opened the list does not close it; the next one does.
    TDropDownFixture f;
    f.ShowDrop();
    f.Drop->SetAcceptMouseDown(false);
    SendMessage(f.Drop->Handle(), WM_USER + 3, 0, 0);
    EXPECT_TRUE(f.Drop->Visible());
    EXPECT_TRUE(f.Drop->AcceptMouseDown());
    SendMessage(f.Drop->Handle(), WM_USER + 3, 0, 0);
    Application->ProcessMessages();
    EXPECT_FALSE(f.Drop->Visible());
}

TEST(VynNoActiveForm, ActivationKeepsTheOwnerCaptionActive) {
    TDropDownFixture f;
    f.ShowDrop();
    f.NcActivate.clear();
    SendMessage(f.Drop->Handle(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(f.Drop->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
    ASSERT_GE(f.NcActivate.size(), 2u);
    EXPECT_EQ(f.NcActivate[0], 1u);
    EXPECT_EQ(f.NcActivate.back(), 0u);
}
