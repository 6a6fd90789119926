#include "storage/XMLDictionary.h"

#include "platform/core/Collection.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"

#include <QBuffer>
#include <QDir>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
QString unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            if (text.at(i + 1) == QLatin1Char('\\')) {
                out += c;
                ++i;
                continue;
            }
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            if (text.at(i + 1) == QLatin1Char('u') && i + 6 <= text.size() && ok) {
                out += QChar(char16_t(code));
                i += 5;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// The plain numeric reading: the number at the start of the text (after blanks),
// 0 when there is none.
double leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    auto digits = [&] {
        const qsizetype from = i;
        while (i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
            ++i;
        return i - from;
    };
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    qsizetype count = digits();
    if (i < t.size() && t.at(i) == QLatin1Char('.')) {
        ++i;
        count += digits();
    }
    if (count == 0)
        return 0.0;
    const qsizetype mantissaEnd = i;
    if (i < t.size() && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
            ++i;
        if (digits() == 0)
            i = mantissaEnd;
    }
    return QLocale::c().toDouble(t.left(i));
}

// Numbers beyond the range of Int32 take its nearest end.
std::int32_t clampedInt32(double value)
{
    if (std::isnan(value))
        return 0;
    return std::int32_t(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

double readReal(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok ? value : leadingNumber(text);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The hexadecimal digits after "#", as far as they go; black when there are none.
Color readColor(const QString &text)
{
    QString hex = text.trimmed();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    std::uint32_t value = 0;
    for (QChar c : hex) {
        const int digit = hexDigit(c);
        if (digit < 0)
            break;
        value = (value << 4) | std::uint32_t(digit);
    }
    return Color::FromInteger(value & 0xFFFFFF);
}

// Base64 decoded from the text as it comes, piece by piece, without a copy of
// it: every character outside the alphabet (the line breaks and indentation,
// the "=" padding, anything else) is passed over, as Qt's lenient decoding
// passes it over.
class Base64Lines {
public:
    void Add(QStringView text)
    {
        // Six bits a character: at most three bytes for every four, and one
        // for the bits left over from the piece before.
        const qsizetype from = mBytes.size();
        mBytes.resize(from + text.size() * 3 / 4 + 2);
        char *out = mBytes.data() + from;
        unsigned bits = mBits;
        int count = mCount;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const int d = u < kDigits.size() ? kDigits[u] : -1;
            if (d < 0)
                continue;
            bits = (bits << 6) | unsigned(d);
            count += 6;
            if (count >= 8) {
                count -= 8;
                *out++ = char(bits >> count);
                bits &= (1u << count) - 1;
            }
        }
        mBits = bits;
        mCount = count;
        mBytes.truncate(out - mBytes.constData());
    }
    // The room grown piece by piece is handed back, so that a loaded picture
    // holds no more memory than its bytes (shrinking stays in place).
    QByteArray Take()
    {
        mBytes.squeeze();
        return std::move(mBytes);
    }

private:
    static constexpr std::array<signed char, 128> kDigits = [] {
        std::array<signed char, 128> digits{};
        digits.fill(-1);
        for (int i = 0; i < 26; ++i) {
            digits[std::size_t('A' + i)] = static_cast<signed char>(i);
            digits[std::size_t('a' + i)] = static_cast<signed char>(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            digits[std::size_t('0' + i)] = static_cast<signed char>(52 + i);
        digits[std::size_t('+')] = 62;
        digits[std::size_t('/')] = 63;
        return digits;
    }();

    QByteArray mBytes;
    unsigned mBits = 0;
    int mCount = 0;
};

QByteArray fromBase64Lines(QStringView text)
{
    Base64Lines bytes;
    bytes.Add(text);
    return bytes.Take();
}

// A "file" element holds the item's absolute path; an item that is not there
// any more reads as nil.
Variant readFile(const QString &text)
{
    const QString path = QString::fromUtf8(fromBase64Lines(text));
    if (!QDir::isAbsolutePath(path))
        return Variant();
    auto item = FolderItem::FromPath(path);
    return item->Exists() ? Variant(item) : Variant();
}

Variant readDate(const QString &text)
{
    Date date;
    return Date::FromISO8601(text.trimmed(), date) ? Variant(date) : Variant();
}

QString stringContent(const QString &contents, bool escaped)
{
    return escaped ? unescape(contents) : contents;
}

QString stringContent(const XmlNode *element)
{
    return stringContent(XMLDictionary::NodeContents(element),
                         element->GetAttribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1"));
}

bool isContainerName(QStringView name)
{
    return name == QLatin1String("dict") || name == QLatin1String("array");
}

// Whether the value of an element of this name is read from its contents; the
// others are nothing, a flag, a container or not of the dialect.
bool readsContents(QStringView name)
{
    return name == QLatin1String("integer") || name == QLatin1String("real") || name == QLatin1String("date")
        || name == QLatin1String("string") || name == QLatin1String("color") || name == QLatin1String("data")
        || name == QLatin1String("file");
}

// The value of an element other than a container, by its name; false in
// `known` for a name that the dialect does not hold. `contents` is asked for
// only by the names that read it.
template <typename Contents>
Variant leafValue(QStringView name, bool escaped, Contents &&contents, bool &known)
{
    known = true;
    if (name == QLatin1String("null"))
        return Variant();
    if (name == QLatin1String("integer"))
        return clampedInt32(leadingNumber(contents()));
    if (name == QLatin1String("real"))
        return readReal(contents());
    if (name == QLatin1String("date"))
        return readDate(contents());
    if (name == QLatin1String("string"))
        return stringContent(contents(), escaped);
    if (name == QLatin1String("true") || name == QLatin1String("false"))
        return name == QLatin1String("true");
    if (name == QLatin1String("color"))
        return readColor(contents());
    if (name == QLatin1String("data"))
        return MemoryBlock(fromBase64Lines(contents()));
    if (name == QLatin1String("file"))
        return readFile(contents());
    known = false;
    return Variant();
}

// The value of an element by its name; false in `known` for a name that the
// dialect does not hold.
Variant readValue(const XmlNode *element, int depth, bool &known)
{
    const QString name = element->Name();
    if (isContainerName(name)) {
        known = true;
        auto storage = name == QLatin1String("dict") ? Variant(NewDictionary()) : Variant(NewCollection());
        XMLDictionary::ParseXML(element, storage, depth + 1);
        return storage;
    }
    const bool escaped =
        element->GetAttribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1");
    return leafValue(name, escaped, [element] { return XMLDictionary::NodeContents(element); }, known);
}

const XmlNode *firstElementChild(const XmlNode *node)
{
    for (int i = 0; i < node->ChildCount(); ++i)
        if (node->Child(i)->Type() == XmlNode::NodeType::Element)
            return node->Child(i);
    return nullptr;
}

// The element whose children are the top-level entries; nil when the root or
// its version is not accepted.
const XmlNode *topLevelElement(const XmlNode *root)
{
    const double version = leadingNumber(root->GetAttribute(QStringLiteral("version")));
    if (root->Name() == QLatin1String("plist")) {
        const XmlNode *dict = firstElementChild(root);
        if (!dict || dict->Name() != QLatin1String("dict") || version > 1.0)
            return nullptr;
        return dict;
    }
    if (root->Name() == QLatin1String("xmldict") && version <= 1.1)
        return root;
    return nullptr;
}
}

namespace {
// The entries are read aside first and taken over only when the whole
// document was accepted, so that one refused half-way leaves the dictionary
// as it was.
template <typename Read>
bool readAside(Dictionary &dictionary, Read &&read)
{
    auto aside = NewDictionary();
    try {
        if (!read(Variant(aside)))
            return false;
    } catch (const XmlException &) {
        return false;
    }
    dictionary.Clear();
    for (int i = 0; i < aside->Count(); ++i)
        dictionary.SetValue(aside->Key(i), aside->ValueAt(i));
    return true;
}
}

bool XMLDictionary::LoadXML(Dictionary &dictionary, const XmlDocument &document)
{
    const XmlNode *root = document.DocumentElement();
    if (!root)
        return false;
    const XmlNode *top = topLevelElement(root);
    if (!top)
        return false;
    return readAside(dictionary, [top](const Variant &read) {
        XMLDictionary::ParseXML(top, read);
        return true;
    });
}

void XMLDictionary::ParseXML(const XmlNode *element, const Variant &storage, int depth)
{
    if (depth > kMaxDepth)
        throw XmlException(QStringLiteral("Dictionary nested more than %1 levels deep").arg(kMaxDepth));
    ClearStorage(storage);
    Variant pendingKey;
    for (int i = 0; i < element->ChildCount(); ++i) {
        const XmlNode *child = element->Child(i);
        if (child->Type() != XmlNode::NodeType::Element)
            continue;
        if (pendingKey.IsNull() && child->Name() == QLatin1String("key")) {
            pendingKey = stringContent(child);
            YieldToOtherThreads();
            continue;
        }
        bool known = false;
        const Variant value = readValue(child, depth, known);
        if (known)
            StoreValue(pendingKey, value, storage);
        pendingKey = Variant();
        YieldToOtherThreads();
    }
}

QString XMLDictionary::NodeContents(const XmlNode *node)
{
    QString text;
    for (int i = 0; i < node->ChildCount(); ++i) {
        const XmlNode *child = node->Child(i);
        text += child->Type() == XmlNode::NodeType::Text ? child->Value() : child->ToString();
    }
    return text;
}

void XMLDictionary::StoreValue(const Variant &key, const Variant &value, const Variant &storage)
{
    if (auto d = storage.TryAs<Dictionary>()) {
        if (!key.IsNull())
            d->SetValue(key, value);
    } else if (auto c = storage.TryAs<Collection>()) {
        c->Add(value);
    }
}

void XMLDictionary::ClearStorage(const Variant &storage)
{
    if (auto d = storage.TryAs<Dictionary>()) {
        d->Clear();
    } else if (auto c = storage.TryAs<Collection>()) {
        for (int i = c->Count(); i >= 1; --i)
            c->Remove(i);
    }
}

namespace {
// The one-pass reader: the same dialect as ParseXML, read from the parser's
// events as they come. The whole text is read, so that a fault anywhere in
// it refuses the document as parsing it into a tree would.
class TextReader {
public:
    // The text comes from a device, which the parser reads a little at a
    // time: given the whole text at once it would first convert all of it,
    // holding twice the text's size beside it.
    explicit TextReader(QIODevice &xml)
    {
        mReader.setDevice(&xml);
        mReader.setNamespaceProcessing(false);
    }

    // The top-level entries into `read`; False for a root that is not
    // accepted. XmlException for text that is not XML.
    bool Read(const Variant &read)
    {
        try {
            return readDocument(read);
        } catch (const XmlException &) {
            mFaultAt = mReader.characterOffset();
            throw;
        }
    }

    // Where the text stopped being accepted as XML, in characters; -1 when it
    // did not.
    qint64 FaultAt() const { return mFaultAt; }

private:
    bool readDocument(const Variant &read)
    {
        if (!toStartElement(0))
            return false;
        const QString rootName = mReader.qualifiedName().toString();
        const double version = leadingNumber(attribute(QStringLiteral("version")));
        if (rootName == QLatin1String("plist")) {
            if (!toStartElement(1) || mReader.qualifiedName() != QLatin1String("dict") || version > 1.0)
                return false;
        } else if (rootName != QLatin1String("xmldict") || version > 1.1) {
            return false;
        }
        container(read, 1);
        while (!mReader.atEnd())
            next();
        return true;
    }

    QXmlStreamReader::TokenType next()
    {
        const QXmlStreamReader::TokenType token = mReader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            if (++mDepth > XmlDocument::kMaxParseDepth)
                throw XmlException(QStringLiteral("XML nested too deeply"));
            break;
        case QXmlStreamReader::EndElement:
            --mDepth;
            break;
        case QXmlStreamReader::EntityReference:
            throw XmlException(QStringLiteral("Unresolved entity &%1;").arg(mReader.name().toString()));
        case QXmlStreamReader::Invalid:
            throw XmlException(QStringLiteral("%1 (line %2, column %3)")
                                   .arg(mReader.errorString())
                                   .arg(mReader.lineNumber())
                                   .arg(mReader.columnNumber()));
        default:
            break;
        }
        return token;
    }

    // The next element that starts inside the current one at `depth`; False
    // when the current one ends (or the text) first.
    bool toStartElement(int depth)
    {
        while (!mReader.atEnd()) {
            const QXmlStreamReader::TokenType token = next();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement && mDepth < depth)
                return false;
        }
        return false;
    }

    QString attribute(const QString &name) const
    {
        for (const QXmlStreamAttribute &a : mReader.attributes())
            if (a.qualifiedName() == name)
                return a.value().toString();
        return QString();
    }

    // The entries of the container just started, up to its end.
    void container(const Variant &storage, int depth)
    {
        if (depth > XMLDictionary::kMaxDepth)
            throw XmlException(QStringLiteral("Dictionary nested more than %1 levels deep").arg(XMLDictionary::kMaxDepth));
        const int end = mDepth - 1;
        Variant pendingKey;
        while (toStartElement(end + 1)) {
            const QStringView name = mReader.qualifiedName();
            if (pendingKey.IsNull() && name == QLatin1String("key")) {
                const bool isEscaped = escaped();   // before the reader moves on
                pendingKey = sharedKey(stringContent(contents(), isEscaped));
                YieldToOtherThreads();
                continue;
            }
            bool known = false;
            const Variant value = element(depth, known);
            if (known)
                XMLDictionary::StoreValue(pendingKey, value, storage);
            pendingKey = Variant();
            YieldToOtherThreads();
        }
    }

    // Every record repeats the same few keys: they share one copy each.
    QString sharedKey(const QString &key)
    {
        auto it = mKeys.constFind(key);
        if (it == mKeys.cend())
            it = mKeys.insert(key);
        return *it;
    }

    bool escaped() const
    {
        return attribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1");
    }

    // The value of the element just started, read up to its end.
    Variant element(int depth, bool &known)
    {
        const QString name = mReader.qualifiedName().toString();
        if (isContainerName(name)) {
            known = true;
            auto storage = name == QLatin1String("dict") ? Variant(NewDictionary()) : Variant(NewCollection());
            container(storage, depth + 1);
            if (auto d = storage.TryAs<Dictionary>())
                d->Compact();
            return storage;
        }
        if (name == QLatin1String("data")) {
            // The most of a data file: decoded from the parser's text as it
            // comes, without a copy of it.
            known = true;
            Base64Lines bytes;
            contents([&bytes](QStringView part) { bytes.Add(part); });
            return MemoryBlock(bytes.Take());
        }
        const bool isEscaped = name == QLatin1String("string") && escaped();
        const Variant value = leafValue(name, isEscaped, [this] { return contents(); }, known);
        if (!readsContents(name))
            skip();
        return value;
    }

    // The contents of the element just started, as NodeContents gives them
    // from a tree: its text, with elements and comments inside it written out.
    QString contents()
    {
        QString text;
        contents([&text](QStringView part) { text += part; });
        return text;
    }

    // The same handed over piece by piece, up to the element's end.
    template <typename Take>
    void contents(Take &&take)
    {
        const int end = mDepth - 1;
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Characters:
                take(mReader.text());
                break;
            case QXmlStreamReader::Comment:
                take(mScratch.CreateComment(mReader.text().toString())->ToString());
                break;
            case QXmlStreamReader::StartElement:
                take(subtree()->ToString());
                break;
            case QXmlStreamReader::EndElement:
                if (mDepth == end)
                    return;
                break;
            default:
                break;
            }
        }
    }

    // The element just started as a tree, as the document would hold it.
    std::unique_ptr<XmlNode> subtree()
    {
        std::unique_ptr<XmlNode> node = mScratch.CreateElement(mReader.qualifiedName().toString());
        for (const QXmlStreamAttribute &a : mReader.attributes())
            node->SetAttribute(a.qualifiedName().toString(), a.value().toString());
        for (;;) {
            switch (next()) {
            case QXmlStreamReader::Characters:
                node->AppendChild(mScratch.CreateTextNode(mReader.text().toString()));
                break;
            case QXmlStreamReader::Comment:
                node->AppendChild(mScratch.CreateComment(mReader.text().toString()));
                break;
            case QXmlStreamReader::StartElement:
                node->AppendChild(subtree());
                break;
            case QXmlStreamReader::EndElement:
                return node;
            default:
                break;
            }
        }
    }

    void skip()
    {
        const int end = mDepth - 1;
        while (mDepth > end)
            next();
    }

    QXmlStreamReader mReader;
    qint64 mFaultAt = -1;
    int mDepth = 0;
    XmlDocument mScratch;
    QSet<QString> mKeys;
};
}

bool XMLDictionary::LoadText(Dictionary &dictionary, const QByteArray &xml)
{
    QBuffer text;
    text.setData(xml);
    text.open(QIODevice::ReadOnly);
    return LoadText(dictionary, text);
}

bool XMLDictionary::LoadText(Dictionary &dictionary, QIODevice &xml)
{
    qint64 faultAt = -1;
    return LoadText(dictionary, xml, faultAt);
}

bool XMLDictionary::LoadText(Dictionary &dictionary, QIODevice &xml, qint64 &faultAt)
{
    faultAt = -1;
    TextReader reader(xml);
    const bool loaded = readAside(dictionary, [&reader](const Variant &read) { return reader.Read(read); });
    if (!loaded)
        faultAt = reader.FaultAt();
    return loaded;
}
