#include "base/WindowPlacement.h"

#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <QRect>
#include <algorithm>

void WindowPlacement::ValidateWindowPosition(Window &window, int left, int top, int width, int height)
{
    int spanLeft = 0;
    int spanRight = 0;
    for (int i = 0; i < Screen::Count(); ++i) {
        const Screen s = Screen::At(i);
        spanLeft = std::min(spanLeft, s.Left);
        spanRight = std::max(spanRight, s.Left + s.Width);
    }

    const int newWidth = std::max(window.MinWidth(), width);
    const int newHeight = std::max(window.MinHeight(), height);
    const int newLeft = std::max(std::min(left, spanRight - 20), spanLeft + 20 - newWidth);
    window.SetBounds(QRect(newLeft, window.Top(), newWidth, newHeight));

    const Screen s = Screen::At(CurrentScreen(window));
    window.SetTop(std::max(std::min(top, s.Top + s.Height - 21), s.AvailableTop + 21));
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
