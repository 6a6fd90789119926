/*
 * Keeps a button's colour and its swatch in step, and tells the owner only of colours confirmed in
 * the picker.
 */
#include "windows/viewoptions/ColorButton.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/SelectColor.h"

ColorButton::ColorButton(ControlHolder holder, int left, int top, int width, int height) : BevelButton(holder)
{
    SetBounds(left, top, width, height);
}

void ColorButton::Open()
{
    // Opening resets the colour to white, so a colour meant to last is set afterwards.
    mColor = ::Color::FromRGB(255, 255, 255);
    SetIcon();
}

void ColorButton::SetColor(const ::Color &color)
{
    mColor = color;
    SetIcon();
}

void ColorButton::SetIcon()
{
    // The swatch is 8 pixels smaller each way: a 45 x 25 button gets 37 x 17.
    if (Width() <= 8 || Height() <= 8)
        return;
    auto swatch = Picture::Create(Width() - 8, Height() - 8, Screen::At(0).Depth);
    swatch->Graphics().ForeColor = mColor;
    swatch->Graphics().FillRect(0, 0, swatch->Width(), swatch->Height());
    BevelButton::SetIcon(swatch);
}

void ColorButton::Action()
{
    ChooseColor();
}

void ColorButton::ChooseColor()
{
    if (!SelectColor(mColor, QString()))
        return;
    // The swatch is redrawn before the owner hears of the new colour.
    SetIcon();
    ColorChanged();
}

void ColorButton::ColorChanged()
{
    if (mHandler)
        mHandler();
}
