#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// Where the text of a dictionary that the readers refuse stops being one
// (XMLDictionary::LoadText), in bytes of the text, as the user is told it:
// the first place refused unparsed (XmlMarkupBounds: the first byte that is
// no UTF-8, another encoding declared, markup too costly to parse), and the
// fault that Qt's stream reader finds before it. The text is read up to
// that place only, so that the reader never meets what was refused, and the
// fault is that place unless the reader finds an earlier one. A few passes
// over the text and one reading of it, however it is damaged.
namespace XmlFaultPlace {
// -1 when the text is XML but holds no dictionary the readers accept.
qint64 Of(QByteArrayView text);
}
