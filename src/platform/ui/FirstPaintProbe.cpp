#include "platform/ui/FirstPaintProbe.h"

#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {
bool gReported = false;
long long gShown = 0;
}

long long FirstPaintProbe::MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

bool FirstPaintProbe::Enabled()
{
    static const bool enabled = !qEnvironmentVariableIsEmpty("SHADEBOX_EXIT_AT_FIRST_PAINT");
    return enabled;
}

void FirstPaintProbe::Painted()
{
    if (gReported || !Enabled())
        return;
    gReported = true;
    // The paint of the children and the flush follow this call in the same
    // event; the timer fires once they are done.
    QTimer::singleShot(0, [] {
        if (gShown > 0)
            Span("shown-to-paint", gShown, MonotonicNanoseconds());
        std::printf("first-paint %lld\n", MonotonicNanoseconds());
        std::fflush(stdout);
        std::_Exit(0);
    });
}

void FirstPaintProbe::Span(const char *name, long long from, long long to)
{
    if (Enabled())
        std::fprintf(stderr, "span %s %lld %lld\n", name, from, to);
}

void FirstPaintProbe::ShownAt(long long when)
{
    gShown = when;
}
