/*
 * Answers a request from a small ring of kept pictures, or makes the picture with the lock
 * released and keeps a copy, so that drawing into the one returned leaves the kept one alone.
 */
#include "platform/graphics/PicturesMadeOnce.h"

qint64 PicturesMadeOnce::PlaneKey(Picture &picture)
{
    return picture.Plane().cacheKey();
}

qint64 PicturesMadeOnce::MaskKey(Picture &picture)
{
    const PictureRef mask = picture.ExistingMask();
    return mask ? mask->Plane().cacheKey() : 0;
}

PictureRef PicturesMadeOnce::Get(const Key &key, const std::function<PictureRef()> &make)
{
    {
        const std::lock_guard guard(mLock);
        for (const Kept &kept : mKept)
            if (kept.Made && kept.Of == key)
                return kept.Made->Copy();
    }
    PictureRef made = make();
    if (!made)
        return made;
    const std::lock_guard guard(mLock);
    mKept[mNext] = {key, made->Copy()};
    // After slot 7 comes slot 0 again, so the oldest entry is overwritten.
    mNext = (mNext + 1) % mKept.size();
    return made;
}
