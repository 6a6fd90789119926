#include "windows/viewoptions/GridSlider.h"

#include <algorithm>
#include <cmath>

int GridSlider::GridStep() const
{
    return int(std::min(std::max(1.0, double(mGridStep)), double(Maximum())));
}

int GridSlider::Snapped(int value, int step, int minimum, int maximum)
{
    const double s = std::max(1, step);
    double snapped = std::round(value / s) * s;
    if (snapped > maximum)
        snapped = std::floor(maximum / s) * s;
    if (snapped < minimum)
        snapped = std::ceil(minimum / s) * s;
    if (snapped < minimum || snapped > maximum)
        return value;
    return int(snapped);
}

// Past the end of the range, the last multiple inside: a step there stays.
int GridSlider::SteppedTo(int from, int to)
{
    if (to == from)
        return to;
    const double step = std::max(1, GridStep());
    const double next = to > from ? std::ceil(to / step) * step : std::floor(to / step) * step;
    return Snapped(int(next), int(step), Minimum(), Maximum());
}

void GridSlider::ValueChanged()
{
    // Setting the snapped value reports a change of its own, which must not
    // reach the owner a second time nor snap again.
    if (mSnapping)
        return;
    const int snapped = Snapped(Value(), GridStep(), Minimum(), Maximum());
    if (snapped != Value()) {
        mSnapping = true;
        try {
            SetValue(snapped);
        } catch (...) {
            mSnapping = false;
            throw;
        }
        mSnapping = false;
    }
    Slider::ValueChanged();
}
