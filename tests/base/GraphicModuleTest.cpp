/*
 * Checks the picture helpers pixel by pixel: scaling with an optional pass through a file format,
 * dimming, the selection band, masked copying and text width. Small pictures are built with known
 * colours, run through one helper and read back as colour and mask values. In a mask white means
 * transparent and black opaque, and a new picture starts white and opaque. Several tests also
 * compare references, because some calls hand back the very picture they were given and others
 * must return a new one.
 */
#include "base/GraphicModule.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"
#include "support/PictureFixtures.h"

#include <QDir>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {
Color colourAt(const PictureRef &p, int x, int y)
{
    return p->RGBSurface().Pixel(x, y);
}

Color maskAt(const PictureRef &p, int x, int y)
{
    // HasMask is asked first because Mask() gives a picture a mask when it has none, and reading
    // must not change it. A missing mask counts as black, that is opaque.
    return p->HasMask() ? p->Mask()->RGBSurface().Pixel(x, y) : Rgb(0x000000);
}

// A 16 x 16 picture in which every pixel has its own colour and a mask that is
// transparent on the left half.
PictureRef distinctPixels()
{
    auto p = Picture::Create(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Red follows x and green follows y in steps of 16, up to 240, so a pixel taken from
            // the wrong place shows at once.
            p->RGBSurface().SetPixel(x, y, Color::FromRGB(x * 16, y * 16, 100));
            p->Mask()->RGBSurface().SetPixel(x, y, x < 8 ? Rgb(0xFFFFFF) : Rgb(0x000000));
        }
    return p;
}

// A wide blue picture, transparent on its left half.
PictureRef wideBlue()
{
    auto p = Filled(100, 50, Rgb(0x0000FF));
    Graphics &mask = p->Mask()->Graphics();
    mask.ForeColor = Rgb(0xFFFFFF);
    // Covers columns 0 to 49 of 100; the right half of the mask stays black and so opaque.
    mask.FillRect(0, 0, 50, 50);
    return p;
}

// Points TMPDIR elsewhere for the life of the object.
class TemporaryFolderOverride {
public:
    explicit TemporaryFolderOverride(const QString &path)
    {
        // The old value is copied into a string before setenv runs, since that call may invalidate
        // the pointer from getenv.
        const char *old = std::getenv("TMPDIR");
        mHad = old != nullptr;
        if (mHad)
            mOld = old;
        ::setenv("TMPDIR", path.toLocal8Bit().constData(), 1);
    }
    ~TemporaryFolderOverride()
    {
        // A variable that was not set before is removed again, which is not the same as leaving it
        // empty.
        if (mHad)
            ::setenv("TMPDIR", mOld.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

private:
    bool mHad = false;
    std::string mOld;
};
}

TEST(GraphicModuleScalePict, ReturnsThePictureItselfWhenOneSideAlreadyFits)
{
    // With the aspect kept, the tighter side decides: 32 x 20 in 32 x 32 allows a factor of 1, so
    // there is nothing to scale and the same object comes back.
    for (auto [w, h] : {std::pair{32, 20}, {20, 32}, {32, 32}}) {
        auto p = Filled(w, h, Rgb(0x336699));
        PictureRef scaled = GraphicModule::ScalePict(p, 32, 32, true, false, QString());
        EXPECT_EQ(scaled, p) << w << " x " << h;
        EXPECT_EQ(scaled->Width(), w);
        EXPECT_EQ(scaled->Height(), h);
    }
}

TEST(GraphicModuleScalePict, EnlargesASmallPictureWithItsMask)
{
    auto source = distinctPixels();
    PictureRef scaled = GraphicModule::ScalePict(source, 32, 32, true, false, QString());
    ASSERT_NE(scaled, source);
    ASSERT_EQ(scaled->Width(), 32);
    ASSERT_EQ(scaled->Depth(), 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The factor is 2, so target pixel (31, 5) comes from source pixel (15, 2). The loop
            // asserts, which stops it at the first wrong pixel instead of reporting up to 1024.
            ASSERT_EQ(maskAt(scaled, x, y), maskAt(source, x / 2, y / 2)) << x << "," << y;
            if (x >= 16)   // where the source is opaque, its colour is copied
                ASSERT_EQ(colourAt(scaled, x, y), colourAt(source, x / 2, y / 2)) << x << "," << y;
            else   // where it is transparent, the new picture's white stays
                ASSERT_EQ(colourAt(scaled, x, y), Rgb(0xFFFFFF)) << x << "," << y;
        }
}

// Scaling the same pixels again gives a picture of its own, drawn as the
// first was; once the source is drawn into, its new pixels are scaled.
TEST(GraphicModuleScalePict, EachScaledPictureIsItsOwnAndFollowsItsSource)
{
    const auto scaled = [](const PictureRef &source) {
        return GraphicModule::ScalePict(source, 32, 32, true, false, QString());
    };
    const PictureRef source = distinctPixels();
    // Made from a separate source with equal pixels, so it stays a clean reference when the
    // pictures below are drawn into.
    const PictureRef expected = scaled(distinctPixels());
    const PictureRef first = scaled(source);
    // Drawing over the first result and its mask would show in the second one if the two shared
    // their pixels.
    first->Graphics().FillRect(0, 0, 32, 32);
    first->Mask()->Graphics().FillRect(0, 0, 32, 32);
    const PictureRef second = scaled(source);
    ASSERT_NE(second, first);
    EXPECT_TRUE(SamePixels(*second, *expected));

    source->RGBSurface().SetPixel(15, 15, Rgb(0x010203));
    // A fresh picture with the same change gives the expected result; it has never been scaled
    // before, so no earlier result can stand in for it.
    const PictureRef changedSource = distinctPixels();
    changedSource->RGBSurface().SetPixel(15, 15, Rgb(0x010203));
    EXPECT_TRUE(SamePixels(*scaled(source), *scaled(changedSource)));
    // Without this check, two results that both missed the change would pass as equal.
    EXPECT_FALSE(SamePixels(*scaled(source), *expected));
    // The mask is changed alone, since a change there must be noticed just as one in the colours
    // is.
    source->Mask()->RGBSurface().SetPixel(15, 15, Rgb(0x808080));
    changedSource->Mask()->RGBSurface().SetPixel(15, 15, Rgb(0x808080));
    EXPECT_TRUE(SamePixels(*scaled(source), *scaled(changedSource)));
}

TEST(GraphicModuleScalePict, KeepsTheAspectAtTheCornerOrCentred)
{
    // 100 x 50 into 32 x 32 allows factors of 0.32 and 0.64; the smaller one gives 32 x 16, and
    // centring moves it down by (32 - 16) / 2 = 8 rows.
    auto source = wideBlue();
    PictureRef corner = GraphicModule::ScalePict(source, 32, 32, true, false, QString());
    PictureRef centred = GraphicModule::ScalePict(source, 32, 32, true, true, QString());
    // Drawn 32 x 16: rows 0-15 at the corner, rows 8-23 when centred; the other
    // rows keep a new picture's white, opaque content.
    for (int y = 0; y < 32; ++y) {
        const bool drawnAtCorner = y < 16;
        const bool drawnCentred = y >= 8 && y < 24;
        // Column 31 lies in the opaque half of the drawn picture and column 2 in the transparent
        // half, so colour is read from the one and transparency from the other.
        EXPECT_EQ(colourAt(corner, 31, y), drawnAtCorner ? Rgb(0x0000FF) : Rgb(0xFFFFFF)) << y;
        EXPECT_EQ(colourAt(centred, 31, y), drawnCentred ? Rgb(0x0000FF) : Rgb(0xFFFFFF)) << y;
        EXPECT_EQ(maskAt(corner, 2, y), drawnAtCorner ? Rgb(0xFFFFFF) : Rgb(0x000000)) << y;
        EXPECT_EQ(maskAt(centred, 2, y), drawnCentred ? Rgb(0xFFFFFF) : Rgb(0x000000)) << y;
        EXPECT_EQ(maskAt(corner, 30, y), Rgb(0x000000)) << y;
    }
    EXPECT_EQ(source->Width(), 100) << "the source is not changed";
}

TEST(GraphicModuleScalePict, WithoutAspectStretchesOverTheWholeTarget)
{
    auto source = wideBlue();
    PictureRef stretched = GraphicModule::ScalePict(source, 32, 32, false, false, QString());
    // The stretched picture fills the target on both sides, which leaves no room to centre in.
    PictureRef centred = GraphicModule::ScalePict(source, 32, 32, false, true, QString());
    for (int y = 0; y < 32; ++y) {
        EXPECT_EQ(colourAt(stretched, 31, y), Rgb(0x0000FF)) << y;
        EXPECT_EQ(maskAt(stretched, 0, y), Rgb(0xFFFFFF)) << y;
    }
    EXPECT_TRUE(SamePixels(*stretched, *centred)) << "centring moves nothing";
}

TEST(GraphicModuleScalePict, NilGivesNilForEveryFormat)
{
    // Nil is passed through whatever the format, so callers may scale a picture that was never
    // loaded.
    for (const char *format : {"", "PICT", "JPEG", "GRPH", "TIFF"})
        EXPECT_EQ(GraphicModule::ScalePict(nullptr, 32, 32, true, false, QString::fromLatin1(format)), nullptr)
            << format;
    EXPECT_EQ(GraphicModule::GetPict(nullptr), nullptr);
    EXPECT_EQ(GraphicModule::GetJpeg(nullptr), nullptr);
    EXPECT_EQ(GraphicModule::GetGraphicPict(nullptr), nullptr);
}

TEST(GraphicModuleScalePict, PictFormatPassesThroughAFileKeepingTheMask)
{
    // 16 x 16 into 16 x 32 already fits in width, so no scaling takes place and each difference
    // comes from the format step alone.
    auto source = distinctPixels();
    // The format name is accepted in either case.
    for (const char *format : {"PICT", "pict"}) {
        // The picture that already fits passes through the file too.
        PictureRef result = GraphicModule::ScalePict(source, 16, 32, true, false, QString::fromLatin1(format));
        ASSERT_TRUE(result);
        EXPECT_NE(result, source);
        EXPECT_TRUE(SamePixels(*source, *result)) << format;
        // A picture read from a file has no drawing context, which the GRPH test below uses to set
        // up its case.
        EXPECT_FALSE(result->HasGraphics()) << "read from a file";
    }
    PictureRef other = GraphicModule::ScalePict(source, 16, 32, true, false, QStringLiteral("TIFF"));
    EXPECT_EQ(other, source) << "an unknown format leaves the picture";
}

TEST(GraphicModuleScalePict, JpegFormatFlattensOverWhite)
{
    auto source = Filled(8, 8, Rgb(0x204080));
    // One value is given, so only the first column becomes transparent.
    MaskColumns(source, {0xFFFFFF});
    PictureRef result = GraphicModule::ScalePict(source, 8, 8, true, false, QStringLiteral("JPEG"));
    ASSERT_TRUE(result);
    EXPECT_NE(result, source);
    // JPEG has no transparency, so the masked column has to be laid over white before it is
    // written.
    EXPECT_FALSE(result->HasMask());
    // Compression loses detail: well away from the edge a difference of 6 is allowed, and right
    // beside it 40.
    EXPECT_TRUE(Near(colourAt(result, 5, 5), Rgb(0x204080), 6));
    EXPECT_TRUE(Near(colourAt(result, 0, 5), Rgb(0xFFFFFF), 40)) << "JPEG blurs the hard edge a little";
}

TEST(GraphicModuleScalePict, GraphicFormatGivesAPictureWithADrawingContext)
{
    auto drawable = Filled(8, 8, Rgb(0x204080));
    // It already has a drawing context, so there is nothing to convert and the same picture
    // returns.
    EXPECT_EQ(GraphicModule::ScalePict(drawable, 8, 8, true, false, QStringLiteral("GRPH")), drawable);

    auto masked = Filled(2, 1, Rgb(0x204080));
    MaskColumns(masked, {0xFFFFFF, 0x000000});
    // Going through a file is the way to get a picture without a drawing context; the assertion
    // below makes sure of it, or the conversion would not be tested.
    PictureRef fromFile = GraphicModule::GetPict(masked);
    ASSERT_TRUE(fromFile);
    ASSERT_FALSE(fromFile->HasGraphics());
    PictureRef drawn = GraphicModule::ScalePict(fromFile, 2, 1, true, false, QStringLiteral("grph"));
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->HasGraphics());
    // The transparency survives only as the compositing of that one drawing.
    EXPECT_EQ(colourAt(drawn, 0, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(colourAt(drawn, 1, 0), Rgb(0x204080));
    EXPECT_FALSE(drawn->HasMask());
}

TEST(GraphicModuleScalePict, WithoutATemporaryFileThePictureIsUnchanged)
{
    QTemporaryDir dir;
    auto source = Filled(4, 4, Rgb(0x112233));
    {
        // The folder does not exist, so no temporary file can be created and both calls fall back
        // to the picture they were given.
        TemporaryFolderOverride gone(dir.filePath(QStringLiteral("missing")));
        EXPECT_EQ(GraphicModule::GetPict(source), source);
        EXPECT_EQ(GraphicModule::GetJpeg(source), source);
    }
    {
        // The earlier override has ended with its block, so the two never overlap. With a real
        // folder the same calls must return new pictures, which shows that the missing folder
        // caused the fallback.
        TemporaryFolderOverride here(dir.path());
        EXPECT_NE(GraphicModule::GetPict(source), source);
        EXPECT_NE(GraphicModule::GetJpeg(source), source);
        // Hidden files are listed too, so a leftover with a leading dot would be found.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << "the temporary files are deleted";
    }
}

TEST(GraphicModuleDimPicture, LightensColoursAndKeepsTheTransparency)
{
    auto source = Picture::Create(3, 1);
    source->RGBSurface().SetPixel(0, 0, Rgb(0x000000));
    source->RGBSurface().SetPixel(1, 0, Rgb(0x000000));
    source->RGBSurface().SetPixel(2, 0, Rgb(0xFF0000));
    MaskColumns(source, {0x000000, 0xFFFFFF, 0x808080});
    // A second reference would point to the same object and change along with it; going through
    // PNG gives an independent copy to compare with.
    auto before = Picture::FromPNG(source->ToPNG());

    // Half-transparent red over white is about (255, 128, 128). Going 130 of 255 of the way to
    // white adds about 65 to green and blue, which gives the 193 expected below.
    PictureRef dimmed = GraphicModule::DimPicture(source);
    ASSERT_NE(dimmed, source);
    EXPECT_EQ(dimmed->Depth(), 32);
    // Black goes 130 of 255 towards white.
    EXPECT_TRUE(Near(colourAt(dimmed, 0, 0), Color::FromRGB(130, 130, 130)));
    EXPECT_EQ(colourAt(dimmed, 1, 0), Rgb(0xFFFFFF));
    // The half-transparent red is blended over white once, then lightened.
    EXPECT_TRUE(Near(colourAt(dimmed, 2, 0), Color::FromRGB(255, 193, 193), 2));
    // The mask is carried over as it was, although the colour beneath it has already been blended
    // with white.
    EXPECT_EQ(maskAt(dimmed, 0, 0), Rgb(0x000000));
    EXPECT_EQ(maskAt(dimmed, 1, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(maskAt(dimmed, 2, 0), Rgb(0x808080));
    EXPECT_TRUE(SamePixels(*before, *source)) << "the source is not changed";

    // A picture without a mask stays opaque.
    PictureRef plain = GraphicModule::DimPicture(Filled(2, 2, Rgb(0x000000)));
    EXPECT_EQ(maskAt(plain, 1, 1), Rgb(0x000000));
    EXPECT_TRUE(Near(colourAt(plain, 1, 1), Color::FromRGB(130, 130, 130)));

    // Unlike the scaling and format calls, which answer nil with nil, this one needs a picture.
    EXPECT_THROW(GraphicModule::DimPicture(nullptr), NilObjectException);
}

TEST(GraphicModuleDimRect, DrawsAFaintBandWithAStrongerFrame)
{
    auto canvas = Picture::Create(20, 20);
    // Left 2 and width 10 cover columns 2 to 11, top 3 and height 8 cover rows 3 to 10; the points
    // tested at 12, 11 and 1 lie just outside.
    GraphicModule::DimRect(canvas->Graphics(), 2, 3, 10, 8);
    // Interior: black through 59 of 255; frame: #DDDDDD through 190 of 255.
    EXPECT_TRUE(Near(colourAt(canvas, 6, 6), Rgb(0xC4C4C4)));
    // 255 - 34 * 190 / 255 is about 230, so the frame lies on the white canvas. Drawn over the
    // grey band of 196, it would come out near 215.
    EXPECT_TRUE(Near(colourAt(canvas, 2, 3), Color::FromRGB(230, 230, 230)));
    EXPECT_TRUE(Near(colourAt(canvas, 11, 10), Color::FromRGB(230, 230, 230)));
    EXPECT_EQ(colourAt(canvas, 12, 6), Rgb(0xFFFFFF));
    EXPECT_EQ(colourAt(canvas, 6, 11), Rgb(0xFFFFFF));
    EXPECT_EQ(colourAt(canvas, 1, 3), Rgb(0xFFFFFF));
}

TEST(GraphicModuleDimRect, SpansTheDragWhicheverWayAndSkipsEmptyBands)
{
    // Collects the columns that are no longer white in one row, so position and width are compared
    // together.
    const auto inkedColumns = [](const PictureRef &p, int row) {
        std::vector<int> xs;
        for (int x = 0; x < p->Width(); ++x)
            if (colourAt(p, x, row) != Rgb(0xFFFFFF))
                xs.push_back(x);
        return xs;
    };
    auto canvas = Picture::Create(70, 20);
    // Negative sizes reach back from the starting point: 50 and -10 give columns 40 to 49, 10 and
    // -4 give rows 6 to 9. The starting column and row are not part of the band.
    GraphicModule::DimRect(canvas->Graphics(), 50, 10, -10, -4);
    std::vector<int> band;
    for (int x = 40; x < 50; ++x)
        band.push_back(x);
    EXPECT_EQ(inkedColumns(canvas, 6), band);
    EXPECT_EQ(inkedColumns(canvas, 9), band);
    EXPECT_TRUE(inkedColumns(canvas, 5).empty());
    EXPECT_TRUE(inkedColumns(canvas, 10).empty());

    auto untouched = Picture::Create(10, 10);
    // With either side zero not even the frame may appear, so both cases are tried on one canvas
    // that must stay blank.
    GraphicModule::DimRect(untouched->Graphics(), 2, 2, 0, 5);
    GraphicModule::DimRect(untouched->Graphics(), 2, 2, 5, 0);
    EXPECT_TRUE(SamePixels(*untouched, *Picture::Create(10, 10)));
}

TEST(GraphicModuleCopy, ReplacesColourAndMaskWhereTheSourceIsNotWhite)
{
    auto destination = Filled(5, 2, Rgb(0x00FF00));
    Graphics &destinationMask = destination->Mask()->Graphics();
    // A grey that occurs nowhere in the source mask, so a kept mask value can be told from a
    // copied one.
    destinationMask.ForeColor = Rgb(0x555555);
    destinationMask.FillRect(0, 0, 5, 2);

    auto source = Picture::Create(3, 1);
    source->RGBSurface().SetPixel(0, 0, Rgb(0xFF0000));
    source->RGBSurface().SetPixel(1, 0, Rgb(0x0000FF));
    source->RGBSurface().SetPixel(2, 0, Rgb(0xFFFF00));
    // Pure white is skipped, while 0xFEFEFE, one step away from it, is already copied. The rule is
    // a test for exact white and not a threshold.
    MaskColumns(source, {0xFFFFFF, 0xFEFEFE, 0x808080});

    int yields = 0;
    auto before = SetYieldHandler([&] { ++yields; });
    GraphicModule::Copy(destination, source, 1, 1);
    // The handler counts into a local variable, so the previous one goes back before the test
    // ends.
    SetYieldHandler(before);
    // Three pixels and one row: the skipped transparent pixel yields as well.
    EXPECT_EQ(yields, 3 + 1) << "after every pixel and every row";

    EXPECT_EQ(colourAt(destination, 1, 1), Rgb(0x00FF00));
    EXPECT_EQ(maskAt(destination, 1, 1), Rgb(0x555555));
    EXPECT_EQ(colourAt(destination, 2, 1), Rgb(0x0000FF));
    EXPECT_EQ(maskAt(destination, 2, 1), Rgb(0xFEFEFE));
    // Nothing is blended: the half-transparent pixel replaces outright.
    EXPECT_EQ(colourAt(destination, 3, 1), Rgb(0xFFFF00));
    EXPECT_EQ(maskAt(destination, 3, 1), Rgb(0x808080));
    EXPECT_EQ(colourAt(destination, 2, 0), Rgb(0x00FF00));
}

TEST(GraphicModuleCopy, SkipsPointsOutsideAndCopiesAMasklessSourceWhole)
{
    auto destination = Filled(3, 3, Rgb(0x00FF00));
    auto source = Filled(2, 2, Rgb(0xFF0000));
    // Moved by (2, -1), source pixel (0, 1) lands on (2, 0); the other three fall above the
    // destination or to its right and are skipped.
    GraphicModule::Copy(destination, source, 2, -1);
    EXPECT_EQ(colourAt(destination, 2, 0), Rgb(0xFF0000));
    // A source without a mask counts as opaque throughout, so black is what the destination's mask
    // receives.
    EXPECT_EQ(maskAt(destination, 2, 0), Rgb(0x000000));
    EXPECT_EQ(colourAt(destination, 1, 0), Rgb(0x00FF00));
    EXPECT_EQ(colourAt(destination, 2, 1), Rgb(0x00FF00));
    EXPECT_FALSE(source->HasMask()) << "reading the source does not give it a mask";

    EXPECT_THROW(GraphicModule::Copy(nullptr, source, 0, 0), NilObjectException);
    EXPECT_THROW(GraphicModule::Copy(destination, nullptr, 0, 0), NilObjectException);
}

TEST(GraphicModuleTextWidth, MeasuresInTheNamedFontAndSize)
{
    QFont dejaVu(QStringLiteral("DejaVu Sans"));
    dejaVu.setPixelSize(12);
    const QString text = QStringLiteral("Hide all items");
    // The width is measured in fractions and cut to a whole number, so the expected value from Qt
    // is truncated too and not rounded.
    EXPECT_EQ(GraphicModule::TextWidth(text, QStringLiteral("DejaVu Sans"), 12),
              Truncate(QFontMetricsF(dejaVu).horizontalAdvance(text)));
    // "System" with size 0 stands for a default size, which must measure like DejaVu Sans at 13
    // pixels.
    dejaVu.setPixelSize(13);
    EXPECT_EQ(GraphicModule::TextWidth(text, QStringLiteral("System"), 0),
              Truncate(QFontMetricsF(dejaVu).horizontalAdvance(text)));
    EXPECT_LT(GraphicModule::TextWidth(text, QStringLiteral("SmallSystem"), 0),
              GraphicModule::TextWidth(text, QStringLiteral("System"), 0));
    EXPECT_EQ(GraphicModule::TextWidth(QString(), QStringLiteral("System"), 13), 0);
}
