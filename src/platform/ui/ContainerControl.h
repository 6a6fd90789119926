#pragma once

#include "platform/ui/RectControl.h"

// A control that holds other controls, placed on a window or inside another
// container control, to any depth. Its Left and Top are its position in what
// holds it; the controls it holds are placed relative to it.
class ContainerControl : public RectControl {
public:
    explicit ContainerControl(ControlHolder holder);

    // Whether the container composites its drawing: as the window it lies on does.
    bool Composite() const;

protected:
    // For containers with a widget of their own kind.
    ContainerControl(ControlHolder holder, QWidget *widget);
};
