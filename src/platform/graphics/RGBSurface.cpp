/*
 * Reads and writes single pixels of a borrowed plane by casting its scan lines to QRgb, so the
 * plane must hold 32 bits a pixel.
 */
#include "platform/graphics/RGBSurface.h"

#include "platform/core/Exceptions.h"

#include <QImage>

Color RGBSurface::Pixel(int x, int y) const
{
    if (!mPlane.valid(x, y))
        throw OutOfBoundsException(QStringLiteral("Pixel (%1, %2) is outside the picture").arg(x).arg(y));
    const QRgb rgb = reinterpret_cast<const QRgb *>(mPlane.constScanLine(y))[x];
    return Color::FromRGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
}

void RGBSurface::SetPixel(int x, int y, Color c)
{
    if (!mPlane.valid(x, y))
        return;
    // scanLine detaches a plane whose data is shared, so copies keep their pixels.
    reinterpret_cast<QRgb *>(mPlane.scanLine(y))[x] = qRgb(c.Red, c.Green, c.Blue);
}
