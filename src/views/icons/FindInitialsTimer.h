#pragma once

#include "platform/threads/Timer.h"

// What the type-to-select timer calls when a burst of typing ends.
class FindiInitialsTarget {
public:
    virtual ~FindiInitialsTarget() = default;
    virtual void FindInitials() = 0;
};

// The type-to-select timer: its action calls FindInitials on its target.
class FindInitialsTimer : public Timer {
public:
    FindiInitialsTarget *TargetObject = nullptr;

protected:
    void Event_Action() override
    {
        if (TargetObject)
            TargetObject->FindInitials();
    }
};
