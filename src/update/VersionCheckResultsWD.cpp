/*
 * Builds the modal window that announces a newer version and acts on the user's choice.
 * CreateControls runs in the constructor and leaves the title, notes and address empty, to be
 * filled in afterwards. SetUpdateURL keeps the address as received and enables the download button
 * only if WebAddress accepts it. The disable button goes through the application's services, which
 * are reached by a weak link and may be gone.
 */
#include "update/VersionCheckResultsWD.h"

#include "base/Product.h"
#include "base/VCLocales.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ReadOnlyTextField.h"
#include "platform/ui/StaticText.h"
#include "update/UpdateCheckerServices.h"
#include "update/VersionCheckDisableWD.h"
#include "windows/about/AppAlertIconClass.h"
#include "windows/DialogPlacement.h"

#include <QUrl>

namespace {
std::weak_ptr<VersionCheckResultsWD> gOpen;
}

VersionCheckResultsWD::VersionCheckResultsWD(UpdateCheckerLinks links) : Window(Kind::Modal), mLinks(std::move(links))
{
    LayOutFixedDialog(*this, kWidth, kHeight);
    // Its background is white, whatever the desktop's colours.
    SetOwnLook(true);
    CreateControls();
}

VersionCheckResultsWD::~VersionCheckResultsWD() = default;

std::shared_ptr<VersionCheckResultsWD> VersionCheckResultsWD::Instance(const UpdateCheckerLinks &links)
{
    std::shared_ptr<VersionCheckResultsWD> window = gOpen.lock();
    // A window that was closed but is still referenced is not reused; a new one takes its place in
    // gOpen.
    if (!window || !window->IsOpen()) {
        window = Window::Make<VersionCheckResultsWD>(links);
        gOpen = window;
    }
    return window;
}

void VersionCheckResultsWD::CreateControls()
{
    VersChecResWDdisableBTN = RectControl::Make<PushButton>(this);
    VersChecResWDdisableBTN->SetActionHandler([this] { VersChecResWDdisableBTN_Action(); });
    VersChecResWDdisableBTN->SetBounds(20, 306, 160, 20);
    VersChecResWDdisableBTN->SetCaption(VCLocales::kVersChecResWDdisableBTN());
    // Called by hand once the button exists, to set its enabled state from the current setting.
    VersChecResWDdisableBTN_Open();

    VersChecResWDcancBTN = RectControl::Make<PushButton>(this);
    VersChecResWDcancBTN->SetActionHandler([this] { VersChecResWDcancBTN_Action(); });
    VersChecResWDcancBTN->SetBounds(224, 306, 100, 20);
    VersChecResWDcancBTN->SetCaption(VCLocales::kVersChecResWDcancBTN());
    VersChecResWDcancBTN->SetCancel(true);

    VersChecResWDokBTN = RectControl::Make<PushButton>(this);
    VersChecResWDokBTN->SetActionHandler([this] { VersChecResWDokBTN_Action(); });
    VersChecResWDokBTN->SetBounds(335, 306, 100, 20);
    VersChecResWDokBTN->SetCaption(VCLocales::kVersChecResWDokBTN());
    VersChecResWDokBTN->SetDefault(true);
    // Has to follow the creation of the download button, which SetUpdateURL dereferences. The
    // empty address leaves the button disabled until a usable one is set.
    SetUpdateURL(QString());

    TitleText = RectControl::Make<StaticText>(this);
    TitleText->SetBounds(96, 35, 339, 56);
    TitleText->SetTextSize(14);
    TitleText->SetBold(true);
    TitleText->SetMultiline(true);

    UpdateText = RectControl::Make<ReadOnlyTextField>(this);
    UpdateText->SetBounds(20, 97, 415, 190);

    Canvas1 = RectControl::Make<AppAlertIconClass>(this, mLinks.Windows.Services);
    Canvas1->SetBounds(20, 15, 64, 64);
}

void VersionCheckResultsWD::Event_Paint(Graphics &g)
{
    g.ForeColor = Color::FromRGB(255, 255, 255);
    g.FillRect(0, 0, Width(), Height());
}

QString VersionCheckResultsWD::WebAddress(const QString &text)
{
    // Strict mode rejects malformed text instead of repairing it, and a text without a scheme
    // counts as relative and is refused. QUrl lowercases the scheme, so an address written with
    // HTTP in capitals still passes the comparison below.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return {};
    if (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))
        return {};
    return url.toString(QUrl::FullyEncoded);
}

void VersionCheckResultsWD::SetUpdateURL(const QString &url)
{
    // The raw text is kept, so updateURL returns exactly what was set, even when it cannot be
    // opened.
    mUpdateURL = url;
    VersChecResWDokBTN->SetEnabled(!WebAddress(url).isEmpty());
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Open()
{
    // Only while automatic checks are on; not looked at again while the window is open.
    const auto services = mLinks.Checker.lock();
    // With the application object gone there is no setting to change, so the button is disabled as
    // well.
    VersChecResWDdisableBTN->SetEnabled(services && services->AutoCheckForUpdates());
}

void VersionCheckResultsWD::VersChecResWDdisableBTN_Action()
{
    if (const auto services = mLinks.Checker.lock())
        services->SetAutoCheckForUpdates(false);
    // This window closes before the confirmation is shown, so the two modal windows do not stack.
    Close();
    VersionCheckDisableWD::Instance(mLinks)->ShowModal();
}

void VersionCheckResultsWD::VersChecResWDcancBTN_Action()
{
    Close();
}

void VersionCheckResultsWD::VersChecResWDokBTN_Action()
{
    // Converted again because mUpdateURL holds the unchecked text; the browser gets the encoded
    // form, and a direct call with an unusable address does nothing.
    const QString address = WebAddress(mUpdateURL);
    if (address.isEmpty())
        return;
    // A page no browser could show is told, as the Help pages are.
    Product::ShowWebPage(address);
    Close();
}
