/*
 * Checks when two releases on a canvas make a double click, using a tick count that the test moves
 * by hand. The second release must come within 20 ticks of the last and within 5 pixels on each
 * axis, and the double event is then raised before the up event.
 */
#include "CanvasFixtures.h"
#include "support/ControlEvents.h"
#include "support/Seams.h"

using namespace ControlEvents;

namespace {
class DoubleClickCanvasTest : public ChainFixture {
protected:
    TestTicks ticks{20};
    // With CommandScroll on, Ctrl and Alt held would turn a press into a hand scroll, so the test
    // fixes the keys as not held.
    HeldModifiers keys{Qt::NoModifier};
    void Open()
    {
        ChainFixture::Open();
        canvas->CommandScroll = true;   // presses reach the events
    }
};
}

TEST_F(DoubleClickCanvasTest, TwoReleasesWithinTheIntervalAndFivePixelsMakeADoubleClick)
{
    struct Case {
        int dx, dy, dt;
        bool doubled;
    };
    // Both limits are inclusive: 5 pixels and 20 ticks still double, 6 pixels or 21 ticks do not.
    const Case cases[] = {
        {5, 5, 20, true}, {-5, -5, 0, true}, {6, 0, 1, false}, {0, -6, 1, false}, {0, 0, 21, false},
    };
    Open();
    for (const Case &c : cases) {
        // Also cuts the tie to the previous row: at tick 5000 the gap from 0 is far above 20.
        canvas->lastClickTicks = 0;   // the first release never doubles
        ticks.now = 5000;
        click(*canvas, 50, 50);
        ticks.now += c.dt;
        canvas->events.clear();
        click(*canvas, 50 + c.dx, 50 + c.dy);
        QStringList expected{QStringLiteral("down %1,%2").arg(50 + c.dx).arg(50 + c.dy)};
        if (c.doubled)
            expected << QStringLiteral("double %1,%2").arg(50 + c.dx).arg(50 + c.dy);
        expected << QStringLiteral("up %1,%2").arg(50 + c.dx).arg(50 + c.dy);
        EXPECT_EQ(canvas->events, expected) << c.dx << "," << c.dy << " after " << c.dt;
        EXPECT_EQ(canvas->lastClickTicks, ticks.now);
        EXPECT_EQ(canvas->lastClickX, 50 + c.dx);
    }
}

TEST_F(DoubleClickCanvasTest, ThreeQuickReleasesGiveTwoDoubleClicksMeasuredReleaseToRelease)
{
    Open();
    for (int i = 0; i < 3; ++i) {
        release(*canvas, 0, 0);   // no press accepted: nothing
        press(*canvas, 10, 10);
        // The releases fall at ticks 1015, 1030 and 1045. Each gap is 15, and a release that
        // doubled still counts as the last one, so the third doubles again.
        ticks.now += 15;   // 15 ticks held: the interval runs from the last release
        release(*canvas, 10, 10);
    }
    EXPECT_EQ(canvas->events.filter(QStringLiteral("double")).size(), 2);
    EXPECT_EQ(canvas->events.mid(0, 4), (QStringList{"down 10,10", "up 10,10", "down 10,10", "double 10,10"}));
}

TEST_F(DoubleClickCanvasTest, ARefusedPressGetsNoReleaseAndSoNoDoubleClick)
{
    Open();
    canvas->wantPress = false;
    click(*canvas, 10, 10);
    click(*canvas, 10, 10);
    EXPECT_EQ(canvas->events, (QStringList{"down 10,10", "down 10,10"}));
}
