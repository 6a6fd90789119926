#pragma once

#include "platform/ui/RectControl.h"

// A small spinning wheel that tells that work is under way. It spins while it
// is shown.
class ProgressWheel : public RectControl {
public:
    explicit ProgressWheel(ControlHolder holder = nullptr);

    // Whether the wheel is turning now.
    bool Spinning() const;
};
