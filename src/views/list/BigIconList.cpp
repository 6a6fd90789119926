/*
 * Paints the first column itself and hands the cells of other columns on with the custom font set.
 * The font is set before any text is measured, since ascent and heights depend on it. A text with
 * a line end then goes to the two-line layout; any other is cut to the row's height and centred.
 * DrawText stands apart from this path and cuts by width on a single line.
 */
#include "views/list/BigIconList.h"

#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"

#include <algorithm>

namespace {
const QString kEllipsis = QString(QChar(0x2026));
constexpr int kIconGap = 6;
constexpr int kLineOffset = 4;
constexpr int kSecondLineSize = 11;

// Drops the last character, a surrogate pair as one.
void dropLast(QString &text)
{
    // Chopping one unit of a pair would leave half a character behind.
    const bool pair = text.size() >= 2 && text.back().isLowSurrogate() && text.at(text.size() - 2).isHighSurrogate();
    text.chop(pair ? 2 : 1);
}
}

void BigIconList::applyCustomFont(Graphics &g) const
{
    if (!CustomTextFont.isEmpty())
        g.TextFont = CustomTextFont;
    if (CustomTextSize > 0)
        g.TextSize = CustomTextSize;
}

bool BigIconList::Event_CellTextpaint(Graphics &g, int row, int column, int x, int y)
{
    if (column != 0) {
        applyCustomFont(g);
        return Event_CellTextPaint(g, row, column, x, y);
    }
    int left = 0;
    if (const PictureRef icon = Event_RowIcon(row)) {
        // An icon taller than the row starts at 0, not above the cell; a row of 45 and an icon 32
        // high give 6.
        const int top = std::max(0, Truncate((DefaultRowHeight() - icon->Height()) / 2.0));
        g.DrawPicture(icon, 0, top);
        left = icon->Width() + kIconGap;
    }
    applyCustomFont(g);
    const QString text = Cell(row, 0);
    if (text.contains(EndOfLine()))
        drawTwoLines(g, row, text, left);
    else
        drawBlock(g, text, left);
    return true;
}

void BigIconList::drawTwoLines(Graphics &g, int row, const QString &text, int left)
{
    const int ascent = g.TextAscent();
    const int width = g.Width();
    const QStringList fields = text.split(EndOfLine());
    g.DrawString(fields.at(0), left, ascent + kLineOffset, width, true);
    // Empty when the text ends at its first line end; lines after the second are not drawn.
    const QString second = fields.value(1);
    if (second.isEmpty())
        return;
    // On a selected row in the first line's colour, which stands out from the
    // selection; elsewhere a grey dark enough for the rows' white and blue.
    if (!Selected(row))
        g.ForeColor = Color::FromRGB(88, 96, 86);
    // Set before TextHeight is read, so the second baseline lies one line of the smaller size
    // below the first.
    g.TextSize = kSecondLineSize;
    g.DrawString(second, left, ascent + kLineOffset + g.TextHeight(), width, true);
}

void BigIconList::drawBlock(Graphics &g, const QString &text, int left)
{
    const int width = g.Width() - left;
    const QString shown = TrimText(g, text, width, DefaultRowHeight());
    const int height = g.StringHeight(shown, width);
    const int baseline = g.TextAscent() + std::max(0, Truncate((DefaultRowHeight() - height) / 2.0));
    g.DrawString(shown, left, baseline, width, false);
}

QString BigIconList::TrimText(Graphics &g, const QString &text, int width, int height)
{
    if (g.StringHeight(text, width) <= height)
        return text;
    QString kept = text;
    // The "…" is measured together with the text, as it may itself wrap onto a further line. Each
    // pass shortens the text, so the loop ends at the latest when nothing is left.
    while (!kept.isEmpty() && g.StringHeight(kept + kEllipsis, width) > height)
        dropLast(kept);
    return kept + kEllipsis;
}

void BigIconList::DrawText(Graphics &g, const QString &text, int x, int y, int right)
{
    if (right - x >= g.StringWidth(text)) {
        g.DrawString(text, x, y, 0, false);
        return;
    }
    const double dot = g.StringWidth(QStringLiteral("."));
    const int dots = Truncate(3 * dot);
    int i = 0;
    for (; i < text.size(); ++i) {
        const QString character = text.mid(i, 1);
        const int w = Truncate(g.StringWidth(character));
        // With x 0, right 50, dots 9 and characters 10 wide, the fourth fits (30 + 10 + 9 < 50),
        // the fifth does not, and the dots start at 40.
        if (!(x + w + dots < right))
            break;
        g.DrawString(character, x, y, 0, false);
        x += w;
    }
    if (i >= text.size())
        return;
    for (int k = 0; k < 3; ++k) {
        g.DrawString(QStringLiteral("."), x, y, 0, false);
        x = Truncate(x + g.StringWidth(QStringLiteral(".")));
    }
}
