#pragma once

#include <functional>

// The wall clock and the monotonic tick count, replaceable in tests.
namespace Clock {
double Now();   // seconds since 1970 UTC
double LocalOffsetHours();
double Microseconds();                                       // monotonic, since start
long long Ticks();                                           // monotonic, 1/60 s
void SetNowForTesting(std::function<double()> now);          // empty: back to the real clock
void SetTicksForTesting(std::function<long long()> ticks);   // empty: back to the real count
}
