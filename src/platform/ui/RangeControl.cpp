/*
 * Forwards each property straight to the Qt slider given at construction and stores nothing
 * itself, so the widget's own limits and rounding rules apply to what is read back. The cast is
 * unchecked: a widget of another kind would be undefined behaviour.
 */
#include "platform/ui/RangeControl.h"

#include <QAbstractSlider>

namespace {
QAbstractSlider &range(const RectControl &control)
{
    return static_cast<QAbstractSlider &>(control.Widget());
}
}

RangeControl::RangeControl(ControlHolder holder, QWidget *slider) : RectControl(holder, slider) {}

int RangeControl::Value() const
{
    return range(*this).value();
}
void RangeControl::SetValue(int value)
{
    range(*this).setValue(value);
}
int RangeControl::Minimum() const
{
    return range(*this).minimum();
}
void RangeControl::SetMinimum(int value)
{
    // A minimum above the maximum takes the maximum along: 20 set on a range of 0 to 10 gives 20
    // to 20, and the value becomes 20.
    range(*this).setMinimum(value);
}
int RangeControl::Maximum() const
{
    return range(*this).maximum();
}
void RangeControl::SetMaximum(int value)
{
    // Likewise, a maximum below the minimum pulls the minimum down.
    range(*this).setMaximum(value);
}
int RangeControl::LineStep() const
{
    return range(*this).singleStep();
}
void RangeControl::SetLineStep(int value)
{
    range(*this).setSingleStep(value);
}
int RangeControl::PageStep() const
{
    return range(*this).pageStep();
}
void RangeControl::SetPageStep(int value)
{
    range(*this).setPageStep(value);
}
bool RangeControl::LiveScroll() const
{
    return range(*this).hasTracking();
}
void RangeControl::SetLiveScroll(bool value)
{
    range(*this).setTracking(value);
}
