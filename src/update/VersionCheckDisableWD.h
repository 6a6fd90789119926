#pragma once

#include "platform/ui/Window.h"
#include "update/UpdateCheckerLinks.h"

#include <memory>

class AppAlertIconClass;
class PushButton;
class StaticText;

// Confirms that automatic update checks are off and tells where to turn them on
// again: "OK" (also Return) leaves them off, "Enable Checking" turns them on
// again at once. At most one is open.
class VersionCheckDisableWD : public Window {
public:
    // Made by the results window, with the links its check was handed.
    explicit VersionCheckDisableWD(UpdateCheckerLinks links);
    ~VersionCheckDisableWD() override;

    // The open disable window, or a new one when none is open.
    static std::shared_ptr<VersionCheckDisableWD> Instance(const UpdateCheckerLinks &links);

    std::shared_ptr<PushButton> VersCheckDisableWDokBTN;
    std::shared_ptr<AppAlertIconClass> Canvas1;
    std::shared_ptr<StaticText> VersCheckDisableWDInfo1TEXT;
    std::shared_ptr<StaticText> ersCheckDisableWDInfo2TEXT;
    std::shared_ptr<PushButton> VersCheckDisableWDEnableBTN;

    void VersCheckDisableWDokBTN_Action();
    void VersCheckDisableWDEnableBTN_Action();

    static constexpr int kWidth = 400;
    static constexpr int kHeight = 130;

private:
    UpdateCheckerLinks mLinks;
    void CreateControls();
};
