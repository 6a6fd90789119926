/*
 * Checks how a canvas item lays out its label, draws its plain and selected looks, answers hit
 * tests and passes operations on to its model. Text widths come from LabelMetrics, so most
 * expected sizes follow the font at hand instead of fixed numbers. An item takes its name and
 * picture from a FakeModel when its looks are made: a test that changes the model afterwards must
 * call UpdateImage to see the change. The looks are judged by their pixels and masks.
 */
#include "ItemFixtures.h"

#include "folders/ItemList.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"
#include "views/icons/ObjectCanvasModule.h"

#include <gtest/gtest.h>

namespace {
// Takes the red channel as the mask's value: 0 is opaque, 255 fully transparent, and a value such
// as 253 nearly so.
int maskAt(const PictureRef &picture, int x, int y)
{
    return picture->Mask()->RGBSurface().Pixel(x, y).Red;
}

std::shared_ptr<DraggableObject> item(const std::shared_ptr<FakeModel> &model, int iconSize = 32)
{
    auto made = std::make_shared<DraggableObject>(model);
    made->Size(iconSize, iconSize);
    return made;
}

}

TEST(DraggableObjectTest, GeometryFollowsTheIconSizeAndTheLabel)
{
    const LabelMetrics metrics;
    const int lineHeight = metrics.g.TextHeight();
    struct Case {
        int icon, imageSide;
    };
    // Each side equals the icon's side times 1.1 plus 2, with the fraction dropped: 32 gives 37.2,
    // so 37, and 128 gives 142.8, so 142.
    for (const Case c : {Case{16, 19}, Case{32, 37}, Case{48, 54}, Case{64, 72}, Case{128, 142}}) {
        auto model = std::make_shared<FakeModel>();
        model->name = QStringLiteral("A");
        auto it = item(model, c.icon);
        it->Left = 100;
        EXPECT_EQ(it->ImageWidth(), c.imageSide) << c.icon;
        EXPECT_EQ(it->ImageHeight(), c.imageSide);
        EXPECT_EQ(it->Width(), std::max(Truncate(metrics.Width("A")) + 10, c.imageSide));
        EXPECT_EQ(it->Height(), c.imageSide + lineHeight + 2);
        // Left is where the image square begins, not the item. A label that makes the item 20
        // pixels wider than the square moves the real left edge from 100 to 90.
        EXPECT_EQ(it->ActualLeft(), Truncate(100 - (it->Width() - c.imageSide) / 2.0));
        EXPECT_EQ(it->PlainImage->Width(), it->Width());
        EXPECT_EQ(it->SelectedImage->Height(), it->Height());
    }
}

TEST(DraggableObjectTest, ANameAsWideAsTheLimitStaysOnOneLineAndAPixelMoreSplits)
{
    const LabelMetrics metrics;
    // 13 * 14.2 is 184.6, cut to 184 pixels.
    const int limit = Truncate(13 * 14.2);
    auto model = std::make_shared<FakeModel>();
    model->name = NameOfWidth(limit);
    ASSERT_FALSE(model->name.isEmpty());
    auto it = item(model);
    EXPECT_EQ(it->LabelFirstLine, model->name);
    EXPECT_TRUE(it->LabelSecondLine.isEmpty());
    EXPECT_EQ(it->LabelHeight, metrics.g.TextHeight() + 1);
    EXPECT_EQ(it->LabelSecondLineW + it->LabelSecondLineX + it->LabelSecondLineY, 0);

    model->name = NameOfWidth(limit + 1);
    ASSERT_FALSE(model->name.isEmpty());
    it->UpdateImage();
    EXPECT_FALSE(it->LabelSecondLine.isEmpty());
    EXPECT_EQ(it->LabelFirstLineW, Truncate(metrics.Width(it->LabelFirstLine) + 3));
    EXPECT_EQ(it->Width(), it->LabelWidth() + 10);
    EXPECT_EQ(it->LabelHeight, (metrics.g.TextHeight() + 1) * 2);
    // Joined, the lines give the whole name: the split drops no character, and the rest is short
    // enough to need no ellipsis.
    EXPECT_EQ(it->LabelFirstLine + it->LabelSecondLine, model->name);
    EXPECT_LE(Truncate(metrics.Width(it->LabelFirstLine) + 3), limit);
}

TEST(DraggableObjectTest, ALongNameSplitsBetweenWordsAndShortensItsSecondLineInTheMiddle)
{
    const LabelMetrics metrics;
    const int limit = Truncate(13 * 14.2);
    auto model = std::make_shared<FakeModel>();
    model->name = QStringLiteral("Quarterly reports of the northern region   and everything that came after them");
    auto it = item(model);
    const QString first = it->LabelFirstLine;
    const QString &name = model->name;
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(name.startsWith(first));
    // The 3 added pixels count against the limit: at 184, the text itself must be narrower than
    // 182.
    EXPECT_LE(Truncate(metrics.Width(first) + 3), limit);
    EXPECT_TRUE(first.endsWith(QLatin1Char(' ')) || name.at(first.size()) == QLatin1Char(' ')) << first.toStdString();
    // The next word would not have fitted.
    const qsizetype wordStart = first.endsWith(QLatin1Char(' ')) ? first.size() : first.size() + 1;
    const qsizetype nextEnd = name.indexOf(QLatin1Char(' '), wordStart);
    EXPECT_GT(Truncate(metrics.Width(name.left(nextEnd)) + 3), limit);
    EXPECT_FALSE(it->LabelSecondLine.startsWith(QLatin1Char(' ')));
    // U+2026 is the ellipsis. It stands in the middle, so the last word of the name stays
    // readable.
    EXPECT_TRUE(it->LabelSecondLine.contains(QChar(0x2026)));
    EXPECT_TRUE(it->LabelSecondLine.endsWith(QStringLiteral("them")));
    EXPECT_EQ(it->LabelSecondLineY, it->LabelFirstLineY + metrics.g.TextHeight());
}

TEST(DraggableObjectTest, AWordLongerThanTheLineSplitsInsideItAndBothLinesFitAsDrawnInBold)
{
    const LabelMetrics metrics;   // bold, as the labels are drawn
    const int limit = Truncate(13 * 14.2);
    const struct {
        const char *what;
        QString name;
        QString firstLineStart;
    } cases[] = {
        {"one long word", QString(60, QLatin1Char('W')), QString(5, QLatin1Char('W'))},
        {"a short word, then a long one", QStringLiteral("Big ") + QString(60, QLatin1Char('W')), "Big "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto model = std::make_shared<FakeModel>();
        model->name = c.name;
        auto it = item(model);
        EXPECT_TRUE(it->LabelFirstLine.startsWith(c.firstLineStart));
        EXPECT_LE(Truncate(metrics.Width(it->LabelFirstLine) + 3), limit);
        ASSERT_TRUE(it->LabelSecondLine.contains(QChar(0x2026)));
        // The second line lies wholly inside the item's picture: no glyph is cut at either end.
        EXPECT_LE(metrics.Width(it->LabelSecondLine), limit);
        EXPECT_GE(it->LabelSecondLineX, 0);
        EXPECT_LE(it->LabelSecondLineX + it->LabelSecondLineW, it->Width());
    }
    // Inside one word the first line takes all that fits.
    auto model = std::make_shared<FakeModel>();
    model->name = cases[0].name;
    auto it = item(model);
    // One more letter would pass the limit, so the split is not merely within it but as far right
    // as possible.
    EXPECT_GT(Truncate(metrics.Width(it->LabelFirstLine + QLatin1Char('W')) + 3), limit);
}

// Each line of a two-line label is as wide as its own text and centred in
// the item; the item is as wide as its wider line, which the highlight spans.
TEST(DraggableObjectTest, EachLineOfATwoLineLabelIsAsWideAsItsTextAndCentred)
{
    const LabelMetrics metrics;
    const int limit = Truncate(13 * 14.2);
    const struct {
        const char *what;
        QString name;
    } cases[] = {
        {"a short rest", QStringLiteral("Quarterly reports of the northern.pdf")},
        {"a rest shortened in its middle",
         QStringLiteral("Quarterly reports of the northern region and everything that came after them")},
        {"a short word, then a long one", QStringLiteral("Big ") + QString(60, QLatin1Char('W'))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto model = std::make_shared<FakeModel>();
        model->name = c.name;
        auto it = item(model);
        ASSERT_FALSE(it->LabelSecondLine.isEmpty());
        const int first = it->LabelFirstLineW, second = it->LabelSecondLineW;
        // A space kept at the split is not counted, as it would push the visible text off centre.
        EXPECT_EQ(first, Truncate(metrics.Width(it->LabelFirstLine.trimmed()) + 3));
        EXPECT_LT(first, limit);
        EXPECT_EQ(second, Truncate(metrics.Width(it->LabelSecondLine) + 3));
        EXPECT_EQ(it->Width(), std::max(std::max(first, second) + 10, it->ImageWidth()));
        // Twice the left margin plus the text equals the item's width when centred. Doubling
        // avoids halves, and 1 allows for an odd remainder: width 100 and text 61 give a margin of
        // 19, and 38 + 61 = 99.
        EXPECT_LE(std::abs(2 * it->LabelFirstLineX + first - it->Width()), 1);
        EXPECT_LE(std::abs(2 * it->LabelSecondLineX + second - it->Width()), 1);

        // The plain look's faint box of the first line ends where its text does.
        const PictureRef plain = it->BuildImage(false);
        const int top = it->ImageHeight();
        // 253 against 255 tells the box from the empty mask; the first and last columns of the
        // text are both checked, then one column beyond each end.
        EXPECT_EQ(maskAt(plain, it->LabelFirstLineX, top), 253);
        EXPECT_EQ(maskAt(plain, it->LabelFirstLineX + first - 1, top), 253);
        // Without this guard a line starting at column 0 would have its left neighbour read
        // outside the picture.
        if (it->LabelFirstLineX > 0) {
            EXPECT_EQ(maskAt(plain, it->LabelFirstLineX - 1, top), 255);
        }
        if (it->LabelFirstLineX + first < it->Width()) {
            EXPECT_EQ(maskAt(plain, it->LabelFirstLineX + first, top), 255);
        }

        // The selected look's highlight is centred, whichever line is wider.
        const PictureRef selected = it->BuildImage(true);
        // Half way down the label is where the two lines meet, so this row lies inside the
        // highlight that spans both.
        const int middle = top + it->LabelHeight / 2;
        int left = -1, right = -1;
        for (int x = 0; x < it->Width(); ++x)
            if (maskAt(selected, x, middle) == 0) {
                left = left < 0 ? x : left;
                right = x;
            }
        ASSERT_GE(left, 0);
        // A centred run has left + right equal to the width less 1: in 200 columns, 10 and 189
        // give 199. A difference of 2 means the middle is off by one pixel.
        EXPECT_LE(std::abs(left + right - (it->Width() - 1)), 2) << left << " " << right;
    }
}

TEST(DraggableObjectTest, MasksMarkTheIconTheLabelBoxesAndTheHighlight)
{
    auto model = std::make_shared<FakeModel>();
    model->picture = HalfOpaqueIcon(32);
    model->name = QStringLiteral("A rather long label");
    auto it = item(model);
    ASSERT_GT(it->Width(), it->ImageWidth());
    // The icon sits centred in the image square: (37 - 32) / 2 puts it 2 rows down.
    const int iconX = (it->Width() - 32) / 2, iconY = (it->ImageHeight() - 32) / 2;
    const int boxX = (it->Width() - it->ImageWidth()) / 2;
    const PictureRef plain = it->PlainImage, selected = it->SelectedImage;

    EXPECT_EQ(maskAt(plain, 0, 0), 255);                                     // around the item
    EXPECT_EQ(maskAt(plain, iconX + 4, iconY + 10), 0);                      // opaque icon
    EXPECT_EQ(maskAt(plain, iconX + 28, iconY + 10), 255);                   // transparent icon
    EXPECT_EQ(maskAt(plain, it->LabelFirstLineX, it->ImageHeight()), 253);   // label box
    // The selected look fills the icon's transparent part with the highlight, while the icon's
    // opaque pixels stay at 0.
    EXPECT_EQ(maskAt(selected, iconX + 28, iconY + 10), 196);                // highlight
    EXPECT_EQ(maskAt(selected, boxX, it->ImageHeight() / 2), 221);           // its rim
    EXPECT_EQ(maskAt(selected, iconX + 4, iconY + 10), 0);
    EXPECT_EQ(maskAt(selected, it->LabelFirstLineX, it->ImageHeight() + 2), 0);   // the pill
    EXPECT_EQ(selected->RGBSurface().Pixel(it->LabelFirstLineX, it->ImageHeight() + 2), Color::FromRGB(48, 117, 216));
}

TEST(DraggableObjectTest, TheHitTestReadsTheMaskAndSkipsTheFirstRowAndColumn)
{
    auto model = std::make_shared<FakeModel>();
    model->picture = HalfOpaqueIcon(32);
    // A name 40 pixels over the limit gives a short second line, which leaves room beside it for
    // the miss at secondY.
    model->name = NameOfWidth(Truncate(13 * 14.2) + 40);
    auto it = item(model);
    it->Left = 50;
    it->Top = 20;
    const int iconX = it->ActualLeft() + (it->Width() - 32) / 2, iconY = 20 + (it->ImageHeight() - 32) / 2;
    ASSERT_FALSE(it->LabelSecondLine.isEmpty());
    // The last row of the first line's box, below its glyphs; a row of the short second line.
    const int lineHeight = LabelMetrics().g.TextHeight();
    const int gapY = 20 + it->ImageHeight() + lineHeight - 1;
    const int secondY = gapY + 3;
    struct Case {
        int x, y;
        bool hit;
    };
    // The label box hits although its mask is 253, close to fully transparent.
    const Case cases[] = {
        {iconX + 4, iconY + 10, true},
        {iconX + 28, iconY + 10, false},
        {it->ActualLeft(), gapY, false},   // first column
        {it->ActualLeft() + it->LabelFirstLineX + 2, gapY, true},
        {it->ActualLeft() + it->LabelFirstLineX + 2, secondY, false},   // beside the short second line
        {it->ActualLeft() + it->LabelSecondLineX + 2, secondY, true},
        {it->ActualLeft() + it->Width(), gapY, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(it->Hit(c.x, c.y, false), c.hit) << c.x << "," << c.y;
    // The selected look's highlight counts.
    EXPECT_TRUE(it->Hit(iconX + 28, iconY + 10, true));
}

TEST(DraggableObjectTest, WithoutAPictureTheGlobeShowsAndAColouredLabelIsBoldWithAShadow)
{
    auto model = std::make_shared<FakeModel>();
    auto it = item(model, 64);
    const int centreX = it->Width() / 2, centreY = it->ImageHeight() / 2;
    const Color centre = it->PlainImage->RGBSurface().Pixel(centreX, centreY);
    // The fake model has no picture here, so a centre more blue than red shows that the globe was
    // drawn.
    EXPECT_GT(centre.Blue, centre.Red);
    EXPECT_EQ(maskAt(it->PlainImage, centreX, centreY), 0);

    // Reads PlainImage on each call, so that it sees the look made by SetFontColor; only the rows
    // under the image square are searched, so a white spot in the globe can't count.
    auto hasColour = [&](Color colour) {
        const PictureRef p = it->PlainImage;
        for (int y = it->ImageHeight(); y < p->Height(); ++y)
            for (int x = 0; x < p->Width(); ++x)
                if (p->RGBSurface().Pixel(x, y) == colour)
                    return true;
        return false;
    };
    EXPECT_FALSE(hasColour(Color::FromRGB(255, 255, 255)));
    it->SetFontColor(Color::FromRGB(255, 255, 255));
    EXPECT_TRUE(hasColour(Color::FromRGB(255, 255, 255)));

    it->SetImage(nullptr);   // the model gets the globe in place of nothing
    ASSERT_TRUE(model->pictureSet);
    EXPECT_EQ(model->pictureSet->Width(), 128);
}

TEST(DraggableObjectTest, DrawingSkipsAnItemWhollyOutsideTheTarget)
{
    auto model = std::make_shared<FakeModel>();
    model->picture = HalfOpaqueIcon(32);
    auto it = item(model);
    auto target = Picture::Create(100, 100);
    const Color white = Color::FromRGB(255, 255, 255);
    // Repaints the whole target white each time, so pixels from an earlier position can't pass for
    // a new drawing; the first pixel that is not white settles it.
    auto drawnAt = [&](int x, int y) {
        target->Graphics().ForeColor = white;
        target->Graphics().FillRect(0, 0, 100, 100);
        it->Left = x;
        it->Top = y;
        it->Draw(target->Graphics(), -10, -10, false);
        for (int py = 0; py < 100; ++py)
            for (int px = 0; px < 100; ++px)
                if (target->RGBSurface().Pixel(px, py) != white)
                    return true;
        return false;
    };
    EXPECT_TRUE(drawnAt(30, 30));
    EXPECT_TRUE(drawnAt(-10, 5));   // straddles the left edge
    EXPECT_FALSE(drawnAt(-60, 30));
    EXPECT_FALSE(drawnAt(30, 130));
}

TEST(DraggableObjectTest, OperationsPassToTheModelWithTheirFallbacks)
{
    auto model = std::make_shared<FakeModel>();
    auto it = item(model);
    it->Top = 77;
    // With no sort value in the model the item gives its Top; once the model has one, that wins.
    EXPECT_EQ(it->SortData(3), Variant(77));
    model->sortValue = Variant(QStringLiteral("b"));
    EXPECT_EQ(it->SortData(0), Variant(QStringLiteral("b")));
    EXPECT_EQ(it->ListData()->Value(QStringLiteral("Name")), Variant(QStringLiteral("Item")));
    model->cancel = true;
    ItemList document;
    EXPECT_TRUE(it->CancelRemove(document));
    it->DoubleClick(document);
    it->OpenKey(document);
    // The model is asked even when the fallback is used, so both sorts are listed, in the order of
    // the calls.
    EXPECT_EQ(model->calls, (QStringList{"sort 3", "sort 0", "cancel", "double", "open"}));
    EXPECT_EQ(model->lastItem, it.get());
    EXPECT_EQ(it->SortIndex(QStringLiteral("Kind")), 4);
    EXPECT_EQ(it->ActualImage(false), it->PlainImage);
    EXPECT_EQ(it->ActualImage(true), it->SelectedImage);
}

TEST(DraggableObjectTest, TruncStringShortensOnlyWhatDoesNotFit)
{
    const QString text = QStringLiteral("Beginning and middle and end");
    EXPECT_EQ(ObjectCanvasModule::TruncString(text, 1000, true, QStringLiteral("System"), 13), text);
    // The flag chooses where to cut: true keeps both ends of the text, false keeps the beginning.
    // A text that fits comes back as it is.
    const QString middle = ObjectCanvasModule::TruncString(text, 90, true, QStringLiteral("System"), 13);
    const QString end = ObjectCanvasModule::TruncString(text, 90, false, QStringLiteral("System"), 13);
    EXPECT_TRUE(middle.startsWith(QStringLiteral("Beg")) && middle.endsWith(QStringLiteral("end")));
    EXPECT_TRUE(end.startsWith(QStringLiteral("Beg")) && end.endsWith(QChar(0x2026)));
}

TEST(DraggableObjectTest, ALookDrawnOnFirstUseShowsTheItemAsItWasWhenTheLooksWereMade)
{
    auto model = std::make_shared<FakeModel>();
    model->name = QStringLiteral("Alpha");
    model->picture = Picture::Create(32, 32);
    model->picture->Graphics().ForeColor = Color::FromRGB(200, 30, 30);
    model->picture->Graphics().FillRect(4, 4, 24, 24);
    auto it = item(model);
    it->SetFontColor(Color::FromRGB(0, 90, 0));
    const PictureRef plain = it->PlainImage, selected = it->SelectedImage;
    // These are built while the model is still unchanged and serve as the measure for the looks
    // taken above, whose pixels this test has not read yet.
    const PictureRef expectedPlain = it->BuildImage(false), expectedSelected = it->BuildImage(true);

    // Changed behind the item's back: the looks made before stay as they were.
    model->name = QStringLiteral("Another name");
    // A new picture is put in place of the old one, so whoever holds the old one keeps its pixels.
    model->picture = Picture::Create(32, 32);
    EXPECT_TRUE(Picture::PixelsEqual(*plain, *expectedPlain));
    EXPECT_TRUE(Picture::PixelsEqual(*selected, *expectedSelected));
    // The two looks must differ, or the comparisons above would not show that each kept its own
    // state.
    EXPECT_FALSE(Picture::PixelsEqual(*plain, *selected));

    it->UpdateImage();
    EXPECT_FALSE(Picture::PixelsEqual(*it->PlainImage, *expectedPlain));
}
