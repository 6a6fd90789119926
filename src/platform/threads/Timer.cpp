/*
 * Drives a QTimer from a stored mode and period: the setters and Reset go through apply, and each
 * timeout goes through fire to the handler.
 */
#include "platform/threads/Timer.h"

#include "platform/core/Guard.h"

#include <QTimer>
#include <algorithm>

Timer::Timer() : mTimer(std::make_unique<QTimer>())
{
    mTimer->setTimerType(Qt::PreciseTimer);
    QObject::connect(mTimer.get(), &QTimer::timeout, [this] { fire(); });
}

Timer::~Timer() = default;

void Timer::SetMode(int mode)
{
    mMode = std::clamp(mode, int(ModeOff), int(ModeMultiple));
    apply();
}

void Timer::SetPeriod(int milliseconds)
{
    mPeriod = std::max(1, milliseconds);
    apply();
}

void Timer::Reset()
{
    if (mMode != ModeOff)
        apply();
}

void Timer::apply()
{
    if (mMode == ModeOff) {
        mTimer->stop();
        return;
    }
    mTimer->setSingleShot(mMode == ModeSingle);
    // Starting a QTimer that already runs restarts its countdown.
    mTimer->start(mPeriod);
}

void Timer::fire()
{
    // Cleared before the action, so an action that sets ModeSingle again keeps its new countdown.
    if (mMode == ModeSingle)
        mMode = ModeOff;
    Guard::Run([this] { Event_Action(); });
}

void Timer::Event_Action()
{
    if (mHandler)
        mHandler();
}
