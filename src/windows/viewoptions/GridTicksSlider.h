#pragma once

#include "platform/ui/ContainerControl.h"

#include <functional>
#include <memory>

class GridSlider;
class TicksCanvas;

// A grid slider with its tick marks under it, as one control: the owner sets the
// range, step, mark count and value here and hears of every (snapped) change
// through ValueChanged. Both parts stretch with the control's width, the slider
// 4 pixels inside each side, the marks 14 pixels (under the thumb's travel).
// Made at its design size, 108 x 26; the owner then gives it its own bounds.
class GridTicksSlider : public ContainerControl {
public:
    static constexpr int kDesignWidth = 108;
    static constexpr int kDesignHeight = 26;

    explicit GridTicksSlider(ControlHolder holder = nullptr);

    std::shared_ptr<GridSlider> theSlider;
    std::shared_ptr<TicksCanvas> theTicks;

    int Value() const;
    void SetValue(int value);
    int Ticks() const;
    void SetTicks(int ticks);     // no repaint
    int GridStep() const;         // the step in force
    void SetGridStep(int step);   // stored as given
    int Maximum() const;
    void SetMaximum(int value);
    int Minimum() const;
    void SetMinimum(int value);

    void SetValueChangedHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    virtual void ValueChanged();

private:
    void theSlider_ValueChanged();
    void FireChange();

    std::function<void()> mHandler;
};
