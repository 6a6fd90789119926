/*
 * Builds the small modal window that confirms automatic checks are off. Instance hands out the
 * window, CreateControls lays it out during construction, and the two buttons end it. The enable
 * button first turns the weekly check back on through the application's services, if they still
 * exist.
 */
#include "update/VersionCheckDisableWD.h"

#include "base/VCLocales.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "update/UpdateCheckerServices.h"
#include "windows/about/AppAlertIconClass.h"
#include "windows/DialogPlacement.h"

namespace {
// Weak, so this variable does not keep a closed window alive; Instance has to lock it before use.
std::weak_ptr<VersionCheckDisableWD> gOpen;

std::shared_ptr<StaticText> infoText(VersionCheckDisableWD *owner, int top, int height, const QString &text)
{
    auto label = RectControl::Make<StaticText>(owner);
    label->SetBounds(105, top, 275, height);
    label->SetMultiline(true);
    label->SetText(text);
    return label;
}
}

VersionCheckDisableWD::VersionCheckDisableWD(UpdateCheckerLinks links) : Window(Kind::Modal), mLinks(std::move(links))
{
    LayOutFixedDialog(*this, kWidth, kHeight);
    // No close box: the window ends through its buttons.
    SetHasCloseButton(false);
    CreateControls();
}

VersionCheckDisableWD::~VersionCheckDisableWD() = default;

std::shared_ptr<VersionCheckDisableWD> VersionCheckDisableWD::Instance(const UpdateCheckerLinks &links)
{
    std::shared_ptr<VersionCheckDisableWD> window = gOpen.lock();
    // A closed window may still be held by someone else, so a successful lock is not enough and
    // IsOpen decides too.
    if (!window || !window->IsOpen()) {
        window = Window::Make<VersionCheckDisableWD>(links);
        gOpen = window;
    }
    return window;
}

void VersionCheckDisableWD::CreateControls()
{
    VersCheckDisableWDokBTN = RectControl::Make<PushButton>(this);
    VersCheckDisableWDokBTN->SetActionHandler([this] { VersCheckDisableWDokBTN_Action(); });
    // Button and texts share a right edge at 380, which leaves a margin of 20 in the width of 400:
    // 300 + 80 here, 105 + 275 in infoText.
    VersCheckDisableWDokBTN->SetBounds(300, 90, 80, 20);
    VersCheckDisableWDokBTN->SetCaption(VCLocales::kVersCheckDisableWDokBTN());
    VersCheckDisableWDokBTN->SetDefault(true);

    Canvas1 = RectControl::Make<AppAlertIconClass>(this, mLinks.Windows.Services);
    Canvas1->SetBounds(20, 13, 64, 64);

    VersCheckDisableWDInfo1TEXT = infoText(this, 13, 30, VCLocales::kVersCheckDisableWDInfo1TEXT());
    // The small print of the original design, in the desktop's font.
    ersCheckDisableWDInfo2TEXT = infoText(this, 39, 39, VCLocales::kVersCheckDisableWDInfo2TEXT());
    ersCheckDisableWDInfo2TEXT->SetTextSize(10);

    VersCheckDisableWDEnableBTN = RectControl::Make<PushButton>(this);
    VersCheckDisableWDEnableBTN->SetActionHandler([this] { VersCheckDisableWDEnableBTN_Action(); });
    VersCheckDisableWDEnableBTN->SetBounds(128, 90, 160, 20);
    VersCheckDisableWDEnableBTN->SetCaption(VCLocales::kVersCheckDisableWDEnableBTN());
}

void VersionCheckDisableWD::VersCheckDisableWDokBTN_Action()
{
    Close();
}

void VersionCheckDisableWD::VersCheckDisableWDEnableBTN_Action()
{
    // The application object may have gone while the window was open; then the setting stays as it
    // is and the window just closes.
    if (const auto services = mLinks.Checker.lock())
        services->SetAutoCheckForUpdates(true);
    Close();
}
