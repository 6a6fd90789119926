#include "storage/XmlFaultPlace.h"

#include "platform/core/Dictionary.h"
#include "platform/core/XmlMarkupBounds.h"
#include "storage/Utf8Sequence.h"
#include "storage/XMLDictionary.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QString>
#include <QStringConverter>
#include <algorithm>

namespace {
// The length of the UTF-8 sequence at `at` when it encodes a character in
// its shortest form (no surrogate, nothing past U+10FFFF); 0 otherwise.
int sequenceAt(const unsigned char *at, const unsigned char *end)
{
    std::uint32_t code = 0;
    const int length = Utf8SequenceAt(at, end, code);
    return code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0 : length;
}

const unsigned char *bytesOf(QByteArrayView text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

qint64 firstNotUtf8(QByteArrayView text)
{
    const unsigned char *begin = bytesOf(text), *end = begin + text.size();
    for (const unsigned char *at = begin; at < end;) {
        const int length = sequenceAt(at, end);
        if (length == 0)
            return at - begin;
        at += length;
    }
    return -1;
}

// Whether Qt's stream reader decodes the text as UTF-8: no mark of another
// encoding, and a declaration that names no other one.
bool readAsUtf8(QByteArrayView text)
{
    if (const auto encoding = QStringConverter::encodingForData(text, u'<');
        encoding && *encoding != QStringConverter::Utf8)
        return false;
    static const QRegularExpression declared(
        QStringLiteral("^(?:\\x{EF}\\x{BB}\\x{BF})?<\\?xml\\s[^>]*?\\bencoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    const QRegularExpressionMatch match =
        declared.match(QString::fromLatin1(text.first(std::min<qsizetype>(text.size(), 256))));
    if (!match.hasMatch())
        return true;
    const QString name = match.captured(1).toLower();
    return name == QLatin1String("utf-8") || name == QLatin1String("utf8");
}

// The byte at which the text's first `characters` characters end, counted
// as QString::fromUtf8 counts them: a leading byte-order mark not at all, a
// character past U+FFFF twice, a byte that is no UTF-8 once.
qint64 byteAfter(QByteArrayView text, qint64 characters)
{
    const unsigned char *begin = bytesOf(text), *end = begin + text.size();
    const unsigned char *at = text.startsWith("\xEF\xBB\xBF") ? begin + 3 : begin;
    for (qint64 counted = 0; counted < characters && at < end;) {
        const int length = sequenceAt(at, end);
        counted += length == 4 ? 2 : 1;
        at += std::max(length, 1);
    }
    return at - begin;
}

// Where the stream reader found the text not to be XML, in characters; -1
// when it did not.
qint64 readerFault(QByteArrayView text)
{
    QBuffer device;
    device.setData(QByteArray::fromRawData(text.data(), text.size()));
    device.open(QIODevice::ReadOnly);
    Dictionary scratch;
    qint64 characters = -1;
    if (XMLDictionary::LoadText(scratch, device, characters))
        return -1;
    return characters;
}
}

qint64 XmlFaultPlace::Of(QByteArrayView text)
{
    qint64 end = XmlMarkupBounds::FirstRefused(text);
    if (end < 0)
        end = text.size();
    if (readAsUtf8(text))
        if (const qint64 notUtf8 = firstNotUtf8(text.first(end)); notUtf8 >= 0)
            end = notUtf8;
    const QByteArrayView read = text.first(end);
    if (const qint64 characters = readerFault(read); characters >= 0)
        return byteAfter(read, characters);
    return end < text.size() ? end : -1;
}
