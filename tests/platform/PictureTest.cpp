/*
 * Checks a picture as a colour plane with an optional mask, in which black is opaque and white
 * transparent, through pixel access, drawing, PNG, JPEG, QImage, files and copies. One sample with
 * four mask levels and one list of changes serve several tests. Where pictures may share pixels, a
 * test compares them before and after a change to one, so that a change reaching the wrong
 * picture, or a drawing made from old pixels, shows as a difference.
 */
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RGBSurface.h"
#include "support/PictureFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace PictureFixtures;

TEST(Picture, StartsWhiteWithoutMaskAndMakesAnOpaqueMaskOnFirstUse)
{
    auto p = Picture::Create(3, 2, 16);
    EXPECT_EQ(p->Width(), 3);
    EXPECT_EQ(p->Height(), 2);
    EXPECT_EQ(p->Depth(), 16);
    EXPECT_TRUE(p->HasGraphics());
    EXPECT_EQ(p->RGBSurface().Pixel(2, 1), Rgb(0xFFFFFF));
    EXPECT_FALSE(p->HasMask());

    // Asking for the mask is what creates it, so the check that there is none has to come before
    // this line.
    PictureRef mask = p->Mask();
    EXPECT_TRUE(p->HasMask());
    EXPECT_EQ(p->Mask(), mask) << "the same mask on every call";
    EXPECT_TRUE(mask->IsMask());
    EXPECT_EQ(mask->Depth(), 8);
    EXPECT_EQ(mask->Width(), 3);
    EXPECT_EQ(mask->RGBSurface().Pixel(0, 0), Rgb(0x000000));
    // Masks do not nest: a mask refuses to make one of its own.
    EXPECT_THROW(mask->Mask(), UnsupportedOperationException);
}

TEST(Picture, RefusesImpossibleSizesAndDepths)
{
    EXPECT_THROW(Picture(0, 5), InvalidArgumentException);
    EXPECT_THROW(Picture(5, -1), InvalidArgumentException);
    // A depth between the accepted ones is refused, not rounded to a neighbour.
    EXPECT_THROW(Picture(5, 5, 12), InvalidArgumentException);
}

TEST(Picture, RGBSurfaceReadsAndWritesExactColours)
{
    auto p = Picture::Create(4, 4);
    RGBSurface &s = p->RGBSurface();
    s.SetPixel(1, 2, Rgb(0x123456));
    // One step from the white ground in each channel, so any rounding of colours would lose it.
    s.SetPixel(3, 3, Rgb(0xFEFEFE));
    EXPECT_EQ(s.Pixel(1, 2), Rgb(0x123456));
    EXPECT_EQ(s.Pixel(3, 3), Rgb(0xFEFEFE));
    EXPECT_EQ(s.Pixel(0, 0), Rgb(0xFFFFFF));

    // The picture is 4 wide, so x = 4 is the first column outside. Writing there does nothing,
    // while reading there throws, as no colour could be returned.
    s.SetPixel(4, 0, Rgb(0));   // outside: ignored
    s.SetPixel(-1, 0, Rgb(0));
    EXPECT_THROW(s.Pixel(4, 0), OutOfBoundsException);
    EXPECT_THROW(s.Pixel(0, -1), OutOfBoundsException);

    // The mask has a surface of its own.
    p->Mask()->RGBSurface().SetPixel(0, 0, Rgb(0x7D7D7D));
    EXPECT_EQ(p->Mask()->RGBSurface().Pixel(0, 0), Rgb(0x7D7D7D));
    // The surface taken before the mask existed still reads the colour plane, and the write to the
    // mask has not reached it.
    EXPECT_EQ(s.Pixel(0, 0), Rgb(0xFFFFFF));
}

TEST(Picture, FirstDifferenceNamesThePixel)
{
    auto a = Filled(3, 3, Rgb(0x102030));
    auto b = Filled(3, 3, Rgb(0x102030));
    EXPECT_TRUE(Picture::PixelsEqual(*a, *b));
    b->Mask();   // an all-black mask equals no mask
    EXPECT_TRUE(Picture::PixelsEqual(*a, *b));

    b->Mask()->RGBSurface().SetPixel(2, 1, Rgb(0x808080));
    // The colours agree, so the mask decides. The picture without a mask counts as black there,
    // which is why #000000 stands on the left.
    EXPECT_EQ(Picture::FirstDifference(*a, *b), QStringLiteral("mask at (2, 1): #000000 against #808080"));
    b->RGBSurface().SetPixel(0, 1, Rgb(0xABCDEF));
    // The mask still differs at (2, 1), but the colour plane is reported first.
    EXPECT_EQ(Picture::FirstDifference(*a, *b), QStringLiteral("colour at (0, 1): #102030 against #abcdef"));
    // Pictures of different size are unequal even where their common pixels agree.
    EXPECT_FALSE(Picture::PixelsEqual(*a, *Filled(3, 2, Rgb(0x102030))));
}

namespace {
// Colours in each column, the mask white, black, mid-grey and faint, plus a
// colour under the fully transparent pixel that must survive too.
PictureRef maskedSample()
{
    auto p = Picture::Create(4, 2);
    RGBSurface &s = p->RGBSurface();
    const std::uint32_t colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0x336699};
    // The second row is one higher than the first, so that swapped rows show: 0xFF0000 stands
    // above 0xFF0001, and 0x0000FF carries over to 0x000100.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            s.SetPixel(x, y, Rgb(colours[x] + std::uint32_t(y)));
    // One grey for each column from the left, so column 1 is the fully opaque one, where the
    // changes listed below must show.
    MaskColumns(p, {0xFFFFFF, 0x000000, 0x808080, 0xFEFEFE});
    return p;
}
}

TEST(Picture, PngRoundTripKeepsColourAndMask)
{
    auto original = maskedSample();
    PictureRef back = Picture::FromPNG(original->ToPNG());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->HasMask());
    EXPECT_TRUE(SamePixels(*original, *back));
    EXPECT_TRUE(back->HasGraphics());

    // Without a mask the picture stays without one.
    auto opaque = Filled(2, 2, Rgb(0x445566));
    PictureRef opaqueBack = Picture::FromPNG(opaque->ToPNG());
    ASSERT_TRUE(opaqueBack);
    EXPECT_FALSE(opaqueBack->HasMask());
    EXPECT_TRUE(SamePixels(*opaque, *opaqueBack));

    // Bytes that are no picture, or none at all, give null and do not throw.
    EXPECT_EQ(Picture::FromPNG(QByteArray("not a picture")), nullptr);
    EXPECT_EQ(Picture::FromPNG(QByteArray()), nullptr);
}

TEST(Picture, QImageCarriesTheMaskAsAlpha)
{
    auto p = maskedSample();
    const QImage image = p->ToQImage();
    ASSERT_TRUE(image.hasAlphaChannel());
    // Alpha is 255 less the grey of the mask: white 255 gives 0, black 0 gives 255, 0x80 (128)
    // gives 127 and 0xFE (254) gives 1.
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(image.pixel(2, 0)), 127);
    EXPECT_EQ(qAlpha(image.pixel(3, 0)), 1);
    EXPECT_FALSE(Filled(1, 1, Rgb(0))->ToQImage().hasAlphaChannel());

    // The way back must restore the colour under alpha 0 too, which an image with premultiplied
    // alpha could not hold.
    PictureRef back = Picture::FromQImage(image);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*p, *back));
    EXPECT_EQ(Picture::FromQImage(QImage()), nullptr);
}

TEST(Picture, FilesWrittenAndReadBackHaveNoDrawingContext)
{
    // The folder and the files in it are removed when this goes out of scope.
    QTemporaryDir dir;
    auto original = maskedSample();
    FolderItem png(dir.filePath(QStringLiteral("sample.png")));
    original->SaveAsPicture(png, 0);
    PictureRef back = Picture::OpenAsPicture(png);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SamePixels(*original, *back));
    // Unlike a picture from FromPNG, one opened from a file cannot be drawn into; its pixels and
    // its mask stay usable.
    EXPECT_FALSE(back->HasGraphics());
    EXPECT_THROW(back->Graphics(), NilObjectException);
    EXPECT_TRUE(back->Mask()->HasGraphics());

    // JPEG has no transparency: the picture is flattened over white.
    FolderItem jpeg(dir.filePath(QStringLiteral("sample.jpg")));
    Filled(8, 8, Rgb(0x204080))->SaveAsJPEG(jpeg);
    PictureRef photo = Picture::OpenAsPicture(jpeg);
    ASSERT_TRUE(photo);
    EXPECT_FALSE(photo->HasMask());
    // JPEG is lossy, so the colour is compared within a tolerance and not exactly.
    EXPECT_TRUE(Near(photo->RGBSurface().Pixel(4, 4), Rgb(0x204080), 4));

    FolderItem junk(dir.filePath(QStringLiteral("junk.png")));
    QFile f(junk.NativePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("junk");
    f.close();
    // A file that cannot be read as a picture and a file that is absent both give null, whereas a
    // failed save below throws.
    EXPECT_EQ(Picture::OpenAsPicture(junk), nullptr);
    EXPECT_EQ(Picture::OpenAsPicture(FolderItem(dir.filePath(QStringLiteral("absent.png")))), nullptr);

    FolderItem unwritable(dir.filePath(QStringLiteral("no/such/folder/x.png")));
    EXPECT_THROW(original->SaveAsPicture(unwritable, 0), IOException);
    EXPECT_THROW(original->SaveAsJPEG(unwritable), IOException);
}

TEST(Picture, ADrawnPictureShowsEveryLaterChangeOfEitherPlane)
{
    auto picture = Picture::Create(4, 4);
    picture->Graphics().ForeColor = Color::FromRGB(255, 0, 0);
    picture->Graphics().FillRect(0, 0, 4, 4);
    picture->Mask();   // opaque
    auto target = Picture::Create(4, 4);
    // Paints the target white before each draw, so a transparent pixel shows white and not what
    // the last call left there.
    auto drawnAt = [&](int x, int y) {
        target->Graphics().ForeColor = Color::FromRGB(255, 255, 255);
        target->Graphics().FillRect(0, 0, 4, 4);
        target->Graphics().DrawPicture(picture, 0, 0);
        return target->RGBSurface().Pixel(x, y);
    };
    // This first draw matters: a composite kept from it would be out of date after each of the
    // changes that follow.
    EXPECT_EQ(drawnAt(1, 1), Color::FromRGB(255, 0, 0));
    picture->Graphics().ForeColor = Color::FromRGB(0, 0, 255);
    picture->Graphics().FillRect(0, 0, 2, 2);   // through the drawing context
    EXPECT_EQ(drawnAt(1, 1), Color::FromRGB(0, 0, 255));
    picture->RGBSurface().SetPixel(1, 1, Color::FromRGB(0, 255, 0));   // pixel by pixel
    EXPECT_EQ(drawnAt(1, 1), Color::FromRGB(0, 255, 0));
    picture->Mask()->RGBSurface().SetPixel(1, 1, Color::FromRGB(255, 255, 255));   // the mask
    EXPECT_EQ(drawnAt(1, 1), Color::FromRGB(255, 255, 255));
    picture->Mask()->Graphics().FillRect(0, 0, 4, 4);   // black: opaque again
    // The green returns because hiding the pixel through the mask left its colour in place.
    EXPECT_EQ(drawnAt(1, 1), Color::FromRGB(0, 255, 0));
    {
        Graphics g(target->Plane());
        // The inner block ends the batch and its context before the target is read.
        Graphics::Batch batch(g);
        g.DrawPicture(picture, 0, 0);
        g.DrawPicture(picture, 2, 2, 1, 1);
    }
    // The first draw puts red at (2, 2), and the picture has green at (1, 1) alone, so green here
    // comes from the second draw.
    EXPECT_EQ(target->RGBSurface().Pixel(2, 2), Color::FromRGB(0, 255, 0));
}

namespace {
// The ways a picture changes, each visible at an opaque pixel of
// maskedSample.
struct Change {
    // Names the change in the trace of a failing case.
    const char *what;
    std::function<void(Picture &)> change;
};

const std::vector<Change> &changes()
{
    // Built on the first call and then shared, so the reference returned stays valid.
    static const std::vector<Change> all = {
        {"drawn into",
         [](Picture &p) {
             p.Graphics().ForeColor = Color::FromRGB(1, 2, 3);
             p.Graphics().FillRect(0, 0, p.Width(), p.Height());
         }},
        {"a pixel set", [](Picture &p) { p.RGBSurface().SetPixel(1, 0, Color::FromRGB(9, 9, 9)); }},
        {"its mask drawn into",
         [](Picture &p) {
             // White hides the whole picture. On a picture without a mask, Mask() first makes an
             // opaque one.
             p.Mask()->Graphics().ForeColor = Color::FromRGB(255, 255, 255);
             p.Mask()->Graphics().FillRect(0, 0, p.Width(), p.Height());
         }},
    };
    return all;
}
}

// Pictures decoded from the same bytes share their pixels until one is drawn
// into: a change to one never shows in another, made before or after it.
TEST(Picture, PicturesOfTheSameBytesNeverShowEachOthersChanges)
{
    // The opaque case also covers a mask made on one picture alone, which the others must not
    // gain.
    for (const bool masked : {true, false}) {
        for (const Change &c : changes()) {
            SCOPED_TRACE(std::string(c.what) + (masked ? ", masked" : ", opaque"));
            const PictureRef original = masked ? maskedSample() : Filled(3, 2, Rgb(0x445566));
            const QByteArray bytes = original->ToPNG();
            const PictureRef changed = Picture::FromPNGWhenUsed(bytes);
            const PictureRef before = Picture::FromPNGWhenUsed(bytes);
            ASSERT_TRUE(changed && before);
            // Reads this one before the change, while the other has not been read yet.
            EXPECT_TRUE(SamePixels(*original, *before));
            c.change(*changed);
            EXPECT_FALSE(SamePixels(*original, *changed));
            // Made from the same bytes after the change, so it would show a change written into
            // pixels that are shared.
            const PictureRef after = Picture::FromPNGWhenUsed(bytes);
            EXPECT_TRUE(SamePixels(*original, *before));
            EXPECT_TRUE(SamePixels(*original, *after));
        }
    }
}

// Pictures that share their planes (decoded from the same bytes) draw alike,
// from one composite; a change to one (at an opaque pixel) shows in its own
// drawing only, however it was made, and also when both were drawn before.
TEST(Picture, PicturesSharingTheirPlanesDrawTheirOwnChangesOnly)
{
    const auto drawn = [](const PictureRef &picture) {
        // A fresh target each time, in a colour the sample does not have, so the transparent
        // column shows the ground.
        auto target = Filled(picture->Width(), picture->Height(), Rgb(0x102030));
        target->Graphics().DrawPicture(picture, 0, 0);
        return target;
    };
    for (const Change &c : changes()) {
        SCOPED_TRACE(c.what);
        const QByteArray bytes = maskedSample()->ToPNG();
        const PictureRef changed = Picture::FromPNGWhenUsed(bytes);
        const PictureRef kept = Picture::FromPNGWhenUsed(bytes);
        ASSERT_TRUE(changed && kept);
        // Both pictures are drawn before the change, so that a composite they share already exists
        // when one of them parts from it.
        const PictureRef before = drawn(kept);
        EXPECT_TRUE(SamePixels(*before, *drawn(changed)));
        c.change(*changed);
        EXPECT_FALSE(SamePixels(*before, *drawn(changed)));
        EXPECT_TRUE(SamePixels(*before, *drawn(kept)));
        EXPECT_TRUE(SamePixels(*before, *drawn(Picture::FromPNGWhenUsed(bytes))));
    }
}

// A copy shows the same pixels and mask, and is a picture of its own: a change
// to either never shows in the other.
TEST(Picture, ACopyNeverShowsTheOriginalsChangesNorTheOriginalItsCopys)
{
    for (const Change &c : changes()) {
        for (const bool changeCopy : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (changeCopy ? ", the copy" : ", the original"));
            const PictureRef original = maskedSample();
            const PictureRef copy = original->Copy();
            // Built separately as the reference, since comparing the copy with the original alone
            // would miss a change that reached both.
            const PictureRef unchanged = maskedSample();
            ASSERT_NE(copy, original);
            EXPECT_TRUE(SamePixels(*copy, *original));
            c.change(changeCopy ? *copy : *original);
            EXPECT_TRUE(SamePixels(changeCopy ? *original : *copy, *unchanged));
            EXPECT_FALSE(SamePixels(changeCopy ? *copy : *original, *unchanged));
        }
    }
}
