#include "platform/graphics/TwoLineText.h"

#include "platform/graphics/PixelMath.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>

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

// The characters around a place that decide a break or a cluster there: a
// start of the text this much longer than its first line breaks where the
// whole text does.
constexpr qsizetype kContext = 16;

// How many characters of a text whose characters are `average` wide on
// average surely hold a line of that width, with their context; never ending
// inside a run of blanks, which the rules of line breaks look across.
qsizetype surelyHolding(const QString &text, double width, double average)
{
    if (!(average > 0) || width <= 0)
        return text.size();
    qsizetype n = std::min(text.size(), qsizetype(width / average * 1.5) + kContext);
    while (n < text.size() && (text.at(n).isSpace() || text.at(n - 1).isSpace()))
        ++n;
    return n;
}

// The length of the first line of a text that does not fit on one.
qsizetype firstLineOf(const QFont &font, const QString &text, int limit, int margin)
{
    return wordBreakAtOrBefore(text, fittingStart(font, text, limit, margin));
}

// The text's first line found in a start of it that surely holds the line,
// as a name of hundreds of characters breaks after a few dozen: each
// shaping and each search for boundaries then reads that start only. Where
// the line comes near the start's end, the whole text decides.
qsizetype firstLineLength(const QFont &font, const QString &text, int limit, int margin, double average)
{
    const qsizetype within = surelyHolding(text, limit, average);
    if (within < text.size()) {
        const qsizetype n = firstLineOf(font, text.left(within), limit, margin);
        if (n + kContext <= within)
            return n;
    }
    return firstLineOf(font, text, limit, margin);
}

// True when every character of the text is set left to right with no
// embedding, and none separates variants of the text (which elidedText
// chooses between): its ends shortened alone keep their characters where the
// whole text puts them.
bool shortensByItsEnds(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (c == 0x9c)
            return false;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        switch (QChar::direction(c)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI: return false;
        default: break;
        }
    }
    return true;
}

qsizetype commonStart(const QString &a, const QString &b)
{
    return std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend()).first - a.cbegin();
}

qsizetype commonEnd(const QString &a, const QString &b)
{
    return std::mismatch(a.crbegin(), a.crend(), b.crbegin(), b.crend()).first - a.crbegin();
}

// The text shortened in its middle to fit the width, as
// QFontMetrics::elidedText shortens it. That keeps as many characters of
// each end as fit with the ellipsis, so a long text is shortened from its two
// ends alone, each a little wider than the line, joined: the result holds
// where the ellipsis falls well inside both ends, away from where they join.
QString elidedMiddle(const QFont &font, const QString &text, int width, double average)
{
    const QFontMetrics metrics(font);
    const qsizetype side = surelyHolding(text, width, average);
    if (2 * side >= text.size() || !shortensByItsEnds(text))
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(side);
    const qsizetype left = graphemes.isAtBoundary() ? side : graphemes.toPreviousBoundary();
    graphemes.setPosition(text.size() - side);
    const qsizetype right = graphemes.isAtBoundary() ? text.size() - side : graphemes.toNextBoundary();
    if (left <= 0 || right <= left)
        return metrics.elidedText(text, Qt::ElideMiddle, width);
    const QString ends = text.left(left).append(QStringView(text).mid(right));
    const QString elided = metrics.elidedText(ends, Qt::ElideMiddle, width);
    if (commonStart(elided, ends) + kContext <= left && commonEnd(elided, ends) + kContext <= ends.size() - left)
        return elided;
    return metrics.elidedText(text, Qt::ElideMiddle, width);
}

// A start of this many characters of a text at least twice as long is
// measured first: a long name is mostly known from it alone to need two
// lines, and the rest is not shaped for its width.
constexpr qsizetype kStartMeasured = 64;

// How many characters of the text its width measures: the whole text, or a
// start of it twice as wide as the line (where the rest joins the start, a
// kerning or a joined form can take back a few pixels, never half of it).
qsizetype measuredLength(const QFontMetricsF &metrics, const QString &text, int limit, double &width)
{
    if (text.size() >= 2 * kStartMeasured) {
        const qsizetype n = text.at(kStartMeasured).isLowSurrogate() ? kStartMeasured + 1 : kStartMeasured;
        width = metrics.horizontalAdvance(text.left(n));
        if (width > 2.0 * std::max(limit, 1))
            return n;
    }
    width = metrics.horizontalAdvance(text);
    return text.size();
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
    const qsizetype measured = measuredLength(metrics, text, limit, set.Width);
    set.WidthWhole = measured == text.size();
    if (set.WidthWhole && Truncate(set.Width) <= limit) {
        set.First = text;
        set.FirstWidth = set.Width;
        return set;
    }
    const double average = set.Width / double(measured);
    const qsizetype n = firstLineLength(font, text, limit, margin, average);
    set.First = text.left(n);
    set.FirstWidth = metrics.horizontalAdvance(withoutTrailingBlanks(set.First));
    set.Second = elidedMiddle(font, text.mid(n).trimmed(), std::max(0, limit), average);
    set.SecondWidth = metrics.horizontalAdvance(set.Second);
    return set;
}
