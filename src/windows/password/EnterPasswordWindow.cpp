#include "windows/password/EnterPasswordWindow.h"

#include "base/GlobalLocales.h"
#include "platform/core/Color.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/ui/Beep.h"
#include "platform/ui/EditField.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "storage/PasswordDigest.h"
#include "windows/ApplicationServices.h"
#include "windows/main/MainWindow.h"
#include "windows/password/PadLockCanvas.h"

QString EnterPasswordWindow::kEnterPasswordLabel()
{
    return LocalizedStrings::Get(QStringLiteral("EnterPasswordWindow.kEnterPasswordLabel"),
                                 QStringLiteral("Please enter the new password:"));
}

QString EnterPasswordWindow::kConfirmPasswordLabel()
{
    return LocalizedStrings::Get(QStringLiteral("EnterPasswordWindow.kConfirmPasswordLabel"),
                                 QStringLiteral("Please re-enter the password:"));
}

QString EnterPasswordWindow::kMismatchMessage()
{
    return LocalizedStrings::Get(QStringLiteral("EnterPasswordWindow.kMismatchMessage"),
                                 QStringLiteral("The passwords do not match. Please try again."));
}

EnterPasswordWindow::EnterPasswordWindow(MainWindow &caller)
    : Window(Kind::Sheet, &caller),
      mCaller(std::dynamic_pointer_cast<MainWindow>(static_cast<Object &>(caller).shared_from_this())),
      mLinks(caller.Links())
{
    // Titled by its prompt, so that a screen reader names the window.
    QString title = kEnterPasswordLabel();
    if (title.endsWith(QLatin1Char(':')))
        title.chop(1);
    SetTitle(title);
    SetMinWidth(kWidth);
    SetMaxWidth(kWidth);
    SetMinHeight(kHeight);
    SetMaxHeight(kHeight);
    SetHasCloseButton(false);
    SetBounds(QRect(caller.Left(), caller.Top(), kWidth, kHeight));
    CreateControls();
}

EnterPasswordWindow::~EnterPasswordWindow() = default;

void EnterPasswordWindow::CreateControls()
{
    PasswordFLD = RectControl::Make<EditField>(this);
    PasswordFLD->SetBounds(118, 62, 311, 22);
    PasswordFLD->SetPassword(true);

    OkBtn = RectControl::Make<PushButton>(this);
    OkBtn->SetActionHandler([this] { OkBtn_Action(); });
    OkBtn->SetBounds(360, 109, 69, 20);
    OkBtn->SetCaption(GlobalLocales::kOk());
    OkBtn->SetDefault(true);

    CancelBtn = RectControl::Make<PushButton>(this);
    CancelBtn->SetActionHandler([this] { CancelBtn_Action(); });
    CancelBtn->SetBounds(279, 109, 69, 20);
    CancelBtn->SetCaption(GlobalLocales::kCancel());
    CancelBtn->SetCancel(true);

    EnterPasswordLabel = RectControl::Make<StaticText>(this);
    EnterPasswordLabel->SetBounds(118, 30, 315, 20);

    // Between the field and the buttons, in the system's red.
    MismatchText = RectControl::Make<StaticText>(this);
    MismatchText->SetBounds(118, 87, 311, 18);
    MismatchText->SetTextFont(QStringLiteral("SmallSystem"));
    MismatchText->SetTextColor(Color::FromRGB(0xC0, 0x1C, 0x28));
    MismatchText->SetAnnounced(true);

    LockIcon = RectControl::Make<PadLockCanvas>(this);
    LockIcon->SetBounds(23, 27, 64, 64);
}

void EnterPasswordWindow::Event_Open()
{
    if (const auto services = mLinks.Services.lock())
        services->SetInternalCall(true);
    FirstStep();
}

void EnterPasswordWindow::FirstStep()
{
    ShowPadLock(PadLockCanvas::kOpened);
    EnterPasswordLabel->SetText(kEnterPasswordLabel());
    PasswordFLD->SetAccessibleName(kEnterPasswordLabel());
    PasswordFLD->SetText(QString());
    PasswordFLD->SetFocus();
    Confirm = false;
}

void EnterPasswordWindow::ConfirmationStep()
{
    ShowPadLock(PadLockCanvas::kClosed);
    EnterPasswordLabel->SetText(kConfirmPasswordLabel());
    // The field keeps the focus, so nothing new takes it: a screen reader
    // reads the new name when the field is next reached, and hears the step
    // from the prompt's announcement.
    PasswordFLD->SetAccessibleName(kConfirmPasswordLabel());
    EnterPasswordLabel->Announce(kConfirmPasswordLabel());
    PasswordFLD->SetText(QString());
    Confirm = true;
}

void EnterPasswordWindow::ShowPadLock(const char *name)
{
    p = Picture::Named(QString::fromLatin1(name));
    LockIcon->p = p;
    LockIcon->Refresh(true);
}

void EnterPasswordWindow::OkBtn_Action()
{
    const QString typed = PasswordFLD->Text();
    MismatchText->SetText(QString());
    if (!Confirm) {
        // Compared as typed: a password of spaces is allowed.
        if (typed.isEmpty()) {
            MsgBox(QString::fromLatin1(kEmptyPasswordMessage));
            return;
        }
        newpassword = typed;
        ConfirmationStep();
        return;
    }
    if (typed != newpassword) {
        Beep::Play();
        PasswordFLD->SetText(QString());
        MismatchText->SetText(kMismatchMessage());
        return;
    }
    // The digest applies the blank rule: "   " is kept as the digest of "\   ".
    if (const auto services = mLinks.Services.lock())
        services->KeepPassword(PasswordDigest::Digest(newpassword));
    // Marked changed now, so that a save made since the tick cannot leave the
    // new password unwritten.
    if (auto caller = mCaller.lock())
        caller->MarkChanged();
    mEnded = true;
    Close();
}

void EnterPasswordWindow::CancelBtn_Action()
{
    mEnded = true;
    UntickCallerCheck();
    Close();
}

void EnterPasswordWindow::UntickCallerCheck()
{
    if (auto caller = mCaller.lock())
        caller->SetPasswordCheck(false);
}

void EnterPasswordWindow::Event_Close()
{
    newpassword.clear();
    PasswordFLD->SetText(QString());
    // Closed in any other way (the window manager, a quit): nothing was stored,
    // so the box must not stay ticked.
    if (!mEnded)
        UntickCallerCheck();
}
