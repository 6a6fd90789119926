#pragma once

#include "platform/graphics/Picture.h"

#include <QtGlobal>
#include <array>
#include <cstddef>
#include <functional>
#include <mutex>

// Pictures made from other pictures, kept for the last few inputs: many items
// show the same icon, and what is made of it (its mask laid in, its scaled
// look) comes out the same for each. The inputs are named by their planes'
// cache keys (QImage's, which name the pixels and change with every write)
// and whatever else tells the result, so a kept picture is never stale. Each
// caller takes a copy of its own (Picture::Copy), which a change to another
// never reaches.
class PicturesMadeOnce {
public:
    using Key = std::array<qint64, 4>;

    // The cache key of a picture's colour plane, and of its mask (0 for none).
    static qint64 PlaneKey(Picture &picture);
    static qint64 MaskKey(Picture &picture);

    // The picture made for `key`: kept, or made by `make` now and kept.
    PictureRef Get(const Key &key, const std::function<PictureRef()> &make);

private:
    struct Kept {
        Key Of{};
        PictureRef Made;
    };
    std::mutex mLock;
    std::array<Kept, 8> mKept;
    std::size_t mNext = 0;
};
