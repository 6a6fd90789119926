#pragma once

#include <QFont>
#include <QString>

// A text set on at most two lines of one width, as an icon's label is: the
// text on one line when its width fits; otherwise a first line that breaks
// at the last place where a line may break between words and still fits with
// its margin (inside a word too long for the line, after the last character
// that fits), and the rest, trimmed, shortened in its middle to fit.
//
// Found with one layout of the text and a few measures, whatever its length:
// a name of 250 characters costs what a name of 20 does.
struct TwoLineText {
    double Width = 0;        // the whole text on one line
    QString First;           // keeps the blank it breaks after, as the text has it
    double FirstWidth = 0;   // the first line's text, without trailing blanks
    QString Second;          // empty on one line
    double SecondWidth = 0;

    // limit: the widest line; margin: what a broken line adds to its text's
    // width. The text fits on one line when int(width) is at most limit.
    static TwoLineText Fit(const QFont &font, const QString &text, int limit, int margin);
};
