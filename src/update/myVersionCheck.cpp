/*
 * Carries the outcome of an update check to the user and to the code that started it. The
 * constructor fills in the product fields, and the two outcome handlers stamp the time, end the
 * check's turn and report. The services are locked anew at each use, so a check that finds them
 * gone skips that bookkeeping and still reports its result.
 */
#include "update/myVersionCheck.h"

#include "base/GlobalLocales.h"
#include "base/Product.h"
#include "base/VCLocales.h"
#include "base/VersionCheckEventNotificator.h"
#include "platform/core/Date.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ReadOnlyTextField.h"
#include "platform/ui/StaticText.h"
#include "update/UpdateCheckerServices.h"
#include "update/VersionCheckResultsWD.h"

void myVersionCheck::recordLastCheck()
{
    if (const auto services = mLinks.Checker.lock())
        services->SetLastUpdateCheck(Date().TotalSeconds);
}

void myVersionCheck::endCheck()
{
    if (const auto services = mLinks.Checker.lock())
        services->CheckEnded();
}

myVersionCheck::myVersionCheck(UpdateCheckerLinks links, std::shared_ptr<VersionCheckEventNotificator> notificator,
                               bool background)
    : Background(background), Notificator(std::move(notificator)), mLinks(std::move(links))
{
    productName = QString::fromLatin1(Product::kName);
    productVersion = QString::fromLatin1(Product::kUpdateProtocolVersion);
    // Read through mLinks, since the parameter has been moved from by now. Without the services
    // the language stays empty.
    const auto services = mLinks.Checker.lock();
    productLocalization = services ? services->Language() : QString();
    productTag = QString::fromLatin1(Product::kName);
}

void myVersionCheck::doUpdateAvailable()
{
    // Stamped before the modal window opens, so the time does not depend on when the user closes
    // it.
    recordLastCheck();

    const auto window = VersionCheckResultsWD::Instance(mLinks);
    window->TitleText->SetText(updateTitle);
    window->UpdateText->SetText(updateText);
    window->SetUpdateURL(updateURL);
    // A window already on screen belongs to another check, whose modal loop
    // shows the new texts; a second loop inside it would stall that check.
    if (!window->Visible())
        window->ShowModal();

    endCheck();
    if (Notificator) {
        // Cleared before the event, so that a handler reading Error does not find the code of an
        // earlier check.
        Notificator->Error = 0;
        Notificator->FireEvent(QStringLiteral("UpdateAvailable"));
    }
}

void myVersionCheck::doError(int code)
{
    recordLastCheck();
    // Here the turn ends before anything is shown, so it is already over while the message box is
    // open.
    endCheck();

    if (Notificator) {
        Notificator->Error = code;
        Notificator->FireEvent(QStringLiteral("Error"));
        return;
    }
    if (Background)
        return;
    MessageDialog box;
    box.ActionButton.Caption = GlobalLocales::kOk();
    box.Message = VCLocales::MessageForCode(code);
    box.Explanation = VCLocales::ExplanationForCode(code, QString::fromLatin1(Product::kName));
    box.ShowModal();
}
