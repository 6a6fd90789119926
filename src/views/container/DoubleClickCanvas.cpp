/*
 * Recognises double clicks by comparing each mouse release with the time and place kept from the
 * one before.
 */
#include "views/container/DoubleClickCanvas.h"

#include "platform/core/Clock.h"
#include "platform/ui/System.h"

#include <cstdlib>

namespace {
const int kDoubleClickDistance = 5;
}

DoubleClickCanvas::DoubleClickCanvas(ControlHolder holder) : Canvas(holder) {}

bool DoubleClickCanvas::MouseDown(int x, int y)
{
    return RaiseMouseDown(x, y);
}

void DoubleClickCanvas::MouseUp(int x, int y)
{
    const long long interval = System::DoubleClickTicks();
    const long long now = Clock::Ticks();
    // After a release at (100, 40), one at (105, 35) is near enough, one at (106, 40) is not.
    if (now - lastClickTicks <= interval && std::abs(x - lastClickX) <= kDoubleClickDistance
        && std::abs(y - lastClickY) <= kDoubleClickDistance)
        Event_DoubleClick(x, y);
    // Stored after the test, else each release would be compared with itself.
    lastClickTicks = now;
    lastClickX = x;
    lastClickY = y;
    RaiseMouseUp(x, y);
}
