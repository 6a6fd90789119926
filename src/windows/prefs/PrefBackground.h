#pragma once

#include "platform/ui/Canvas.h"

// The light strip behind the pane buttons of a preferences window: a lightly
// translucent white with a mid-grey line along its bottom edge.
class PrefBackground : public Canvas {
public:
    // Only a backdrop: left out of what a screen reader reads.
    explicit PrefBackground(ControlHolder holder = nullptr) : Canvas(holder)
    {
        SetAccessibleRole(AccessibleRole::Decoration);
    }

    // The strip's white covers the window's background to this mask grey.
    static constexpr int kMaskGrey = 0xC4;
    // The bottom line's grey: a value of 0.58 on a scale of 0 to 1.
    static int LineGrey();

protected:
    void Paint(Graphics &g) override;
};
