// Widths measured ahead on worker threads are the widths the GUI thread
// would have measured itself, whatever the text, and only the thread that
// made the set sees it.

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/TextWidthsAhead.h"

#include <QString>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <optional>
#include <thread>
#include <vector>

namespace {
QFont labelFont(int size)
{
    return Graphics::ResolveFont(QStringLiteral("System"), size, true, false, false);
}

// Enough texts for the workers to start, the interesting ones among them.
std::vector<TextWidthsAhead::Text> texts(const std::vector<QString> &interesting, const QFont &font)
{
    std::vector<TextWidthsAhead::Text> all;
    for (int i = 0; i < 200; ++i)
        all.push_back({font, QStringLiteral("item-%1.txt").arg(i, 5, 10, QLatin1Char('0'))});
    for (const QString &text : interesting)
        all.push_back({font, text});
    return all;
}
}

TEST(TextWidthsAhead, GivesTheWidthsGraphicsMeasuresWithoutIt)
{
    const std::vector<QString> cases = {
        QStringLiteral("Taxes 2023"),
        QStringLiteral("AVAWAV kerning pairs"),
        QStringLiteral("A name long enough to need a second line under the icon, and more"),
        QString::fromUtf8("Fichiers \xc3\xa9t\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x93\x81 \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d"),
        QStringLiteral(" "),
    };
    const auto scratch = Picture::Create(1, 1);
    Graphics &g = scratch->Graphics();
    g.Bold = true;
    for (const int size : {10, 13, 24}) {
        g.TextSize = size;
        std::vector<double> alone;
        for (const QString &text : cases)
            alone.push_back(g.StringWidth(text));
        const TextWidthsAhead ahead(texts(cases, labelFont(size)));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].toStdString() + " at " + std::to_string(size));
            const std::optional<double> taken = TextWidthsAhead::Take(labelFont(size), cases[i]);
            ASSERT_TRUE(taken);
            EXPECT_EQ(*taken, alone[i]);
            EXPECT_EQ(g.StringWidth(cases[i]), alone[i]);
            // Asked again, the same width.
            EXPECT_EQ(TextWidthsAhead::Take(labelFont(size), cases[i]), taken);
        }
    }
}

// A text given a limit is set on two lines on the worker as the GUI thread
// sets it alone: the launch's labels are laid out with no shaping of their own.
TEST(TextWidthsAhead, SetsTextsOnTwoLinesAsGraphicsDoesWithoutIt)
{
    const std::vector<QString> cases = {
        QStringLiteral("Short"),
        QStringLiteral("A name long enough to need a second line under the icon, and more"),
        QString(250, QLatin1Char('x')),
        QStringLiteral(
            "Fichiers e\u0301te\u0301 \u2014 r\u00e9sum\u00e9s de l\u2019ann\u00e9e pass\u00e9e et suivante"),
    };
    const int limit = 184, margin = 3;
    const auto scratch = Picture::Create(1, 1);
    Graphics &g = scratch->Graphics();
    g.Bold = true;
    g.TextSize = 13;
    std::vector<TwoLineText> alone;
    std::vector<double> wholeWidths;
    for (const QString &text : cases) {
        alone.push_back(g.TwoLines(text, limit, margin));
        wholeWidths.push_back(g.StringWidth(text));
    }
    std::vector<TextWidthsAhead::Text> all = texts({}, labelFont(13));
    for (const QString &text : cases)
        all.push_back({labelFont(13), text, limit, margin});
    const TextWidthsAhead ahead(std::move(all));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<TwoLineText> taken = TextWidthsAhead::TakeTwoLines(labelFont(13), cases[i], limit, margin);
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->First, alone[i].First);
        EXPECT_EQ(taken->Second, alone[i].Second);
        EXPECT_EQ(taken->FirstWidth, alone[i].FirstWidth);
        EXPECT_EQ(taken->SecondWidth, alone[i].SecondWidth);
        EXPECT_EQ(taken->WidthWhole, alone[i].WidthWhole);
        EXPECT_EQ(taken->Width, alone[i].Width);
        // A text known to need two lines from its start alone is measured
        // whole when its width is asked for.
        EXPECT_EQ(g.StringWidth(cases[i]), wholeWidths[i]);
        EXPECT_FALSE(TextWidthsAhead::TakeTwoLines(labelFont(13), cases[i], limit - 1, margin)) << "another limit";
    }
    EXPECT_TRUE(alone[0].Second.isEmpty());
    EXPECT_FALSE(alone[2].Second.isEmpty());
    EXPECT_FALSE(alone[2].WidthWhole) << "250 characters measured whole";
    EXPECT_GT(alone[2].Width, 2 * limit);
    EXPECT_LT(alone[2].Width, wholeWidths[2]);
}

TEST(TextWidthsAhead, HoldsOnlyItsTextsInTheirFontsOnTheThreadThatMadeIt)
{
    EXPECT_FALSE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")));
    std::optional<double> elsewhere;
    {
        const TextWidthsAhead ahead(texts({QStringLiteral("Taxes")}, labelFont(13)));
        EXPECT_TRUE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")));
        EXPECT_FALSE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes 2")));
        EXPECT_FALSE(TextWidthsAhead::Take(labelFont(14), QStringLiteral("Taxes")));
        std::thread([&] { elsewhere = TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")); }).join();
        {
            // A set made inside another holds only its own texts, until it ends.
            const TextWidthsAhead inner(texts({QStringLiteral("Inner")}, labelFont(13)));
            EXPECT_FALSE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")));
            EXPECT_TRUE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Inner")));
        }
        EXPECT_TRUE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")));
    }
    EXPECT_FALSE(elsewhere);
    EXPECT_FALSE(TextWidthsAhead::Take(labelFont(13), QStringLiteral("Taxes")));
}

// The same text in two fonts is two widths; a set ended while its workers
// are still measuring waits for them and no more.
TEST(TextWidthsAhead, TellsFontsApartAndEndsWhileMeasuring)
{
    std::vector<TextWidthsAhead::Text> both = texts({}, labelFont(10));
    for (const auto &text : texts({}, labelFont(30)))
        both.push_back(text);
    {
        const TextWidthsAhead ahead(both);
        const auto small = TextWidthsAhead::Take(labelFont(10), QStringLiteral("item-00007.txt"));
        const auto large = TextWidthsAhead::Take(labelFont(30), QStringLiteral("item-00007.txt"));
        ASSERT_TRUE(small && large);
        EXPECT_LT(*small, *large);
        EXPECT_EQ(*large, TextWidthsAhead::Measure(labelFont(30), QStringLiteral("item-00007.txt")));
    }
    for (int round = 0; round < 20; ++round)
        const TextWidthsAhead ended(both);
}

// The labels are mostly measured in the order of the set, each once or
// twice, but a label renamed since it was stored is not in the set, and the
// same text may be in it in two fonts: in any order of asking, each answer
// is the width of the text asked for in the font asked for.
TEST(TextWidthsAhead, AnswersForTheTextAskedForInAnyOrder)
{
    const QFont small = labelFont(10), large = labelFont(30);
    const std::vector<TextWidthsAhead::Text> set = {
        {small, QStringLiteral("a")},        {small, QStringLiteral("WWWW")}, {large, QStringLiteral("WWWW")},
        {small, QStringLiteral("iiii")},     {large, QStringLiteral("a")},    {small, QStringLiteral("middle")},
        {small, QStringLiteral("the last")},
    };
    const struct {
        const char *what;
        std::vector<std::pair<QFont, QString>> asked;
    } cases[] = {
        {"in order, some twice",
         {{small, "a"},
          {small, "a"},
          {small, "WWWW"},
          {large, "WWWW"},
          {large, "WWWW"},
          {small, "iiii"},
          {large, "a"},
          {small, "middle"},
          {small, "the last"}}},
        {"one renamed since", {{small, "a"}, {small, "WWWW renamed"}, {large, "WWWW"}, {small, "iiii"}}},
        {"the other font first", {{large, "WWWW"}, {small, "WWWW"}, {large, "a"}, {small, "a"}}},
        {"backwards", {{small, "the last"}, {small, "middle"}, {large, "a"}, {small, "iiii"}, {small, "a"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TextWidthsAhead ahead(set);
        for (const auto &[font, text] : c.asked) {
            SCOPED_TRACE(text.toStdString() + " at " + std::to_string(font.pointSize()));
            const bool held =
                std::any_of(set.begin(), set.end(), [&](const auto &t) { return t.String == text && t.Font == font; });
            const std::optional<double> taken = TextWidthsAhead::Take(font, text);
            ASSERT_EQ(bool(taken), held);
            if (taken) {
                EXPECT_EQ(*taken, TextWidthsAhead::Measure(font, text));
            }
        }
    }
}

// While a set is current, a Graphics resolves each font of its settings and
// measures its lines once: whatever the order the settings change in, the
// font and the metrics are those it gives without a set.
TEST(TextWidthsAhead, KeepsTheFontsAndLineMetricsGraphicsGivesWithoutIt)
{
    const struct {
        const char *font;
        int size;
        bool bold, italic, underline;
    } cases[] = {
        {"System", 13, true, false, false},       {"System", 13, false, false, false},
        {"System", 10, true, false, false},       {"System", 0, false, true, false},
        {"SmallSystem", 0, false, false, true},   {"DejaVu Sans", 24, true, true, false},
        {"DejaVu Sans", 24, false, false, false},
    };
    const auto scratch = Picture::Create(1, 1);
    Graphics &g = scratch->Graphics();
    const auto use = [&g](const auto &c) {
        g.TextFont = QString::fromLatin1(c.font);
        g.TextSize = c.size;
        g.Bold = c.bold;
        g.Italic = c.italic;
        g.Underline = c.underline;
    };
    struct Seen {
        QFont font;
        int ascent, height;
    };
    std::vector<Seen> alone;
    for (const auto &c : cases) {
        use(c);
        alone.push_back({g.CurrentFont(), g.TextAscent(), g.TextHeight()});
    }
    const TextWidthsAhead ahead(texts({}, labelFont(13)));
    for (int round = 0; round < 2; ++round)
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(std::string(cases[i].font) + " " + std::to_string(cases[i].size) + " case "
                         + std::to_string(i));
            use(cases[i]);
            EXPECT_EQ(g.CurrentFont(), alone[i].font);
            EXPECT_EQ(g.TextAscent(), alone[i].ascent);
            EXPECT_EQ(g.TextHeight(), alone[i].height);
        }
}
