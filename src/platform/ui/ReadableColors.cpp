#include "platform/ui/ReadableColors.h"

#include <algorithm>
#include <cmath>

namespace ReadableColors {

namespace {
double luminance(const QColor &c)
{
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mix(const QColor &from, const QColor &to, double t)
{
    const auto along = [t](float a, float b) { return double(a) + (double(b) - double(a)) * t; };
    return QColor::fromRgbF(float(along(from.redF(), to.redF())), float(along(from.greenF(), to.greenF())),
                            float(along(from.blueF(), to.blueF())));
}

// Well above the least contrast: the smoothing of a small text's thin strokes
// leaves even their cores lighter than the colour (the 10 and 11 pixel texts
// of the about box and of Info read 4 to 2.3:1 drawn at 4.8:1). Where the
// background allows no such contrast (a mid grey scheme), the text is black
// or white.
constexpr double kAimedContrast = 7.0;
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor On(const QColor &background, const QColor &wanted, const QColor &fallback)
{
    if (Contrast(background, wanted) >= kAimedContrast)
        return wanted;
    QColor toward = fallback;
    if (Contrast(background, toward) < kAimedContrast)
        toward =
            Contrast(background, Qt::black) > Contrast(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    // The contrast grows along the way as long as the fallback stands out: the
    // least step that reaches it is found by halving.
    double low = 0, high = 1;
    for (int i = 0; i < 12; ++i) {
        const double t = (low + high) / 2;
        (Contrast(background, mix(wanted, toward, t)) >= kAimedContrast ? high : low) = t;
    }
    return mix(wanted, toward, high);
}

QPalette OwnLook()
{
    const QColor window(239, 239, 239), text(0, 0, 0), disabled(120, 120, 120);
    QPalette p(text, window, Qt::white, QColor(159, 159, 159), QColor(184, 184, 184), text, Qt::white);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(247, 247, 247));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(36, 104, 168));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0, 0, 255));
    p.setColor(QPalette::PlaceholderText, QColor(110, 110, 110));
    p.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    p.setColor(QPalette::ToolTipText, text);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

}   // namespace ReadableColors
