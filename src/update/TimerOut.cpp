/*
 * Takes its period from the connection's check; on firing, a connection already destroyed is
 * skipped.
 */
#include "update/TimerOut.h"

#include "update/CheckSocket.h"
#include "update/VersionCheckClass.h"

TimerOut::TimerOut(const std::shared_ptr<CheckSocket> &owner) : owner(owner)
{
    SetPeriod(owner->owner->siteTimeout);
}

void TimerOut::Event_Action()
{
    if (const auto socket = owner.lock())
        socket->TimedOut();
}
