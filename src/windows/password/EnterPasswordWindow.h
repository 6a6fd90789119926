#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/Window.h"
#include "windows/AppLinks.h"

#include <QString>
#include <memory>

class EditField;
class MainWindow;
class PadLockCanvas;
class PushButton;
class StaticText;

// The sheet that sets the launch password, opened over the main window by each
// tick of its "Require password" box. It asks for the new password, then for it
// again. A matching second entry keeps its digest as the application's password,
// marks the main window's state changed (the next save writes it) and closes the
// sheet with the box still ticked. A second entry that does not match beeps,
// empties the field and says so under it, until the next press of OK. Cancel, in either step, unticks the box, which
// leaves no password set. The sheet never reads the kept password.
//
// The sheet blocks only the main window, so the box cannot change while it is
// open. The typed texts go nowhere but the digest: both the field and the first
// entry are emptied when the sheet closes.
class EnterPasswordWindow : public Window {
public:
    static constexpr int kWidth = 458;
    static constexpr int kHeight = 149;

    // The prompt lines of the two steps, in the user's language.
    static QString kEnterPasswordLabel();
    static QString kConfirmPasswordLabel();
    // The note under the field after a confirmation that does not match.
    static QString kMismatchMessage();
    // Not translated.
    static constexpr const char *kEmptyPasswordMessage = "Password can not be empty.";

    // A sheet over the window whose "Require password" box opened it (the box is
    // CallerCheck: that window's PasswordCheck), which keeps the password with
    // the caller's application. Shown with Show.
    explicit EnterPasswordWindow(MainWindow &caller);
    ~EnterPasswordWindow() override;

    // The first entry, exactly as typed.
    QString newpassword;
    // The padlock shown: open in the first step, closed from the second on.
    PictureRef p;
    // False in the first step, true in the confirmation step.
    bool Confirm = false;

    std::shared_ptr<EditField> PasswordFLD;
    std::shared_ptr<PushButton> OkBtn;
    std::shared_ptr<PushButton> CancelBtn;
    std::shared_ptr<StaticText> EnterPasswordLabel;
    std::shared_ptr<StaticText> MismatchText;
    std::shared_ptr<PadLockCanvas> LockIcon;

    void OkBtn_Action();
    void CancelBtn_Action();

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void CreateControls();
    void ShowPadLock(const char *name);
    void FirstStep();
    void ConfirmationStep();
    // Unticks the caller's box; its handler then removes the password.
    void UntickCallerCheck();

    std::weak_ptr<MainWindow> mCaller;
    // The caller's application, where the password is kept.
    AppLinks mLinks;
    bool mEnded = false;   // stored or cancelled: closing does nothing more
};
