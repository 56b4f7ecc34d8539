// The colour manager: defaults, change notification and the default manager.

#include "vynui/skin/VynColorManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ColorManager, FreshManagerHoldsTheSchemeDefaults) {
    TVynColorManager m(nullptr);
    struct TCase {
        const char* Name;
        TColor Value, Expected;
    };
    const TCase cases[] = {
        {"Item.Normal", m.Item()->Normal(), clNone},
        {"Item.Over", m.Item()->Over(), 15780518},
        {"Item.Focus", m.Item()->Focus(), clHotLight},
        {"Slider.Disable", m.Slider()->Disable(), clNone},
        {"Slider.Normal", m.Slider()->Normal(), clScrollBar},
        {"Border.Normal", m.Border()->Normal(), 11382189},
        {"Border.Active", m.Border()->Active(), 15250307},
        {"Border.Disable", m.Border()->Disable(), 12566463},
        {"Btn.Over", m.Btn()->Over(), 16642278},
        {"Btn.Disable", m.Btn()->Disable(), 15987699},
        {"Bar.Focus", m.Bar()->Focus(), 0x00FF0000},
        {"Bar.Disable", m.Bar()->Disable(), 8421504},
        {"Triangle.Over", m.Triangle()->Over(), 11447982},
        {"Triangle.Select", m.Triangle()->Select(), clBlack},
        {"Star.Front", m.Star()->Front(), 47870},
        {"Check.Disable", m.Check()->Disable(), 8421504},
        {"Check.Select", m.Check()->Select(), clHighlight},
        {"Head.Over", m.Head()->Over(), 16378841},
        {"Head.Select", m.Head()->Select(), 16771276},
        {"Line.InputSelect", m.Line()->InputSelect(), 0x00FF00FF},
        {"Line.ScrollCenter", m.Line()->ScrollCenter(), 0x00FFFFFF},
        {"Select.ListBox", m.Select()->ListBox(), 15780518},
        {"Form.Main", m.Form()->Main(), clBtnFace},
        {"Progress.Front", m.Progress()->Front(), clHighlight},
        {"Switch.SwitchOn", m.Switch()->SwitchOn(), clHotLight},
        {"Switch.Btn", m.Switch()->Btn(), 16316664},
        {"MenuBar.Select", m.MenuBar()->Select(), clHotLight},
        {"Caption.Normal", m.Caption()->Normal(), 0x00FFFFFF},
        {"Font.Common.Disable", m.Font()->Common()->Disable(), clGrayText},
        {"Font.Btn.Disable", m.Font()->Btn()->Disable(), clGrayText},
        {"Font.Btn.Select", m.Font()->Btn()->Select(), clBlack},
        {"Font.Item.Over", m.Font()->Item()->Over(), 0x00FFFFFF},
        {"Font.Item.Disable", m.Font()->Item()->Disable(), clGrayText},
        {"Font.Edit.Select", m.Font()->Edit()->Select(), clWhite},
        {"Font.Edit.Link", m.Font()->Edit()->Link(), 15780518},
        {"Font.Menu.Disable", m.Font()->Menu()->Disable(), clBlack},
        {"Font.Menu.Select", m.Font()->Menu()->Select(), clHighlight},
        {"Font.Caption.Active", m.Font()->Caption()->Active(), clBlack},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(c.Value, c.Expected) << c.Name;
}

TEST(ColorManager, AChangedValueNotifiesOnceWithItsGroup) {
    TVynColorManager m(nullptr);
    std::vector<TObject*> senders;
    m.OnColorChange = [&](TObject* Sender) { senders.push_back(Sender); };

    m.Border()->SetNormal(m.Border()->Normal());
    EXPECT_TRUE(senders.empty()) << "the value it already holds";
    m.Border()->SetNormal(clRed);
    EXPECT_EQ(m.Border()->Normal(), clRed);
    ASSERT_EQ(senders.size(), 1u);
    EXPECT_EQ(senders[0], m.Border());

    senders.clear();
    m.Font()->Item()->SetOver(clGreen);
    m.Item()->SetNormal(clWhite);
    m.Switch()->SetBoard(clRed);
    m.Triangle()->SetSelect(clRed);
    EXPECT_EQ(senders, (std::vector<TObject*>{m.Font()->Item(), m.Item(), m.Switch(), m.Triangle()}));
}

TEST(ColorManager, ThreeSwitchColoursAreStoredWithoutNotifying) {
    TVynColorManager m(nullptr);
    int changes = 0;
    m.OnColorChange = [&](TObject*) { ++changes; };
    m.Switch()->SetSwitchOn(clRed);
    m.Switch()->SetBtnOver(clGreen);
    m.Switch()->SetBtnDown(clBlue);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(m.Switch()->SwitchOn(), clRed);
    EXPECT_EQ(m.Switch()->BtnOver(), clGreen);
    EXPECT_EQ(m.Switch()->BtnDown(), clBlue);
    m.Switch()->SetSwitchOff(clRed);
    m.Switch()->SetBtn(clTeal);
    EXPECT_EQ(changes, 2);
}

TEST(ColorManager, TheFirstManagerIsTheDefaultUntilItGoes) {
    ASSERT_EQ(DefaultColorManager(), nullptr);
    auto first = std::make_unique<TVynColorManager>(nullptr);
    auto second = std::make_unique<TVynColorManager>(nullptr);
    EXPECT_EQ(DefaultColorManager(), first.get());
    first.reset();
    EXPECT_EQ(DefaultColorManager(), nullptr) << "no default until another one is made";
    TVynColorManager third(nullptr);
    EXPECT_EQ(DefaultColorManager(), &third);
}

TEST(ColorManager, AnOwnedManagerGoesWithItsOwner) {
    auto owner = std::make_unique<TComponent>(nullptr);
    auto* m = new TVynColorManager(owner.get());
    EXPECT_EQ(DefaultColorManager(), m);
    owner.reset();
    EXPECT_EQ(DefaultColorManager(), nullptr);
}

} // namespace
