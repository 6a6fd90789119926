#include "platform/graphics/PngBytes.h"
#include "support/PictureFixtures.h"

#include <gtest/gtest.h>

using namespace PictureFixtures;

// Kept bytes come back as the very same bytes (shared, not encoded again);
// every way of changing a picture gives the bytes of its new look.
TEST(PngBytes, KeepsTheBytesUntilThePictureChangesInAnyWay)
{
    const PictureRef picture = Filled(8, 8, Rgb(0x336699));
    PngBytes kept;
    const QByteArray first = kept.Of(*picture);
    EXPECT_EQ(first, picture->ToPNG());
    EXPECT_EQ(kept.Of(*picture).constData(), first.constData());

    const std::function<void()> changes[] = {
        [&] {
            picture->Graphics().ForeColor = Rgb(0xFF0000);
            picture->Graphics().FillRect(0, 0, 2, 2);
        },
        [&] { picture->Mask(); },   // a picture with a mask is written with its alpha
        [&] {
            picture->Mask()->Graphics().ForeColor = Rgb(0x808080);
            picture->Mask()->Graphics().FillRect(1, 1, 3, 3);
        },
        [&] { picture->RGBSurface().SetPixel(7, 7, Rgb(0x00FF00)); },
        [&] { picture->Mask()->RGBSurface().SetPixel(6, 6, Rgb(0xFFFFFF)); },
        [&] {
            picture->Plane() = picture->Plane().copy();
            picture->Plane().setPixel(0, 7, 0xFF123456);
        },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        const QByteArray before = kept.Of(*picture);
        changes[i]();
        const QByteArray after = kept.Of(*picture);
        EXPECT_EQ(after, picture->ToPNG());
        EXPECT_NE(after, before);
        EXPECT_EQ(kept.Of(*picture).constData(), after.constData());
    }

    // Another picture of the same look is encoded for itself.
    const PictureRef other = Filled(8, 8, Rgb(0x336699));
    EXPECT_EQ(kept.Of(*other), other->ToPNG());
}

// Drawing an opaque picture over the whole of one of its size shares its
// pixels; drawing into either afterwards leaves the other as it was.
TEST(PictureCopy, AWholeOpaqueDrawIsACopyThatPartsOnTheNextDraw)
{
    const PictureRef source = Filled(6, 4, Rgb(0x204060));
    source->RGBSurface().SetPixel(5, 3, Rgb(0xABCDEF));
    const PictureRef target = Filled(6, 4, Rgb(0xFFFFFF));
    target->Graphics().DrawPicture(source, 0, 0);
    EXPECT_TRUE(SamePixels(*target, *source));

    target->Graphics().ForeColor = Rgb(0xFF0000);
    target->Graphics().FillRect(0, 0, 1, 1);
    EXPECT_EQ(source->RGBSurface().Pixel(0, 0), Rgb(0x204060));
    source->RGBSurface().SetPixel(1, 1, Rgb(0x00FF00));
    EXPECT_EQ(target->RGBSurface().Pixel(1, 1), Rgb(0x204060));
    EXPECT_EQ(target->RGBSurface().Pixel(5, 3), Rgb(0xABCDEF));

    // A mask is a plane of its own picture's size.
    const PictureRef mask = Filled(6, 4, Rgb(0x808080));
    target->Mask()->Graphics().DrawPicture(mask, 0, 0);
    EXPECT_TRUE(SamePixels(*target->Mask(), *mask));
}
