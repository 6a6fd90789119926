/*
 * Checks where a control lies within its window and on the screen, and which window it belongs to.
 * pLeft and pTop add up the offsets of the enclosing containers, AbsoluteLeft and AbsoluteTop add
 * the window's screen place, and pWindow looks through the containers to the window. Without a
 * window the first two still answer, while the screen positions throw.
 */
#include "controls/RectControlExtensions.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContainerControl.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Window.h"

#include <QWidget>
#include <gtest/gtest.h>

using namespace RectControlExtensions;

namespace {
struct Placed : ::testing::Test {
    Window window;
    void SetUp() override { window.Widget()->setGeometry(300, 200, 400, 300); }
};
}

TEST_F(Placed, AControlOnTheWindow)
{
    auto control = RectControl::Make<Canvas>(&window);
    control->SetBounds(10, 4, 48, 24);
    EXPECT_EQ(pLeft(*control), 10);
    EXPECT_EQ(pTop(*control), 4);
    EXPECT_EQ(AbsoluteLeft(*control), 310);
    EXPECT_EQ(AbsoluteTop(*control), 204);
    EXPECT_EQ(pWindow(*control), &window);
}

TEST_F(Placed, AControlInAContainerControlCountsTheContainersPlace)
{
    auto container = RectControl::Make<ContainerControl>(&window);
    // Only the top is offset, so the axes cannot be mixed up unnoticed: 35 + 6 = 41 in the window,
    // 200 + 41 = 241 on the screen.
    container->SetBounds(0, 35, 200, 100);
    auto control = RectControl::Make<Canvas>(container.get());
    control->SetBounds(5, 6, 20, 20);
    EXPECT_EQ(pLeft(*control), 5);
    EXPECT_EQ(pTop(*control), 41);
    EXPECT_EQ(AbsoluteLeft(*control), 305);
    EXPECT_EQ(AbsoluteTop(*control), 241);
    EXPECT_EQ(pWindow(*control), &window);
}

TEST_F(Placed, NestedContainersAddUpEveryLevel)
{
    auto outer = RectControl::Make<ContainerControl>(&window);
    outer->SetBounds(20, 3, 300, 200);
    auto inner = RectControl::Make<ContainerControl>(outer.get());
    inner->SetBounds(0, 7, 200, 100);
    auto control = RectControl::Make<Canvas>(inner.get());
    control->SetBounds(5, 6, 20, 20);
    // Both levels count: 20 + 0 + 5 = 25 across and 3 + 7 + 6 = 16 down.
    EXPECT_EQ(pLeft(*control), 25);
    EXPECT_EQ(pTop(*control), 16);
    EXPECT_EQ(AbsoluteLeft(*control), 325);
    EXPECT_EQ(AbsoluteTop(*control), 216);
    EXPECT_EQ(pWindow(*control), &window);
    EXPECT_EQ(pWindow(*inner), &window);
}

TEST_F(Placed, MovingTheWindowMovesTheScreenPositionAtOnce)
{
    auto control = RectControl::Make<Canvas>(&window);
    control->SetBounds(10, 4, 48, 24);
    EXPECT_EQ(AbsoluteLeft(*control), 310);
    // No events are processed between the move and the reads, so a position cached until a move
    // event would fail here: 120 + 10 = 130.
    window.Widget()->move(120, 80);
    EXPECT_EQ(AbsoluteLeft(*control), 130);
    EXPECT_EQ(AbsoluteTop(*control), 84);
}

TEST(RectControlExtensionsTest, AControlWithoutAWindowHasNoScreenPosition)
{
    auto control = RectControl::Make<Canvas>();
    control->SetBounds(7, 8, 10, 10);
    EXPECT_EQ(pLeft(*control), 7);
    EXPECT_EQ(pWindow(*control), nullptr);
    EXPECT_THROW(AbsoluteLeft(*control), NilObjectException);
    EXPECT_THROW(AbsoluteTop(*control), NilObjectException);
}
