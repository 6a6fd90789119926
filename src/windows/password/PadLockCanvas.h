#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/Canvas.h"

// The padlock of the password windows: draws its picture at its top-left corner
// at the picture's own size, and takes no focus. The pictures are the program's
// own: the closed padlock, and the open one of the setting sheet's first step.
class PadLockCanvas : public Canvas {
public:
    static constexpr const char *kClosed = "closedPadLockIcon";
    static constexpr const char *kOpened = "openedPadLockIcon";

    // A picture of what the prompt says in words: left out of what a screen
    // reader reads.
    explicit PadLockCanvas(ControlHolder holder = nullptr) : Canvas(holder)
    {
        SetAccessibleRole(AccessibleRole::Decoration);
    }

    // The picture shown; nil shows nothing.
    PictureRef p;

protected:
    void Paint(Graphics &g) override;
};
