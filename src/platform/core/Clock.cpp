/*
 * Reads the wall clock, the local offset and a monotonic count. Now and Ticks ask an installed
 * replacement first, while LocalOffsetHours and Microseconds always use the system.
 */
#include "platform/core/Clock.h"

#include <QDateTime>
#include <chrono>
#include <ctime>

namespace {
std::function<double()> &override_()
{
    // Being local, the static is built at first use, so the order in which files are initialised
    // does not matter.
    static std::function<double()> f;
    return f;
}
std::function<long long()> &ticksOverride()
{
    static std::function<long long()> f;
    return f;
}
const auto kStart = std::chrono::steady_clock::now();
}

double Clock::Now()
{
    if (override_())
        return override_()();
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// localtime_r reads the time zone once, where Qt's local time reads it again
// (tzset) at every call.
double Clock::LocalOffsetHours()
{
    const std::time_t now = std::time(nullptr);
    struct tm local;
    if (!::localtime_r(&now, &local))
        return 0.0;
    // tm_gmtoff is in seconds east of UTC: 19800 gives 5.5.
    return double(local.tm_gmtoff) / 3600.0;
}

double Clock::Microseconds()
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - kStart).count();
}

long long Clock::Ticks()
{
    if (ticksOverride())
        return ticksOverride()();
    // The fraction is dropped: 500000 microseconds give 30 ticks.
    return (long long)(Microseconds() * 60.0 / 1e6);
}

void Clock::SetNowForTesting(std::function<double()> now)
{
    override_() = std::move(now);
}

void Clock::SetTicksForTesting(std::function<long long()> ticks)
{
    ticksOverride() = std::move(ticks);
}
