#pragma once

#include "platform/core/Color.h"

class QImage;

// Direct access to the pixels of one plane of a picture (its colour plane or
// its mask). Reading outside the plane raises OutOfBoundsException; writing
// outside it changes nothing, as drawing there would.
class RGBSurface {
public:
    explicit RGBSurface(QImage &plane) : mPlane(plane) {}

    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

private:
    QImage &mPlane;
};
