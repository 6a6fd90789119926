#pragma once

#include "platform/ui/RectControl.h"

// A thin etched line across a window that sets one group of controls apart from
// the next: horizontal when the control is wider than high, else vertical. It
// takes no input.
class Separator : public RectControl {
public:
    explicit Separator(ControlHolder holder = nullptr);

    // Whether the line runs across (from the control's current shape).
    bool Horizontal() const;
};
