#include "platform/graphics/Screen.h"

#include "platform/core/Exceptions.h"

#include <algorithm>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
std::vector<Screen> &injected_()
{
    static std::vector<Screen> s;
    return s;
}

// At a fractional scale (1.5 for 144 dpi) the window system's sizes come in
// whole pixels of the program's, each rounded by up to half a pixel: the
// available area, and the top and bottom of a window's frame. The area a
// window may fill stops this many pixels short of the far edges, so that no
// rounding takes a frame past them.
constexpr int kRoundingRoom = 2;

Screen fromQt(const QScreen *qs)
{
    Screen s;
    const QRect all = qs->geometry();
    QRect free = qs->availableGeometry();
    const qreal ratio = qs->devicePixelRatio();
    if (ratio != qreal(qRound(ratio)))
        free.adjust(0, 0, -kRoundingRoom, -kRoundingRoom);
    s.Left = all.x();
    s.Top = all.y();
    s.Width = all.width();
    s.Height = all.height();
    s.AvailableLeft = free.x();
    s.AvailableTop = free.y();
    s.AvailableWidth = free.width();
    s.AvailableHeight = free.height();
    s.Depth = qs->depth();
    return s;
}

// The primary screen first, then the others in Qt's order.
std::vector<Screen> realScreens()
{
    std::vector<Screen> list;
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (primary)
        list.push_back(fromQt(primary));
    for (const QScreen *qs : QGuiApplication::screens())
        if (qs != primary)
            list.push_back(fromQt(qs));
    if (list.empty()) {
        // No screen at all (a display being reconfigured): one of a usual size, so
        // placement still has somewhere to put windows.
        Screen s;
        s.Width = s.AvailableWidth = 1024;
        s.Height = s.AvailableHeight = 768;
        list.push_back(s);
    }
    return list;
}

std::vector<Screen> screens()
{
    return injected_().empty() ? realScreens() : injected_();
}

Screen screenHolding(int x, int y)
{
    const std::vector<Screen> list = screens();
    for (const Screen &s : list)
        if (x >= s.Left && x < s.Left + s.Width && y >= s.Top && y < s.Top + s.Height)
            return s;
    return list.front();
}

// The menu bar's height: what the desktop keeps at the top of the screen.
int menuBarHeightOf(const Screen &screen)
{
    return std::max(0, screen.AvailableTop - screen.Top);
}
}

int Screen::Count()
{
    return int(screens().size());
}

Screen Screen::At(int index)
{
    const std::vector<Screen> list = screens();
    if (index < 0 || index >= int(list.size()))
        throw OutOfBoundsException();
    return list[size_t(index)];
}

void Screen::SetLayoutForTesting(std::vector<Screen> screens)
{
    injected_() = std::move(screens);
}

int Screen::MenuBarHeight()
{
    const QPoint pointer = QCursor::pos();
    return MenuBarHeightAt(pointer.x(), pointer.y());
}

int Screen::MenuBarHeightAt(int x, int y)
{
    return menuBarHeightOf(screenHolding(x, y));
}

bool Screen::OverMenuBarAt(int x, int y)
{
    const Screen under = screenHolding(x, y);
    return y - under.Top <= menuBarHeightOf(under);
}
