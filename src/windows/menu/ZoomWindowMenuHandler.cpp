#include "windows/menu/ZoomWindowMenuHandler.h"

#include "base/DBCModule.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Window.h"

#include <algorithm>

ZoomWindowMenuHandler::ZoomWindowMenuHandler(Window *w)
{
    DBCModule::Guarded(QStringLiteral("ZoomWindowMenuHandler.Constructor"), [&] {
        DBCModule::Require(w != nullptr);
        window = w;
        DBCModule::Ensure(window != nullptr);
    });
}

void ZoomWindowMenuHandler::EnableMenu(NotifyingMenuItem &item)
{
    DBCModule::Guarded(QStringLiteral("ZoomWindowMenuHandler.EnableMenu"), [&] {
        if (window == FrontmostWindow() && window->HasZoomButton())
            Take(item);
    });
}

bool ZoomWindowMenuHandler::Action(NotifyingMenuItem &)
{
    DBCModule::Guarded(QStringLiteral("ZoomWindowMenuHandler.Action"), [&] {
        Window &w = *window;
        if (IsZoomed) {
            w.SetLeft(oldLeft);
            w.SetTop(oldTop);
            w.SetWidth(oldWidth);
            w.SetHeight(oldHeight);
        } else {
            oldLeft = w.Left();
            oldTop = w.Top();
            oldWidth = w.Width();
            oldHeight = w.Height();
            // The main screen, whichever screen holds the window.
            const Screen s = Screen::At(0);
            const int titleBar = w.TitleBarHeight();
            w.SetLeft(s.AvailableLeft);
            w.SetTop(s.AvailableTop + titleBar);
            w.SetWidth(std::min(w.MaxWidth(), s.AvailableWidth));
            w.SetHeight(std::min(w.MaxHeight(), s.AvailableHeight - titleBar));
        }
        IsZoomed = !IsZoomed;
    });
    return true;
}
