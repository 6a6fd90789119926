#include "windows/info/InfoCanvas.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/threads/CooperativeYield.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {
// A list canvas 200 pixels wide with labels and values in one font.
class InfoCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        canvas = RectControl::Make<InfoCanvas>();
        canvas->SetBounds(0, 0, 200, 100);
        canvas->LabelFont = canvas->TextFont = QStringLiteral("System");
        canvas->LabelFontSize = canvas->TextFontSize = 12;
        // As in the window; the first line is then measured in the label font.
        canvas->AlignLabels = true;
        auto probe = Picture::Create(1, 1);
        probe->Graphics().TextFont = QStringLiteral("System");
        probe->Graphics().TextSize = 12;
        th = probe->Graphics().TextHeight();
    }
    void Fill(std::initializer_list<std::pair<const char *, const char *>> entries)
    {
        for (const auto &[label, value] : entries)
            canvas->Data->SetValue(QString::fromUtf8(label), QString::fromUtf8(value));
    }
    // The rows and columns of the list where the mask has ink.
    std::vector<int> InkRows() const
    {
        std::vector<int> rows;
        for (int y = 0; y < canvas->p->Height(); ++y)
            if (inkBetween(y, 0, canvas->p->Width()))
                rows.push_back(y);
        return rows;
    }
    int FirstInkColumn(int top, int bottom, int fromX) const
    {
        for (int x = fromX; x < canvas->p->Width(); ++x)
            for (int y = top; y < bottom; ++y)
                if (ink(x, y))
                    return x;
        return -1;
    }
    bool ink(int x, int y) const { return canvas->p->Mask()->RGBSurface().Pixel(x, y).Red < 128; }
    bool inkBetween(int y, int fromX, int toX) const
    {
        for (int x = fromX; x < toX; ++x)
            if (ink(x, y))
                return true;
        return false;
    }
    // Baselines as the list lays out one-line entries: a line, then a third
    // of a line below each value.
    std::vector<int> Baselines(int count) const
    {
        std::vector<int> lines;
        int y = Truncate(th - th / 3.0);
        for (int i = 0; i < count; ++i) {
            y = Truncate(y + th / 3.0);
            lines.push_back(y);
            y += th;
        }
        lines.push_back(y);   // the height
        return lines;
    }

    std::shared_ptr<InfoCanvas> canvas;
    int th = 0;
};
}

TEST_F(InfoCanvasTest, BaselinesAndHeightFollowTheTextHeight)
{
    Fill({{"E:", "E"}, {"F:", "E"}, {"H:", "E"}});
    canvas->RefreshImage();
    const std::vector<int> lines = Baselines(3);
    if (th == 12) {
        EXPECT_EQ(lines, (std::vector<int>{12, 28, 44, 56}));
    }
    EXPECT_EQ(canvas->scHeight, lines[3]);
    EXPECT_EQ(canvas->p->Height(), lines[3]);
    EXPECT_EQ(canvas->p->Width(), 200);
    // Capitals stand on their baseline: the last row of ink of each entry is
    // the row just above it.
    const std::vector<int> rows = InkRows();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::count(rows.begin(), rows.end(), lines[i] - 1)) << "entry " << i;
        EXPECT_FALSE(std::count(rows.begin(), rows.end(), lines[i])) << "entry " << i;
    }
    // The picture is black and shows only through its mask.
    EXPECT_EQ(canvas->p->RGBSurface().Pixel(150, 5), Color::FromRGB(0, 0, 0));
    EXPECT_FALSE(ink(199, 0));
}

TEST_F(InfoCanvasTest, AnEmptyListHasNoHeight)
{
    canvas->RefreshImage();
    EXPECT_EQ(canvas->scHeight, 0);
    EXPECT_EQ(canvas->p->Width(), 1);
    EXPECT_EQ(canvas->p->Height(), 1);
}

TEST_F(InfoCanvasTest, AlignedLabelsEndInOneColumnAndValuesStartAfterTheWidest)
{
    Fill({{"I:", "I"}, {"WWWW:", "I"}});
    for (bool align : {true, false}) {
        canvas->AlignLabels = align;
        canvas->RefreshImage();
        const PictureRef probe = Picture::Create(1, 1);
        Graphics &g = probe->Graphics();
        g.TextFont = QStringLiteral("System");
        g.TextSize = 12;
        const int shortLabel = Truncate(g.StringWidth(QStringLiteral("I: ")));
        const int longLabel = Truncate(g.StringWidth(QStringLiteral("WWWW: ")));
        const std::vector<int> lines = Baselines(2);
        const int firstTop = lines[0] - th + 1, secondTop = lines[1] - th + 1;
        const int firstLabel = FirstInkColumn(firstTop, lines[0], 0);
        const int firstValue = FirstInkColumn(firstTop, lines[0], firstLabel + 6);
        const int secondValue = FirstInkColumn(secondTop, lines[1], longLabel - 2);
        SCOPED_TRACE(align ? "aligned" : "not aligned");
        if (align) {
            EXPECT_GE(firstLabel, longLabel - shortLabel - 1) << "the short label is pushed right";
            EXPECT_NEAR(firstValue, secondValue, 1) << "values share one column";
            EXPECT_NEAR(firstValue, longLabel, 2);
        } else {
            EXPECT_LE(firstLabel, 2) << "labels start at the left edge";
            EXPECT_NEAR(firstValue, shortLabel, 2) << "a value follows its own label";
            EXPECT_NEAR(secondValue, longLabel, 2);
        }
    }
}

TEST_F(InfoCanvasTest, ALongValueWrapsAtTheWidthAndPushesTheNextEntryDown)
{
    const QString longValue = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    canvas->Data->SetValue(QStringLiteral("A:"), longValue);
    canvas->Data->SetValue(QStringLiteral("B:"), QStringLiteral("x"));
    const PictureRef probe = Picture::Create(1, 1);
    Graphics &g = probe->Graphics();
    g.TextFont = QStringLiteral("System");
    g.TextSize = 12;
    const int valueX = Truncate(std::max(g.StringWidth(QStringLiteral("A: ")), g.StringWidth(QStringLiteral("B: "))));
    const int wrapped = g.StringHeight(longValue, 200 - 8 - valueX);
    ASSERT_GT(wrapped, 2 * th) << "the value takes three lines or more";
    canvas->RefreshImage();
    const int first = Truncate(Truncate(th - th / 3.0) + th / 3.0);
    const int second = Truncate(first + wrapped + th / 3.0);
    EXPECT_EQ(canvas->scHeight, second + th);
    // Nothing is drawn past the wrap width.
    for (int y = 0; y < canvas->p->Height(); ++y)
        EXPECT_FALSE(inkBetween(y, 200 - 8 + 1, 200)) << "row " << y;
}

// A drawing never gives the other threads a turn, so nothing they do (a new
// list, another render) reaches a drawing under way: the list drawn is the one
// the drawing began with, and the render that finishes last is the one shown.
TEST_F(InfoCanvasTest, WhatOtherThreadsDoNeverReachesARenderUnderWay)
{
    auto shorter = NewDictionary();
    shorter->SetValue(QStringLiteral("E:"), QStringLiteral("E"));
    struct Case {
        const char *name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"a new list", [&] { canvas->Data = shorter; }},
        {"another render", [&] { canvas->RefreshImage(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->Data = NewDictionary();
        Fill({{"E:", "E"}, {"F:", "E"}, {"H:", "E"}});
        bool once = true;
        auto old = SetYieldHandler([&] {
            if (std::exchange(once, false))
                c.meanwhile();
        });
        canvas->RefreshImage();
        SetYieldHandler(old);
        ASSERT_TRUE(canvas->p);
        EXPECT_EQ(canvas->scHeight, Baselines(3).back()) << "every entry of the list it began with";
        EXPECT_EQ(canvas->p->Height(), canvas->scHeight);
    }
}
