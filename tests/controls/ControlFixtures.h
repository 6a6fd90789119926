#pragma once

#include "platform/core/Color.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

#include <QImage>

// Small icons with masks, and comparisons of control pictures.
namespace ControlFixtures {

// A round icon of one colour: opaque inside the circle, transparent around it.
inline PictureRef RoundIcon(int size, std::uint32_t rgb)
{
    auto icon = Picture::Create(size, size);
    icon->Graphics().ForeColor = Color::FromInteger(rgb);
    icon->Graphics().FillRect(0, 0, size, size);
    Graphics &mask = icon->Mask()->Graphics();
    mask.ForeColor = Color::FromInteger(0xFFFFFF);
    mask.FillRect(0, 0, size, size);
    mask.ForeColor = Color::FromInteger(0x000000);
    mask.FillRoundRect(0, 0, size, size, size, size);
    return icon;
}

// A copy of the picture with its mask, to draw a reference on.
inline PictureRef Copy(const PictureRef &source)
{
    auto copy = Picture::Create(source->Width(), source->Height());
    copy->Plane() = source->Plane().copy();
    if (const PictureRef mask = source->ExistingMask())
        copy->Mask()->Plane() = mask->Plane().copy();
    return copy;
}

inline int DifferingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return -1;
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}   // namespace ControlFixtures
