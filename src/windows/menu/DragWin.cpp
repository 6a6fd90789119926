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
        MouseDown(x, y);
        return true;
    }
    return MouseDown(x, y);
}

void DragWin::Event_MouseDrag(int x, int y)
{
    if (!Draggable)
        return;
    SetLeft(Left() + x - DragX);
    // The desktop's top panel takes the place of a menu bar across the screen.
    const int topmost = TitleBarHeight() + Screen::At(0).AvailableTop;
    SetTop(std::max(topmost, Top() + y - DragY));
}

bool DragWin::OnDIsabledControl(int x, int y) const
{
    for (int i = 0; i < ControlCount(); ++i) {
        if (ControlEnabled(i))
            continue;
        const QRect r = ControlBounds(i);
        if (r.left() <= x && x <= r.left() + r.width() && r.top() <= y && y <= r.top() + r.height())
            return true;
    }
    return false;
}
