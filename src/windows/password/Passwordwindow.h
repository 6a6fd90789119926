#pragma once

#include "platform/ui/Window.h"
#include "windows/AppLinks.h"

#include <QString>
#include <memory>

class EditField;
class PadLockCanvas;
class PushButton;
class StaticText;
class Timer;

// The launch password prompt: a movable modal dialog shown while the program
// starts, before the main window is ever shown, when a launch password is kept.
// It allows three entries. The right one closes it accepted; after the first two
// wrong ones it beeps, empties the field and shakes sideways; the third wrong one
// closes it and says the program will quit. Cancel (also Escape), and every other
// way the prompt can end, abandon the launch silently.
//
// The outcome is Accepted(), set only by the right entry, and the application's
// abandon flag (ApplicationServices::AbandonLaunch), set by every other end. The
// typed text is compared through PasswordDigest and goes nowhere else: the field
// is emptied after each wrong entry and when the prompt closes.
class Passwordwindow : public Window {
public:
    static constexpr int kWidth = 444;
    static constexpr int kHeight = 144;
    static constexpr int kAttempts = 3;
    static constexpr int kShakePeriod = 10;   // milliseconds between two moves
    static constexpr int kShakeMoves = 10;
    static constexpr int kShakeStep = 10;   // pixels of the first move

    // The prompt's texts in the user's language.
    static QString kEnterPassword();
    static QString kIncorrectPasswordMessage();
    static QString kIncorrectPasswordExplanation();

    // Made by the application object at launch, with the links to its
    // services: the kept password and the abandon flag.
    explicit Passwordwindow(AppLinks links);
    ~Passwordwindow() override;

    // The open prompt, or a new one for the application when none is open:
    // there is never more than one.
    static std::shared_ptr<Passwordwindow> Instance(const AppLinks &links);

    // Whether the prompt closed on the right password.
    bool Accepted() const { return mAccepted; }

    // Where the current shake began; it swings around this place and ends
    // there.
    int CostanteLeft = 0;
    // Presses of OK since the prompt opened.
    int attempt = 0;
    // Moves made by the current shake, 0 to kShakeMoves.
    int Vibes = 0;

    std::shared_ptr<StaticText> EnterPasswordLabel;
    std::shared_ptr<EditField> PasswordFLD;
    // Under the field after a wrong entry, in the system's red: the beep and
    // the shake tell only those who hear and see them.
    std::shared_ptr<StaticText> WrongEntryText;
    std::shared_ptr<PushButton> OkButton;
    std::shared_ptr<PushButton> CancelButton;
    std::shared_ptr<PadLockCanvas> LockIcon;
    std::shared_ptr<Timer> TimerVibra1;

    // Every press of OK counts as one attempt.
    void OkButton_Action();
    void CancelButton_Action();
    // One step of the shake, run by TimerVibra1 while it shakes.
    void TimerVibra1_Action();
    // After the third wrong entry: the message, then the launch is abandoned.
    void doIncorrect();

    // The place the shake moves: the window's left edge where the program may
    // place windows, else the offset of the prompt's content within it.
    int ShakeLeft() const;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    void CreateControls();
    void SetShakeLeft(int left);
    void abandonLaunch();

    AppLinks mLinks;
    bool mAccepted = false;
    int mContentOffset = 0;
};
