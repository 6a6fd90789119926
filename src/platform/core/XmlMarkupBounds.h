#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The markup that the program's XML readers refuse before Qt's parser sees
// the text, since the parser would spend far more on it than on the rest of
// the text: a start tag of more than XmlDocument::kMaxParseAttributes
// attributes (the parser checks each attribute against every earlier one: a
// tag of 40,000 took it 20 s) and a document type declaration with an
// internal subset (the parser expands an entity declared there at each
// reference: 34 KB of text made 40 million characters in 14 s). The program
// writes neither. Found in one pass over the markup, without parsing the
// text: in a text that is not XML the pass may go astray, and the parser then
// tells what is wrong.
namespace XmlMarkupBounds {
// Where the first such markup starts, in bytes of `text`; -1 when there is
// none. A text in UTF-16 or UTF-32 (by its byte-order mark, or by its first
// character "<") is looked at in that encoding.
qint64 FirstRefused(QByteArrayView text);
}
