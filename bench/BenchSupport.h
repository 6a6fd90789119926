#pragma once

#include <QByteArray>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

// What the benchmarks share: the clock, the median of runs, the count asked
// for on the command line, and the offscreen platform unless the caller chose
// another.
namespace Bench {
using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename Work> double Timed(Work &&work)
{
    const auto start = Clock::now();
    std::forward<Work>(work)();
    return SecondsSince(start);
}

// Runs without a display: call before the application object is made.
inline void UseOffscreenUnlessChosen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline int CountArgument(int argc, char **argv, int fallback)
{
    return argc > 1 ? std::atoi(argv[1]) : fallback;
}
}
