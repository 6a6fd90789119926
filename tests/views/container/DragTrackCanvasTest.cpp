/*
 * Checks how a canvas follows a drag: it scrolls while the pointer is near an edge, draws a focus
 * ring and passes the drop to its subclass. The tests put the pointer at a canvas point and call
 * HandleDrag or HandleDrop themselves, so no real drag is needed. The canvas keeps state between
 * steps (mHandled, the tracked item, the scroll steps, the timer), so what a drop does depends on
 * the steps before it. The edge numbers rest on a canvas of 404 by 404 pixels over content of 1000
 * by 1000, which leaves 596 to scroll.
 */
#include "CanvasFixtures.h"
#include "support/ControlEvents.h"
#include "support/Seams.h"

#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragTracker.h"

namespace {
const int kEnter = DragTracker::kEnterWindow;
const int kMove = DragTracker::kInWindow;
const int kLeave = DragTracker::kLeaveWindow;

class DragTrackCanvasTest : public ChainFixture {
protected:
    void SetUp() override
    {
        ChainFixture::SetUp();
        Open();
        Content(1000, 1000);
        // Drops whatever opening and sizing logged, so that a test can compare the whole list with
        // its own events.
        canvas->events.clear();
    }
    // A drag step with the pointer at canvas point (x, y).
    void step(int message, int x, int y, const DragItemRef &item = nullptr)
    {
        // HandleDrag takes no position: the canvas reads the pointer, so that has to be set first,
        // with the canvas's absolute offset added.
        pointer.Set(QPoint(canvas->AbsoluteLeft() + x, canvas->AbsoluteTop() + y));
        canvas->HandleDrag(message, item ? item : drag);
    }
    bool drop(int x, int y)
    {
        pointer.Set(QPoint(canvas->AbsoluteLeft() + x, canvas->AbsoluteTop() + y));
        // A fresh item instead of the tracked one, so that a test can tell which of the two the
        // subclass received.
        return canvas->HandleDrop(std::make_shared<DragItem>());
    }
    bool running() const { return canvas->st->GetMode() == Timer::ModeMultiple; }

    PointerAt pointer;
    DragItemRef drag = std::make_shared<DragItem>();
};
}

TEST_F(DragTrackCanvasTest, EdgeZonesSetStepsByTheDepthOfThePointer)
{
    struct Case {
        int vValue, hValue, x, y;
        int vStep, hStep;
    };
    // A zone is 15 pixels deep and the step grows by one per pixel towards the edge. At the bottom
    // it is y - 389, so 395 gives 6; at the top it is y - 15, so 1 gives -14 and 15 gives 0. A bar
    // already at its end gives 0: y 5 at value 0, or y 400 at value 596.
    const Case cases[] = {
        {0, 0, 200, 389, 0, 0},   {0, 0, 200, 390, 1, 0},   {0, 0, 200, 395, 6, 0},   {0, 0, 200, 403, 14, 0},
        {0, 0, 200, 5, 0, 0},     {100, 0, 200, 1, -14, 0}, {100, 0, 200, 14, -1, 0}, {100, 0, 200, 15, 0, 0},
        {596, 0, 200, 400, 0, 0}, {0, 0, 395, 200, 0, 6},   {0, 50, 3, 200, 0, -12},  {0, 596, 400, 200, 0, 0},
        {0, 0, 403, 403, 14, 14},
    };
    for (const Case &c : cases) {
        // The bars are set before the step because the result depends on the room they have left.
        // All cases share one canvas, so a zero case after a scrolling one also shows that the
        // timer stops again.
        v->SetValue(c.vValue);
        h->SetValue(c.hValue);
        step(kMove, c.x, c.y);
        EXPECT_EQ(canvas->st->ScrollVertical, c.vStep) << c.x << "," << c.y << " at " << c.vValue;
        EXPECT_EQ(canvas->st->ScrollHorizontal, c.hStep) << c.x << "," << c.y << " at " << c.hValue;
        EXPECT_EQ(running(), c.vStep != 0 || c.hStep != 0);
    }
    EXPECT_EQ(canvas->st->Period(), 50);
}

TEST_F(DragTrackCanvasTest, ASmallCanvasPrefersTheBottomAndRightZones)
{
    // On 20 pixels the point 10 lies in both zones: the top one would give 10 - 15 = -5, the
    // bottom one gives 10 - (20 - 15) = 5. The bars stand at 100 so that neither direction is
    // ruled out by a bar at its end.
    canvas->SetBounds(0, 0, 20, 20);
    v->SetValue(100);
    h->SetValue(100);
    step(kMove, 10, 10);
    EXPECT_EQ(canvas->st->ScrollVertical, 5);
    EXPECT_EQ(canvas->st->ScrollHorizontal, 5);
}

TEST_F(DragTrackCanvasTest, TheTimerStepsTheHorizontalBarFirstThenTheVertical)
{
    step(kMove, 403, 403);
    // Waits on the vertical bar, which moves second, so both scrolls of the first tick are logged
    // by then.
    ASSERT_TRUE(RunLoopUntil([&] { return v->Value() > 0; }));
    canvas->st->Stop();
    // Only the first two are compared, since more ticks may come before the stop.
    EXPECT_EQ(canvas->events.filter("scroll").mid(0, 2), (QStringList{"scroll -14,0", "scroll -14,-14"}));
}

TEST_F(DragTrackCanvasTest, ARefusedDragNeverScrollsAndItsDropIsNotHandled)
{
    canvas->accept = false;
    // y 400 lies in the bottom zone and would give a step of 11 if the drag were accepted.
    step(kEnter, 200, 400);
    // A refused drag is still tracked; the refusal is kept in mAccepted, and the drop never
    // reaches the subclass.
    EXPECT_TRUE(canvas->mHandled);
    EXPECT_FALSE(canvas->mAccepted);
    EXPECT_EQ(canvas->st->ScrollVertical, 0);
    EXPECT_FALSE(running());
    EXPECT_FALSE(drop(200, 400));
    EXPECT_EQ(canvas->events, QStringList{"accept? 200,400"});
    EXPECT_EQ(canvas->acceptedItem, drag);
}

TEST_F(DragTrackCanvasTest, TheDropStopsTheTimerHidesTheRingAndGoesWithTheLastStepsItem)
{
    step(kMove, 200, 400);
    canvas->DrawDragFocus(true);
    ASSERT_TRUE(running());
    // HandleDrop returns the subclass's answer. A drop does not end the tracking, so a second one
    // gets through with the same item.
    canvas->dropAnswer = false;
    EXPECT_FALSE(drop(30, 40));
    canvas->dropAnswer = true;
    EXPECT_TRUE(drop(31, 41));
    EXPECT_FALSE(running());
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_EQ(canvas->droppedItem, drag);   // the tracked item, not the drop's argument
    EXPECT_EQ(canvas->events.filter("drop"), (QStringList{"drop 30,40", "drop 31,41"}));
    EXPECT_TRUE(canvas->mHandled);   // until the leave
    step(kLeave, 0, 0);
    EXPECT_FALSE(canvas->mHandled);
}

TEST_F(DragTrackCanvasTest, TheEdgesThemselvesAreOutsideAndLeavingStopsTracking)
{
    struct Case {
        int x, y;
        bool inside;
    };
    const Case cases[] = {{0, 200, false}, {200, 0, false},  {404, 200, false}, {200, 404, false},
                          {1, 1, true},    {403, 403, true}, {-5, 200, false}};
    for (const Case &c : cases)
        EXPECT_EQ(canvas->Inside(c.x, c.y), c.inside) << c.x << "," << c.y;

    step(kMove, 200, 400);
    canvas->DrawDragFocus(true);
    // y 404 is the first row outside, so this step ends the tracking although its message is a
    // move.
    step(kMove, 200, 404);
    EXPECT_FALSE(canvas->mHandled);
    EXPECT_FALSE(canvas->HasFocus);
    EXPECT_FALSE(running());   // the content waits for the drag to come back
    EXPECT_FALSE(drop(200, 404));
}

TEST_F(DragTrackCanvasTest, ALeaveStopsTheTimerAlsoWhenTheCanvasNoLongerTracks)
{
    for (int message : {kLeave, 5}) {
        step(kMove, 200, 400);
        // Cleared by hand to get a running timer on a canvas that does not track: stopping must
        // not depend on mHandled.
        canvas->mHandled = false;
        ASSERT_TRUE(running());
        step(message, 0, 0);
        EXPECT_FALSE(running()) << message;
    }
}

TEST_F(DragTrackCanvasTest, AHiddenOrUntrackingCanvasIgnoresStepsButStillTakesADrop)
{
    step(kMove, 100, 100);
    const auto other = std::make_shared<DragItem>();
    // Round 0 is hidden but tracking, round 1 visible but not tracking. If heeded, these steps
    // would end the tracking.
    for (int mode = 0; mode < 2; ++mode) {
        canvas->SetVisible(mode != 0);
        canvas->SetTrackit(mode == 0);
        step(kMove, 200, 404, other);
        step(kLeave, 0, 0, other);
        EXPECT_TRUE(canvas->mHandled);
        EXPECT_EQ(canvas->mDrag, drag);
    }
    EXPECT_FALSE(canvas->Trackit());
    EXPECT_TRUE(drop(5, 5));
}

TEST_F(DragTrackCanvasTest, StepsBeforeOpeningAreIgnored)
{
    // Built directly and not through RectControl::Make, so it is not opened. The point 50,50 is
    // inside its bounds, which leaves the missing opening as the reason the step is ignored.
    DragTrackCanvas unopened(&window);
    unopened.SetBounds(0, 0, 100, 100);
    pointer.Set(QPoint(unopened.AbsoluteLeft() + 50, unopened.AbsoluteTop() + 50));
    unopened.HandleDrag(kMove, drag);
    EXPECT_FALSE(unopened.mHandled);
    EXPECT_FALSE(unopened.HandleDrop(drag));
}

TEST_F(DragTrackCanvasTest, TheRingIsAThreePixelFrameOverTheContent)
{
    // The mask drops the alpha byte, so only the colour is compared.
    auto pixel = [&](int x, int y) { return ControlEvents::snapshot(*canvas).pixel(x, y) & 0xFFFFFF; };
    EXPECT_EQ(pixel(0, 0), 0x345487u);
    canvas->DrawDragFocus(true);
    // Of 404 columns the ring takes 0 to 2 and 401 to 403; 3 is the first that shows content.
    for (QPoint p : {QPoint(0, 0), QPoint(2, 2), QPoint(401, 200), QPoint(200, 403)})
        EXPECT_EQ(pixel(p.x(), p.y()), 0xB3D5FFu) << p.x() << "," << p.y();
    EXPECT_EQ(pixel(3, 3), 0x345487u);
    EXPECT_EQ(pixel(200, 200), 0x345487u);
    canvas->DrawDragFocus(false);
    EXPECT_EQ(pixel(1, 1), 0x345487u);
}

TEST_F(DragTrackCanvasTest, PositionsAddUpThroughNestedContainers)
{
    auto outer = RectControl::Make<ContainerControl>(&window);
    outer->SetBounds(20, 0, 300, 300);
    auto inner = RectControl::Make<ContainerControl>(outer.get());
    inner->SetBounds(0, 7, 200, 200);
    ChainSetup setup;
    setup.bounds = QRect(5, 3, 100, 100);
    auto nested = RectControl::Make<ChainCanvas>(inner.get(), setup);
    // The offsets of all levels are added: 20 + 0 + 5 = 25 across and 0 + 7 + 3 = 10 down.
    EXPECT_EQ(nested->pLeft(), 25);
    EXPECT_EQ(nested->pTop(), 10);
    EXPECT_EQ(nested->pWindow(), &window);
    EXPECT_EQ(nested->AbsoluteLeft(), WindowContentLeft(window) + 25);
    // The pointer is found through every level.
    pointer.Set(QPoint(WindowContentLeft(window) + 25 + 40, WindowContentTop(window) + 10 + 60));
    nested->HandleDrag(kMove, drag);
    EXPECT_EQ(nested->events.last(), QStringLiteral("accept? 40,60"));
}
