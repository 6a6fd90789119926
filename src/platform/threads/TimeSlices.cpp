/*
 * Lets a long command pause between timed slices, so the event loop and the cooperative threads
 * get to run.
 */
#include "platform/threads/TimeSlices.h"

#include "platform/core/QuitRequest.h"
#include "platform/threads/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <utility>

TimeSlices::TimeSlices(std::chrono::milliseconds slice) : mSlice(slice), mSliceStart(Clock::now()) {}

bool TimeSlices::Stopped() const
{
    return QuitRequest::StopsWork();
}

namespace {
std::function<void()> &turnWatch()
{
    static std::function<void()> watch;
    return watch;
}
}

void TimeSlices::SetTurnWatch(std::function<void()> watch)
{
    turnWatch() = std::move(watch);
}

void TimeSlices::Turn()
{
    if (const auto me = Thread::Current()) {
        me->Sleep(1);
    } else {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Called through a copy, so the watch may replace or clear itself with SetTurnWatch while
        // it runs.
        if (const std::function<void()> watch = turnWatch())
            watch();
    }
    // The time the turn itself took does not count against the next slice.
    mSliceStart = Clock::now();
}
