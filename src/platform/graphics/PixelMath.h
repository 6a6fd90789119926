#pragma once

#include <cmath>
#include <limits>

// The one conversion from a computed Double to a whole pixel. It truncates
// toward zero, so -2.5 gives -2 and 2.9 gives 2; values beyond the Int32 range
// stop at its ends and NaN gives 0. Every layout computation that turns a
// fraction into a pixel position or size goes through here, so all of them
// agree on the rounding.
inline int Truncate(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = double(std::numeric_limits<int>::min());
    constexpr double highest = double(std::numeric_limits<int>::max());
    if (value <= lowest)
        return std::numeric_limits<int>::min();
    if (value >= highest)
        return std::numeric_limits<int>::max();
    return int(std::trunc(value));
}
