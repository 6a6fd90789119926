/*
 * Encodes a picture again only when a plane's cache key or the presence of a mask differs from the
 * last encoding, and otherwise gives back the bytes it kept.
 */
#include "platform/graphics/PngBytes.h"

#include "platform/graphics/Picture.h"

QByteArray PngBytes::Of(const Picture &picture)
{
    const QImage &plane = picture.Plane();
    const PictureRef mask = picture.ExistingMask();
    const bool unchanged = !mBytes.isEmpty() && plane.cacheKey() == mPlane.cacheKey() && bool(mask) == mHadMask
        && (!mask || std::as_const(*mask).Plane().cacheKey() == mMask.cacheKey());
    if (unchanged)
        return mBytes;
    mBytes = picture.ToPNG();
    mPlane = plane;
    mHadMask = bool(mask);
    mMask = mask ? std::as_const(*mask).Plane() : QImage();
    return mBytes;
}
