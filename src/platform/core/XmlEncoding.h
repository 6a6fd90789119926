#pragma once

#include <QByteArrayView>
#include <QtGlobal>

// The one encoding of the program's stored texts: UTF-8, which is all it has
// ever written. Qt's parser would decode any other that a text asks for
// itself, by a byte-order mark, by its first bytes or by its declaration
// (UTF-16, UTF-7, an EBCDIC page...), and in such a text markup can be written
// in bytes that a check of the text's bytes does not see as markup. So a text
// is refused before any reader decodes it unless it is UTF-8 from its first
// byte to its last, and the readers' bounds are checked on the very bytes
// the parser reads.
namespace XmlEncoding {
// Where the text stops being one read as UTF-8, in bytes of `text`; -1 when
// it is UTF-8 throughout. A byte-order mark other than UTF-8's, or first
// bytes that Qt takes for UTF-16 or UTF-32, are refused at byte 0; a
// declaration that names another encoding, or that is not one the parser can
// be trusted to read as the check does, where it goes wrong (at the name of
// the encoding); then the first byte that is no part of a UTF-8 sequence of
// a character (a surrogate and anything past U+10FFFF among them). A UTF-8
// byte-order mark is passed over.
qint64 FirstNotUtf8(QByteArrayView text);
// The length of the UTF-8 byte-order mark that the text starts with: 3 or 0.
qsizetype MarkLength(QByteArrayView text);
}
