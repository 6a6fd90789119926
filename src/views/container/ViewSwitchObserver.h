#pragma once

#include "platform/core/Registered.h"

// What must follow the view container's switch between its two views (the
// view-options palette, which shows the page of the view on screen). The
// container tells the registered observer after every switch; while none is
// registered a switch tells no one.
class ViewSwitchObserver : public Registered<ViewSwitchObserver> {
public:
    virtual ~ViewSwitchObserver() = default;

    // The container now shows view: 0 the icon view, 1 the list view.
    virtual void ViewSwitched(int view) = 0;
};
