#pragma once

#include "platform/threads/Thread.h"

// Starts the weekly automatic check: its body asks the application for a
// background check without a notificator and ends; the check itself goes on on
// the event loop.
class BgVersionCheckThread : public Thread {
protected:
    void Event_Run() override;
};
