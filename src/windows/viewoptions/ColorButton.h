#pragma once

#include "platform/core/Color.h"
#include "platform/ui/BevelButton.h"

#include <functional>

// A button whose face shows a colour as a swatch, 4 pixels inside each edge.
// A click opens the colour picker; a colour confirmed there (even the same one)
// becomes the button's colour and ColorChanged is raised. Setting Color from
// code redraws the swatch and raises nothing. The swatch is made at the
// button's size of the moment and is not remade when the button is resized,
// only at the next colour; a button 8 pixels wide or high or less keeps the
// swatch it had.
class ColorButton : public BevelButton {
public:
    // The button opens at the given bounds, so its first (white) swatch fits.
    ColorButton(ControlHolder holder, int left, int top, int width, int height);

    ::Color mColor = ::Color::FromRGB(255, 255, 255);
    ::Color Color() const { return mColor; }
    void SetColor(const ::Color &color);

    // Rebuilds the swatch from mColor.
    void SetIcon();
    // Runs the colour picker.
    void ChooseColor();

    void SetColorChangedHandler(std::function<void()> handler) { mHandler = std::move(handler); }

protected:
    void Open() override;
    void Action() override;
    virtual void ColorChanged();

private:
    std::function<void()> mHandler;
};
