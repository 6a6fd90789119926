// A label set on two lines, checked against the plain rule worked out the
// long way: the first line is the longest start that fits, ending between
// words where a word break lies before it; the second is the rest as
// QFontMetrics::elidedText shortens it whole. Long texts are set from their
// start and their ends alone, so the cases are long and made to trip that:
// narrow and wide characters, clusters, surrogates, right-to-left text.

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/TwoLineText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QTextBoundaryFinder>
#include <gtest/gtest.h>
#include <vector>

namespace {
QString repeated(const QString &part, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// The first line's length by trying every start.
qsizetype firstLineByEveryStart(const QFontMetricsF &metrics, const QString &text, int limit, int margin)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype longest = 0;
    for (qsizetype n = graphemes.toNextBoundary(); n > 0 && n < text.size(); n = graphemes.toNextBoundary()) {
        if (Truncate(metrics.horizontalAdvance(text.left(n)) + margin) > limit)
            break;
        longest = n;
    }
    if (longest <= 0 || text.at(longest).isSpace())
        return longest;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(longest);
    if (breaks.isAtBoundary())
        return longest;
    const qsizetype before = breaks.toPreviousBoundary();
    return before > 0 ? before : longest;
}
}

TEST(TwoLineText, ALongTextIsSetAsTheWholeTextWouldBe)
{
    const QString words = QStringLiteral(
        "Quarterly report of the northern region with every appendix, the minutes of the meetings and the "
        "letters that came after them, kept together for the auditors of the next year ");
    const std::vector<QString> cases = {
        words + words.left(60),
        QString(250, QLatin1Char('x')),
        QString(120, QLatin1Char('i')) + QString(120, QLatin1Char('W')),
        QString(120, QLatin1Char('W')) + QString(120, QLatin1Char('i')),
        repeated(QStringLiteral("AVAWAV Ty To "), 20),
        repeated(QStringLiteral("re\u0301sume\u0301 e\u0301te\u0301 "), 14),
        repeated(QString::fromUtf8("\xf0\x9f\x93\x81 files "), 30),
        repeated(QStringLiteral("Fichiers \u05e9\u05dc\u05d5\u05dd "), 14),
        words.left(90) + QChar(0x9c) + words,
        words.left(30) + QString(100, QLatin1Char(' ')) + words,
        QString(40, QLatin1Char('a')) + QString(200, QLatin1Char(' ')) + QLatin1Char('b'),
        // Ends of no width around a wide middle: shortened from its ends
        // alone, the ellipsis would fall where they join.
        QStringLiteral("Wide ") + QString(100, QChar(0x2060)) + QString(300, QLatin1Char('W'))
            + QString(100, QChar(0x2060)),
    };
    const QFont font = Graphics::ResolveFont(QStringLiteral("System"), 13, true, false, false);
    const QFontMetricsF metrics(font);
    const int margin = 3;
    for (const int limit : {40, 184, 400}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i << " within " << limit);
            const QString &text = cases[i];
            const TwoLineText set = TwoLineText::Fit(font, text, limit, margin);
            const qsizetype n = firstLineByEveryStart(metrics, text, limit, margin);
            ASSERT_FALSE(set.Second.isEmpty());
            EXPECT_EQ(set.First, text.left(n));
            EXPECT_EQ(set.Second, QFontMetrics(font).elidedText(text.mid(n).trimmed(), Qt::ElideMiddle, limit));
            EXPECT_EQ(set.SecondWidth, metrics.horizontalAdvance(set.Second));
            if (set.WidthWhole) {
                EXPECT_EQ(set.Width, metrics.horizontalAdvance(text));
            } else {
                EXPECT_GT(set.Width, 2 * limit);
                EXPECT_LE(set.Width, metrics.horizontalAdvance(text));
            }
        }
    }
}

TEST(TwoLineText, ATextThatFitsStaysWholeOnOneLine)
{
    const QFont font = Graphics::ResolveFont(QStringLiteral("System"), 13, true, false, false);
    const QString text = QStringLiteral("Taxes 2023");
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    const TwoLineText set = TwoLineText::Fit(font, text, Truncate(width), 3);
    EXPECT_EQ(set.First, text);
    EXPECT_TRUE(set.Second.isEmpty());
    EXPECT_TRUE(set.WidthWhole);
    EXPECT_EQ(set.Width, width);
    EXPECT_EQ(set.FirstWidth, width);
}
