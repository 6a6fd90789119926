/*
 * Checks the pointer position, the double-click interval and the tick count, each of which a test
 * can override. The overrides are static, so every test clears its own before it ends; an empty
 * value does that.
 */
#include "platform/core/Clock.h"
#include "platform/ui/System.h"

#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>

#include <gtest/gtest.h>

TEST(SystemTest, ThePointerIsTheDragsPositionDuringADragAndTheSeamsAboveBoth)
{
    const QPoint pointer = QCursor::pos();
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), pointer);
    System::SetDragPosition(QPoint(321, 123));
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), QPoint(321, 123));
    System::SetMousePositionForTesting(QPoint(7, 8));
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), QPoint(7, 8));
    System::SetMousePositionForTesting({});
    System::SetDragPosition({});
    EXPECT_EQ(QPoint(System::MouseX(), System::MouseY()), pointer);
}

TEST(SystemTest, TheDoubleClickIntervalIsTheDesktopsInTicks)
{
    QStyleHints &hints = *QGuiApplication::styleHints();
    // The style hints are one object for the whole process, so the old interval is kept and put
    // back at the end.
    const int desktops = hints.mouseDoubleClickInterval();
    hints.setMouseDoubleClickInterval(500);
    // Sixty ticks make a second: 500 ms * 60 / 1000 = 30, and 400 ms gives 24.
    EXPECT_EQ(System::DoubleClickTicks(), 30);
    hints.setMouseDoubleClickInterval(400);
    EXPECT_EQ(System::DoubleClickTicks(), 24);
    System::SetDoubleClickTicksForTesting(11);
    EXPECT_EQ(System::DoubleClickTicks(), 11);
    System::SetDoubleClickTicksForTesting({});
    hints.setMouseDoubleClickInterval(desktops);
}

TEST(SystemTest, TicksCanBeSetForTests)
{
    Clock::SetTicksForTesting([] { return 1234LL; });
    EXPECT_EQ(Clock::Ticks(), 1234);
    // Left in place, the function would hold the clock at 1234 for later tests.
    Clock::SetTicksForTesting({});
}
