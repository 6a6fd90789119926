#pragma once

#include "platform/threads/Timer.h"

class BaseListboxInterface;

// The type-ahead timer of a list. A key typed while it runs sets Flag, and the
// next tick only clears it; the first tick after a quiet period runs the list's
// search. The list owns its timer and lets go of it when it closes, so the
// timer refers to the list without keeping it alive.
class ListBoxTimer : public Timer {
public:
    explicit ListBoxTimer(BaseListboxInterface *target);

    BaseListboxInterface *TargetObject = nullptr;
    bool Flag = false;

protected:
    void Event_Action() override;
};
