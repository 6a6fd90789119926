#pragma once

#include <QColor>
#include <QString>
#include <cstdint>

// A 24-bit colour with an alpha byte (0 opaque, as the stored form knows it).
struct Color {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    std::uint8_t Alpha = 0;

    static Color FromRGB(int red, int green, int blue);
    // &hRRGGBB as one number.
    static Color FromInteger(std::uint32_t rgb);
    std::uint32_t ToInteger() const;
    // "#RRGGBB".
    QString ToHex() const;
    static bool FromHex(const QString &text, Color &out);

    QColor ToQColor() const;
    static Color FromQColor(const QColor &c);

    bool operator==(const Color &) const = default;
};
