/*
 * Converts a colour between its bytes, a packed number, hexadecimal text and QColor. The number
 * and the text leave alpha out, so a colour read from them is opaque; the QColor pair keeps it,
 * inverted because 255 is opaque there.
 */
#include "platform/core/Color.h"

Color Color::FromRGB(int red, int green, int blue)
{
    // Keeps the low eight bits of each part, so 256 becomes 0, not 255.
    return Color{std::uint8_t(red & 0xFF), std::uint8_t(green & 0xFF), std::uint8_t(blue & 0xFF), 0};
}

Color Color::FromInteger(std::uint32_t rgb)
{
    return FromRGB(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

std::uint32_t Color::ToInteger() const
{
    return (std::uint32_t(Red) << 16) | (std::uint32_t(Green) << 8) | Blue;
}

QString Color::ToHex() const
{
    return QStringLiteral("#%1").arg(ToInteger(), 6, 16, QLatin1Char('0')).toUpper();
}

bool Color::FromHex(const QString &text, Color &out)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#')))
        t = t.mid(1);
    else if (t.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        t = t.mid(2);
    // A short form such as "#FFF" is refused, and out stays untouched on failure.
    if (t.size() != 6)
        return false;
    bool ok = false;
    const uint value = t.toUInt(&ok, 16);
    if (!ok)
        return false;
    out = FromInteger(value);
    return true;
}

QColor Color::ToQColor() const
{
    return QColor(Red, Green, Blue, 255 - Alpha);
}

Color Color::FromQColor(const QColor &c)
{
    return Color{std::uint8_t(c.red()), std::uint8_t(c.green()), std::uint8_t(c.blue()), std::uint8_t(255 - c.alpha())};
}
