#include "storage/XmlFaultPlace.h"

#include "platform/core/Dictionary.h"
#include "platform/core/XmlMarkupBounds.h"
#include "platform/core/Utf8Sequence.h"
#include "storage/XMLDictionary.h"

#include <QBuffer>
#include <QString>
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
    const QByteArrayView read = text.first(end);
    if (const qint64 characters = readerFault(read); characters >= 0)
        return byteAfter(read, characters);
    return end < text.size() ? end : -1;
}
