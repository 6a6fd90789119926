#include "windows/menu/ZoomWindowMenuHandler.h"

#include "base/DBCModule.h"
#include "base/WindowPlacement.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "platform/ui/Window.h"

#include <QRect>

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
            // Where it was, on the screens as they are now.
            WindowPlacement::ValidateWindowPosition(w, oldLeft, oldTop, oldWidth, oldHeight);
        } else {
            // The frame it is to remember, which the fitting takes back to
            // where it stands: a frame made smaller for this screen stays the
            // one remembered through a zoom.
            const QRect old = w.RememberedBounds();
            oldLeft = old.left();
            oldTop = old.top();
            oldWidth = old.width();
            oldHeight = old.height();
            // The main screen, whichever screen holds the window.
            WindowPlacement::FillScreen(w, 0);
        }
        IsZoomed = !IsZoomed;
    });
    return true;
}
