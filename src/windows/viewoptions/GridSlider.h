#pragma once

#include "platform/ui/Slider.h"

// A slider whose value always lands on a multiple of its step. Every change of
// the value, the program's included, is snapped to the nearest multiple inside
// the range and then reported once to the owner (the slider's ValueChanged
// handler); a snap never reports the value it replaced. The grid is anchored at
// 0, not at Minimum. A step of the user's (an arrow, a page key) goes on to
// the next multiple in its direction: snapped to the nearest, a line step of
// 1 would come back to where it started.
class GridSlider : public Slider {
public:
    explicit GridSlider(ControlHolder holder = nullptr) : Slider(holder) {}

    // The step as stored, 0 by default.
    int mGridStep = 0;
    // The step in force: the stored step raised to at least 1, then lowered to
    // at most Maximum (so 0 or less while Maximum is below 1).
    int GridStep() const;
    // Stores the step as given; GridStep clamps it when read.
    void SetGridStep(int step) { mGridStep = step; }

    // The multiple of step (taken as at least 1) nearest to value, halves away
    // from 0; when it lies outside minimum .. maximum, the nearest multiple
    // inside; value itself when no multiple lies inside.
    static int Snapped(int value, int step, int minimum, int maximum);

protected:
    void ValueChanged() override;
    int SteppedTo(int from, int to) override;

private:
    bool mSnapping = false;
};
