/*
 * Sends hand-built Qt mouse and wheel events to a canvas and compares the text its handlers
 * record. The events go straight to the widget, so the result can be read as soon as the call
 * returns, without a real pointer. The tests cover the split between moves and drags, the
 * conversion of wheel deltas to pixels, contextual presses, and the cursor and scrolling of the
 * widget.
 */
#include "platform/ui/Canvas.h"
#include "support/ControlEvents.h"
#include "support/QtPrinting.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace ControlEvents;

namespace {
// Records moves, wheel deltas and the contextual test of each press.
class PointerCanvas : public Canvas {
public:
    using Canvas::Canvas;
    QStringList events;
    // The answer of MouseWheel. It decides whether the Qt event ends up accepted or is passed on.
    bool takeWheel = true;
    int lineStep = 1;

protected:
    bool MouseDown(int, int) override
    {
        // Asked during the press, because the answer is false again once the press is over.
        events << (IsContextualClick() ? QStringLiteral("contextual") : QStringLiteral("plain"));
        return true;
    }
    void MouseDrag(int x, int y) override { events << QStringLiteral("drag %1,%2").arg(x).arg(y); }
    void MouseMove(int x, int y) override { events << QStringLiteral("move %1,%2").arg(x).arg(y); }
    bool MouseWheel(int x, int y, int dx, int dy) override
    {
        events << QStringLiteral("wheel %1,%2 %3,%4").arg(x).arg(y).arg(dx).arg(dy);
        return takeWheel;
    }
    // The sideways step is twice the vertical one, so a mix-up of the two axes shows in the
    // numbers.
    int WheelLineStep(bool vertical) const override { return vertical ? lineStep : 2 * lineStep; }
};

// Returns whether the canvas took the event. The fixed point 4,5 is the position seen in the
// expected texts.
bool wheel(RectControl &c, QPoint pixels, QPoint angle)
{
    QWidget &w = c.Widget();
    QWheelEvent event(QPointF(4, 5), w.mapToGlobal(QPointF(4, 5)), pixels, angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &event);
    return event.isAccepted();
}

void pressWith(RectControl &c, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    QWidget &w = c.Widget();
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), w.mapToGlobal(QPointF(2, 2)), button, button, modifiers);
    QCoreApplication::sendEvent(&w, &event);
    // Ends the press, so that the next call does not begin with a button still held.
    release(c, 2, 2);
}
}

TEST(CanvasPointerTest, MovesWithoutAButtonArriveAsMouseMoveAndDragsAsMouseDrag)
{
    auto canvas = RectControl::Make<PointerCanvas>();
    canvas->SetBounds(0, 0, 40, 40);
    QWidget &w = canvas->Widget();
    // No button is given, neither as the cause nor as held, which makes this a move and not a
    // drag.
    QMouseEvent hover(QEvent::MouseMove, QPointF(3, 4), w.mapToGlobal(QPointF(3, 4)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &hover);
    press(*canvas, 5, 5);
    sendMouse(*canvas, QEvent::MouseMove, 7, 8);
    release(*canvas, 7, 8);
    EXPECT_EQ(canvas->events, (QStringList{"move 3,4", "plain", "drag 7,8"}));
}

TEST(CanvasPointerTest, WheelDeltasArePixelsTowardTheEndOfTheContent)
{
    // Lines per notch are a setting of the system, so the expected values are worked out from it
    // and not written as constants.
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    auto canvas = RectControl::Make<PointerCanvas>();
    canvas->SetBounds(0, 0, 40, 40);
    canvas->lineStep = 4;
    struct Case {
        QPoint pixels, angle;
        QString expected;
    };
    // The first row carries both kinds of delta and expects 3, so pixels win over the angle. With
    // 3 lines a notch and a step of 4, an angle of 120 gives -12, -240 gives 24, and -120 sideways
    // gives 24, as the sideways step is 8.
    const Case cases[] = {
        // A touchpad's pixels, negated: moving the fingers up shows what lies below.
        {{0, -3}, {0, -120}, "wheel 4,5 0,3"},
        {{5, 0}, {0, 0}, "wheel 4,5 -5,0"},
        // A notch away from the user scrolls up by the lines per notch times the step.
        {{}, {0, 120}, QStringLiteral("wheel 4,5 0,%1").arg(-lines * 4)},
        {{}, {0, -240}, QStringLiteral("wheel 4,5 0,%1").arg(2 * lines * 4)},
        {{}, {-120, 0}, QStringLiteral("wheel 4,5 %1,0").arg(lines * 8)},
    };
    for (const Case &c : cases) {
        canvas->events.clear();
        EXPECT_TRUE(wheel(*canvas, c.pixels, c.angle));
        EXPECT_EQ(canvas->events, QStringList{c.expected});
    }
}

TEST(CanvasPointerTest, PartsOfANotchAddUpAndARefusedWheelPassesOn)
{
    const int lines = QGuiApplication::styleHints()->wheelScrollLines();
    auto canvas = RectControl::Make<PointerCanvas>();
    canvas->SetBounds(0, 0, 40, 40);
    canvas->lineStep = 1;
    int total = 0;
    // Eight turns of 15 make the 120 of one notch. At 3 lines a notch each turn is worth 0.375
    // pixels; rounding each down without keeping the rest would total 0 instead of 3.
    for (int i = 0; i < 8; ++i) {
        canvas->events.clear();
        wheel(*canvas, {}, {0, -15});
        // Takes the number behind the last comma, the vertical delta. When a turn recorded
        // nothing, value(0) is an empty string and counts as 0.
        total += canvas->events.value(0).section(',', -1).toInt();
    }
    EXPECT_EQ(total, lines);
    canvas->takeWheel = false;
    EXPECT_FALSE(wheel(*canvas, {}, {0, 120}));
}

TEST(CanvasPointerTest, TheRightButtonOrTheLeftWithControlAsksForAContextualMenu)
{
    auto canvas = RectControl::Make<PointerCanvas>();
    canvas->SetBounds(0, 0, 40, 40);
    pressWith(*canvas, Qt::LeftButton, Qt::NoModifier);
    pressWith(*canvas, Qt::RightButton, Qt::NoModifier);
    // On macOS Qt by default reports the Control key as MetaModifier and Command as
    // ControlModifier, which is why the first of these is contextual and the second is plain.
    pressWith(*canvas, Qt::LeftButton, Qt::MetaModifier);
    pressWith(*canvas, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(canvas->events, (QStringList{"plain", "contextual", "contextual", "plain"}));
    EXPECT_FALSE(canvas->IsContextualClick());
}

TEST(CanvasPointerTest, CursorsAndScrollingMoveTheWidgetsState)
{
    auto canvas = RectControl::Make<PointerCanvas>();
    canvas->SetBounds(0, 0, 100, 100);
    QWidget &w = canvas->Widget();
    const struct {
        Cursors cursor;
        Qt::CursorShape shape;
    } cursors[] = {{Cursors::HandOpen, Qt::OpenHandCursor},
                   {Cursors::HandClosed, Qt::ClosedHandCursor},
                   {Cursors::None, Qt::ArrowCursor}};
    // None comes last, after a hand was set, so the arrow shows that the earlier cursor was really
    // taken away.
    for (const auto &c : cursors) {
        canvas->SetMouseCursor(c.cursor);
        EXPECT_EQ(canvas->MouseCursor(), c.cursor);
        EXPECT_EQ(w.cursor().shape(), c.shape);
    }

    w.show();   // only what is shown scrolls
    auto *child = new QWidget(&w);
    child->setGeometry(50, 60, 10, 10);
    // The deltas are added to the child's position: 50 - 20 is 30 and 60 + 5 is 65.
    canvas->Scroll(-20, 5);
    EXPECT_EQ(child->pos(), QPoint(30, 65));
}
