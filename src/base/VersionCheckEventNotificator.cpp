/*
 * Passes a fired text to the overridable EventFired, which calls the handler.
 */
#include "base/VersionCheckEventNotificator.h"

void VersionCheckEventNotificator::FireEvent(const QString &text)
{
    EventFired(text);
}

void VersionCheckEventNotificator::EventFired(const QString &text)
{
    if (mHandler)
        mHandler(text);
}
