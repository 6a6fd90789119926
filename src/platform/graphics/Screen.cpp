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

Screen fromQt(const QScreen *qs)
{
    Screen s;
    const QRect all = qs->geometry();
    const QRect free = qs->availableGeometry();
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
