#pragma once

#include "platform/threads/Timer.h"

#include <memory>

class CheckSocket;

// The idle time-out of an update check's connection: fires once, siteTimeout
// milliseconds after it was made, unless the connection replaced or stopped it
// first. Firing ends the check with -1.
class TimerOut : public Timer {
public:
    explicit TimerOut(const std::shared_ptr<CheckSocket> &owner);

    std::weak_ptr<CheckSocket> owner;

protected:
    void Event_Action() override;
};
