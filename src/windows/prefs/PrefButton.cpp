/*
 * Draws a selectable icon button and keeps the selection exclusive within its window. Open lets
 * the owner supply the pictures through ButtonOpen and only then checks them. Mouse, space bar and
 * direct calls meet in setSelected, which redraws, clears the sibling buttons and then raises
 * Action. Paint lays the selection fill under the face that normal composes.
 */
#include "windows/prefs/PrefButton.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Window.h"

namespace {
const Color kSelectedFill = Color::FromRGB(0xDB, 0xDB, 0xDB);
const Color kHalfStrength = Color::FromRGB(0x7D, 0x7D, 0x7D);
}

PrefButton::PrefButton(ControlHolder holder, const QString &name) : Canvas(holder), Name(name)
{
    SetTabStop(true);
    SetAccessibleRole(AccessibleRole::PageTab);
}

void PrefButton::Open()
{
    ButtonOpen();
    if (Icon && IconMask)
        return;
    Beep::Play();
    MsgBox(QStringLiteral("Button ") + Name
           + QStringLiteral(" is missing one or all of the following: Icon or IconMask and cannot be drawn.  "
                            "This app will now quit."));
    // The usual quit, so the settings and the data are saved as at any quit.
    if (Application *app = Application::Current())
        app->Quit();
}

bool PrefButton::MouseDown(int, int)
{
    setSelected(true);
    return false;
}

bool PrefButton::KeyDown(const QString &key)
{
    if (key != QLatin1String(" "))
        return false;
    setSelected(true);
    return true;
}

void PrefButton::setSelected(bool value)
{
    // Selecting a selected button again ends here, so Action is raised only on a real change.
    if (value == mSelected)
        return;
    mSelected = value;
    Invalidate(true);
    NotifyAccessibleChecked();
    if (!value)
        return;
    // The siblings are cleared with false, which returns before this loop, so the calls go no
    // deeper and raise no Action there. By the time Action runs, this is the only selected button
    // among the window's controls.
    if (::Window *window = OwnerWindow())
        for (int i = 0; i < window->ControlCount(); ++i)
            if (auto *other = dynamic_cast<PrefButton *>(window->Control(i).get()); other && other != this)
                other->setSelected(false);
    Action();
}

void PrefButton::ApplyEnabled(bool value)
{
    Canvas::ApplyEnabled(value);
    // The face depends on Enabled, so it has to be drawn again.
    Invalidate(true);
}

void PrefButton::Paint(Graphics &g)
{
    if (mSelected) {
        g.ForeColor = kSelectedFill;
        g.FillRect(0, 0, Width(), Height());
    }
    if (Icon && IconMask)
        g.DrawPicture(normal(), 0, 0);
}

// Icon and IconMask must both be set; Paint checks this before calling.
PictureRef PrefButton::normal() const
{
    const int w = Width();
    const int h = Height();
    const int depth = Screen::At(0).Depth;
    auto face = Picture::Create(w, h, depth);
    PictureRef mask = face->Mask();
    Graphics &m = mask->Graphics();
    m.ForeColor = Color::FromRGB(255, 255, 255);
    m.FillRect(0, 0, w, h);

    // Centres the icon above the caption band: a 32 by 32 icon in an 80 by 50 button lands at x 24
    // and y 1 (1.5 truncated). Icon and mask are drawn at the same point and need matching sizes.
    const int x = Truncate((w - Icon->Width()) / 2.0);
    const int y = Truncate((h - kCaptionBand - Icon->Height()) / 2.0);
    m.DrawPicture(IconMask, x, y);
    m.ForeColor = Color::FromRGB(0, 0, 0);
    m.TextFont = QStringLiteral("System");
    m.TextSize = 11;
    const int c = Truncate(m.StringWidth(caption));
    m.DrawString(caption, Truncate((w - c) / 2.0), h - kBaselineFromBottom);

    Graphics &p = face->Graphics();
    p.ForeColor = Color::FromRGB(0, 0, 0);
    // The whole band is black; the letters drawn into the mask decide which part of it shows.
    p.FillRect(0, h - kCaptionBand, w, kCaptionBand);
    p.DrawPicture(Icon, x, y);

    if (!Enabled()) {
        // Drawn back through a uniform mid-grey mask, every opaque part of the
        // mask comes out about half as strong.
        auto dim = Picture::Create(w, h, depth);
        Graphics &dm = dim->Mask()->Graphics();
        dm.ForeColor = kHalfStrength;
        dm.FillRect(0, 0, w, h);
        dim->Graphics().DrawPicture(mask, 0, 0);
        // Cleared to white first, since the dimmed copy is blended over what is there. A black
        // mask pixel then comes out as 125 (0x7D), while white stays white.
        m.ForeColor = Color::FromRGB(255, 255, 255);
        m.FillRect(0, 0, w, h);
        m.DrawPicture(dim, 0, 0);
    }
    return face;
}
