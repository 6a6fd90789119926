#pragma once

#include "platform/ui/RangeControl.h"

#include <functional>

// A horizontal slider over a range as RangeControl keeps it. ValueChanged is
// raised at every change of Value, whether the user moved the thumb or the
// program set it. A subclass overrides ValueChanged; a
// slider used as it is can be given a handler instead.
// The Tab key reaches it (a click leaves the focus where it was), and the
// arrows move it then.
class Slider : public RangeControl {
public:
    explicit Slider(ControlHolder holder = nullptr);

    void SetValueChangedHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void ValueChanged();
    // Where a step of the user's lands (an arrow key, a page key, a click
    // beside the thumb): from is the value before it, to the value the step
    // reached within the range. A slider whose values lie on a grid moves it
    // on to the grid's next value, which a step shorter than the grid's would
    // never reach.
    virtual int SteppedTo(int from, int to)
    {
        (void)from;
        return to;
    }

private:
    std::function<void()> mHandler;
};
