// A frame control's picture of itself with its controls (what its show effect starts from), where
// it sits in the picture it is composed into, and the background it builds over a toolkit parent.

#include "support/VynCoreTestSupport.h"
#include "support/VynTestSupport.h"

#include "platform/ui/Forms.h"
#include "vynui/core/VynUIScrollControl.h"

namespace {

constexpr TColor32 Green32 = 0xFF00FF00;
constexpr TColor32 Red32 = 0xFFFF0000;
// The form component's picture is see-through, so forced alpha shows.
constexpr TColor32 Back32 = 0x800000FF;

class FrameContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = new TForm(nullptr);
        Form->SetBounds(100, 100, 300, 300);
        Form->SetClientSize(200, 150);
        Form->Show();
        Comp = new TTestFormComponent(Form);
        Comp->Back.SetSize(200, 150);
        Comp->Back.Clear(Back32);
        Host = new TVynUIBaseFrameControl(Comp);
        Host->SetBounds(10, 10, 120, 80);
        Host->SetParent(Form);
        PumpUi();
    }
    void TearDown() override {
        delete Form;
        PumpUi();
    }
    template <class C> C* Add(C* Ctl, TWinControl* Parent, TRect R) {
        Ctl->SetBoundsRect(R);
        Ctl->SetParent(Parent);
        return Ctl;
    }
    TTestGraphicControl* Label(TRect R) {
        auto* g = Add(new TTestGraphicControl(Form), Host, R);
        g->SetColor(clNone);
        g->Content = Green32;
        return g;
    }
    TTestParentControl* Panel(TWinControl* Parent, TRect R) {
        auto* p = Add(new TTestParentControl(Form), Parent, R);
        p->SetColor(clNone);
        p->Content = Red32;
        return p;
    }

    TForm* Form = nullptr;
    TTestFormComponent* Comp = nullptr;
    TVynUIBaseFrameControl* Host = nullptr;
};

TEST_F(FrameContentTest, ToolkitControlsDrawThemselvesOverTheFramePictureKeepingItsAlpha) {
    auto* label = Label(Bounds(5, 5, 20, 20));
    auto* panel = Panel(Host, Bounds(40, 5, 50, 40));
    auto* away = Label(Bounds(200, 200, 10, 10)); // beyond the frame: not drawn
    auto* edge = Label(Bounds(110, 70, 20, 20));  // half beyond: drawn up to the frame's edge
    TBitmap32* content = Host->GetContentBmp();
    ASSERT_EQ(content->Width(), 120);
    ASSERT_EQ(content->Height(), 80);
    EXPECT_EQ(content->Pixel(10, 10), Green32); // the label's content
    EXPECT_EQ(content->Pixel(5, 5), Back32);    // no background of its own
    EXPECT_EQ(content->Pixel(60, 20), Red32);   // the panel's content
    EXPECT_EQ(content->Pixel(41, 6), Back32);   // a panel without colour shows the frame's picture
    EXPECT_EQ(content->Pixel(100, 60), Back32); // nothing the system drew: alpha as it was
    EXPECT_EQ(content->Pixel(115, 75), Green32);
    EXPECT_EQ(away->ContentDraws, 0);
    EXPECT_EQ(edge->CurClip(), Rect(110, 70, 120, 80));
    // Drawn for the snapshot only: afterwards they draw themselves again.
    EXPECT_FALSE(label->VirtualDraw());
    EXPECT_FALSE(panel->VirtualDraw());
}

TEST_F(FrameContentTest, ChildrenOfAToolkitControlFollowItAtTheirPlace) {
    auto* panel = Panel(Host, Bounds(20, 10, 80, 60));
    auto* inner = Add(new TTestGraphicControl(Form), panel, Bounds(30, 20, 20, 20));
    inner->SetColor(clNone);
    inner->Content = Green32;
    TBitmap32* content = Host->GetContentBmp();
    EXPECT_EQ(content->Pixel(60, 40), Green32); // 20 + 30 + 10, 10 + 20 + 10
    EXPECT_EQ(content->Pixel(25, 15), Red32);
}

TEST_F(FrameContentTest, ForeignControlsAreDrawnByTheSystemAndMakeThePictureOpaque) {
    Label(Bounds(5, 5, 20, 20));
    auto* edit = Add(new TFlatControl(Form, clGray), Host, Bounds(60, 40, 20, 20));
    Add(new TFlatGraphic(Form, clYellow), Host, Bounds(90, 40, 10, 10));
    TBitmap32* content = Host->GetContentBmp();
    EXPECT_EQ(content->Pixel(65, 45), Color32(clGray) | 0xFF000000);
    EXPECT_EQ(content->Pixel(95, 45), Color32(clYellow) | 0xFF000000);
    EXPECT_EQ(content->Pixel(10, 10), Green32);
    EXPECT_EQ(content->Pixel(110, 70), Back32 | 0xFF000000);
    EXPECT_EQ(Comp->FormSnapShots, std::vector<TControl*>{edit});
    EXPECT_EQ(Comp->CtrlSnapShots, std::vector<TControl*>{edit});
}

TEST_F(FrameContentTest, SnapshotHooksStayQuietWhileTheFormComposesDirectly) {
    auto* edit = Add(new TFlatControl(Form, clGray), Host, Bounds(60, 40, 20, 20));
    Comp->SetIsDirectUI(true);
    TBitmap32* content = Host->GetContentBmp();
    EXPECT_EQ(content->Pixel(65, 45), Color32(clGray) | 0xFF000000);
    EXPECT_TRUE(Comp->FormSnapShots.empty());
    EXPECT_TRUE(Comp->CtrlSnapShots.empty());
    Comp->SetIsDirectUI(false);
    Host->GetContentBmp();
    EXPECT_EQ(Comp->FormSnapShots, std::vector<TControl*>{edit});
}

class TRangeLogScroller : public TVynUIScrollParentControl {
public:
    using TVynUIScrollParentControl::TVynUIScrollParentControl;
    std::vector<std::string> Log;
    void UpdateScrollRanges() override {
        Log.push_back("ranges");
        TVynUIScrollParentControl::UpdateScrollRanges();
    }
    void DrawControlRect(TBitmap32* DstBmp, const TRect& Arect, Byte alphavalue) override {
        Log.push_back("content");
        TVynUIScrollParentControl::DrawControlRect(DstBmp, Arect, alphavalue);
    }
};

TEST_F(FrameContentTest, ScrollingControlsComputeTheirRangesBeforeTheyAreDrawn) {
    auto* list = Add(new TRangeLogScroller(Form), Host, Bounds(10, 10, 60, 40));
    list->Log.clear();
    Host->GetContentBmp();
    ASSERT_GE(list->Log.size(), 2u);
    EXPECT_EQ(list->Log.front(), "ranges");
    EXPECT_EQ(list->Log.back(), "content");
}

TEST_F(FrameContentTest, OnAToolkitControlTheFrameSitsWhereThatControlWasLastDrawn) {
    auto* panel = Panel(Form, Bounds(30, 40, 150, 100));
    Host->SetParent(panel);
    Host->SetBounds(5, 6, 20, 10);
    TBitmap32 back(200, 150);
    panel->GetBackBmp(&back, Bounds(0, 0, 150, 100), true); // records where the panel was drawn
    ASSERT_EQ(panel->CurRect(), Bounds(30, 40, 150, 100));
    EXPECT_EQ(Host->GetPosInParent(), Bounds(35, 46, 20, 10));
}

TEST_F(FrameContentTest, OverAToolkitControlTheFrameBuildsOnThatControlsPicture) {
    for (Integer y = 0; y < 150; ++y)
        for (Integer x = 0; x < 200; ++x)
            Comp->Back.SetPixel(x, y, Color32(Byte(x), Byte(y), 7));
    auto* panel = Panel(Form, Bounds(30, 40, 150, 100));
    Host->SetParent(panel);
    Host->SetBounds(5, 6, 20, 10);
    PumpUi();
    panel->Buffer()->SetSize(150, 100);
    panel->Buffer()->Clear(Green32);
    panel->Buffer()->SetPixel(5, 6, Red32);
    TBitmap32* b = Host->Buffer();
    ASSERT_EQ(b->Width(), 20);
    EXPECT_EQ(b->Pixel(0, 0), Red32);
    EXPECT_EQ(b->Pixel(1, 1), Green32);
    // Nothing to show in the control's picture: the form component's picture under the frame.
    panel->Buffer()->Clear(0);
    b = Host->Buffer();
    EXPECT_EQ(b->Pixel(0, 0), Color32(35, 46, 7));
    EXPECT_EQ(b->Pixel(19, 9), Color32(54, 55, 7));
}

TEST_F(FrameContentTest, AnotherHostGivesTheFrameItsPictureAndIsForgottenWhenItGoesFirst) {
    auto* other = new TTestFormComponent(nullptr);
    other->Back.SetSize(200, 150);
    other->Back.Clear(Green32);
    other->SetFactor(1.5);
    Host->SetDDForm(other);
    EXPECT_EQ(Host->DDForm(), other);
    EXPECT_EQ(Host->Dfactor(), 1.5);
    EXPECT_EQ(Host->Buffer()->Pixel(3, 3), Green32);
    delete other;
    EXPECT_EQ(Host->DDForm(), nullptr);
    Host->Buffer(); // nothing of the host that went is read
    // Unbound, it is bound to its first host again.
    Host->SetDDForm(nullptr);
    Host->SetDDForm(Comp);
    EXPECT_EQ(Host->Buffer()->Pixel(3, 3), Back32);
}

} // namespace
