/*
 * Turns timer ticks into a delayed search: a tick that finds Flag set just clears it.
 */
#include "views/list/ListBoxTimer.h"

#include "views/list/BaseListboxInterface.h"

ListBoxTimer::ListBoxTimer(BaseListboxInterface *target) : TargetObject(target) {}

void ListBoxTimer::Event_Action()
{
    if (Flag) {
        Flag = false;
        return;
    }
    if (TargetObject)
        TargetObject->FindInitials();
}
