/*
 * Turns a press on the window's content into a move of the window: the press stores its point, and
 * each drag event shifts the window by the pointer's distance from that point.
 */
#include "windows/menu/DragWin.h"

#include "platform/graphics/Screen.h"

#include <algorithm>

DragWin::DragWin(Kind kind) : MenuWindow(kind)
{
    Draggable = true;
}

bool DragWin::Event_MouseDown(int x, int y)
{
    if (IsContextualClick())
        return false;
    DragX = x;
    DragY = y;
    if (Draggable && !OnDIsabledControl(x, y)) {
        // The subclass's answer is dropped: the press is claimed either way, so that the drag can
        // follow.
        MouseDown(x, y);
        return true;
    }
    return MouseDown(x, y);
}

void DragWin::Event_MouseDrag(int x, int y)
{
    // DragX and DragY stay as pressed, since content coordinates travel with the window: pressed
    // at x 10 and dragged to 15, the window moves by 5 and the pointer is at 10 again.
    if (Draggable)
        MoveWindowBy(*this, x - DragX, y - DragY);
}

void DragWin::MoveWindowBy(Window &window, int dx, int dy)
{
    window.SetLeft(window.Left() + dx);
    // The desktop's top panel takes the place of a menu bar across the screen.
    const int topmost = window.TitleBarHeight() + Screen::At(0).AvailableTop;
    window.SetTop(std::max(topmost, window.Top() + dy));
}

bool DragWin::OnDIsabledControl(const Window &window, int x, int y)
{
    for (int i = 0; i < window.ControlCount(); ++i) {
        if (window.ControlEnabled(i))
            continue;
        const QRect r = window.ControlBounds(i);
        // QRect::right() is left + width - 1, so the sum reaches one further: left 10 and width 20
        // take x from 10 to 30.
        if (r.left() <= x && x <= r.left() + r.width() && r.top() <= y && y <= r.top() + r.height())
            return true;
    }
    return false;
}
