/*
 * Shows the credits as centred lines on white, in a modal window of fixed size. Instance hands out
 * the window, the constructor sizes it and makes its controls, and opening it moves it over the
 * front window. One table of lines feeds both the drawing and the text for screen readers. The OK
 * button calls back into its window to close it.
 */
#include "windows/about/CreditsWin.h"

#include "base/GlobalLocales.h"
#include "base/WindowPlacement.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/PushButton.h"

#include <QStringList>
#include <array>

namespace {
// Weak, so that remembering the window does not keep it alive.
std::weak_ptr<CreditsWin> gOpen;

struct CreditLine {
    const char *text;
    bool bold;
};

// DrawCredits finds the second heading by its index, 3, so a line added or removed above it must
// change that index too.
const std::array<CreditLine, 7> kLines{{
    {"By:", true},
    {"Mara Ellison", false},
    {"Jonas Reyes", false},
    {"Special Thanks to:", true},
    {"Priya Natarajan", false},
    {"Luca Ferri", false},
    {"All our beta testers", false},
}};

// Read as the text it draws.
class CreditCanvasClass : public Canvas {
public:
    explicit CreditCanvasClass(::Window *owner) : Canvas(owner)
    {
        QStringList lines;
        for (const CreditLine &line : kLines)
            lines << QString::fromUtf8(line.text);
        SetAccessibleRole(AccessibleRole::StaticText);
        SetAccessibleName(lines.join(QLatin1Char('\n')));
    }

protected:
    void Paint(Graphics &g) override { CreditsWin::DrawCredits(g); }
};

class OkButtonClass : public PushButton {
public:
    OkButtonClass(CreditsWin *owner) : PushButton(owner), mOwner(owner) {}

protected:
    void Action() override { mOwner->okButtonAction(); }

private:
    CreditsWin *mOwner;
};
}

CreditsWin::CreditsWin() : Window(Kind::Modal)
{
    // White behind the credits, whatever the desktop's colours.
    SetOwnLook(true);
    // Escape and Ctrl+W close it, as its OK button does.
    SetClosesOnEscape(true);
    Layout();
    CreateControls();
    AddMenuHandlers();
}

CreditsWin::~CreditsWin() = default;

std::shared_ptr<CreditsWin> CreditsWin::Instance()
{
    std::shared_ptr<CreditsWin> window = gOpen.lock();
    // A closed window can still be held somewhere, so a live pointer alone is not enough to reuse
    // it.
    if (!window || !window->IsOpen()) {
        window = Window::Make<CreditsWin>();
        gOpen = window;
    }
    return window;
}

void CreditsWin::Layout()
{
    SetTitle(QStringLiteral("Credits"));
    SetMinWidth(kWidth);
    SetMaxWidth(kWidth);
    SetMinHeight(kHeight);
    SetMaxHeight(kHeight);
    SetBounds(QRect(0, 0, kWidth, kHeight));
}

void CreditsWin::CreateControls()
{
    CreditCanvas = RectControl::Make<CreditCanvasClass>(this);
    CreditCanvas->SetBounds(7, 6, 284, 162);
    okButton = RectControl::Make<OkButtonClass>(this);
    okButton->SetBounds(200, 180, 80, 20);
    okButton->SetCaption(GlobalLocales::kOk());
    okButton->SetDefault(true);
}

void CreditsWin::Event_Open()
{
    // Centred over the window in front (the about window), on the screen.
    Application *app = Application::Current();
    Window *parent = app ? app->FrontWindow() : nullptr;
    // Half the difference in size goes on each side: over a parent 398 wide at left 100, the left
    // is 100 + 98 / 2 = 149.
    if (parent && parent != this)
        WindowPlacement::ValidateWindowPosition(*this, parent->Left() + (parent->Width() - kWidth) / 2,
                                                parent->Top() + (parent->Height() - kHeight) / 2, kWidth, kHeight);
    else
        WindowPlacement::CentreOnScreen(*this, 0);
}

void CreditsWin::Event_Paint(Graphics &g)
{
    g.ForeColor = Color::FromRGB(255, 255, 255);
    g.FillRect(0, 0, Width(), Height());
}

void CreditsWin::okButtonAction()
{
    Close();
}

void CreditsWin::DrawCredits(Graphics &g)
{
    g.TextSize = 13;
    int y = 0;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        const CreditLine &line = kLines[i];
        // Set before the text is measured, since bold changes the width that the centring uses.
        g.Bold = line.bold;
        const QString text = QString::fromUtf8(line.text);
        const int h = g.TextHeight();
        const int x = int((g.Width() - g.StringWidth(text)) / 2);
        // y is the baseline, cut to a whole number at each step. With a line height of 16 the
        // baselines are 19, 38, 57, 89, 108, 127 and 146, within the canvas's height of 162.
        if (i == 0)
            y = int(1.2 * h);
        else if (i == 3)
            y = y + 2 * h;   // the wider gap before the thanks
        else
            y = int(y + 1.2 * h);
        g.DrawString(text, x, y);
    }
}
