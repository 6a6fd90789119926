#pragma once

#include <memory>

class ViewOptionsWindow;

// What the view-options palette and the main window ask of the application
// object, which holds the one palette while it is open and remembers where it
// stood between showings and across launches (the place itself is read from
// the published Settings).
class ViewOptionsWindowServices {
public:
    virtual ~ViewOptionsWindowServices() = default;

    // The open palette; nil while none is open.
    virtual std::shared_ptr<ViewOptionsWindow> CurrentOptionsWindow() const = 0;
    // A palette has been made: the application holds it from now on.
    virtual void OptionsWindowOpened(std::shared_ptr<ViewOptionsWindow> window) = 0;
    // The palette is closing at (left, top): the application keeps the place
    // and lets the palette go.
    virtual void OptionsWindowClosed(int left, int top) = 0;
};
