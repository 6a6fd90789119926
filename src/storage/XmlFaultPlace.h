#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Where the text of a dictionary that the readers refuse stops being one
// (XMLDictionary::LoadText), in bytes of the text, as the user is told it:
// the first of the markup refused unparsed (XmlMarkupBounds), the first byte
// that is no UTF-8 in a text read as UTF-8, and the fault that Qt's stream
// reader finds before them. The reader decodes its text ahead of where it
// parses, so that on a byte that is no UTF-8 it stops, and tells where it
// parsed up to, far before the byte: the text is read up to the byte, and the
// fault is the byte unless the reader finds an earlier one. A few passes over
// the text and one reading of it, however it is damaged.
namespace XmlFaultPlace {
// -1 when the text is XML but holds no dictionary the readers accept.
qint64 Of(QByteArrayView text);
}
