#include "platform/graphics/TwoLineText.h"

#include "platform/graphics/PixelMath.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {
// How many characters of the text the layout sets on a first line of that
// width, breaking anywhere between two characters.
qsizetype laidOutWithin(const QFont &font, const QString &text, double width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(std::max(0.0, width));
    layout.endLayout();
    return line.isValid() ? line.textLength() : 0;
}

// The longest start of the text, in whole characters, whose own width plus
// the margin fits: the layout's count, checked and corrected by a character
// or two where shaping the start alone gives another width.
qsizetype fittingStart(const QFont &font, const QString &text, int limit, int margin)
{
    const QFontMetricsF metrics(font);
    const auto fits = [&](qsizetype n) { return Truncate(metrics.horizontalAdvance(text.left(n)) + margin) <= limit; };
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = laidOutWithin(font, text, limit - margin);
    characters.setPosition(n);
    if (!characters.isAtBoundary())
        n = characters.toPreviousBoundary();
    while (n > 0 && !fits(n)) {
        characters.setPosition(n);
        n = std::max<qsizetype>(0, characters.toPreviousBoundary());
    }
    for (;;) {
        characters.setPosition(n);
        const qsizetype next = characters.toNextBoundary();
        if (next <= n || next >= text.size() || !fits(next))
            return n;
        n = next;
    }
}

// Where a first line of at most n characters ends: at n when a blank follows,
// else at the last place before it where the line may break between words;
// at n itself inside a word too long for the line.
qsizetype wordBreakAtOrBefore(const QString &text, qsizetype n)
{
    if (n <= 0 || n >= text.size() || text.at(n).isSpace())
        return n;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    breaks.setPosition(n);
    if (breaks.isAtBoundary())
        return n;
    const qsizetype before = breaks.toPreviousBoundary();
    return before > 0 ? before : n;
}

QString withoutTrailingBlanks(const QString &line)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
}

TwoLineText TwoLineText::Fit(const QFont &font, const QString &text, int limit, int margin)
{
    const QFontMetricsF metrics(font);
    TwoLineText set;
    set.Width = metrics.horizontalAdvance(text);
    if (Truncate(set.Width) <= limit) {
        set.First = text;
        set.FirstWidth = set.Width;
        return set;
    }
    const qsizetype n = wordBreakAtOrBefore(text, fittingStart(font, text, limit, margin));
    set.First = text.left(n);
    set.FirstWidth = metrics.horizontalAdvance(withoutTrailingBlanks(set.First));
    set.Second = QFontMetrics(font).elidedText(text.mid(n).trimmed(), Qt::ElideMiddle, std::max(0, limit));
    set.SecondWidth = metrics.horizontalAdvance(set.Second);
    return set;
}
