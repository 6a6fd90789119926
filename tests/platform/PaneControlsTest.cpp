/*
 * Drives the small controls of a pane from code and checks what they report. Three subclasses
 * override the hook that the control calls on a change or click and record the calls, so a test
 * compares the reports themselves and not just the final state. Tests that depend on visibility or
 * on the walk over a window's controls make a window first, put the controls into it or into a
 * panel's page, and close it at the end.
 */
#include "platform/core/Exceptions.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/StaticText.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {
struct CountingBox : CheckBox {
    using CheckBox::CheckBox;
    // The value as read inside the hook, so a report raised before the new value was stored would
    // record the old one.
    std::vector<bool> Seen;
    void Action() override { Seen.push_back(Value()); }
};
struct CountingPanel : PagePanel {
    using PagePanel::PagePanel;
    std::vector<int> Seen;
    void Change() override { Seen.push_back(Value()); }
};
struct CountingBevel : BevelButton {
    using BevelButton::BevelButton;
    int Clicks = 0;
    void Action() override { ++Clicks; }
};
}

TEST(CheckBox, ActionFollowsEveryChangeOfValueByCodeOrClick)
{
    // The box starts off: setting it on records true, the push turns it off and records false, and
    // the other two calls add nothing.
    auto box = RectControl::Make<CountingBox>();
    box->SetCaption(QStringLiteral("Allow"));
    box->SetValue(true);
    box->SetValue(true);   // no change: nothing
    box->Push();
    box->SetEnabled(false);
    box->Push();   // disabled: nothing
    EXPECT_EQ(box->Seen, (std::vector<bool>{true, false}));
    EXPECT_EQ(box->Caption(), QStringLiteral("Allow"));
}

TEST(PagePanel, ShowsOnePageAndReportsEveryChange)
{
    auto window = Window::Make<Window>();
    auto panel = RectControl::Make<CountingPanel>(window.get(), 2);
    panel->SetBounds(3, 58, 595, 261);
    auto onSecond = RectControl::Make<StaticText>(panel->Page(1));
    onSecond->SetBounds(97, 52, 100, 20);
    // Qt calls a widget visible only when its ancestors are shown too, so the isVisible check on
    // the second page needs the window up first.
    window->Show();
    EXPECT_EQ(panel->Value(), 0);
    EXPECT_TRUE(panel->Seen.empty());
    panel->SetValue(1);
    panel->SetValue(1);
    // Refused without an exception, unlike Page(2) below, which throws.
    panel->SetValue(5);   // no such page
    EXPECT_EQ(panel->Seen, std::vector<int>{1});
    EXPECT_TRUE(onSecond->Widget().isVisible());
    panel->SetValue(0);
    EXPECT_FALSE(onSecond->Widget().isVisible());
    EXPECT_TRUE(onSecond->Visible());   // its own setting, whatever page is shown
    EXPECT_THROW(panel->Page(2), OutOfBoundsException);
    window->Close();
}

TEST(Window, ControlsAreWalkedInTheOrderTheyWereMadeInsideContainersToo)
{
    auto window = Window::Make<Window>();
    auto first = RectControl::Make<StaticText>(window.get());
    first->SetBounds(5, 6, 10, 10);
    auto panel = RectControl::Make<PagePanel>(window.get(), 2);
    panel->SetBounds(3, 58, 200, 100);
    auto inside = RectControl::Make<CheckBox>(panel->Page(1));
    inside->SetBounds(97, 52, 50, 20);
    auto last = RectControl::Make<BevelButton>(window.get());
    inside->SetEnabled(false);

    // The text, the panel, the box on its page and the button count; the pages themselves do not.
    // The test stops here if the count is wrong, as the indexed calls below rely on it.
    ASSERT_EQ(window->ControlCount(), 4);
    EXPECT_EQ(window->Control(0), first);
    EXPECT_EQ(window->Control(1), panel);
    EXPECT_EQ(window->Control(2), inside);
    EXPECT_EQ(window->Control(3), last);
    // Bounds are given within the page but walked in window coordinates: 3 + 97 = 100 across and
    // 58 + 52 = 110 down.
    EXPECT_EQ(window->ControlBounds(2), QRect(100, 110, 50, 20));
    EXPECT_FALSE(window->ControlEnabled(2));
    EXPECT_EQ(inside->OwnerWindow(), window.get());
    EXPECT_THROW(window->Control(4), OutOfBoundsException);

    last.reset();   // a control that is gone leaves the walk
    EXPECT_EQ(window->ControlCount(), 3);
    window->Close();
}

TEST(BevelButton, ClicksRaiseActionUnlessDisabled)
{
    auto button = RectControl::Make<CountingBevel>();
    button->SetCaption(QStringLiteral("Check Version"));
    button->Push();
    button->SetEnabled(false);
    button->Push();
    EXPECT_EQ(button->Clicks, 1);
    EXPECT_EQ(button->Caption(), QStringLiteral("Check Version"));
}

TEST(ProgressWheel, SpinsWhileShown)
{
    auto window = Window::Make<Window>();
    auto wheel = RectControl::Make<ProgressWheel>(window.get());
    wheel->SetBounds(234, 250, 16, 16);
    // Hidden before the window is shown, so that showing the window alone must not start it.
    wheel->SetVisible(false);
    window->Show();
    EXPECT_FALSE(wheel->Spinning());
    wheel->SetVisible(true);
    EXPECT_TRUE(wheel->Spinning());
    wheel->SetVisible(false);
    EXPECT_FALSE(wheel->Spinning());
    window->Close();
}

TEST(StaticText, TheSmallSystemFontIsSmallerThanTheSystemFont)
{
    auto normal = RectControl::Make<StaticText>();
    auto small = RectControl::Make<StaticText>();
    small->SetTextFont(QStringLiteral("SmallSystem"));
    EXPECT_LT(small->Widget().font().pixelSize(), normal->Widget().font().pixelSize());
}
