#pragma once

#include <QFont>
#include <QString>

// A text set on at most two lines of one width, as an icon's label is: the
// text on one line when its width fits; otherwise a first line that breaks
// at the last place where a line may break between words and still fits with
// its margin (inside a word too long for the line, after the last character
// that fits), and the rest, trimmed, shortened in its middle to fit.
//
// Found with one layout of the text's start and a few measures: the first
// line is found in a start of the text a little longer than it, and the
// second shortened from the rest's two ends, so a name of 250 characters
// costs little more than one of 64.
struct TwoLineText {
    // The whole text on one line; on two lines, where WidthWhole is false,
    // the width of a start of it only, already twice the limit.
    double Width = 0;
    bool WidthWhole = true;
    QString First;           // keeps the blank it breaks after, as the text has it
    double FirstWidth = 0;   // the first line's text, without trailing blanks
    QString Second;          // empty on one line
    double SecondWidth = 0;

    // limit: the widest line; margin: what a broken line adds to its text's
    // width. The text fits on one line when int(width) is at most limit.
    static TwoLineText Fit(const QFont &font, const QString &text, int limit, int margin);
};
