#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// What the program's XML readers refuse before Qt's parser sees the text.
// First a text that is not UTF-8 throughout (XmlEncoding): the parser would
// decode another encoding itself, and the markup below could then be written
// so that no byte shows it. Then the markup that the parser would spend far
// more on than on the rest of the text: a start tag of more than
// XmlDocument::kMaxParseAttributes attributes (the parser checks each
// attribute against every earlier one: a tag of 40,000 took it 20 s) and a
// document type declaration with an internal subset (the parser expands an
// entity declared there at each reference: 34 KB of text made 40 million
// characters in 14 s). The program writes neither. Found in one pass over the
// markup, without parsing the text: in a text that is not XML the pass may go
// astray, and the parser then tells what is wrong.
namespace XmlMarkupBounds {
enum class Refused {
    Nothing,
    Encoding,         // no UTF-8 from there on, or another encoding declared there
    Declaration,      // an XML declaration elsewhere than at the start
    Attributes,       // a start tag of too many attributes
    InternalSubset,   // declarations inside the document type
};
struct Refusal {
    qint64 At = -1;   // in bytes of the text
    Refused What = Refused::Nothing;
};
// The first refused place of `text`.
Refusal FirstRefusal(QByteArrayView text);
// Where it is, in bytes of `text`; -1 when nothing is refused.
qint64 FirstRefused(QByteArrayView text);
// What was refused, as a message tells it.
QString Describe(Refused what);
}
