#include "storage/XmlTextBound.h"

#include "platform/core/Collection.h"
#include "platform/core/Dictionary.h"
#include "platform/core/MemoryBlock.h"
#include "platform/files/FolderItem.h"
#include "storage/XMLDictionary.h"

namespace {
// The longest element name the writer uses ("integer"), its opening tag with
// the escape's attribute and its closing tag.
constexpr qint64 kName = 7;
constexpr qint64 kTags = (kName + 2) + 12 + (kName + 3);
// A number, a date or a colour as text.
constexpr qint64 kLeafText = 64;
// The longest a character is written: as a reference, or as an escape
// ("\uXXXX") where XML cannot carry it.
constexpr qint64 kEscape = 6;
// The characters of a line of encoded bytes.
constexpr qint64 kLine = 45;

// A line break and the tabs of its depth.
qint64 indent(int depth)
{
    return 1 + depth;
}

qint64 character(char16_t u)
{
    switch (u) {
    case u'<':
    case u'>': return 4;
    case u'&':
    case u'\r': return 5;
    case u'"': return 6;
    case u'\\': return 2;
    default: break;
    }
    if (u < 0x20 || (u >= 0xD800 && u < 0xE000) || u >= 0xFFFE)
        return kEscape;
    return u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
}

qint64 text(const QString &value)
{
    qint64 total = kTags;
    for (const QChar c : value)
        total += character(c.unicode());
    return total;
}

qint64 encoded(qint64 bytes, int depth)
{
    const qint64 characters = (bytes + 2) / 3 * 4;
    const qint64 lines = (characters + kLine - 1) / kLine;
    return kTags + characters + (lines + 1) * indent(depth);
}

qint64 value(const Variant &v, int depth);

qint64 entries(const Variant &container, int depth)
{
    if (depth > XMLDictionary::kMaxDepth)
        return 0;
    qint64 total = 0;
    const int count = XMLDictionary::StorageCount(container);
    for (int i = 0; i < count; ++i) {
        if (const Variant key = XMLDictionary::StorageKey(container, i); !key.IsNull())
            total += indent(depth) + text(key.StringValue());
        total += indent(depth) + value(XMLDictionary::StorageValue(container, i), depth);
    }
    return total;
}

qint64 value(const Variant &v, int depth)
{
    switch (v.type()) {
    case Variant::Type::String: return text(v.StringValue());
    case Variant::Type::MemoryBlock: return encoded(v.MemoryBlockValue().Bytes().size(), depth);
    case Variant::Type::Object:
        if (v.TryAs<Dictionary>() || v.TryAs<Collection>())
            return kTags + entries(v, depth + 1) + indent(depth);
        if (const auto file = v.TryAs<FolderItem>())
            return encoded(file->NativePath().toUtf8().size(), depth);
        return kTags;
    default: return kTags + kLeafText;
    }
}
}

qint64 XmlTextBound::Of(const Variant &v, int depth)
{
    return value(v, depth);
}
