/*
 * Composes the strip off screen as white under a uniform mask, so the window's background shows
 * through a little, then draws the bottom line directly and unmasked.
 */
#include "windows/prefs/PrefBackground.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/Screen.h"

int PrefBackground::LineGrey()
{
    // 0.58 * 255 is 147.9, which truncates to 147.
    return Truncate(0.58 * 255);
}

void PrefBackground::Paint(Graphics &g)
{
    const int w = Width();
    const int h = Height();
    auto strip = Picture::Create(w, h, Screen::At(0).Depth);
    strip->Graphics().ForeColor = Color::FromRGB(255, 255, 255);
    strip->Graphics().FillRect(0, 0, w, h);
    Graphics &mask = strip->Mask()->Graphics();
    mask.ForeColor = Color::FromRGB(kMaskGrey, kMaskGrey, kMaskGrey);
    mask.FillRect(0, 0, w, h);
    g.DrawPicture(strip, 0, 0);

    g.ForeColor = Color::FromRGB(LineGrey(), LineGrey(), LineGrey());
    g.DrawLine(0, h - 1, w, h - 1);
}
