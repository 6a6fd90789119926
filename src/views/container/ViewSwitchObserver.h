#pragma once

// What must follow the view container's switch between its two views (the
// view-options palette, which shows the page of the view on screen). The
// container's owner hands it the observer; the container tells it after every
// switch while it lives, and a switch with none tells no one.
class ViewSwitchObserver {
public:
    virtual ~ViewSwitchObserver() = default;

    // The container now shows view: 0 the icon view, 1 the list view.
    virtual void ViewSwitched(int view) = 0;
};
