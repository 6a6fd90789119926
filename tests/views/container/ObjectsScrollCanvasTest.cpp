/*
 * Checks a pane that holds a canvas and two scroll bars: what it wires up on opening, how a drag
 * or drop becomes events and the canvas's HasFocus flag, what a removal does with no handler, and
 * how far one arrow step scrolls. Each test starts from a pane freshly opened on a window. The
 * drag tests place the pointer before they send a message, because the event's coordinates come
 * from the pointer and not from the call.
 */
#include "CanvasFixtures.h"
#include "ContainerFixture.h"

#include "platform/ui/DragTracker.h"

#include <QScrollBar>

namespace {
// A pane that answers drags as told and notes its events.
class RecordingPane : public ObjectsScrollCanvas {
public:
    using ObjectsScrollCanvas::ObjectsScrollCanvas;
    // Refuses by default, so a test must set this before the enter message it wants accepted.
    bool accept = false;
    QStringList events;

protected:
    void Event_Open() override { events << "open"; }
    void Event_Change(bool flag) override { events << (flag ? "change items" : "change"); }
    bool Event_AcceptDrag(const DragItemRef &, int x, int y) override
    {
        events << QStringLiteral("accept? %1,%2").arg(x).arg(y);
        return accept;
    }
    bool Event_HandleDrop(const DragItemRef &, int x, int y) override
    {
        events << QStringLiteral("drop %1,%2").arg(x).arg(y);
        return true;
    }
};

class ObjectsScrollCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(100, 80, 420, 420));
        pane = RectControl::Make<RecordingPane>(&window);
        canvas = pane->theCanvas;
    }
    // A drag step with the pointer at canvas point (x, y).
    void step(int message, int x, int y)
    {
        pointer.Set(QPoint(canvas->AbsoluteLeft() + x, canvas->AbsoluteTop() + y));
        pane->HandleDrag(message, drag);
    }

    // Declared before the pane and the canvas, so it is destroyed after the fixture has released
    // both.
    Window window;
    std::shared_ptr<RecordingPane> pane;
    std::shared_ptr<ObjectsCanvas> canvas;
    PointerAt pointer;
    DragItemRef drag = std::make_shared<DragItem>();
};
}

TEST_F(ObjectsScrollCanvasTest, ThePaneOpensWithItsCanvasRegisteredAndHandsItOutAsTheContainer)
{
    EXPECT_EQ(pane->events, QStringList{"open"});
    // An ASSERT, because the next line indexes the first entry.
    ASSERT_EQ(pane->DragTrackers.size(), 1u);
    EXPECT_EQ(pane->DragTrackers[0].lock(), canvas);
    EXPECT_EQ(pane->Container(), canvas);
    EXPECT_EQ(canvas->vScrollBar.lock(), pane->ScrollBar1);
    EXPECT_EQ(canvas->hScrollBar.lock(), pane->ScrollBar2);
    EXPECT_TRUE(canvas->HasBackgroundColor());
    EXPECT_EQ(canvas->BackgroundColor(), Color::FromRGB(255, 255, 255));
}

TEST_F(ObjectsScrollCanvasTest, OnlyAnAcceptedDragDrawsTheFocusFrameUntilItLeavesOrDrops)
{
    step(DragTracker::kEnterWindow, 50, 60);
    EXPECT_FALSE(canvas->HasFocus);
    // The refused drag was asked about once, in canvas coordinates: step adds the canvas's
    // absolute origin and the pane takes it off again.
    EXPECT_EQ(pane->events.filter("accept"), QStringList{"accept? 50,60"});

    step(DragTracker::kLeaveWindow, 0, 0);
    pane->accept = true;
    step(DragTracker::kEnterWindow, 50, 60);
    EXPECT_TRUE(canvas->HasFocus);
    step(DragTracker::kLeaveWindow, 0, 0);
    EXPECT_FALSE(canvas->HasFocus);

    step(DragTracker::kEnterWindow, 70, 80);
    ASSERT_TRUE(canvas->HasFocus);
    pointer.Set(QPoint(canvas->AbsoluteLeft() + 70, canvas->AbsoluteTop() + 80));
    // HandleDrop gets no position, so the 70,80 noted below is read from the pointer.
    EXPECT_TRUE(pane->HandleDrop(drag));
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_EQ(pane->events.filter("drop"), QStringList{"drop 70,80"});
}

TEST_F(ObjectsScrollCanvasTest, WithoutAHandlerARemovalGoesAhead)
{
    auto plain = RectControl::Make<ObjectsScrollCanvas>(&window);
    const auto items = itemsNamed({"Notes"});
    plain->theCanvas->AddObjects(items, false);
    EXPECT_FALSE(plain->FireCancelRemove(*items->Items[0]));
    EXPECT_TRUE(plain->theCanvas->RemoveObject(plain->theCanvas->Objects()->Items[0]));
    EXPECT_EQ(plain->theCanvas->ObjectsCount(), 0);
}

TEST_F(ObjectsScrollCanvasTest, TheArrowsScrollFivePixelsDownAndFifteenAcross)
{
    canvas->SetBounds(0, 0, 404, 404);
    // Content larger than the 404 canvas gives both bars a range once they are reset; without a
    // range a step would move nothing.
    canvas->scWidth = 2000;
    canvas->scHeight = 2000;
    canvas->ResetScrollBars();
    static_cast<QScrollBar &>(pane->ScrollBar1->Widget()).triggerAction(QAbstractSlider::SliderSingleStepAdd);
    static_cast<QScrollBar &>(pane->ScrollBar2->Widget()).triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // Offsets are the bar values negated: a step from 0 to 5 puts scTop at -5, one from 0 to 15
    // puts scLeft at -15.
    EXPECT_EQ(canvas->scTop, -5);
    EXPECT_EQ(canvas->scLeft, -15);
}
