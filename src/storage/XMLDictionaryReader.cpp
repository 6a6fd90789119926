#include "storage/XMLDictionary.h"
#include "storage/PugiDictionaryReader.h"
#include "storage/XmlDictionaryValues.h"
#include "storage/XmlPlainText.h"

#include "platform/core/Collection.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/core/XmlMarkupBounds.h"

#include <QBuffer>
#include <QSet>
#include <QXmlStreamReader>

namespace {
using namespace XmlDictionaryValues;

QString stringContent(const XmlNode *element)
{
    return StringContent(XMLDictionary::NodeContents(element),
                         element->GetAttribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1"));
}

// The value of an element by its name; false in `known` for a name that the
// dialect does not hold.
Variant readValue(const XmlNode *element, int depth, bool &known)
{
    const QString name = element->Name();
    if (IsContainerName(name)) {
        known = true;
        auto storage = name == QLatin1String("dict") ? Variant(NewDictionary()) : Variant(NewCollection());
        XMLDictionary::ParseXML(element, storage, depth + 1);
        return storage;
    }
    const bool escaped = element->GetAttribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1");
    return LeafValue(
        name, escaped, [element] { return XMLDictionary::NodeContents(element); }, known);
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
    const double version = LeadingNumber(root->GetAttribute(QStringLiteral("version")));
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

bool XMLDictionary::LoadXML(Dictionary &dictionary, const XmlDocument &document)
{
    const XmlNode *root = document.DocumentElement();
    if (!root)
        return false;
    const XmlNode *top = topLevelElement(root);
    if (!top)
        return false;
    return ReadAside(dictionary, [top](const Variant &read) {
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
        const double version = LeadingNumber(attribute(QStringLiteral("version")));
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
        case QXmlStreamReader::EndElement: --mDepth; break;
        case QXmlStreamReader::EntityReference:
            throw XmlException(QStringLiteral("Unresolved entity &%1;").arg(mReader.name().toString()));
        case QXmlStreamReader::Invalid:
            throw XmlException(QStringLiteral("%1 (line %2, column %3)")
                                   .arg(mReader.errorString())
                                   .arg(mReader.lineNumber())
                                   .arg(mReader.columnNumber()));
        default: break;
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
            throw XmlException(
                QStringLiteral("Dictionary nested more than %1 levels deep").arg(XMLDictionary::kMaxDepth));
        const int end = mDepth - 1;
        Variant pendingKey;
        while (toStartElement(end + 1)) {
            const QStringView name = mReader.qualifiedName();
            if (pendingKey.IsNull() && name == QLatin1String("key")) {
                const bool isEscaped = escaped();   // before the reader moves on
                pendingKey = sharedKey(StringContent(contents(), isEscaped));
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

    bool escaped() const { return attribute(QLatin1String(XMLDictionary::kEscapedAttribute)) == QLatin1String("1"); }

    // The value of the element just started, read up to its end.
    Variant element(int depth, bool &known)
    {
        const QString name = mReader.qualifiedName().toString();
        if (IsContainerName(name)) {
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
        const Variant value = LeafValue(
            name, isEscaped, [this] { return contents(); }, known);
        if (!ReadsContents(name))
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
            case QXmlStreamReader::Characters: take(mReader.text()); break;
            case QXmlStreamReader::Comment: take(mScratch.CreateComment(mReader.text().toString())->ToString()); break;
            case QXmlStreamReader::StartElement: take(subtree()->ToString()); break;
            case QXmlStreamReader::EndElement:
                if (mDepth == end)
                    return;
                break;
            default: break;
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
            case QXmlStreamReader::Comment: node->AppendChild(mScratch.CreateComment(mReader.text().toString())); break;
            case QXmlStreamReader::StartElement: node->AppendChild(subtree()); break;
            case QXmlStreamReader::EndElement: return node;
            default: break;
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

namespace {
bool readStream(Dictionary &dictionary, const QByteArray &xml)
{
    QBuffer text;
    text.setData(xml);
    text.open(QIODevice::ReadOnly);
    return XMLDictionary::LoadText(dictionary, text);
}

// The device's bytes from where it stands: a buffer's own, shared, as the
// texts read here come.
QByteArray bytesOf(QIODevice &xml)
{
    if (const auto *buffer = qobject_cast<const QBuffer *>(&xml); buffer && buffer->pos() == 0)
        return buffer->data();
    return xml.readAll();
}
}

bool XMLDictionary::LoadText(Dictionary &dictionary, const QByteArray &xml)
{
    return LoadText(dictionary, QByteArray(xml));
}

bool XMLDictionary::LoadText(Dictionary &dictionary, QByteArray &&xml)
{
    QByteArray own = std::move(xml);
    return LoadText(dictionary, own.data(), std::size_t(own.size()));
}

bool XMLDictionary::LoadText(Dictionary &dictionary, char *xml, std::size_t size, int threads)
{
    if (!XmlPlainText::IsPlain(std::string_view(xml, size), XmlDocument::kMaxParseDepth))
        return readStream(dictionary, QByteArray::fromRawData(xml, qsizetype(size)));
    return ReadAside(dictionary, [xml, size, threads](const Variant &read) {
        return PugiDictionaryReader(threads).Read(xml, size, read);
    });
}

bool XMLDictionary::LoadText(Dictionary &dictionary, QIODevice &xml)
{
    qint64 faultAt = -1;
    return LoadText(dictionary, xml, faultAt);
}

// Markup that would cost the parser far more than the text's size is refused
// before it parses anything.
bool XMLDictionary::LoadText(Dictionary &dictionary, QIODevice &xml, qint64 &faultAt)
{
    faultAt = -1;
    QBuffer text;
    text.setData(bytesOf(xml));
    text.open(QIODevice::ReadOnly);
    if (XmlMarkupBounds::FirstRefused(text.data()) >= 0)
        return false;
    TextReader reader(text);
    const bool loaded = ReadAside(dictionary, [&reader](const Variant &read) { return reader.Read(read); });
    if (!loaded)
        faultAt = reader.FaultAt();
    return loaded;
}
