// The skinned buttons as a screen reader reads them: a push button by its
// caption or the name it is given, greyed as it looks; a menu button with its
// menu; the two-segment switch as two buttons, the selected one checked.

#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "platform/ui/Window.h"
#include "support/AccessibleTree.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace AccessibleTree;

namespace {
struct SkinnedButtonAccessibleTest : ::testing::Test {
    std::shared_ptr<Window> window = Window::Make<Window>();
    void SetUp() override
    {
        window->SetBounds(QRect(100, 100, 300, 100));
        window->Show();
    }
    void TearDown() override { window->Close(); }
};
}

TEST_F(SkinnedButtonAccessibleTest, APushButtonIsReadByItsCaptionAndGreyedWhenDisabled)
{
    auto button = RectControl::Make<MetalButton>(window.get());
    button->SetBounds(10, 10, 90, 24);
    button->SetCaption(QStringLiteral("Hide"));
    QAccessibleInterface *iface = Of(button->Widget());
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Hide"));
    EXPECT_FALSE(iface->state().disabled);

    Events events;
    button->enable(false);
    EXPECT_TRUE(iface->state().disabled);
    EXPECT_FALSE(iface->state().focusable);
    EXPECT_FALSE(events.Of(QAccessible::StateChanged, &button->Widget()).empty());

    // A caption that is a glyph gives way to a name in words; a new caption
    // is told.
    button->SetCaption(QStringLiteral("Show"));
    ASSERT_FALSE(events.Of(QAccessible::NameChanged, &button->Widget()).empty());
    EXPECT_EQ(events.Of(QAccessible::NameChanged, &button->Widget()).back().name, QStringLiteral("Show"));
    button->SetAccessibleName(QStringLiteral("Show again"));
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Show again"));

    auto menu = RectControl::Make<MetalMenu>(window.get());
    menu->SetCaption(QString(QChar(0x2699)));
    menu->SetAccessibleName(QStringLiteral("Commands"));
    EXPECT_EQ(Of(menu->Widget())->role(), QAccessible::ButtonMenu);
    EXPECT_TRUE(Of(menu->Widget())->state().hasPopup);
    EXPECT_EQ(Of(menu->Widget())->text(QAccessible::Name), QStringLiteral("Commands"));
}

TEST_F(SkinnedButtonAccessibleTest, TheSwitchIsTwoNamedButtonsTheSelectedOneCheckedAndEachEnabledAsItIs)
{
    auto sw = RectControl::Make<DoubleButtonClass>(window.get());
    sw->SetBounds(10, 10, 52, 24);
    sw->Sticky = true;
    sw->SetAccessibleName(QStringLiteral("View"));
    sw->SetSegmentName(0, QStringLiteral("As Icons"));
    sw->SetSegmentName(1, QStringLiteral("As List"));
    QAccessibleInterface *iface = Of(sw->Widget());
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("View"));
    ASSERT_EQ(ChildNames(iface), (QStringList{QStringLiteral("As Icons"), QStringLiteral("As List")}));
    EXPECT_EQ(iface->child(1)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(iface->child(0)->state().checked);
    EXPECT_FALSE(iface->child(1)->state().checked);
    EXPECT_EQ(iface->child(1)->rect().left(), sw->Widget().mapToGlobal(QPoint(26, 0)).x());

    // The segment left and the one chosen are told as checked or not; the
    // switch itself has no such state.
    Events events;
    sw->SetValue(1);
    EXPECT_TRUE(iface->child(1)->state().checked);
    EXPECT_FALSE(iface->child(0)->state().checked);
    const auto checked = events.Of(QAccessible::StateChanged, &sw->Widget());
    ASSERT_EQ(checked.size(), 2u);
    EXPECT_EQ(checked[0].child, 0);
    EXPECT_EQ(checked[1].child, 1);
    for (const auto &told : checked)
        EXPECT_TRUE(told.changed.checked && !told.changed.disabled);

    // A segment greyed is told once, as itself; greyed again, not at all.
    events.Clear();
    sw->SetEnabled(0, false);
    sw->SetEnabled(0, false);
    EXPECT_TRUE(iface->child(0)->state().disabled);
    EXPECT_FALSE(iface->child(1)->state().disabled);
    const auto greyed = events.Of(QAccessible::StateChanged, &sw->Widget());
    ASSERT_EQ(greyed.size(), 1u);
    EXPECT_EQ(greyed[0].child, 0);
    EXPECT_TRUE(greyed[0].changed.disabled && !greyed[0].changed.checked);
}
