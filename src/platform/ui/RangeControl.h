#pragma once

#include "platform/ui/RectControl.h"

// What a scroll bar and a slider share: a whole-number Value that always lies
// within Minimum and Maximum (a value set outside the range, or a bound moved
// past the value, leaves the value at the nearest bound), the steps of an arrow
// and of a page, and live scrolling: with it off, a drag of the thumb changes
// the value only at its release. The widget given must be a Qt slider of some
// kind.
class RangeControl : public RectControl {
public:
    int Value() const;
    void SetValue(int value);
    int Minimum() const;
    void SetMinimum(int value);
    int Maximum() const;
    void SetMaximum(int value);
    // The move of one arrow key, and of a click beside the thumb.
    int LineStep() const;
    void SetLineStep(int value);
    int PageStep() const;
    void SetPageStep(int value);
    bool LiveScroll() const;
    void SetLiveScroll(bool value);

protected:
    RangeControl(ControlHolder holder, QWidget *slider);
};
