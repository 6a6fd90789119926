#pragma once

#include <QString>
#include <climits>

// How long a text read from the data file can be. The file may have been
// copied, written by hand or damaged: a text longer than what it stands for
// can ever be (a title longer than any name, a folder's path longer than any
// path) is not the program's own. It is dropped with a line on the console, as
// a stored icon larger than any icon is, and the record goes on as one stored
// without it: carried along, such a text costs time and memory at every
// launch, paint and save.
namespace StoredText {
// A title is an item's name, without its leading dot.
constexpr qsizetype kLongestName = NAME_MAX;
// A path, its terminating zero left out.
constexpr qsizetype kLongestPath = PATH_MAX - 1;
// A kind names a type in a few words ("PNG image"): the longest the MIME
// database gives are under 100 bytes; this leaves room for any translation,
// and for the program's other short texts of an item (its status, its counts
// and sizes, a date) and a font's family name.
constexpr qsizetype kLongestPhrase = 1024;

// Whether the text's UTF-8 form is at most `mostBytes` long; a short or a
// huge text is answered without being encoded.
bool Fits(const QString &text, qsizetype mostBytes);
// The text when its UTF-8 form is at most `mostBytes` long; otherwise an
// empty one, and a console line that names the text as `what` ("title of the
// item at /home/ann/Photos") and what it stands for as `bound` ("a name").
QString Bounded(const QString &text, qsizetype mostBytes, const QString &what, const QString &bound);
}
