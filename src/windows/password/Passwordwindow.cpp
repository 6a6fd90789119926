/*
 * Runs the launch password prompt from its layout to its outcome. OkButton_Action compares the
 * entry with the kept password: a match sets mAccepted and closes, a miss starts the shake or, at
 * the limit, closes and leads to doIncorrect. TimerVibra1 drives the shake around CostanteLeft,
 * moving the window, or its controls where windows may not be placed. Event_Close has the last
 * word: it abandons the launch unless mAccepted is set.
 */
#include "windows/password/Passwordwindow.h"

#include "base/GlobalLocales.h"
#include "base/WindowPlacement.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Beep.h"
#include "platform/ui/EditField.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "storage/PasswordDigest.h"
#include "windows/ApplicationServices.h"
#include "windows/password/PadLockCanvas.h"

namespace {
// Weak, so it does not keep a closed prompt alive; Instance tests IsOpen as well, since another
// owner may still hold one.
std::weak_ptr<Passwordwindow> gOpen;
}

// The link is weak: once the services are gone this does nothing. It can run twice for one prompt,
// as Cancel calls it and Event_Close does so again.
void Passwordwindow::abandonLaunch()
{
    if (const auto services = mLinks.Services.lock())
        services->AbandonLaunch();
}

QString Passwordwindow::kEnterPassword()
{
    return LocalizedStrings::Get(QStringLiteral("Passwordwindow.kEnterPassword"),
                                 QStringLiteral("Please enter the password:"));
}

QString Passwordwindow::kIncorrectPasswordMessage()
{
    return LocalizedStrings::Get(QStringLiteral("Passwordwindow.kIncorrectPasswordMessage"),
                                 QStringLiteral("Sorry, the password you entered is incorrect."));
}

QString Passwordwindow::kIncorrectPasswordExplanation()
{
    return LocalizedStrings::Get(QStringLiteral("Passwordwindow.kIncorrectPasswordExplanation"),
                                 QStringLiteral("The program will now quit."));
}

Passwordwindow::Passwordwindow(AppLinks links) : Window(Kind::Modal), mLinks(std::move(links))
{
    SetTitle(QStringLiteral("Shadebox"));
    // Equal minimum and maximum hold the window at 444 by 144, which the fixed positions in
    // CreateControls rely on.
    SetMinWidth(kWidth);
    SetMaxWidth(kWidth);
    SetMinHeight(kHeight);
    SetMaxHeight(kHeight);
    SetHasCloseButton(false);
    // Centred on the main screen: nothing else of the program is on screen yet.
    SetBounds(QRect(0, 0, kWidth, kHeight));
    WindowPlacement::CentreOnScreen(*this, 0);
    CreateControls();
}

Passwordwindow::~Passwordwindow() = default;

std::shared_ptr<Passwordwindow> Passwordwindow::Instance(const AppLinks &links)
{
    std::shared_ptr<Passwordwindow> window = gOpen.lock();
    if (!window || !window->IsOpen()) {
        // A closed prompt is not reused, so attempt, Vibes and mAccepted start from their initial
        // values.
        window = Window::Make<Passwordwindow>(links);
        gOpen = window;
    }
    return window;
}

void Passwordwindow::CreateControls()
{
    EnterPasswordLabel = RectControl::Make<StaticText>(this);
    EnterPasswordLabel->SetBounds(114, 29, 315, 20);
    EnterPasswordLabel->SetText(kEnterPassword());

    PasswordFLD = RectControl::Make<EditField>(this);
    PasswordFLD->SetBounds(114, 61, 311, 22);
    PasswordFLD->SetPassword(true);
    // Named by the prompt, which a screen reader reads as the field takes the focus.
    PasswordFLD->SetAccessibleName(kEnterPassword());

    WrongEntryText = RectControl::Make<StaticText>(this);
    WrongEntryText->SetBounds(114, 86, 311, 18);
    WrongEntryText->SetTextFont(QStringLiteral("SmallSystem"));
    WrongEntryText->SetTextColor(Color::FromRGB(0xC0, 0x1C, 0x28));
    WrongEntryText->SetAnnounced(true);

    OkButton = RectControl::Make<PushButton>(this);
    OkButton->SetActionHandler([this] { OkButton_Action(); });
    // Shares its right edge with the field: 347 + 78 and 114 + 311 both give 425.
    OkButton->SetBounds(347, 107, 78, 20);
    OkButton->SetCaption(QStringLiteral("OK"));   // fixed, unlike the other captions
    OkButton->SetDefault(true);

    CancelButton = RectControl::Make<PushButton>(this);
    CancelButton->SetActionHandler([this] { CancelButton_Action(); });
    CancelButton->SetBounds(266, 107, 69, 20);
    CancelButton->SetCaption(GlobalLocales::kCancel());
    CancelButton->SetCancel(true);

    LockIcon = RectControl::Make<PadLockCanvas>(this);
    LockIcon->SetBounds(27, 29, 64, 64);
    LockIcon->p = Picture::Named(QString::fromLatin1(PadLockCanvas::kClosed));

    TimerVibra1 = std::make_shared<Timer>();
    TimerVibra1->SetPeriod(kShakePeriod);
    TimerVibra1->SetActionHandler([this] { TimerVibra1_Action(); });
}

void Passwordwindow::Event_Open()
{
    attempt = 0;
    PasswordFLD->SetFocus();
}

void Passwordwindow::OkButton_Action()
{
    const QString entry = PasswordFLD->Text();
    // Counted before the comparison: the first two misses give 1 and 2, below kAttempts; the third
    // gives 3 and closes the prompt.
    ++attempt;
    WrongEntryText->SetText(QString());
    const auto services = mLinks.Services.lock();
    // Without services there is no password to compare with, and the entry counts as wrong.
    if (services && PasswordDigest::Matches(entry, services->KeptPassword())) {
        // Set before Close, because Event_Close reads it to decide whether the launch is
        // abandoned.
        mAccepted = true;
        Close();
        return;
    }
    Beep::Play();
    if (attempt < kAttempts) {
        // A wrong entry during a shake keeps its centre: the prompt ends where
        // it stood, however often it shakes.
        if (TimerVibra1->GetMode() == Timer::ModeOff)
            CostanteLeft = ShakeLeft();
        TimerVibra1->SetMode(Timer::ModeMultiple);
        PasswordFLD->SetText(QString());
        WrongEntryText->SetText(kIncorrectPasswordMessage());
        return;
    }
    Close();
    doIncorrect();
}

void Passwordwindow::doIncorrect()
{
    MessageDialog d;
    d.ActionButton.Caption = GlobalLocales::kOk();
    d.Message = kIncorrectPasswordMessage();
    d.Explanation = kIncorrectPasswordExplanation();
    d.ShowModal();
    abandonLaunch();
}

void Passwordwindow::CancelButton_Action()
{
    abandonLaunch();
    Close();
}

// With CostanteLeft at 100 the ten moves go to 90, 110, 90 and so on, ending at 110. The eleventh
// tick finds Vibes at 10, stops the timer and returns to 100. Moves after the first are twice as
// long because they cross the centre.
void Passwordwindow::TimerVibra1_Action()
{
    if (Vibes >= kShakeMoves) {
        Vibes = 0;
        TimerVibra1->SetMode(Timer::ModeOff);
        SetShakeLeft(CostanteLeft);
        return;
    }
    ++Vibes;
    const int left = ShakeLeft();
    if (left == CostanteLeft)
        SetShakeLeft(left - kShakeStep);
    else if (left > CostanteLeft)
        SetShakeLeft(left - 2 * kShakeStep);
    else
        SetShakeLeft(left + 2 * kShakeStep);
}

int Passwordwindow::ShakeLeft() const
{
    return CanPlaceWindows() ? Left() : mContentOffset;
}

// Without window placement, every listed control shifts by the change in offset, which keeps their
// spacing: from -10 to 10, by is 20 and the label goes from 104 to 124. A control left out of the
// list would stand still.
void Passwordwindow::SetShakeLeft(int left)
{
    if (CanPlaceWindows()) {
        SetLeft(left);
        return;
    }
    const int by = left - mContentOffset;
    mContentOffset = left;
    const std::shared_ptr<RectControl> controls[] = {EnterPasswordLabel, PasswordFLD,  WrongEntryText,
                                                     OkButton,           CancelButton, LockIcon};
    for (const auto &control : controls)
        control->SetLeft(control->Left() + by);
}

void Passwordwindow::Event_Close()
{
    // Stops a shake still under way, so no later tick moves a closed prompt.
    TimerVibra1->SetMode(Timer::ModeOff);
    PasswordFLD->SetText(QString());
    // Only the right entry lets the launch go on: Escape, the window manager's
    // close, a session that ends, all count as Cancel.
    if (!mAccepted)
        abandonLaunch();
}
