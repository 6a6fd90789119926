#include "platform/threads/TimeSlices.h"

#include "platform/core/QuitRequest.h"
#include "platform/threads/Thread.h"

#include <QCoreApplication>
#include <QEventLoop>

TimeSlices::TimeSlices(std::chrono::milliseconds slice) : mSlice(slice), mSliceStart(Clock::now()) {}

bool TimeSlices::Stopped() const
{
    return QuitRequest::StopsWork();
}

void TimeSlices::Turn()
{
    if (const auto me = Thread::Current())
        me->Sleep(1);
    else
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    mSliceStart = Clock::now();
}
