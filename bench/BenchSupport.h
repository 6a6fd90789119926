#pragma once

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <utility>

// What the benchmarks share: the clock, the count asked for on the command
// line, and the offscreen platform unless the caller chose another.
namespace Bench {
using Clock = std::chrono::steady_clock;

inline double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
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
