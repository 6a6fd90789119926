#pragma once

#include "platform/core/Object.h"

#include <memory>

class QObject;

// A listener for the application-wide events of the desktop. On Linux the one
// such event that reaches a program is the filling of a menu as it opens: after
// Listen, MenuPopulate is raised, through the guard, each time one of the
// program's menus is about to show, with the menu's position on the menu bar
// (-1 for a menu that is not on it: a submenu or a pop-up).
class MenuOpeningListener : public Object {
public:
    MenuOpeningListener();
    ~MenuOpeningListener() override;

    void Listen();
    bool Listening() const { return mFilter != nullptr; }

protected:
    virtual void MenuPopulate(int menu) { (void)menu; }

private:
    class Filter;
    std::unique_ptr<QObject> mFilter;
};
