#pragma once

#include "platform/ui/Window.h"
#include "update/UpdateCheckerLinks.h"

#include <QString>
#include <memory>

class AppAlertIconClass;
class PushButton;
class ReadOnlyTextField;
class StaticText;

// The window that tells of a newer version: its title and release notes beside
// the application icon, with "Download" (open the download page and close),
// "Later" (close; also Escape and the close box) and "Disable Checking" (turn
// the weekly check off, then confirm it in the disable window). The texts come
// from the server and are shown as plain text; "Download" is active only for an
// absolute http or https address with a host. At most one is open.
class VersionCheckResultsWD : public Window {
public:
    // Made by a check, with the links the application handed it.
    explicit VersionCheckResultsWD(UpdateCheckerLinks links);
    ~VersionCheckResultsWD() override;

    // The open results window, or a new one when none is open.
    static std::shared_ptr<VersionCheckResultsWD> Instance(const UpdateCheckerLinks &links);

    std::shared_ptr<PushButton> VersChecResWDdisableBTN;
    std::shared_ptr<PushButton> VersChecResWDcancBTN;
    std::shared_ptr<PushButton> VersChecResWDokBTN;
    std::shared_ptr<StaticText> TitleText;
    std::shared_ptr<ReadOnlyTextField> UpdateText;
    std::shared_ptr<AppAlertIconClass> Canvas1;

    // The address that "Download" opens; empty on creation.
    const QString &updateURL() const { return mUpdateURL; }
    void SetUpdateURL(const QString &url);

    // The address as the browser is given it: an absolute http or https address
    // with a host, read strictly; empty for anything else.
    static QString WebAddress(const QString &text);

    // The handlers of the buttons.
    void VersChecResWDdisableBTN_Open();
    void VersChecResWDdisableBTN_Action();
    void VersChecResWDcancBTN_Action();
    void VersChecResWDokBTN_Action();

    static constexpr int kWidth = 455;
    static constexpr int kHeight = 348;

protected:
    void Event_Paint(Graphics &g) override;

private:
    UpdateCheckerLinks mLinks;
    void CreateControls();

    QString mUpdateURL;
};
