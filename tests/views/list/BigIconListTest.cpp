/*
 * Checks an icon list by painting single cells into transparent images and measuring the pixels
 * that come out. The fixture keeps one IconList; paint() gives it a single row and returns that
 * row's first cell, and firstRow and firstColumn then search the image for a colour, giving -1
 * when it is absent. The icons are solid red, so red pixels stand for the icon and other painted
 * pixels for the text. TrimText and DrawText are called directly on a Graphics of the test's own.
 */
#include "ListTestSupport.h"

#include "views/list/BigIconList.h"

#include <gtest/gtest.h>

namespace {
// An icon list whose rows show the given icon; its cell painting is open to
// the test.
class IconList : public BigIconList {
public:
    using BigIconList::BigIconList;
    using BigIconList::Event_CellTextpaint;
    PictureRef Icon;
    int OtherCells = 0;
    QString OtherFont;
    int OtherSize = 0;

protected:
    PictureRef Event_RowIcon(int) override { return Icon; }
    // The hook reached for cells outside the first column. It records the font and size it is
    // called with, so a test can see what was set before the cell was passed on. Its name differs
    // by one capital letter from Event_CellTextpaint, which is the entry the tests call.
    bool Event_CellTextPaint(Graphics &g, int, int, int, int) override
    {
        ++OtherCells;
        OtherFont = g.TextFont;
        OtherSize = g.TextSize;
        return true;
    }
};

class BigIconListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = RectControl::Make<IconList>();
        list->SetBounds(0, 0, 300, 200);
        list->SetColumnCount(2);
        list->Widget().show();
    }

    // The first cell of a row, painted on its own at the row's height.
    QImage paint(const QString &text, int rowHeight, bool selected = false)
    {
        const int width = 200;
        // The old rows go first so that the new text is row 0, the row that is selected and
        // painted below.
        list->DeleteAllRows();
        list->AddRow(text);
        if (selected)
            list->SetListIndex(0);
        list->SetDefaultRowHeight(rowHeight);
        QImage image = cellImage(width, rowHeight);
        Graphics g(image);
        // The tests look for the first text line in black, so the colour has to be set before the
        // cell is painted.
        g.ForeColor = Color::FromRGB(0, 0, 0);
        EXPECT_TRUE(list->Event_CellTextpaint(g, 0, 0, 2, 10));
        return image;
    }

    static int firstRow(const QImage &image, const std::function<bool(QRgb)> &match)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (match(image.pixel(x, y)))
                    return y;
        return -1;
    }
    static int firstColumn(const QImage &image, const std::function<bool(QRgb)> &match)
    {
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (match(image.pixel(x, y)))
                    return x;
        return -1;
    }
    static bool red(QRgb p) { return sameColour(p, 255, 0, 0); }
    // Takes in faint antialiased edges as well, unlike inkOf, which wants an alpha of at least
    // 160.
    static bool ink(QRgb p) { return qAlpha(p) > 0 && !red(p); }

    std::shared_ptr<IconList> list;
};

TEST_F(BigIconListTest, TheIconIsCentredAndTheTextStartsSixPixelsBesideIt)
{
    struct Case {
        int rowHeight, icon, top, textX;
    };
    // The icon's top is half the spare height, rounded down: (45 - 32) / 2 = 6 and (25 - 16) / 2 =
    // 4. A 32 pixel icon in a 25 pixel row is cut off, so its first visible line is 0. The text
    // starts at the icon's width plus 6, as in 32 + 6 = 38.
    for (const Case &c : {Case{45, 32, 6, 38}, Case{25, 16, 4, 22}, Case{25, 32, 0, 38}}) {
        SCOPED_TRACE(c.rowHeight);
        list->Icon = RowModel::solid(c.icon, c.icon);
        const QImage image = paint(QStringLiteral("HH"), c.rowHeight);
        EXPECT_EQ(firstRow(image, red), c.top);
        EXPECT_EQ(firstColumn(image, red), 0);
        const int text = firstColumn(image, [&](QRgb p) { return ink(p); });
        // The first ink may lie up to two pixels right of the start, because a glyph can have a
        // small gap on its left side.
        EXPECT_GE(text, c.textX);
        EXPECT_LE(text, c.textX + 2);
    }
    list->Icon = nullptr;
    const int text = firstColumn(paint(QStringLiteral("HH"), 45), [](QRgb p) { return ink(p); });
    EXPECT_LE(text, 2) << "without an icon the text starts at 0";
}

TEST_F(BigIconListTest, ATextWithALineEndShowsTwoLinesTheSecondGrey)
{
    list->Icon = nullptr;
    const QImage plain = paint(QStringLiteral("HHHH\nHHHH"), 45);
    const int firstInk = firstRow(plain, [](QRgb p) { return inkOf(p, 0, 0, 0); });
    const int greyInk = firstRow(plain, [](QRgb p) { return inkOf(p, 88, 96, 86); });
    ASSERT_GE(firstInk, 0);
    // With firstInk at 0 or more, this also proves that grey was found, since a miss would give
    // -1.
    EXPECT_GT(greyInk, firstInk);

    // On a selected row the second line takes the first line's colour, which
    // stands out from the selection (here the black the cell is drawn with).
    list->HasFocus = true;
    const QImage selected = paint(QStringLiteral("HHHH\nHHHH"), 45, true);
    EXPECT_EQ(firstRow(selected, [](QRgb p) { return inkOf(p, 88, 96, 86); }), -1);
    // The missing grey alone would also fit a second line that was not drawn at all. So the image
    // is cut from the height where the grey line began, and black ink must be found in that lower
    // part.
    EXPECT_GE(firstRow(selected.copy(0, greyInk, selected.width(), selected.height() - greyInk),
                       [](QRgb p) { return inkOf(p, 0, 0, 0); }),
              0);
    list->HasFocus = false;

    // The third line is wider than the others, so any trace of it would make the two images
    // differ.
    EXPECT_EQ(paint(QStringLiteral("A\nB\nCCC"), 45), paint(QStringLiteral("A\nB"), 45)) << "a third line is not drawn";
    EXPECT_EQ(paint(QStringLiteral("A\n"), 45), paint(QStringLiteral("A\n"), 45));
    // The line end leaves an empty second line, which must put down no grey ink.
    EXPECT_EQ(firstRow(paint(QStringLiteral("HH\n"), 45), [](QRgb p) { return inkOf(p, 88, 96, 86); }), -1);
}

TEST_F(BigIconListTest, OtherColumnsGetTheCustomFontAndReachTheSubclass)
{
    QImage image = cellImage(80, 20);
    Graphics g(image);
    g.TextFont = QStringLiteral("Before");
    g.TextSize = 9;
    list->AddRow(QStringLiteral("x"));
    EXPECT_TRUE(list->Event_CellTextpaint(g, 0, 1, 2, 10));
    EXPECT_EQ(list->OtherFont, QStringLiteral("Before")) << "no custom font leaves the font";
    EXPECT_EQ(list->OtherSize, 9);
    list->CustomTextFont = QStringLiteral("SmallSystem");
    list->CustomTextSize = 15;
    // The same Graphics is used again, so the custom font has to replace the values 9 and "Before"
    // left from the first call.
    list->Event_CellTextpaint(g, 0, 1, 2, 10);
    EXPECT_EQ(list->OtherFont, QStringLiteral("SmallSystem"));
    EXPECT_EQ(list->OtherSize, 15);
    EXPECT_EQ(list->OtherCells, 2);
}

TEST_F(BigIconListTest, TrimTextCutsToTheHeightWithAnEllipsis)
{
    QImage image = cellImage(10, 10);
    Graphics g(image);
    // Measured and not fixed, so the limits below hold for whatever font the platform supplies.
    // The 100 is the wrapping width used throughout this test.
    const int line = g.StringHeight(QStringLiteral("H"), 100);
    const QString longText = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    const QString ellipsis(QChar(0x2026));

    EXPECT_EQ(list->TrimText(g, QStringLiteral("short"), 100, line), QStringLiteral("short"));
    const QString exact = list->TrimText(g, longText, 100, g.StringHeight(longText, 100));
    EXPECT_EQ(exact, longText) << "a text exactly as tall as the height fits";

    for (int lines : {1, 2, 3}) {
        const QString cut = list->TrimText(g, longText, 100, lines * line);
        SCOPED_TRACE(cut.toStdString());
        ASSERT_TRUE(cut.endsWith(ellipsis));
        // The ellipsis is a single character, so dropping one character leaves the kept part of
        // the text.
        const QString kept = cut.chopped(1);
        EXPECT_TRUE(longText.startsWith(kept));
        EXPECT_LE(g.StringHeight(cut, 100), lines * line);
        // The cut must also be the longest possible: one more character of the text plus the
        // ellipsis would already be taller than the allowed lines.
        EXPECT_GT(g.StringHeight(longText.left(kept.size() + 1) + ellipsis, 100), lines * line);
    }
    // At half a line even the ellipsis is too tall, yet it is returned alone instead of an empty
    // text.
    EXPECT_EQ(list->TrimText(g, longText, 100, line / 2), ellipsis) << "nothing fits";
}

TEST_F(BigIconListTest, DrawTextEndsInThreeDotsBeforeTheRightEdge)
{
    QImage fits = cellImage(200, 20), whole = cellImage(200, 20);
    Graphics a(fits), b(whole);
    list->DrawText(a, QStringLiteral("Hello"), 2, 14, 150);
    b.DrawString(QStringLiteral("Hello"), 2, 14);
    // A text that ends before the limit must look exactly like one drawn by plain DrawString at
    // the same place.
    EXPECT_EQ(fits, whole);

    QImage cut = cellImage(200, 20);
    Graphics c(cut);
    const int right = 60;
    list->DrawText(c, QStringLiteral("HHHHHHHHHHHHHHHHHHHH"), 2, 14, right);
    // The columns are scanned from left to right, so the last value stored is the rightmost
    // painted column. It has to lie from 46 to 59 for a limit of 60: before the edge, but not far
    // short of it.
    int lastInk = -1;
    for (int x = 0; x < cut.width(); ++x)
        for (int y = 0; y < cut.height(); ++y)
            if (qAlpha(cut.pixel(x, y)) > 0)
                lastInk = x;
    EXPECT_LT(lastInk, right);
    EXPECT_GT(lastInk, right - 15);
}
}
