/*
 * Checks how the locks on a control's four edges move or stretch it when its holder changes size.
 * Bounds are set first and locks afterwards, then the holder is resized and the control's
 * rectangle compared. One test goes through combinations of locks in a single holder, the other
 * follows a change from the window down through two nested containers.
 */
#include "platform/ui/Canvas.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/Window.h"

#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
QRect bounds(const RectControl &c)
{
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}
}

TEST(ControlLocksTest, LockedEdgesFollowTheHoldersNewSize)
{
    struct Case {
        bool left, top, right, bottom;
        QRect expected;   // after the holder grows by (30, 20)
    };
    // A lock on the right alone moves the control by the growth: 10 + 30 = 40, width still 50.
    // With the left locked too, the left edge stays and the width takes the growth: 50 + 30 = 80.
    // Top and bottom do the same with 20. With neither edge locked the control stays put.
    const Case cases[] = {
        {false, false, false, false, {10, 10, 50, 40}}, {true, true, false, false, {10, 10, 50, 40}},
        {true, true, true, true, {10, 10, 80, 60}},     {false, false, true, false, {40, 10, 50, 40}},
        {false, false, false, true, {10, 30, 50, 40}},  {true, false, true, true, {10, 30, 80, 40}},
    };
    Window window;
    for (const Case &c : cases) {
        auto holder = RectControl::Make<ContainerControl>(&window);
        holder->SetBounds(0, 0, 200, 100);
        auto control = RectControl::Make<Canvas>(holder.get());
        control->SetBounds(10, 10, 50, 40);
        control->SetLockLeft(c.left);
        control->SetLockTop(c.top);
        control->SetLockRight(c.right);
        control->SetLockBottom(c.bottom);
        holder->SetBounds(0, 0, 230, 120);
        EXPECT_EQ(bounds(*control), c.expected) << c.left << c.top << c.right << c.bottom;
        // Width and height go back one at a time; each must undo its own part of the change,
        // without drift.
        holder->SetWidth(200);
        holder->SetHeight(100);
        EXPECT_EQ(bounds(*control), QRect(10, 10, 50, 40));
    }
}

TEST(ControlLocksTest, NestedContainersPassTheChangeOnAndWindowsApplyIt)
{
    Window window;
    window.SetBounds(QRect(100, 100, 300, 200));
    auto outer = RectControl::Make<ContainerControl>(&window);
    outer->SetBounds(0, 0, 300, 200);
    auto inner = RectControl::Make<ContainerControl>(outer.get());
    inner->SetBounds(10, 10, 280, 180);
    auto control = RectControl::Make<Canvas>(inner.get());
    control->SetBounds(5, 5, 100, 100);
    for (RectControl *c : {static_cast<RectControl *>(outer.get()), static_cast<RectControl *>(inner.get())}) {
        c->SetLockLeft(true);
        c->SetLockTop(true);
        c->SetLockRight(true);
        c->SetLockBottom(true);
    }
    control->SetLockRight(true);
    control->SetLockBottom(true);

    // The window grows by 40 and 50. Both containers, locked on all sides, stretch by that much,
    // so the control's holder grows equally; locked only right and bottom, the control moves from
    // (5, 5) to (45, 55) and keeps its size.
    window.SetBounds(QRect(100, 100, 340, 250));
    window.Show();
    EXPECT_EQ(bounds(*outer), QRect(0, 0, 340, 250));
    EXPECT_EQ(bounds(*inner), QRect(10, 10, 320, 230));
    EXPECT_EQ(bounds(*control), QRect(45, 55, 100, 100));
    EXPECT_TRUE(control->LockRight());
    EXPECT_FALSE(control->LockLeft());
    window.Close();
}
