#pragma once

#include "platform/ui/Canvas.h"

#include <vector>

// A row of evenly spaced vertical marks across the canvas's width: the first at
// the left edge, the last at the right edge, as many as Ticks says. Setting
// Ticks does not repaint; the marks follow at the next paint.
class TicksCanvas : public Canvas {
public:
    // The marks only show the slider's steps: a screen reader reads the slider.
    explicit TicksCanvas(ControlHolder holder = nullptr) : Canvas(holder)
    {
        SetAccessibleRole(AccessibleRole::Decoration);
    }

    int Ticks = 0;

    // The x of each mark for a canvas width wide: none for 0 marks or fewer,
    // one at 0 for a single mark, else width / (ticks - 1) apart, the last
    // held at width - 1.
    static std::vector<int> TickPositions(int width, int ticks);

protected:
    void Paint(Graphics &g) override;
};
