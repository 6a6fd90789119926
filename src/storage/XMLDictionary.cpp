/*
 * Writes a dictionary with all it contains as XML, either as a plain "xmldict" document or as a
 * property list. There are two routes to the same layout: ExportXML builds a node tree through
 * ParseStorage and writeValue, and the ExportText functions write the bytes in one pass through
 * TextWriter. Both walk containers with StorageCount, StorageKey and StorageValue and share the
 * helpers for numbers, colors and escapes, so a change to one route's layout has to be made in the
 * other too. Both carry the path of open containers, which ends cycles, and a depth, which sets
 * the tabs and limits the nesting.
 */
#include "storage/XMLDictionary.h"

#include "platform/core/Collection.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "storage/XmlTextCache.h"
#include "storage/XmlTextOut.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {
// Characters that XML 1.0 cannot carry: the C0 controls but TAB, LF and CR,
// unpaired surrogates, U+FFFE and U+FFFF.
bool isForbidden(const QString &text, qsizetype i)
{
    const char16_t u = text.at(i).unicode();
    if (u < 0x20)
        return u != 0x09 && u != 0x0A && u != 0x0D;
    if (u == 0xFFFE || u == 0xFFFF)
        return true;
    // A surrogate is judged by its neighbor, so both halves of a proper pair pass: D83D followed
    // by DE00 is allowed, while either of them alone is forbidden.
    if (QChar::isHighSurrogate(u))
        return !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate());
    if (QChar::isLowSurrogate(u))
        return !(i > 0 && text.at(i - 1).isHighSurrogate());
    return false;
}

// A backslash alone is no reason to escape: a path such as C:\temp is written as it is, without
// the attribute. Only a forbidden character switches the whole text to the escaped form.
bool needsEscape(const QString &text)
{
    // Printable ASCII, tabs and line ends, as most texts are, never do.
    const char16_t *units = reinterpret_cast<const char16_t *>(text.constData());
    if (std::all_of(units, units + text.size(),
                    [](char16_t u) { return (u >= 0x20 && u < 0x80) || u == 0x09 || u == 0x0A || u == 0x0D; }))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (isForbidden(text, i))
            return true;
    return false;
}

// The escaped form of a text that XML cannot carry (see kEscapedAttribute).
QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (isForbidden(text, i))
            out += QStringLiteral("\\u%1").arg(uint(text.at(i).unicode()), 4, 16, QLatin1Char('0'));
        else
            out += text.at(i);
    }
    return out;
}

// The pattern "-#.0##############": no "0" before the point, at least one and at
// most fifteen digits after it, no trailing zeros.
QString formatReal(double value)
{
    // Infinities and NaN have no digits to trim and are written as the words Qt gives for them.
    if (!std::isfinite(value))
        return QString::number(value);
    // The sign is put aside first, so that the leading "0." can be recognized. For -0.25 the steps
    // give 0.250000000000000, then 0.25, then .25 and at last -.25; for 3 the trimming stops at
    // 3.0, which keeps one digit after the point.
    QString text = QString::number(std::abs(value), 'f', 15);
    while (text.endsWith(QLatin1Char('0')) && !text.endsWith(QLatin1String(".0")))
        text.chop(1);
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    // A negative value too small for fifteen digits has become ".0" by now and gets no sign, so no
    // negative zero is written.
    if (value < 0 && text != QLatin1String(".0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

// The hex number is not padded: the integer 255 gives #FF, not #0000FF.
QString colorText(const Color &c)
{
    return QLatin1Char('#') + QString::number(c.ToInteger(), 16).toUpper();
}

// The parent's own document creates the node. ExportXML also passes the document itself as the
// parent, for the root element.
XmlNode *appendElement(XmlNode *parent, const QString &name)
{
    return parent->AppendChild(parent->OwnerDocument()->CreateElement(name));
}

void appendText(XmlNode *element, const QString &text)
{
    element->AppendChild(element->OwnerDocument()->CreateTextNode(text));
}

void appendStringContent(XmlNode *element, const QString &text)
{
    if (needsEscape(text)) {
        // The attribute tells a reader to undo the escapes. Without it the backslashes would be
        // taken as part of the text.
        element->SetAttribute(QLatin1String(XMLDictionary::kEscapedAttribute), QStringLiteral("1"));
        appendText(element, escape(text));
    } else {
        appendText(element, text);
    }
}

void appendBase64Lines(XmlNode *element, const QByteArray &bytes, int depth)
{
    const QByteArray encoded = bytes.toBase64();
    // Each line holds 45 characters and the last one what remains: 100 bytes make 136 characters,
    // so three full lines and one of a single character. As 45 is no multiple of 4, a line can end
    // within a base64 group, and the lines have to be joined before decoding.
    for (qsizetype at = 0; at < encoded.size(); at += 45) {
        appendText(element, QString::fromLatin1(encoded.mid(at, 45)));
        // The line break goes in front of the text just appended. The one before the closing tag
        // comes from writeValue, which indents these elements with closing set.
        XMLDictionary::IndentNode(element->LastChild(), depth, false);
        YieldToOtherThreads();
    }
}

bool isContainer(const Variant &v)
{
    return v.TryAs<Dictionary>() || v.TryAs<Collection>();
}

// The element of a value and its content; containers recurse.
void writeValue(const Variant &value, XmlNode *parent, std::vector<Variant> &path, int depth, bool plist)
{
    // The plist flag holds for the entries of the outermost dictionary only, since containers
    // below it are written with the flag off. A nil is therefore "false" at the top level of a
    // property list and "null" further down.
    const QString nothing = plist ? QStringLiteral("false") : QStringLiteral("null");
    XmlNode *element = nullptr;
    switch (value.type()) {
    case Variant::Type::Int32:
        element = appendElement(parent, QStringLiteral("integer"));
        appendText(element, QString::number(value.Int32Value()));
        break;
    case Variant::Type::Double:
        element = appendElement(parent, QStringLiteral("real"));
        appendText(element, formatReal(value.DoubleValue()));
        break;
    case Variant::Type::Date:
        element = appendElement(parent, QStringLiteral("date"));
        appendText(element, value.DateValue().ToISO8601());
        break;
    case Variant::Type::String:
        element = appendElement(parent, QStringLiteral("string"));
        appendStringContent(element, value.StringValue());
        break;
    case Variant::Type::Boolean:
        element = appendElement(parent, value.BooleanValue() ? QStringLiteral("true") : QStringLiteral("false"));
        break;
    case Variant::Type::Color:
        element = appendElement(parent, QStringLiteral("color"));
        appendText(element, colorText(value.ColorValue()));
        break;
    case Variant::Type::MemoryBlock:
        element = appendElement(parent, QStringLiteral("data"));
        appendBase64Lines(element, value.MemoryBlockValue().Bytes(), depth);
        break;
    case Variant::Type::Object:
        if (value.TryAs<Dictionary>() || value.TryAs<Collection>()) {
            element =
                appendElement(parent, value.TryAs<Dictionary>() ? QStringLiteral("dict") : QStringLiteral("array"));
            // When the value is a container that is already open further up, this call returns at
            // once and the element stays without entries.
            XMLDictionary::ParseStorage(value, element, path, depth + 1, false);
        } else if (auto file = value.TryAs<FolderItem>(); file && !plist) {
            element = appendElement(parent, QStringLiteral("file"));
            appendBase64Lines(element, file->NativePath().toUtf8(), depth);
        } else {
            element = appendElement(parent, nothing);
        }
        break;
    case Variant::Type::Nil:
    case Variant::Type::Int64: element = appendElement(parent, nothing); break;
    }
    const QString name = element->Name();
    // The name decides whether the closing tag stands on a line of its own. This holds for an
    // empty container as well, which gets a line break inside instead of becoming "<dict/>".
    const bool closing = name == QLatin1String("dict") || name == QLatin1String("array")
        || name == QLatin1String("data") || name == QLatin1String("file");
    // This comes after the content, because the break before the closing tag is appended as the
    // element's last child.
    XMLDictionary::IndentNode(element, depth, closing);
}
}

namespace {
// The one-pass writer. It writes what the tree above gives once written out:
// an element with nothing inside as "<name/>", text with "<", ">", "&" and
// '"' as references and a carriage return as "&#13;", everything in UTF-8.
class TextWriter {
public:
    TextWriter(bool plist, bool yielding, XmlTextCache *cache = nullptr, const XMLDictionary::TextSink *sink = nullptr)
        : mPlist(plist), mYielding(yielding), mCache(cache), mSink(sink)
    {
    }

    QByteArray Document(const DictionaryRef &dictionary)
    {
        if (mCache)
            mCache->BeginDocument();
        // Room for a document as long as the last one, so that its bytes are
        // not moved while it grows; a piece's room when it goes in pieces.
        const qsizetype whole = mCache ? mCache->LastSize() + mCache->LastSize() / 8 : 0;
        // With a cache whose last document had 8 MB, 9 MB are reserved; without one, or after a
        // small document, it is 64 KB. The extra eighth lets the document grow somewhat before its
        // bytes have to move.
        mOut.reserve(mSink ? pieceRoom() : std::max<qsizetype>(64 * 1024, whole));
        mOut += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
        if (mPlist) {
            // The outermost dictionary is opened by hand at depth 0 and its entries start at depth
            // 1, the same as under "xmldict". It does not pass through dictionary(), so its own
            // text is never put into the cache.
            mOut += "<plist version=\"1.0\">\n<dict>";
            storage(Variant(dictionary), 1, true);
            mOut += "\n</dict>\n</plist>\n";
        } else {
            mOut += "<xmldict version=\"1.1\">";
            storage(Variant(dictionary), 1, false);
            mOut += "\n</xmldict>\n";
        }
        // The size counts the pieces already handed over as well as the text still in the room. It
        // is the measure for the next document's reserve.
        if (mCache)
            mCache->EndDocument(mHandedOver + mOut.size());
        if (mSink) {
            // The rest goes out whatever its size, so the sink gets the end of the document even
            // when it is shorter than a piece. The text returned is then empty.
            handOver();
            return {};
        }
        return mOut.Take();
    }

private:
    void indent(int depth)
    {
        mOut += '\n';
        mOut.append(depth, '\t');
    }

    void open(const char *name)
    {
        mOut += '<';
        mOut += name;
        mOut += '>';
    }

    void close(const char *name)
    {
        mOut += "</";
        mOut += name;
        mOut += '>';
    }

    void empty(const char *name)
    {
        mOut += '<';
        mOut += name;
        mOut += "/>";
    }

    // Text whose characters XML carries: only the markup characters and the
    // carriage return change, and each is a single byte in UTF-8.
    void text(const QString &value)
    {
        // Most texts are ASCII: they are written without a conversion.
        const char16_t *units = reinterpret_cast<const char16_t *>(value.constData());
        const qsizetype count = value.size();
        if (!std::all_of(units, units + count, [](char16_t u) { return u < 0x80; }))
            return utf8Text(value.toUtf8());
        // This is the least the text can need; each reference written for a markup character makes
        // it longer.
        mOut.reserve(mOut.size() + count);
        for (qsizetype i = 0; i < count; ++i) {
            switch (units[i]) {
            case '<': mOut += "&lt;"; break;
            case '>': mOut += "&gt;"; break;
            case '&': mOut += "&amp;"; break;
            case '"': mOut += "&quot;"; break;
            // An XML parser turns a raw carriage return into a line feed when it reads; the
            // reference keeps the character.
            case '\r': mOut += "&#13;"; break;
            default: mOut += char(units[i]);
            }
        }
    }

    void utf8Text(const QByteArray &utf8)
    {
        // Bytes from here up to i are still to be copied, so that stretches without markup go out
        // in one append. In "a<b" the "a" is copied at the "<", then the reference, and the "b"
        // after the loop.
        qsizetype from = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const char *reference = nullptr;
            switch (utf8[i]) {
            case '<': reference = "&lt;"; break;
            case '>': reference = "&gt;"; break;
            case '&': reference = "&amp;"; break;
            case '"': reference = "&quot;"; break;
            case '\r': reference = "&#13;"; break;
            default: continue;
            }
            mOut.append(utf8.constData() + from, i - from);
            mOut += reference;
            from = i + 1;
        }
        mOut.append(utf8.constData() + from, utf8.size() - from);
    }

    void leaf(const char *name, const QString &value)
    {
        if (value.isEmpty())
            return empty(name);
        open(name);
        text(value);
        close(name);
    }

    void stringElement(const char *name, const QString &value)
    {
        if (!needsEscape(value))
            return leaf(name, value);
        mOut += '<';
        mOut += name;
        mOut += " escaped=\"1\">";
        // The escapes do not touch markup characters, so the escaped text still has to pass
        // through text() to have them replaced.
        text(escape(value));
        close(name);
    }

    // Bytes the document holds (a picture shared by many records) are
    // encoded once: later ones repeat the lines written for the first.
    void base64Lines(const char *name, const QByteArray &bytes, int depth, bool held)
    {
        open(name);
        // The address stands for the content, which works only while the bytes stay alive for the
        // whole document. A file's path is made for one call and its memory may be used again for
        // another, so it comes with held false and is never looked up. The depth belongs to the
        // key because the tabs are part of the kept lines.
        const EncodedKey key{bytes.constData(), bytes.size(), depth};
        const auto found = held ? mEncoded.find(key) : mEncoded.end();
        if (found != mEncoded.end()) {
            mOut += found->second;
        } else {
            // This offset stays good until the lines are kept, because pieces are handed over only
            // in storage(), after a value is complete.
            const qsizetype from = mOut.size();
            const QByteArray encoded = bytes.toBase64();
            for (qsizetype at = 0; at < encoded.size(); at += 45) {
                indent(depth);
                mOut.append(encoded.constData() + at, std::min<qsizetype>(45, encoded.size() - at));
                turn();
            }
            indent(depth);
            if (held)
                mEncoded.emplace(key, mOut.mid(from));
        }
        close(name);
    }

    void container(const char *name, const Variant &value, int depth)
    {
        open(name);
        storage(value, depth + 1, false);
        indent(depth);
        close(name);
    }

    // A dictionary whose text the cache may keep is written once and then
    // repeated while it stays the same frozen dictionary.
    void dictionary(const DictionaryRef &d, const Variant &v, int depth)
    {
        if (!mCache || !XmlTextCache::Keepable(*d))
            return container("dict", v, depth);
        // The same dictionary is kept separately for each depth, as its text contains the tabs of
        // the place it was written at.
        if (const QByteArray *kept = mCache->Find(d.get(), depth)) {
            mOut += *kept;
            return;
        }
        // Its text stays whole in the room until it is kept.
        const qsizetype from = mOut.size();
        // While this is above 0, storage() hands nothing over, which would empty the room and make
        // the offset in from meaningless. It is a count and not a flag because a dictionary being
        // kept may contain others that are kept too.
        ++mKeeping;
        container("dict", v, depth);
        --mKeeping;
        mCache->Keep(d, depth, mOut.viewFrom(from));
    }

    void value(const Variant &v, int depth, bool plist)
    {
        const char *nothing = plist ? "false" : "null";
        // Every value starts on a new line of its own, also the one that follows a key.
        indent(depth);
        switch (v.type()) {
        case Variant::Type::Int32: return leaf("integer", QString::number(v.Int32Value()));
        case Variant::Type::Double: return leaf("real", formatReal(v.DoubleValue()));
        case Variant::Type::Date: return leaf("date", v.DateValue().ToISO8601());
        case Variant::Type::String: return stringElement("string", v.StringValue());
        case Variant::Type::Boolean: return empty(v.BooleanValue() ? "true" : "false");
        case Variant::Type::Color: return leaf("color", colorText(v.ColorValue()));
        case Variant::Type::MemoryBlock: return base64Lines("data", v.MemoryBlockValue().Bytes(), depth, true);
        case Variant::Type::Object:
            // The order of the tests counts: containers are recognized first, and an object that
            // is neither a container nor a file that may be written here ends up as the empty
            // element.
            if (const auto d = v.TryAs<Dictionary>())
                return dictionary(d, v, depth);
            if (v.TryAs<Collection>())
                return container("array", v, depth);
            if (auto file = v.TryAs<FolderItem>(); file && !plist)
                return base64Lines("file", file->NativePath().toUtf8(), depth, false);
            return empty(nothing);
        case Variant::Type::Nil:
        case Variant::Type::Int64: return empty(nothing);
        }
    }

    // As ParseStorage writes a container's entries.
    void storage(const Variant &storage, int depth, bool plist)
    {
        // Only containers still open are on the path, so a cycle ends with an element without
        // entries, while a dictionary that stands twice side by side is written in full both
        // times.
        if (isContainer(storage) && std::find(mPath.begin(), mPath.end(), storage) != mPath.end())
            return;
        // The outermost container counts as depth 1, so exactly kMaxDepth levels can be written
        // and the next one raises. This also bounds the recursion.
        if (depth > XMLDictionary::kMaxDepth)
            throw XmlException(
                QStringLiteral("Dictionary nested more than %1 levels deep").arg(XMLDictionary::kMaxDepth));
        mPath.push_back(storage);
        const int count = XMLDictionary::StorageCount(storage);
        for (int i = 0; i < count; ++i) {
            const Variant key = XMLDictionary::StorageKey(storage, i);
            // The entries of a collection have a nil key and are written as values alone.
            if (!key.IsNull()) {
                indent(depth);
                stringElement("key", key.StringValue());
            }
            value(XMLDictionary::StorageValue(storage, i), depth, plist);
            turn();
            // The room is checked between entries only, so a piece never ends inside a leaf, and
            // one large value can make it much longer than kPieceBytes.
            if (mSink && mKeeping == 0 && mOut.size() >= XMLDictionary::kPieceBytes)
                handOver();
        }
        mPath.pop_back();
    }

    // Where a block of bytes lies, its length and the depth it was written at.
    using EncodedKey = std::tuple<const char *, qsizetype, int>;

    // Other cooperative threads get a turn, unless the text is written on a
    // thread of its own.
    void turn()
    {
        if (mYielding)
            YieldToOtherThreads();
    }

    // The text written so far goes to the sink, and the room it answers
    // takes the rest.
    void handOver()
    {
        // The size has to be added before Take gives the text away. The order inside the next line
        // is fixed as well: the sink gets the finished piece first, and its answer becomes the new
        // room.
        mHandedOver += mOut.size();
        mOut.Use((*mSink)(mOut.Take()));
        mOut.reserve(pieceRoom());
    }

    // A piece ends after the entry that takes it past kPieceBytes: the room
    // holds a little more, so that it is rarely moved.
    static qsizetype pieceRoom() { return XMLDictionary::kPieceBytes + XMLDictionary::kPieceBytes / 4; }

    bool mPlist;
    bool mYielding;
    XmlTextCache *mCache;
    const XMLDictionary::TextSink *mSink;
    int mKeeping = 0;   // texts being written that the cache is to keep
    qsizetype mHandedOver = 0;
    XmlTextOut mOut;
    // The containers being written at the moment, the outermost first. storage() pushes and pops
    // them in pairs.
    std::vector<Variant> mPath;
    // Encoded lines of the byte blocks written so far, without their tags. They live as long as
    // the writer, which serves a single document, so the addresses in the keys do not outlast it.
    std::map<EncodedKey, QByteArray> mEncoded;
};
}

QByteArray XMLDictionary::ExportText(const DictionaryRef &dictionary, bool plist)
{
    if (!dictionary)
        throw NilObjectException(QStringLiteral("XMLDictionary.ExportText"));
    // This form runs among cooperative threads and gives them turns while writing. The dictionary
    // can thus be reached by other threads before the text is complete.
    return TextWriter(plist, true).Document(dictionary);
}

void XMLDictionary::ExportText(const DictionaryRef &dictionary, bool plist, const TextSink &sink)
{
    if (!dictionary)
        throw NilObjectException(QStringLiteral("XMLDictionary.ExportText"));
    TextWriter(plist, true, nullptr, &sink).Document(dictionary);
}

QByteArray XMLDictionary::ExportTextOnWorker(const DictionaryRef &dictionary, bool plist, XmlTextCache *cache)
{
    if (!dictionary)
        throw NilObjectException(QStringLiteral("XMLDictionary.ExportTextOnWorker"));
    // Without yielding, since the caller is on a thread of its own. The cache may be null, and
    // then every dictionary is written anew.
    return TextWriter(plist, false, cache).Document(dictionary);
}

void XMLDictionary::ExportTextOnWorker(const DictionaryRef &dictionary, bool plist, XmlTextCache *cache,
                                       const TextSink &sink)
{
    if (!dictionary)
        throw NilObjectException(QStringLiteral("XMLDictionary.ExportTextOnWorker"));
    TextWriter(plist, false, cache, &sink).Document(dictionary);
}

XmlDocumentRef XMLDictionary::ExportXML(const DictionaryRef &dictionary, bool plist)
{
    if (!dictionary)
        throw NilObjectException(QStringLiteral("XMLDictionary.ExportXML"));
    auto doc = std::make_shared<XmlDocument>();
    XmlNode *root = appendElement(doc.get(), plist ? QStringLiteral("plist") : QStringLiteral("xmldict"));
    root->SetAttribute(QStringLiteral("version"), plist ? QStringLiteral("1.0") : QStringLiteral("1.1"));
    if (plist) {
        XmlNode *dict = appendElement(root, QStringLiteral("dict"));
        // The entries have to be in place before the indenting below, which appends the break
        // before each closing tag as the last child.
        ParseStorage(Variant(dictionary), dict, true);
        IndentNode(root, 0, true);
        IndentNode(dict, 0, true);
    } else {
        ParseStorage(Variant(dictionary), root, false);
        IndentNode(root, 0, true);
    }
    // The line end after the root's closing tag, as the one-pass writer puts it too.
    appendText(doc.get(), QStringLiteral("\n"));
    return doc;
}

void XMLDictionary::ParseStorage(const Variant &storage, XmlNode *parent, bool plist)
{
    // A new walk starts with no open containers and at depth 1. Nested calls use the other
    // overload, which carries the path on; starting here again would lose track of cycles.
    std::vector<Variant> path;
    ParseStorage(storage, parent, path, 1, plist);
}

void XMLDictionary::ParseStorage(const Variant &storage, XmlNode *parent, std::vector<Variant> &path, int depth,
                                 bool plist)
{
    if (isContainer(storage) && std::find(path.begin(), path.end(), storage) != path.end())
        return;
    if (depth > kMaxDepth)
        throw XmlException(QStringLiteral("Dictionary nested more than %1 levels deep").arg(kMaxDepth));
    path.push_back(storage);
    const int count = StorageCount(storage);
    for (int i = 0; i < count; ++i) {
        const Variant key = StorageKey(storage, i);
        if (!key.IsNull()) {
            XmlNode *keyElement = appendElement(parent, QStringLiteral("key"));
            appendStringContent(keyElement, key.StringValue());
            // The key is indented after it was appended, since IndentNode needs a parent to insert
            // the break into.
            IndentNode(keyElement, depth, false);
        }
        writeValue(StorageValue(storage, i), parent, path, depth, plist);
        YieldToOtherThreads();
    }
    path.pop_back();
}

// Puts a line break and depth tabs in front of the node, and with closing also at the end of its
// content. The node must already hang below a parent. At depth 2 an array thus gets a break and
// two tabs before its opening tag and the same before its closing tag.
void XMLDictionary::IndentNode(XmlNode *node, int depth, bool closing)
{
    const QString text = QLatin1Char('\n') + QString(depth, QLatin1Char('\t'));
    XmlDocument *doc = node->OwnerDocument();
    node->Parent()->Insert(doc->CreateTextNode(text), node);
    if (closing)
        node->AppendChild(doc->CreateTextNode(text));
}

// Anything that is no container counts as empty, so the walks write nothing for it instead of
// failing.
int XMLDictionary::StorageCount(const Variant &storage)
{
    if (auto d = storage.TryAs<Dictionary>())
        return d->Count();
    if (auto c = storage.TryAs<Collection>())
        return c->Count();
    return 0;
}

Variant XMLDictionary::StorageKey(const Variant &storage, int index)
{
    if (auto d = storage.TryAs<Dictionary>())
        return d->Key(index);
    return Variant();
}

Variant XMLDictionary::StorageValue(const Variant &storage, int index)
{
    if (auto d = storage.TryAs<Dictionary>())
        return d->ValueAt(index);
    // The index runs from 0 for both kinds of container, while a collection counts its items from
    // 1: index 0 asks for Item(1).
    if (auto c = storage.TryAs<Collection>())
        return c->Item(index + 1);
    return Variant();
}

MemoryBlock XMLDictionary::String2MemoryBlock(const QByteArray &bytes)
{
    return MemoryBlock(bytes);
}

QByteArray XMLDictionary::MemoryBlock2String(const MemoryBlock &block)
{
    return block.Bytes();
}
