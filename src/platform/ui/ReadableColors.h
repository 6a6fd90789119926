#pragma once

#include <QColor>
#include <QPalette>

// The colours that keep text readable: the contrast of two colours, a colour
// drawn nearer another until it stands out from a background, and the
// program's own light colours for the windows that paint their background
// themselves.
namespace ReadableColors {

// The least contrast of a text with what lies under it.
constexpr double kLeastContrast = 4.5;

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white),
// by their relative luminance.
double Contrast(const QColor &a, const QColor &b);

// The wanted colour when it stands out from the background by 7:1, so that
// drawn small it still reads at kLeastContrast; else the first colour on the
// way from it to the fallback that does (the fallback itself, or black or
// white when even that does not).
QColor On(const QColor &background, const QColor &wanted, const QColor &fallback);

// The program's own look: dark text on light grey windows and white fields,
// whatever the desktop's palette.
QPalette OwnLook();

}   // namespace ReadableColors
