#pragma once

#include "platform/ui/RectControl.h"

// A control that holds other controls, placed on a window. Its Left and Top are
// its position in that window; the controls it holds are placed relative to it.
class ContainerControl : public RectControl {
public:
    explicit ContainerControl(::Window *window);

    // Whether the container composites its drawing: as its window does.
    bool Composite() const;
};
