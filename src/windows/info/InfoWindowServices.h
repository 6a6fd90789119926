#pragma once

#include <QRect>
#include <memory>

class InfoWindow;

// What the information window and the main window ask of the application
// object, which holds the one information window and remembers its frame
// between showings and across launches (the frame itself is read from the
// published Settings).
class InfoWindowServices {
public:
    virtual ~InfoWindowServices() = default;

    // The open information window; nil while none is open.
    virtual std::shared_ptr<InfoWindow> CurrentInfoWindow() const = 0;
    // The main window has made the window: the application holds it from now.
    virtual void InfoWindowOpened(std::shared_ptr<InfoWindow> window) = 0;
    // The window is closing: the application keeps its frame and lets it go.
    virtual void InfoWindowClosed(const QRect &frame) = 0;
};
