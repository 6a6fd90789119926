#pragma once

#include "windows/menu/AbstractMenuHandler.h"

// Bring All To Front: offered while the program has any window; brings every
// window of the program forward in the order they have among themselves.
class BringAllToFrontMenuHandler : public AbstractMenuHandler {
protected:
    bool Action(NotifyingMenuItem &item) override;
    void EnableMenu(NotifyingMenuItem &item) override;
};
