#include "windows/about/TessaryAbout.h"

#include "base/MenuItemNames.h"
#include "windows/menu/AbstractMenuHandler.h"
#include "windows/about/AppAlertIconClass.h"
#include "windows/about/CreditsWin.h"
#include "base/GlobalLocales.h"
#include "base/Product.h"
#include "base/WindowPlacement.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/StaticText.h"
#include "windows/ApplicationServices.h"

namespace {
std::weak_ptr<TessaryAbout> gOpen;

// Dark enough to stand out from the picture's light part down to its darkest
// grey by 7:1, so that the small notice ("Credits…") still reads at 4.5:1
// once its thin strokes are smoothed.
const Color kGrey = Color::FromRGB(72, 72, 72);
const Color kLinkBlue = Color::FromRGB(0, 80, 200);
constexpr int kOkRightMargin = TessaryAbout::kDesignWidth - 280;   // from its left edge
constexpr int kOkBottomMargin = TessaryAbout::kDesignHeight - 250;

QString copyrightNotice()
{
    return QStringLiteral("© 2024 Tessary. All rights reserved.\r\rCredits…");
}

// The maker's web address as the link shows it: the site without its scheme.
QString homeAddress()
{
    QString site = QString::fromLatin1(Product::kMakerSite);
    const int scheme = site.indexOf(QStringLiteral("://"));
    return scheme >= 0 ? site.mid(scheme + 3) : site;
}

// Space on it, once the Tab key has reached it, is a click.
class CreditsHotArea : public Canvas {
public:
    // Read as a button named by the words it lies over.
    CreditsHotArea(TessaryAbout *owner) : Canvas(owner), mOwner(owner)
    {
        SetTabStop(true);
        SetAccessibleRole(AccessibleRole::Button);
        SetAccessibleName(copyrightNotice().section(QLatin1Char('\r'), -1));
    }

protected:
    bool MouseDown(int, int) override { return true; }
    void MouseUp(int, int) override { mOwner->CreditsButtonMouseUp(); }
    bool KeyDown(const QString &key) override
    {
        if (key != QLatin1String(" "))
            return false;
        mOwner->CreditsButtonMouseUp();
        return true;
    }

private:
    TessaryAbout *mOwner;
};

class HomeLink : public StaticText {
public:
    HomeLink(TessaryAbout *owner) : StaticText(owner), mOwner(owner) { SetAccessibleRole(AccessibleRole::Link); }

protected:
    bool MouseDown(int, int) override { return true; }
    void MouseUp(int, int) override { mOwner->AppHomeTextMouseUp(); }
    void MouseEnter() override { mOwner->AppHomeTextMouseEnter(); }

private:
    TessaryAbout *mOwner;
};

class OkButtonClass : public PushButton {
public:
    OkButtonClass(TessaryAbout *owner) : PushButton(owner), mOwner(owner) {}

protected:
    void Action() override { mOwner->OkButtonAction(); }

private:
    TessaryAbout *mOwner;
};

std::shared_ptr<StaticText> greyText(TessaryAbout *owner, int left, int top, int width, int height, int size)
{
    auto text = RectControl::Make<StaticText>(owner);
    text->SetBounds(left, top, width, height);
    text->SetTextSize(size);
    text->SetTextColor(kGrey);
    return text;
}
}

TessaryAbout::TessaryAbout(AppLinks links) : mLinks(std::move(links))
{
    SetClosesOnEscape(true);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

TessaryAbout::~TessaryAbout() = default;

std::shared_ptr<TessaryAbout> TessaryAbout::Instance(const AppLinks &links)
{
    std::shared_ptr<TessaryAbout> window = gOpen.lock();
    if (!window || !window->IsOpen()) {
        window = Window::Make<TessaryAbout>(links);
        gOpen = window;
    }
    return window;
}

void TessaryAbout::Layout()
{
    SetTitle(QStringLiteral("About"));
    // No title bar and no borders: the picture is the window. Its shortcuts
    // still work, without a menu bar on the picture.
    ShowMenuBar(false);
    SetBorderless(true);
    // The texts lie on the picture's light part, whatever the desktop's colours.
    SetOwnLook(true);
    SetHasZoomButton(false);
    SetMinWidth(64);
    SetMinHeight(64);
    SetMaxWidth(32000);
    SetMaxHeight(32000);
    SetBounds(QRect(0, 0, kDesignWidth, kDesignHeight));
}

void TessaryAbout::CreateControls()
{
    AppAlertIconClass1 = RectControl::Make<AppAlertIconClass>(this, mLinks.Services);
    AppAlertIconClass1->SetBounds(28, 114, 65, 65);

    AppNameText = greyText(this, 107, 114, 241, 24, 18);
    AppNameText->SetText(QString::fromLatin1(Product::kName));

    AppVersionText = greyText(this, 107, 136, 238, 20, 0);
    AppVersionText->SetText(Product::ShortVersion());

    AppCopyrightText = greyText(this, 107, 159, 271, 40, 10);
    AppCopyrightText->SetMultiline(true);
    AppCopyrightText->SetText(copyrightNotice());

    // Made after the notice, so that it lies over the word "Credits…".
    CreditsButton = RectControl::Make<CreditsHotArea>(this);
    CreditsButton->SetBounds(105, 183, 48, 13);

    AppHomeText = RectControl::Make<HomeLink>(this);
    AppHomeText->SetBounds(107, 212, 121, 20);
    AppHomeText->SetText(homeAddress());
    AppHomeText->SetTextColor(kLinkBlue);
    AppHomeText->SetUnderline(true);

    OkButton = RectControl::Make<OkButtonClass>(this);
    OkButton->SetBounds(280, 250, 90, 22);
    OkButton->SetCaption(GlobalLocales::kOk());
    OkButton->SetDefault(true);
}

void TessaryAbout::AddMenuHandlers()
{
    AddMenuHandler(MenuItemNames::FileClose, [this] { return FileClose(); });
}

void TessaryAbout::Event_MenuWindowOpen()
{
    p = Picture::Named(QStringLiteral("TessaryAboutBox"));
    if (!p)
        return;
    if (const PictureRef mask = Picture::Named(QStringLiteral("TessaryAboutBoxMask")))
        p->Mask()->Graphics().DrawPicture(mask, 0, 0);
    SetShape(p);

    // Centred on the screen of the frontmost window, at the picture's size.
    int screen = 0;
    if (Window *front = AbstractMenuHandler::FrontmostWindow(); front && front != this)
        if (const auto app = mLinks.Services.lock())
            screen = app->CurrentScreen(*front);
    SetBounds(QRect(0, 0, p->Width(), p->Height()));
    WindowPlacement::CentreOnScreen(*this, screen);
    placeOkButton();
}

void TessaryAbout::placeOkButton()
{
    OkButton->SetLeft(Width() - kOkRightMargin);
    OkButton->SetTop(Height() - kOkBottomMargin);
}

void TessaryAbout::Event_Paint(Graphics &g)
{
    g.ClearRect(0, 0, Width(), Height());
    if (p)
        g.DrawPicture(p, 0, 0);
}

void TessaryAbout::OkButtonAction()
{
    Close();
}

void TessaryAbout::CreditsButtonMouseUp()
{
    CreditsWin::Instance()->ShowModal();
}

void TessaryAbout::AppHomeTextMouseUp()
{
    mLinks.RequireServices()->GoHome(false);
}

void TessaryAbout::AppHomeTextMouseEnter()
{
    AppHomeText->SetMouseCursor(StaticText::MouseCursor::FingerPointer);
}
