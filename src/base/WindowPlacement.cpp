#include "base/WindowPlacement.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <QRect>
#include <algorithm>

namespace {
// Room kept above a window's top for its title bar.
constexpr int kTitleRoom = 21;
// What stays on the screens of a window that lies across their outer edges.
constexpr int kReachable = 20;

// The area a window may fill on the screen: its available area below the room
// for a title bar; the whole screen where the desktop tells no available area.
QRect usableArea(const Screen &s)
{
    QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
    if (area.isEmpty())
        area = QRect(s.Left, s.Top, s.Width, s.Height);
    return area.adjusted(0, kTitleRoom, 0, 0);
}

// Fitted into [low, low + room): a length no longer than the room (never below
// its minimum), a start that keeps it inside.
void fit(int &start, int &length, int minimum, int low, int room)
{
    length = std::max(minimum, std::min(length, room));
    start = std::max(low, std::min(start, low + room - length));
}
}

void WindowPlacement::ValidateWindowPosition(Window &window, int left, int top, int width, int height)
{
    int spanLeft = 0;
    int spanRight = 0;
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        spanLeft = std::min(spanLeft, s.Left);
        spanRight = std::max(spanRight, s.Left + s.Width);
    }

    int newWidth = std::max(window.MinWidth(), width);
    int newHeight = std::max(window.MinHeight(), height);
    // First within reach of the screens, which tells the screen it belongs to...
    int newLeft = std::max(std::min(left, spanRight - kReachable), spanLeft + kReachable - newWidth);
    window.SetBounds(QRect(newLeft, window.Top(), newWidth, newHeight));

    // ...then wholly on that screen's usable area, made smaller where it is
    // larger than the area.
    const QRect area = usableArea(Screen::At(CurrentScreen(window)));
    int newTop = top;
    fit(newLeft, newWidth, window.MinWidth(), area.left(), area.width());
    fit(newTop, newHeight, window.MinHeight(), area.top(), area.height());
    window.SetBounds(QRect(newLeft, newTop, newWidth, newHeight));
}

int WindowPlacement::CurrentScreen(const Window &window)
{
    const int left = window.Left();
    const int width = window.Width();
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        if (s.Left <= left && left < s.Left + s.Width)
            return i;
        if (s.Left < left + width && left < s.Left + s.Width)
            return i;
    }
    return 0;
}
