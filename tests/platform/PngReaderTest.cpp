/*
 * Compares PngReader::ReadPlain with Qt's own reader on the same bytes. PNGs of the kind the
 * program writes must be taken and match Qt's image; the other kinds tried here must come back as
 * a null image. In both cases Picture::FromPNG is held against Qt's result, so a picture looks the
 * same whichever way its bytes were read.
 */
#include "platform/graphics/PngReader.h"
#include "support/PictureFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {
// The format is named, so Qt does not guess it from the content. Bytes it cannot decode give a
// null image, which callers have to check for.
QImage byQt(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer, "png").read();
}

// Writes through Qt, not through Picture, to get kinds of PNG that a picture does not produce. A
// text key adds a text entry to the file.
QByteArray pngOf(const QImage &image, const QByteArray &textKey = QByteArray())
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!textKey.isEmpty())
        writer.setText(QString::fromLatin1(textKey), QStringLiteral("value"));
    EXPECT_TRUE(writer.write(image));
    return bytes;
}

PictureRef withMask(int width, int height, std::initializer_list<std::uint32_t> greys)
{
    const PictureRef picture = Filled(width, height, Rgb(0xC08040));
    // One pixel unlike the even fill, so that pixels read from the wrong place do not pass
    // unnoticed.
    picture->RGBSurface().SetPixel(0, 0, Rgb(0x010203));
    MaskColumns(picture, greys);
    return picture;
}

// One of the program's item pictures with its mask laid in, as a record's icon.
PictureRef programPicture()
{
    const PictureRef colour = Picture::Named(QStringLiteral("items/FolderImage"));
    const PictureRef mask = Picture::Named(QStringLiteral("items/FolderImageMask"));
    EXPECT_TRUE(colour && mask);
    const PictureRef picture = Picture::Create(colour->Width(), colour->Height());
    picture->Graphics().DrawPicture(colour, 0, 0);
    picture->Mask()->Graphics().DrawPicture(mask, 0, 0);
    return picture;
}
}

// The program's own pictures read as Qt reads them: the same format, pixels
// (colour kept under full transparency too) and resolution.
TEST(PngReader, ReadsTheProgramsOwnPicturesAsQtDoes)
{
    const PictureRef pictures[] = {
        Filled(1, 1, Rgb(0x000000)),
        Filled(37, 5, Rgb(0x7F80FF)),
        withMask(3, 4, {0x000000, 0x808080, 0xFFFFFF}),
        withMask(32, 32, {0x101010, 0xFEFEFE}),
        programPicture(),
    };
    for (const PictureRef &picture : pictures) {
        // The order matters: the list is evaluated from left to right, and Mask() creates a
        // missing mask. Asked for first, it would make the plain pictures be written with alpha,
        // and no PNG without a mask would be tested.
        for (const QByteArray &bytes : {picture->ToPNG(), picture->Mask()->ToPNG()}) {
            const QImage qt = byQt(bytes), plain = PngReader::ReadPlain(bytes);
            ASSERT_FALSE(plain.isNull());
            EXPECT_EQ(plain.format(), qt.format());
            EXPECT_EQ(plain, qt);
            // Comparing two QImages leaves their resolution out, so it is checked separately.
            EXPECT_EQ(plain.dotsPerMeterX(), qt.dotsPerMeterX());
            EXPECT_EQ(plain.dotsPerMeterY(), qt.dotsPerMeterY());
            EXPECT_TRUE(SamePixels(*Picture::FromPNG(bytes), *Picture::FromQImage(qt)));
        }
    }
}

// Pictures of other kinds are left to Qt, and still read.
TEST(PngReader, LeavesEveryOtherPngToQt)
{
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(0x80);
    QImage indexed = Filled(4, 4, Rgb(0x123456))->ToQImage().convertToFormat(QImage::Format_Indexed8);
    QImage deep(4, 4, QImage::Format_RGBA64);
    deep.fill(QColor(10, 20, 30, 40));
    QImage spaced = Filled(4, 4, Rgb(0x123456))->ToQImage();
    spaced.setColorSpace(QColorSpace::SRgb);
    const QByteArray plainRgb = pngOf(Filled(4, 4, Rgb(0x123456))->ToQImage());
    // Grey, palette, 16 bits a channel, a colour space, a text entry, a cut file and no PNG at
    // all. The last 12 bytes of a PNG are its end chunk: 4 for the length, 4 for the type and 4
    // for the checksum.
    const QByteArray others[] = {
        pngOf(grey),
        pngOf(indexed),
        pngOf(deep),
        pngOf(spaced),
        pngOf(Filled(4, 4, Rgb(0x123456))->ToQImage(), "Comment"),
        plainRgb.left(plainRgb.size() - 12),   // no end
        QByteArray("not a picture"),
    };
    for (const QByteArray &bytes : others) {
        EXPECT_TRUE(PngReader::ReadPlain(bytes).isNull());
        const QImage qt = byQt(bytes);
        // Whether Qt still reads a damaged file is left open; if it does, FromPNG must agree.
        if (!qt.isNull()) {
            EXPECT_TRUE(SamePixels(*Picture::FromPNG(bytes), *Picture::FromQImage(qt)));
        }
    }
    // The same kind of bytes uncut is accepted, so the refusals above come from what was altered
    // and not from Qt having written them.
    EXPECT_FALSE(PngReader::ReadPlain(plainRgb).isNull());
}
