/*
 * Scrolls by moving the bars, not the canvas directly. A press that grabs the content records the
 * pointer and both bar values, and HandScrolling then routes the drags here until the release.
 */
#include "views/container/HandScrollCanvas.h"

#include "platform/ui/Keyboard.h"
#include "views/container/CanvasScrollBar.h"

#include <algorithm>

HandScrollCanvas::HandScrollCanvas(ControlHolder holder) : ScrollableCanvas(holder) {}

bool HandScrollCanvas::RaiseMouseDown(int x, int y)
{
    // The keys as they are held now, not as the click recorded them.
    if (CommandScroll && !(Keyboard::AsyncCommandKey() && Keyboard::AsyncOptionKey()))
        return Event_MouseDown(x, y);
    // With nothing to scroll the press is not claimed.
    if (!BarAvailable())
        return false;
    const auto h = hScrollBar.lock();
    const auto v = vScrollBar.lock();
    HandScrolling = true;
    SetMouseCursor(Cursors::HandClosed);
    MouseDownX = x;
    MouseDownY = y;
    // Drags are measured from this start, not from the previous drag: pressed at y = 100 with the
    // bar at 40, a drag to 70 gives 40 + 100 - 70 = 70, and one to 150 gives -10, raised to 0.
    ScrollX = h ? h->Value() : 0;
    ScrollY = v ? v->Value() : 0;
    return true;
}

void HandScrollCanvas::MouseDrag(int x, int y)
{
    if (!HandScrolling) {
        Event_MouseDrag(x, y);
        return;
    }
    // Each bar bounds the value by its range and scrolls the canvas.
    if (const auto h = hScrollBar.lock())
        h->SetValue(std::max(0, ScrollX + MouseDownX - x));
    if (const auto v = vScrollBar.lock())
        v->SetValue(std::max(0, ScrollY + MouseDownY - y));
}

void HandScrollCanvas::RaiseMouseUp(int x, int y)
{
    if (HandScrolling) {
        // Cleared before the event, so the subclass sees the scroll as over.
        HandScrolling = false;
        SetMouseCursor(CommandScroll ? Cursors::None : Cursors::HandOpen);
    }
    Event_MouseUp(x, y);
}

void HandScrollCanvas::MouseEnter()
{
    if (!CommandScroll && BarAvailable())
        SetMouseCursor(Cursors::HandOpen);
}

void HandScrollCanvas::MouseExit()
{
    SetMouseCursor(Cursors::None);
}
