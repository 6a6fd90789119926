/*
 * Checks scrolling a canvas by grabbing its content with the mouse: a press takes hold, a drag
 * moves the bars against the pointer and a release lets go. In the plain mode each press grabs;
 * with CommandScroll set, only one made with Ctrl and Alt held does, and other presses go to the
 * subclass. The tests send events to the widget, then read the bars, the cursor and the canvas's
 * event log.
 */
#include "CanvasFixtures.h"
#include "support/ControlEvents.h"
#include "support/Seams.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QRegularExpression>

using namespace ControlEvents;

namespace {
class HandScrollCanvasTest : public ChainFixture {
protected:
    void SetUp() override
    {
        ChainFixture::SetUp();
        Open();
        Content(1000, 1000);
    }
    // The canvas changes its cursor on entering and leaving, so both events are sent by hand.
    void enter()
    {
        QEnterEvent e(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(&canvas->Widget(), &e);
    }
    void exit()
    {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(&canvas->Widget(), &e);
    }
    // A clock the tests move themselves, to decide whether two clicks make a double click.
    TestTicks ticks;
};
}

TEST_F(HandScrollCanvasTest, ThePlainModeGrabsEveryPressAndTheContentFollowsThePointer)
{
    h->SetValue(40);
    canvas->events.clear();
    enter();
    EXPECT_EQ(canvas->MouseCursor(), Cursors::HandOpen);
    press(*canvas, 100, 100);
    EXPECT_TRUE(canvas->HandScrolling);
    EXPECT_EQ(canvas->MouseCursor(), Cursors::HandClosed);
    EXPECT_EQ(canvas->ScrollX, 40);
    // The bars move against the pointer: 30 to the right takes h from 40 to 10, and 20 up takes v
    // from 0 to 20. scLeft and scTop are the negated bar values.
    drag(*canvas, 130, 80);
    EXPECT_EQ(h->Value(), 10);
    EXPECT_EQ(v->Value(), 20);
    EXPECT_EQ(canvas->scLeft, -10);
    EXPECT_EQ(canvas->scTop, -20);
    drag(*canvas, 900, 900);   // the bars keep within their ranges
    EXPECT_EQ(h->Value(), 0);
    EXPECT_EQ(v->Value(), 0);
    // 1000 above the press would ask for v = 1000; the bar stops at 596.
    drag(*canvas, -900, -900);
    EXPECT_EQ(v->Value(), 596);
    release(*canvas, 5, 6);
    EXPECT_FALSE(canvas->HandScrolling);
    EXPECT_EQ(canvas->MouseCursor(), Cursors::HandOpen);
    // The subclass saw no press and no drag, only the release.
    EXPECT_EQ(canvas->events.filter(QRegularExpression("^(down|drag|up)")), QStringList{"up 5,6"});
    exit();
    EXPECT_EQ(canvas->MouseCursor(), Cursors::None);
}

TEST_F(HandScrollCanvasTest, APressWithoutAnEnabledBarDoesNothing)
{
    h->SetEnabled(false);
    v->SetEnabled(false);
    enter();
    EXPECT_EQ(canvas->MouseCursor(), Cursors::None);
    click(*canvas, 10, 10);
    // The command mode with its keys held must find no bar to scroll either.
    canvas->CommandScroll = true;
    HeldModifiers keys(Qt::ControlModifier | Qt::AltModifier);
    click(*canvas, 10, 10);
    EXPECT_FALSE(canvas->HandScrolling);
    EXPECT_TRUE(canvas->events.isEmpty());
}

TEST_F(HandScrollCanvasTest, TheCommandModeScrollsOnlyWhileCtrlAndAltAreHeldNow)
{
    canvas->CommandScroll = true;
    enter();
    EXPECT_EQ(canvas->MouseCursor(), Cursors::None);
    struct Case {
        Qt::KeyboardModifiers live, recorded;
        bool hand;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::NoModifier, false},
        {Qt::ControlModifier, Qt::ControlModifier, false},
        {Qt::AltModifier, Qt::AltModifier, false},
        // The keys as held now count, not as the click recorded them.
        {Qt::NoModifier, Qt::ControlModifier | Qt::AltModifier, false},
        {Qt::ControlModifier | Qt::AltModifier, Qt::NoModifier, true},
    };
    for (const Case &c : cases) {
        HeldModifiers keys(c.live, c.recorded);
        // Keeps this press from counting as the second click of a double click with the round
        // before.
        ticks.now += 100;
        v->SetValue(100);
        // Cleared after SetValue, so that a scroll logged by moving the bar stays out of the
        // comparison.
        canvas->events.clear();
        press(*canvas, 50, 50);
        drag(*canvas, 50, 40);
        release(*canvas, 50, 40);
        if (c.hand) {
            // 10 pixels up adds 10 to the 100 set above. The subclass sees the scroll and the
            // release, but no press or drag.
            EXPECT_EQ(v->Value(), 110);
            EXPECT_EQ(canvas->events, (QStringList{"scroll 0,-110", "up 50,40"}));
            EXPECT_EQ(canvas->MouseCursor(), Cursors::None);
        } else {
            EXPECT_EQ(v->Value(), 100);
            EXPECT_EQ(canvas->events, (QStringList{"down 50,50", "drag 50,40", "up 50,40"})) << int(c.live);
        }
    }
    // A press the subclass refuses gets no drags and no release.
    canvas->wantPress = false;
    canvas->events.clear();
    press(*canvas, 5, 5);
    drag(*canvas, 6, 6);
    release(*canvas, 6, 6);
    EXPECT_EQ(canvas->events, QStringList{"down 5,5"});
}

TEST_F(HandScrollCanvasTest, TwoQuickClicksInHandModeStillDoubleClick)
{
    // The hand takes the first press, so no "down" is logged, yet it still counts: the second
    // press, 5 ticks later and one pixel away, arrives as "double".
    click(*canvas, 30, 30);
    ticks.now += 5;
    click(*canvas, 31, 31);
    EXPECT_EQ(canvas->events, (QStringList{"up 30,30", "double 31,31", "up 31,31"}));
}
