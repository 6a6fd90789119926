/*
 * Checks how a scrollable canvas and its two bars keep each other in step. Content size and canvas
 * size decide each bar's range, page and visibility; a bar's value then moves the canvas, whose
 * offsets scLeft and scTop are that value negated. Writing scWidth, scHeight or an offset directly
 * leaves the bars as they were until a reset or resize brings them into line. Most numbers come
 * from a 404 x 404 canvas with bars 16 wide, which grows to 420 where a bar is hidden.
 */
#include "CanvasFixtures.h"

#include <QCoreApplication>
#include <QWheelEvent>
#include <QWidget>

namespace {
QRect bounds(const RectControl &c)
{
    return QRect(c.Left(), c.Top(), c.Width(), c.Height());
}

// Sends a wheel event and tells whether it was taken. The angle delta is the pixel delta with its
// sign turned, so a canvas that scrolled by the angle would move the wrong way and fail the
// checks. A Qt event starts out accepted, so false means that something ignored it.
bool wheel(RectControl &c, QPoint pixels)
{
    QWidget &w = c.Widget();
    QWheelEvent event(QPointF(4, 5), w.mapToGlobal(QPointF(4, 5)), pixels, -pixels, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &event);
    return event.isAccepted();
}

using ScrollableCanvasTest = ChainFixture;
}

TEST_F(ScrollableCanvasTest, OpeningLinksAndLaysTheBarsAlongTheBottomAndRightEdges)
{
    auto hBar = RectControl::Make<CanvasScrollBar>(&window, false);
    hBar->SetBounds(0, 0, 50, 16);
    hBar->SetMaximum(300);
    hBar->SetValue(30);
    ChainSetup setup;
    setup.bounds = QRect(10, 20, 200, 100);
    setup.h = hBar;
    Open(setup);
    // The horizontal bar starts at the canvas's bottom, 20 + 100 = 120, and takes its width; the
    // vertical one starts at its right edge, 10 + 200 = 210, and takes its height.
    EXPECT_EQ(bounds(*h), QRect(10, 120, 200, 16));
    EXPECT_EQ(bounds(*v), QRect(210, 20, 16, 100));
    EXPECT_EQ(h->mCanvas.lock(), canvas);
    EXPECT_TRUE(v->mIsVertical);
    EXPECT_FALSE(h->mIsVertical);
    // Content the canvas's size: no range, the value goes to 0 and the canvas with it.
    EXPECT_EQ(canvas->scWidth, 200);
    EXPECT_EQ(h->Maximum(), 0);
    EXPECT_EQ(canvas->scLeft, 0);
}

TEST_F(ScrollableCanvasTest, OpeningCopiesTheCanvassLocksToItsBars)
{
    struct Locking : ChainCanvas {
        // The locks are set in the constructor so that they are in place when opening copies them.
        Locking(ControlHolder holder, ChainSetup setup) : ChainCanvas(holder, std::move(setup))
        {
            SetLockLeft(true);
            SetLockBottom(true);
            SetLockRight(true);
        }
    };
    auto hBar = RectControl::Make<CanvasScrollBar>(&window, false);
    auto vBar = RectControl::Make<CanvasScrollBar>(&window, true);
    ChainSetup setup;
    setup.h = hBar;
    setup.v = vBar;
    RectControl::Make<Locking>(&window, setup);
    EXPECT_TRUE(hBar->LockBottom());
    EXPECT_TRUE(hBar->LockLeft());
    // The canvas is locked right, yet this bar is not: each bar is held to its own edge, so the
    // horizontal one leaves out the right lock and the vertical one the left.
    EXPECT_FALSE(hBar->LockRight());
    EXPECT_TRUE(vBar->LockRight());
    EXPECT_FALSE(vBar->LockTop());
    EXPECT_FALSE(vBar->LockLeft());
}

TEST_F(ScrollableCanvasTest, ATallContentKeepsTheVerticalBarAndHidesTheHorizontalOne)
{
    Open();
    canvas->HideScrollBars = true;
    Content(404, 1000);
    EXPECT_EQ(v->PageStep(), 404);
    // 1000 of content less the 404 page leaves 596 to scroll.
    EXPECT_EQ(v->Maximum(), 596);
    EXPECT_TRUE(v->Visible());
    EXPECT_EQ(h->Maximum(), 0);
    EXPECT_FALSE(h->Visible());
    EXPECT_EQ(canvas->Height(), 420);
    EXPECT_EQ(v->Height(), 420);
    EXPECT_EQ(canvas->Width(), 404);
    // The vertical range was worked out before the hidden horizontal bar gave its 16 pixels to the
    // canvas. A second reset sees the height of 420 and gives 1000 - 420 = 580.
    canvas->ResetScrollBars();
    EXPECT_EQ(v->Maximum(), 580);
    EXPECT_EQ(v->PageStep(), 420);
}

TEST_F(ScrollableCanvasTest, ASmallContentHidesBothBarsAndTheCanvasTakesTheirPlace)
{
    Open();
    canvas->HideScrollBars = true;
    h->SetMaximum(50);
    // Scrolls away from the origin first, so that the return to 0 can be seen; the events this
    // causes are cleared before the content shrinks.
    h->SetValue(50);
    canvas->events.clear();
    Content(300, 300);
    EXPECT_FALSE(h->Visible());
    EXPECT_FALSE(v->Visible());
    EXPECT_EQ(canvas->scLeft, 0);
    EXPECT_EQ(canvas->scTop, 0);
    EXPECT_EQ(canvas->Width(), 420);
    EXPECT_EQ(canvas->Height(), 420);
    EXPECT_EQ(h->Width(), 420);
    EXPECT_EQ(v->Height(), 420);
    // The bar's value fell to 0, which scrolled to 0 once more.
    EXPECT_EQ(canvas->events, QStringList{"scroll 0,0"});

    Content(1000, 1000);   // and back when there is something to scroll
    EXPECT_TRUE(h->Visible());
    EXPECT_TRUE(v->Visible());
    EXPECT_EQ(canvas->Width(), 404);
    EXPECT_EQ(h->Width(), 404);
}

TEST_F(ScrollableCanvasTest, WithoutHidingBarsWithoutRangeStay)
{
    Open();
    Content(100, 100);
    EXPECT_TRUE(h->Visible());
    EXPECT_TRUE(v->Visible());
    EXPECT_EQ(h->Maximum(), 0);
    EXPECT_EQ(v->Maximum(), 0);
    EXPECT_EQ(canvas->Width(), 404);
}

TEST_F(ScrollableCanvasTest, ABarBeyondItsNewMaximumScrollsTheCanvasBack)
{
    Open();
    Content(404, 1000);
    v->SetValue(500);
    EXPECT_EQ(canvas->scTop, -500);
    Content(404, 800);
    // The maximum falls to 800 - 404 = 396, which pulls the value down from 500, and the canvas
    // follows the bar.
    EXPECT_EQ(v->Value(), 396);
    EXPECT_EQ(canvas->scTop, -396);
}

TEST_F(ScrollableCanvasTest, ScrollingMovesByTheDifferenceAndRaisesScrollOnce)
{
    Open();
    Content(2000, 2000);
    // Set directly, so the horizontal bar still stands at 0. The move must be reckoned from this
    // offset: -120 - (-40) = -80, which takes the child from 200 to 120.
    canvas->scLeft = -40;
    window.Show();
    // Owned by the canvas's widget through Qt's parent link, so the test does not delete it.
    auto *child = new QWidget(&canvas->Widget());
    child->setGeometry(200, 10, 5, 5);
    child->show();
    canvas->events.clear();
    canvas->ScrollHorizontalTo(120);
    EXPECT_EQ(child->x(), 120);   // moved by -80
    EXPECT_EQ(canvas->scLeft, -120);
    EXPECT_EQ(canvas->events, QStringList{"scroll -120,0"});
    canvas->events.clear();
    v->SetValue(30);   // a bar scrolls its own axis
    // 10 - 30 = -20, while the horizontal offset stays at -120.
    EXPECT_EQ(child->y(), -20);
    EXPECT_EQ(canvas->events, QStringList{"scroll -120,-30"});
    window.Close();
}

TEST_F(ScrollableCanvasTest, TheWheelMovesTheBarsWithinTheirRangeAndIsAlwaysTaken)
{
    Open();
    Content(404, 1000);
    v->SetValue(2);
    EXPECT_TRUE(wheel(*canvas, {0, 3}));   // three pixels up
    // 2 - 3 would be -1; the value stops at the minimum, as it stops at the maximum of 596 below.
    EXPECT_EQ(v->Value(), 0);
    EXPECT_TRUE(wheel(*canvas, {0, -900}));
    EXPECT_EQ(v->Value(), 596);
    // The horizontal bar has no range: nothing moves, the event is still taken.
    canvas->events.clear();
    EXPECT_TRUE(wheel(*canvas, {-40, 0}));
    EXPECT_EQ(h->Value(), 0);
    EXPECT_TRUE(canvas->events.isEmpty());
}

TEST_F(ScrollableCanvasTest, ResizeLeavesTheBarsToAResizedHandlerThatAnswersTrue)
{
    Open();
    canvas->scHeight = 1000;
    canvas->resizedAnswer = true;
    canvas->Resize();
    EXPECT_EQ(canvas->events, QStringList{"resized"});
    // The new height of 1000 has not reached the bar: a handler that answers true takes over the
    // whole adjustment.
    EXPECT_EQ(v->Maximum(), 0);
    canvas->resizedAnswer = false;
    canvas->Resize();
    EXPECT_EQ(v->Maximum(), 596);
}

TEST_F(ScrollableCanvasTest, ResetScrollTakesTheCanvasSizeAndAClosedBarLetsGo)
{
    Open();
    Content(900, 900);
    h->SetValue(100);
    // Puts the offset back to 0 and the content size to the canvas's 404, so the bar's value of
    // 100 no longer matches the offset.
    canvas->ResetScroll();
    EXPECT_EQ(canvas->scLeft, 0);
    EXPECT_EQ(canvas->scWidth, 404);
    EXPECT_EQ(canvas->scHeight, 404);
    EXPECT_EQ(h->Value(), 100);   // the bars are not touched

    auto bar = RectControl::Make<CanvasScrollBar>(&window, true);
    bar->LinkTo(true, *canvas);
    // The bar's link does not own the canvas, so dropping the test's reference destroys it. The
    // bar must then cope with a link that locks to null when its value changes.
    canvas.reset();   // the canvas goes first: its bar scrolls nothing
    bar->SetMaximum(10);
    bar->SetValue(5);
    EXPECT_EQ(bar->mCanvas.lock(), nullptr);
}
