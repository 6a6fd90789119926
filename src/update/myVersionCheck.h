#pragma once

#include "update/UpdateCheckerLinks.h"
#include "update/VersionCheckClass.h"

#include <memory>

class VersionCheckEventNotificator;

// The program's update check: it sends the product's identity and turns the
// outcome into what the user sees. Every outcome records the time of the last
// check and ends the check's turn as under way. A newer version shows the
// results window (for every starter), and only after it has closed is the
// notificator told. Otherwise the code goes to the notificator when there is
// one, else to a message box unless the check runs in the background.
class myVersionCheck : public VersionCheckClass {
public:
    myVersionCheck(UpdateCheckerLinks links, std::shared_ptr<VersionCheckEventNotificator> notificator,
                   bool background);

    bool Background = false;
    std::shared_ptr<VersionCheckEventNotificator> Notificator;

protected:
    void doUpdateAvailable() override;
    void doError(int code) override;

private:
    UpdateCheckerLinks mLinks;
    void recordLastCheck();
    void endCheck();
};
