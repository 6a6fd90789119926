#include "base/WindowPlacement.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <QMargins>
#include <QRect>
#include <algorithm>

namespace {
// What stays on the screens of a window that lies across their outer edges.
constexpr int kReachable = 20;

// The area a window may fill on the screen, its frame included: its available
// area; the whole screen where the desktop tells no available area.
QRect usableArea(const Screen &s)
{
    QRect area(s.AvailableLeft, s.AvailableTop, s.AvailableWidth, s.AvailableHeight);
    if (area.isEmpty())
        area = QRect(s.Left, s.Top, s.Width, s.Height);
    return area;
}

int screenHolding(int left, int width)
{
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        if (s.Left <= left && left < s.Left + s.Width)
            return i;
        if (s.Left < left + width && left < s.Left + s.Width)
            return i;
    }
    return 0;
}

// Fitted into [low, low + room): a length no longer than the room (never below
// its minimum), a start that keeps it inside.
void fit(int &start, int &length, int minimum, int low, int room)
{
    length = std::max(minimum, std::min(length, room));
    start = std::max(low, std::min(start, low + room - length));
}

// The content area the window gets for the wanted one.
QRect fitted(const Window &window, const QRect &wanted)
{
    int spanLeft = 0;
    int spanRight = 0;
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        spanLeft = std::min(spanLeft, s.Left);
        spanRight = std::max(spanRight, s.Left + s.Width);
    }
    const int width = std::max(window.MinWidth(), wanted.width());
    const int height = std::max(window.MinHeight(), wanted.height());
    // First within reach of the screens, which tells the screen it belongs to...
    const int left = std::max(std::min(wanted.left(), spanRight - kReachable), spanLeft + kReachable - width);

    // ...then wholly on that screen's usable area with its frame, made smaller
    // where it is larger than the area.
    const QRect area = usableArea(Screen::At(screenHolding(left, width)));
    const QMargins m = window.FrameMargins();
    int frameLeft = left - m.left();
    int frameTop = wanted.top() - m.top();
    int frameWidth = width + m.left() + m.right();
    int frameHeight = height + m.top() + m.bottom();
    fit(frameLeft, frameWidth, window.MinWidth() + m.left() + m.right(), area.left(), area.width());
    fit(frameTop, frameHeight, window.MinHeight() + m.top() + m.bottom(), area.top(), area.height());
    return QRect(frameLeft, frameTop, frameWidth, frameHeight) - m;
}
}

void WindowPlacement::ValidateWindowPosition(Window &window, int left, int top, int width, int height)
{
    const auto position = [](int pixels) { return std::clamp(pixels, -kFarthest - 1, kFarthest); };
    const auto size = [](int pixels) { return std::clamp(pixels, 0, kLargest); };
    window.Place(QRect(position(left), position(top), size(width), size(height)), &fitted);
}

void WindowPlacement::CentreOnScreen(Window &window, int screen)
{
    const QRect area = usableArea(Screen::At(screen));
    const QMargins m = window.FrameMargins();
    const QSize frame = window.Bounds().size().grownBy(m);
    const QPoint corner =
        area.topLeft() + QPoint((area.width() - frame.width()) / 2, (area.height() - frame.height()) / 2);
    window.Place(QRect(corner + QPoint(m.left(), m.top()), window.Bounds().size()), &fitted);
}

void WindowPlacement::FillScreen(Window &window, int screen)
{
    const QRect area = usableArea(Screen::At(screen));
    const QMargins m = window.FrameMargins();
    const QRect content = area - m;
    window.Place(QRect(content.topLeft(),
                       QSize(std::min(window.MaxWidth(), content.width()),
                             std::min(window.MaxHeight(), content.height()))),
                 &fitted);
}

int WindowPlacement::CurrentScreen(const Window &window)
{
    return screenHolding(window.Left(), window.Width());
}
