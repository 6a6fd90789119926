#pragma once

#include "platform/ui/RectControl.h"

#include <functional>

// A horizontal slider over the whole numbers Minimum .. Maximum. ValueChanged is
// raised at every change of Value, whether the user moved the thumb or the
// program set it; a value set outside the range is brought into it first. With
// LiveScroll on the value follows the thumb while it is dragged, otherwise it
// changes when the thumb is released. A subclass overrides ValueChanged; a
// slider used as it is can be given a handler instead.
class Slider : public RectControl {
public:
    explicit Slider(ControlHolder holder = nullptr);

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
    void SetValueChangedHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void ValueChanged();

private:
    std::function<void()> mHandler;
};
