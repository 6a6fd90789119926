#pragma once

#include "platform/ui/Window.h"

#include <memory>

class WindowMenuItem;

// The base of the program's document-like windows (the main window, the
// preferences window, the about window). Such a window shows the menu bar, enters
// itself in the Window menu when it opens and leaves it when it closes, and
// closes on File > Close once its class binds "FileClose" to FileClose.
//
// Its subclasses receive Event_MenuWindowOpen and Event_MenuWindowClose in place
// of the window's Open and Close: after the window has its Window-menu item, and
// after it has left the Window menu.
class MenuWindow : public Window {
public:
    explicit MenuWindow(Kind kind = Kind::Document);
    ~MenuWindow() override;

protected:
    void Event_Open() final;
    void Event_Close() final;
    virtual void Event_MenuWindowOpen() {}
    virtual void Event_MenuWindowClose() {}

    // The handler of the File menu's Close command.
    bool FileClose();

private:
    // The Window menu of the application's menu bar; nil when the application
    // has no menu bar. NilObjectException for a bar without a Window menu.
    static std::shared_ptr<WindowMenuItem> windowMenu();

    std::weak_ptr<WindowMenuItem> mRegisteredIn;
};
