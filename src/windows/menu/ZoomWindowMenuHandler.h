#pragma once

#include "windows/menu/AbstractMenuHandler.h"

// Zoom Window for one window: offered while that window is in front and has a
// zoom button. Zooming fills the main screen's usable area (within the window's
// maximum size) with the whole frame, the title bar at its top and the menu
// bar below it; zooming again puts the window back exactly where it was
// before, whatever happened to it in between (fitted to the screens as they
// are then).
class ZoomWindowMenuHandler : public AbstractMenuHandler {
public:
    explicit ZoomWindowMenuHandler(Window *window);
    Window *window = nullptr;
    int oldLeft = 0;
    int oldWidth = 0;
    int oldTop = 0;
    int oldHeight = 0;
    bool IsZoomed = false;

protected:
    void EnableMenu(NotifyingMenuItem &item) override;
    bool Action(NotifyingMenuItem &item) override;
};
