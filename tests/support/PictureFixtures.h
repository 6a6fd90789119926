#pragma once

#include "platform/core/Color.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RGBSurface.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <gtest/gtest.h>

// Small pictures whose pixels a test can state, and pixel checks with a
// tolerance for blending.
// Colours print as #RRGGBB in failures.
inline void PrintTo(const Color &c, std::ostream *os)
{
    *os << c.ToHex().toStdString();
}

namespace PictureFixtures {

inline Color Rgb(std::uint32_t rgb)
{
    return Color::FromInteger(rgb);
}

// A picture filled with one colour (no mask).
inline PictureRef Filled(int width, int height, Color colour)
{
    auto picture = Picture::Create(width, height);
    picture->Graphics().ForeColor = colour;
    picture->Graphics().FillRect(0, 0, width, height);
    return picture;
}

// Sets the mask of each column x of the picture to greys[x] over all rows.
inline void MaskColumns(const PictureRef &picture, std::initializer_list<std::uint32_t> greys)
{
    RGBSurface &mask = picture->Mask()->RGBSurface();
    int x = 0;
    for (std::uint32_t grey : greys) {
        for (int y = 0; y < picture->Height(); ++y)
            mask.SetPixel(x, y, Color::FromInteger(grey));
        ++x;
    }
}

inline ::testing::AssertionResult Near(Color actual, Color expected, int tolerance = 1)
{
    const auto close = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (close(actual.Red, expected.Red) && close(actual.Green, expected.Green) && close(actual.Blue, expected.Blue))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.ToHex().toStdString() << " is not within " << tolerance << " of "
                                         << expected.ToHex().toStdString();
}

// PNG bytes whose header claims the size given: a picture's own bytes with its
// size changed, so that they no longer decode.
inline QByteArray PngClaiming(QByteArray png, int width, int height)
{
    constexpr int kSizeAt = 16;
    for (int i = 0; i < 4; ++i) {
        png[kSizeAt + i] = char(quint32(width) >> (24 - 8 * i));
        png[kSizeAt + 4 + i] = char(quint32(height) >> (24 - 8 * i));
    }
    return png;
}

inline ::testing::AssertionResult SamePixels(const Picture &a, const Picture &b)
{
    const QString difference = Picture::FirstDifference(a, b);
    if (difference.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << difference.toStdString();
}

}   // namespace PictureFixtures
