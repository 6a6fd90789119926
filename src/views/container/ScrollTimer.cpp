/*
 * Turns two signed step sizes into repeated moves of the canvas's bars, changing the bar values
 * and leaving the scrolling to them.
 */
#include "views/container/ScrollTimer.h"

#include "views/container/CanvasScrollBar.h"
#include "views/container/ScrollableCanvas.h"

namespace {
const int kPeriodMilliseconds = 50;
}

ScrollTimer::ScrollTimer(ScrollableCanvas &canvas) : mCanvas(canvas)
{
    SetPeriod(kPeriodMilliseconds);
}

void ScrollTimer::Event_Action()
{
    // The bars are weakly held, so one that is absent or gone is skipped.
    if (ScrollHorizontal != 0)
        if (const auto h = mCanvas.hScrollBar.lock())
            h->SetValue(h->Value() + ScrollHorizontal);
    if (ScrollVertical != 0)
        if (const auto v = mCanvas.vScrollBar.lock())
            v->SetValue(v->Value() + ScrollVertical);
}

// Clears the steps without stopping the timer; likewise Stop leaves the steps set.
void ScrollTimer::ResetProperties()
{
    ScrollVertical = 0;
    ScrollHorizontal = 0;
}

void ScrollTimer::Stop()
{
    if (GetMode() != ModeOff)
        SetMode(ModeOff);
}

void ScrollTimer::Run()
{
    if (GetMode() != ModeMultiple)
        SetMode(ModeMultiple);
}
