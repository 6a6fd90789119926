/*
 * Checks picture drawing by its results: a test sets pen, colour or font fields on a picture's
 * Graphics, calls a drawing or measuring method, then reads pixels back through RGBSurface() or
 * compares the measure. Two short tests cover number truncation and the yield handler. The helpers
 * count any colour but white as ink, so tests that use them to find blank areas depend on a new
 * picture being white. Settings stay on a Graphics from one call to the next, so the order of
 * assignments within a test matters.
 */
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"
#include "support/PictureFixtures.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

using namespace PictureFixtures;

namespace {
// The columns (or rows) of the picture's plane where the colour is not white.
std::vector<int> inkedColumns(const PictureRef &p, int row)
{
    // Collected in ascending order, so a test can compare the result with an exact list and catch
    // gaps as well as wrong ends.
    std::vector<int> xs;
    for (int x = 0; x < p->Width(); ++x)
        if (p->RGBSurface().Pixel(x, row) != Rgb(0xFFFFFF))
            xs.push_back(x);
    return xs;
}

std::vector<int> inkedRows(const PictureRef &p, int column)
{
    std::vector<int> ys;
    for (int y = 0; y < p->Height(); ++y)
        if (p->RGBSurface().Pixel(column, y) != Rgb(0xFFFFFF))
            ys.push_back(y);
    return ys;
}

// The right and bottom edges are excluded and the area is clamped to the picture. An area left
// empty by that gives false, so a "no ink" check on a mistaken area passes without looking at a
// pixel.
bool anyInk(const PictureRef &p, int left, int top, int right, int bottom)
{
    for (int y = std::max(0, top); y < std::min(bottom, p->Height()); ++y)
        for (int x = std::max(0, left); x < std::min(right, p->Width()); ++x)
            if (p->RGBSurface().Pixel(x, y) != Rgb(0xFFFFFF))
                return true;
    return false;
}
}

TEST(Truncate, GoesTowardZeroAndStopsAtTheInt32Range)
{
    // Each input separates truncation from a near relative: 2.9 would round to 3, and -2.5 would
    // floor to -3. A plain cast of 1e12 or NaN to int is undefined in C++, hence the fixed results
    // asked for them here.
    const struct {
        double in;
        int out;
    } cases[] = {{2.9, 2},
                 {-2.5, -2},
                 {-0.9, 0},
                 {7.0, 7},
                 {1e12, std::numeric_limits<int>::max()},
                 {-1e12, std::numeric_limits<int>::min()},
                 {std::nan(""), 0}};
    for (const auto &c : cases)
        EXPECT_EQ(Truncate(c.in), c.out) << c.in;
}

TEST(CooperativeYield, CallsTheInstalledHandlerUntilRemoved)
{
    int calls = 0;
    // The handler holds a reference to the local counter, so it must be taken out before the test
    // returns. What the call gives back is installed again below, and the third yield then leaves
    // the count at 2.
    auto before = SetYieldHandler([&] { ++calls; });
    YieldToOtherThreads();
    YieldToOtherThreads();
    SetYieldHandler(before);
    YieldToOtherThreads();
    EXPECT_EQ(calls, 2);
}

TEST(GraphicsDrawPicture, CompositesThroughTheMask)
{
    // White mask keeps the destination, black copies, grey blends.
    auto destination = Filled(4, 1, Rgb(0xFF0000));
    auto source = Filled(4, 1, Rgb(0x0000FF));
    // A mask value m keeps m/255 of the destination. For 0x80, which is 128, red keeps 128 and
    // blue gets 255 - 128 = 127; for 0x40, which is 64, they are 64 and 191. Near allows for
    // rounding in the blend.
    MaskColumns(source, {0xFFFFFF, 0x000000, 0x808080, 0x404040});
    destination->Graphics().DrawPicture(source, 0, 0);

    RGBSurface &d = destination->RGBSurface();
    EXPECT_EQ(d.Pixel(0, 0), Rgb(0xFF0000));
    EXPECT_EQ(d.Pixel(1, 0), Rgb(0x0000FF));
    EXPECT_TRUE(Near(d.Pixel(2, 0), Color::FromRGB(128, 0, 127)));
    EXPECT_TRUE(Near(d.Pixel(3, 0), Color::FromRGB(64, 0, 191)));
    // The destination's own mask is not touched by drawing into its colour plane.
    EXPECT_FALSE(destination->HasMask());
    // Neither is the source.
    EXPECT_EQ(source->RGBSurface().Pixel(0, 0), Rgb(0x0000FF));
}

TEST(GraphicsDrawPicture, BlendsIntoAMaskToo)
{
    auto target = Picture::Create(3, 1);
    // The mask is filled white first so the blend starts from a known value: under grey 128, white
    // keeps 128 and the black shape adds nothing, which gives 0x80 in each channel.
    target->Mask()->Graphics().ForeColor = Rgb(0xFFFFFF);
    target->Mask()->Graphics().FillRect(0, 0, 3, 1);
    auto shape = Filled(3, 1, Rgb(0x000000));
    MaskColumns(shape, {0xFFFFFF, 0x000000, 0x808080});
    target->Mask()->Graphics().DrawPicture(shape, 0, 0);

    RGBSurface &m = target->Mask()->RGBSurface();
    EXPECT_EQ(m.Pixel(0, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(m.Pixel(1, 0), Rgb(0x000000));
    EXPECT_TRUE(Near(m.Pixel(2, 0), Rgb(0x808080)));
}

TEST(GraphicsDrawPicture, ScalesByNearestPixelAndTakesSourceRectangles)
{
    // Only the black diagonal is set; the other two pixels must already be white for the expected
    // table to hold.
    auto checker = Picture::Create(2, 2);
    checker->RGBSurface().SetPixel(0, 0, Rgb(0x000000));
    checker->RGBSurface().SetPixel(1, 1, Rgb(0x000000));

    auto big = Filled(6, 6, Rgb(0x00FF00));
    // Each source pixel becomes a 2 x 2 block: target offsets 0 and 1 read source column 0,
    // offsets 2 and 3 read column 1, and rows likewise. Smoothing between pixels would bring in
    // greys and fail the exact comparison.
    big->Graphics().DrawPicture(checker, 1, 1, 4, 4);
    // Green counts as ink here, so all six rows of column 0 are listed.
    EXPECT_EQ(inkedRows(big, 0).size(), 6u);   // outside the target: untouched green
    const std::uint32_t expected[4][4] = {{0, 0, 0xFFFFFF, 0xFFFFFF},
                                          {0, 0, 0xFFFFFF, 0xFFFFFF},
                                          {0xFFFFFF, 0xFFFFFF, 0, 0},
                                          {0xFFFFFF, 0xFFFFFF, 0, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(big->RGBSurface().Pixel(x + 1, y + 1), Rgb(expected[y][x])) << x << "," << y;

    // Only the source rectangle (the black pixel at 1, 1) is drawn, scaled 3 x 2.
    auto part = Filled(4, 4, Rgb(0x00FF00));
    // The target rectangle comes first, then the source one. The target covers columns 0 to 2 and
    // rows 0 to 1, so (2, 1) is its last pixel, while (3, 1) and (0, 2) lie just outside it.
    part->Graphics().DrawPicture(checker, 0, 0, 3, 2, 1, 1, 1, 1);
    EXPECT_EQ(part->RGBSurface().Pixel(2, 1), Rgb(0x000000));
    EXPECT_EQ(part->RGBSurface().Pixel(3, 1), Rgb(0x00FF00));
    EXPECT_EQ(part->RGBSurface().Pixel(0, 2), Rgb(0x00FF00));

    // The part of a source rectangle beyond the picture draws nothing.
    auto beyond = Filled(4, 1, Rgb(0x00FF00));
    // The source is 4 wide on a picture 2 wide, at a scale of 1. Columns 0 and 1 get the checker's
    // black and white; column 2 stays green, so the existing part is not stretched to fill the
    // target.
    beyond->Graphics().DrawPicture(checker, 0, 0, 4, 1, 0, 0, 4, 1);
    EXPECT_EQ(beyond->RGBSurface().Pixel(0, 0), Rgb(0x000000));
    EXPECT_EQ(beyond->RGBSurface().Pixel(1, 0), Rgb(0xFFFFFF));
    EXPECT_EQ(beyond->RGBSurface().Pixel(2, 0), Rgb(0x00FF00));

    EXPECT_THROW(big->Graphics().DrawPicture(nullptr, 0, 0), NilObjectException);
}

// A whole picture is drawn from its own pixels, not from a copy: drawn into
// itself, or into a picture that shares its pixels, it must still draw them
// as they were before the drawing, with or without a batch.
TEST(GraphicsDrawPicture, DrawsAPictureIntoItself)
{
    const struct {
        const char *name;
        bool batch;
        bool intoASharer;   // into another picture sharing the pixels
    } cases[] = {
        {"itself", false, false},
        {"itself under a batch", true, false},
        {"a picture sharing its pixels", false, true},
        {"a picture sharing its pixels, under a batch", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn a row down: a drawing that read rows it had already written
        // would smear the first row all the way down.
        auto p = Picture::Create(8, 8);
        p->RGBSurface().SetPixel(0, 0, Rgb(0x112233));
        PictureRef target = p;
        if (c.intoASharer) {
            target = Picture::Create(8, 8);
            // A whole picture drawn at its own size over the whole target is what sets up the
            // sharing.
            target->Graphics().DrawPicture(p, 0, 0);
        }
        {
            // Being optional, the batch exists only in the cases that ask for it, and the
            // enclosing block ends it before the pixels are read.
            std::optional<Graphics::Batch> batch;
            if (c.batch)
                batch.emplace(target->Graphics());
            target->Graphics().DrawPicture(p, 0, 1);
        }
        EXPECT_EQ(target->RGBSurface().Pixel(0, 1), Rgb(0x112233));
        EXPECT_EQ(target->RGBSurface().Pixel(0, 2), Rgb(0xFFFFFF));
        // When the target is another picture, the source must keep its white row 1: a write
        // through the shared pixels would show up here.
        EXPECT_EQ(p->RGBSurface().Pixel(0, 1), Rgb(c.intoASharer ? 0xFFFFFF : 0x112233));
    }
}

TEST(GraphicsShapes, FillRectDrawRectAndClearRectArePixelExact)
{
    auto p = Picture::Create(10, 10);
    Graphics &g = p->Graphics();
    EXPECT_EQ(g.ForeColor, Rgb(0x000000)) << "a new context draws in black";
    g.FillRect(2, 3, 4, 2);
    EXPECT_EQ(inkedColumns(p, 3), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(inkedRows(p, 2), (std::vector<int>{3, 4}));
    // A zero width or a negative height must draw nothing. The check looks at rows 0 to 2 only,
    // because the earlier rectangle still has its ink in rows 3 and 4.
    g.FillRect(0, 0, 0, 5);
    g.FillRect(0, 0, 5, -1);
    EXPECT_FALSE(anyInk(p, 0, 0, 10, 3));

    g.ClearRect(0, 0, 10, 10);
    EXPECT_FALSE(anyInk(p, 0, 0, 10, 10));

    // A 2 x 2 pen keeps the outline inside the rectangle.
    g.PenWidth = 2;
    g.PenHeight = 2;
    // The rectangle spans 1 to 8 both ways. The pen takes two pixels inward from each side, 1 and
    // 2, then 7 and 8, which leaves 3 to 6 blank.
    g.DrawRect(1, 1, 8, 8);
    EXPECT_EQ(inkedColumns(p, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(inkedColumns(p, 4), (std::vector<int>{1, 2, 7, 8}));
    EXPECT_EQ(inkedRows(p, 5), (std::vector<int>{1, 2, 7, 8}));
    EXPECT_FALSE(anyInk(p, 3, 3, 7, 7));
}

TEST(GraphicsShapes, LinesIncludeBothEndsAndCarryThePen)
{
    auto p = Picture::Create(10, 10);
    Graphics &g = p->Graphics();
    g.DrawLine(2, 1, 6, 1);
    EXPECT_EQ(inkedColumns(p, 1), (std::vector<int>{2, 3, 4, 5, 6}));
    // The diagonal runs through (0, 9), (1, 8), (2, 7) and (3, 6). The next point on it, (4, 5),
    // must stay white, so the line ends at its end point.
    g.DrawLine(0, 9, 3, 6);
    for (int i = 0; i <= 3; ++i)
        EXPECT_NE(p->RGBSurface().Pixel(i, 9 - i), Rgb(0xFFFFFF)) << i;
    EXPECT_EQ(p->RGBSurface().Pixel(4, 5), Rgb(0xFFFFFF));

    g.ClearRect(0, 0, 10, 10);
    // The pen hangs to the right of the given coordinate instead of being centred on it: column 5
    // with width 3 inks 5, 6 and 7. The height is still 1, so the rows end at 4.
    g.PenWidth = 3;
    g.DrawLine(5, 2, 5, 4);
    EXPECT_EQ(inkedColumns(p, 3), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(inkedRows(p, 6), (std::vector<int>{2, 3, 4}));
}

TEST(GraphicsShapes, RoundRectsLeaveTheirCornersAndOutlinesTheirMiddle)
{
    auto p = Picture::Create(20, 20);
    Graphics &g = p->Graphics();
    g.FillRoundRect(0, 0, 20, 20, 10, 10);
    // The curves are smoothed: a corner pixel keeps at most a faint tint.
    EXPECT_TRUE(Near(p->RGBSurface().Pixel(0, 0), Rgb(0xFFFFFF), 8));
    EXPECT_TRUE(Near(p->RGBSurface().Pixel(19, 19), Rgb(0xFFFFFF), 8));
    EXPECT_EQ(p->RGBSurface().Pixel(10, 0), Rgb(0x000000));
    EXPECT_EQ(p->RGBSurface().Pixel(10, 10), Rgb(0x000000));

    g.ClearRect(0, 0, 20, 20);
    g.PenWidth = 2;
    g.PenHeight = 2;
    // Column 10 is far from the curves, so the top edge there is exact: rows 0 and 1 black, row 2
    // white. Corners are compared with a tolerance.
    g.DrawRoundRect(0, 0, 20, 20, 6, 6);
    EXPECT_EQ(p->RGBSurface().Pixel(10, 0), Rgb(0x000000));
    EXPECT_EQ(p->RGBSurface().Pixel(10, 1), Rgb(0x000000));
    EXPECT_EQ(p->RGBSurface().Pixel(10, 2), Rgb(0xFFFFFF));
    EXPECT_TRUE(Near(p->RGBSurface().Pixel(0, 0), Rgb(0xFFFFFF), 8));
    EXPECT_FALSE(anyInk(p, 3, 3, 17, 17));
}

// Outlines of one rectangle and pen are drawn over and over (the looks of
// many items): each, drawn after any other, has the pixels it has drawn alone
// on a fresh picture.
TEST(GraphicsShapes, AnOutlineDrawnAgainAmongOthersIsTheOutlineDrawnAlone)
{
    struct Outline {
        int x, y, width, height, oval, pen;
    };
    // The second to sixth entries each change one value of the first: pen, x, y, width, then oval.
    // If outlines are remembered and one of these values is not compared, a wrong outline is
    // reused and differs from the one drawn alone.
    const Outline outlines[] = {
        {4, 0, 60, 48, 6, 2}, {4, 0, 60, 48, 6, 1}, {5, 0, 60, 48, 6, 2}, {4, 1, 60, 48, 6, 2},
        {4, 0, 61, 48, 6, 2}, {4, 0, 60, 48, 8, 2}, {0, 0, 20, 20, 0, 3}, {2, 3, 40, 30, 40, 2},
    };
    const auto drawn = [](const Outline &o) {
        const PictureRef picture = Picture::Create(80, 60);
        Graphics &g = picture->Graphics();
        g.PenWidth = g.PenHeight = o.pen;
        g.DrawRoundRect(o.x, o.y, o.width, o.height, o.oval, o.oval);
        return picture;
    };
    // Alone: after enough other outlines that none of these is remembered.
    std::vector<PictureRef> alone;
    for (const Outline &o : outlines) {
        // Heights 10 to 25 make sixteen distinct outlines, none of them in the list above.
        for (int other = 0; other < 16; ++other)
            drawn({0, 0, 10, 10 + other, 0, 1});
        alone.push_back(drawn(o));
    }
    for (int round = 0; round < 2; ++round) {
        // Going backwards, from 7 to 0, changes which outline comes before which. The decrement
        // sits in the condition because the index is unsigned and would never be below zero. In
        // the second round each outline comes back after the seven others.
        for (std::size_t i = std::size(outlines); i-- > 0;) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Picture::FirstDifference(*drawn(outlines[i]), *alone[i]), QString());
        }
    }
}

TEST(GraphicsText, SystemFontsAndSizesResolveToTheDesktopFont)
{
    auto p = Picture::Create(1, 1, 16);
    Graphics &g = p->Graphics();
    EXPECT_EQ(g.TextFont, QStringLiteral("System"));
    EXPECT_EQ(g.TextSize, 0);
    // A TextSize of 0 leaves the size to the font name: 13 for System, 11 for SmallSystem and 12
    // for a font given by its own name. A size set explicitly, as 20 below, wins.
    EXPECT_EQ(g.CurrentFont().pixelSize(), 13);
    g.TextFont = QStringLiteral("SmallSystem");
    EXPECT_EQ(g.CurrentFont().pixelSize(), 11);
    g.TextFont = QStringLiteral("DejaVu Sans");
    EXPECT_EQ(g.CurrentFont().pixelSize(), 12);
    g.TextSize = 20;
    EXPECT_EQ(g.CurrentFont().pixelSize(), 20);
    // Tests have only the DejaVu fonts: every name lands there.
    EXPECT_EQ(QFontInfo(Graphics::ResolveFont(QStringLiteral("System"), 0, false, false, false)).family(),
              QStringLiteral("DejaVu Sans"));
}

TEST(GraphicsText, MeasuresWithTheCurrentSettings)
{
    auto p = Picture::Create(1, 1);
    Graphics &g = p->Graphics();
    g.TextFont = QStringLiteral("DejaVu Sans");
    g.TextSize = 12;
    QFont reference(QStringLiteral("DejaVu Sans"));
    reference.setPixelSize(12);
    // The width is compared as a fractional advance, whereas height and ascent are whole pixels
    // from QFontMetrics. The height is the line spacing, leading included, so it can be multiplied
    // by a count of lines.
    EXPECT_DOUBLE_EQ(g.StringWidth(QStringLiteral("Shadebox")),
                     QFontMetricsF(reference).horizontalAdvance(QStringLiteral("Shadebox")));
    EXPECT_EQ(g.TextHeight(), QFontMetrics(reference).lineSpacing());
    EXPECT_EQ(g.TextAscent(), QFontMetrics(reference).ascent());
    EXPECT_EQ(g.StringWidth(QString()), 0.0);

    const double plain = g.StringWidth(QStringLiteral("Shadebox"));
    g.Bold = true;
    EXPECT_GT(g.StringWidth(QStringLiteral("Shadebox")), plain);
    // Bold is switched off again so that the next comparison with the plain width measures the
    // size alone. Doubling the size need not double the advances exactly, hence the factor of 1.8.
    g.Bold = false;
    g.TextSize = 24;
    EXPECT_GT(g.StringWidth(QStringLiteral("Shadebox")), plain * 1.8);
}

TEST(GraphicsText, StringHeightCountsWrappedAndBrokenLines)
{
    auto p = Picture::Create(1, 1);
    Graphics &g = p->Graphics();
    const int line = g.TextHeight();
    const QString words = QStringLiteral("one two three four five six");
    // A width of 0 means no wrapping, not a column with no room.
    EXPECT_EQ(g.StringHeight(words, 0), line);
    EXPECT_EQ(g.StringHeight(words, 10000), line);
    // One pixel is added because the conversion to int drops the fraction. The column then holds
    // "three " but not much more, so the six words need at least three lines.
    const int narrow = int(g.StringWidth(QStringLiteral("three "))) + 1;
    EXPECT_GE(g.StringHeight(words, narrow), 3 * line);
    EXPECT_EQ(g.StringHeight(QStringLiteral("first\rsecond"), 0), 2 * line);
    // A carriage return followed by a line feed is one break: counted as two, the text would have
    // 4 lines instead of 3.
    EXPECT_EQ(g.StringHeight(QStringLiteral("first\r\nsecond\nthird"), 10000), 3 * line);
    // One long word still wraps, inside the word.
    EXPECT_GT(g.StringHeight(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 30), line);
}

TEST(GraphicsText, DrawsOnTheBaselineInTheForeColour)
{
    auto p = Picture::Create(200, 60);
    Graphics &g = p->Graphics();
    g.ForeColor = Rgb(0xFF0000);
    g.DrawString(QStringLiteral("HHHH"), 10, 30);
    // The y given to DrawString is the baseline, so the capitals lie in the rows from 30 - ascent
    // up to 29. The two blank checks cover what is above that band and what is below row 30.
    const int ascent = g.TextAscent();
    EXPECT_TRUE(anyInk(p, 10, 30 - ascent, 10 + int(g.StringWidth(QStringLiteral("HHHH"))) + 1, 30));
    EXPECT_FALSE(anyInk(p, 0, 31, 200, 60)) << "capitals stay above the baseline";
    EXPECT_FALSE(anyInk(p, 0, 0, 200, 30 - ascent));
    bool red = false;
    // Smoothed edges blend red with white, so the test asks for just one pixel of the pure colour,
    // and stops at the first found.
    for (int x = 10; x < 60 && !red; ++x)
        for (int y = 30 - ascent; y < 30 && !red; ++y)
            red = p->RGBSurface().Pixel(x, y) == Rgb(0xFF0000);
    EXPECT_TRUE(red);
}

TEST(GraphicsText, WrapsBelowAndCondensesWithinTheWidth)
{
    auto wrapped = Picture::Create(200, 100);
    Graphics &g = wrapped->Graphics();
    const int line = g.TextHeight();
    // Wide enough for one "HHH" and its space but not for both words, so the second goes to a new
    // line whose baseline is at 20 + line.
    const int width = int(g.StringWidth(QStringLiteral("HHH "))) + 1;
    g.DrawString(QStringLiteral("HHH HHH"), 0, 20, width);
    EXPECT_TRUE(anyInk(wrapped, 0, 20 + line - g.TextAscent(), width, 20 + line));
    EXPECT_FALSE(anyInk(wrapped, width, 0, 200, 100));

    auto condensed = Picture::Create(200, 100);
    Graphics &c = condensed->Graphics();
    // With the last argument true, the text is squeezed into the 50 pixels instead of wrapped. A
    // second line would have its baseline one TextHeight lower, and the last check looks for ink
    // there.
    c.DrawString(QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), 0, 20, 50, true);
    EXPECT_TRUE(anyInk(condensed, 0, 0, 50, 21));
    EXPECT_FALSE(anyInk(condensed, 50, 0, 200, 100));
    EXPECT_FALSE(anyInk(condensed, 0, 21 + c.TextHeight() - c.TextAscent(), 200, 100)) << "one line only";

    // The same text without a width must reach past column 100, which shows that the 50 pixels
    // above really were a limit for it.
    auto unlimited = Picture::Create(300, 40);
    unlimited->Graphics().DrawString(QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), 0, 20);
    EXPECT_TRUE(anyInk(unlimited, 100, 0, 300, 40));
}
