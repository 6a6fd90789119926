/*
 * Builds a tree of XML nodes and writes it out as text. Each node owns its children through unique
 * pointers and points back to its parent with a raw pointer, which adopt sets whenever AppendChild
 * or Insert takes a child in. ToString hands a node to writeXmlNode, which walks the subtree depth
 * first and checks texts, comments and attribute values before each reaches the stream writer, so
 * an unwritable character ends in an XmlException.
 */
#include "platform/core/XmlNode.h"

#include "platform/core/Exceptions.h"
#include "platform/core/XmlDocument.h"

#include <QXmlStreamWriter>
#include <algorithm>

namespace {
// The characters of XML 1.0: TAB, LF, CR, and everything from the space up
// except the surrogates, U+FFFE and U+FFFF.
bool isXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

void checkText(const QString &text)
{
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        // A high and low surrogate together encode a character from U+10000 to U+10FFFF, all of
        // which XML allows, so both units are skipped. A lone half, such as 0xD800 at the end of
        // the text, falls through to isXmlChar and is refused.
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (!isXmlChar(u))
            throw XmlException(
                QStringLiteral("Character U+%1 cannot be written in XML").arg(uint(u), 4, 16, QLatin1Char('0')));
    }
}

// A carriage return is written as a reference: a parser turns a literal one into
// a line feed.
void writeText(QXmlStreamWriter &w, const QString &text)
{
    checkText(text);
    qsizetype from = 0;
    for (;;) {
        const qsizetype cr = text.indexOf(QLatin1Char('\r'), from);
        // For "a\rb" the rounds write "a", the reference, then "b". With no further carriage
        // return the length is -1, which takes the rest; after a trailing one that rest is empty
        // and is not written.
        const QString part = text.mid(from, cr < 0 ? -1 : cr - from);
        if (!part.isEmpty())
            w.writeCharacters(part);
        if (cr < 0)
            return;
        w.writeEntityReference(QStringLiteral("#13"));
        from = cr + 1;
    }
}
}

void writeXmlNode(QXmlStreamWriter &w, const XmlNode &node)
{
    switch (node.Type()) {
    case XmlNode::NodeType::Text: writeText(w, node.Value()); return;
    case XmlNode::NodeType::Comment:
        checkText(node.Value());
        w.writeComment(node.Value());
        return;
    case XmlNode::NodeType::Document:
        for (int i = 0; i < node.ChildCount(); ++i)
            writeXmlNode(w, *node.Child(i));
        return;
    case XmlNode::NodeType::Element: break;
    }
    // An empty element gets no end tag, so the same test on the child count decides below whether
    // to close it. Attributes must follow directly, while the writer still has the tag open.
    if (node.ChildCount() == 0)
        w.writeEmptyElement(node.Name());
    else
        w.writeStartElement(node.Name());
    for (const auto &[name, value] : node.Attributes()) {
        checkText(value);
        w.writeAttribute(name, value);
    }
    for (int i = 0; i < node.ChildCount(); ++i)
        writeXmlNode(w, *node.Child(i));
    if (node.ChildCount() != 0)
        w.writeEndElement();
}

XmlNode::XmlNode(NodeType type, QString name, XmlDocument *document)
    : mType(type), mName(std::move(name)), mDocument(document)
{
}

XmlNode::~XmlNode() = default;

QString XmlNode::Name() const
{
    switch (mType) {
    case NodeType::Element: return mName;
    case NodeType::Text: return QStringLiteral("#text");
    case NodeType::Comment: return QStringLiteral("#comment");
    case NodeType::Document: return QStringLiteral("#document");
    }
    return mName;
}

XmlNode *XmlNode::Child(int index) const
{
    if (index < 0 || index >= ChildCount())
        throw OutOfBoundsException(QStringLiteral("XmlNode child %1").arg(index));
    return mChildren[std::size_t(index)].get();
}

XmlNode *XmlNode::FirstChild() const
{
    return mChildren.empty() ? nullptr : mChildren.front().get();
}

XmlNode *XmlNode::LastChild() const
{
    return mChildren.empty() ? nullptr : mChildren.back().get();
}

// Finds its own position by a linear search in the parent, so stepping through n siblings this way
// costs on the order of n² comparisons; a loop over Child does not.
XmlNode *XmlNode::NextSibling() const
{
    if (!mParent)
        return nullptr;
    const int at = mParent->indexOf(this);
    return at + 1 < mParent->ChildCount() ? mParent->Child(at + 1) : nullptr;
}

int XmlNode::indexOf(const XmlNode *child) const
{
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        if (mChildren[i].get() == child)
            return int(i);
    return -1;
}

// Both checks come before the parent is set, so a refused child is left unchanged.
void XmlNode::adopt(XmlNode &child)
{
    if (mType != NodeType::Element && mType != NodeType::Document)
        throw XmlException(QStringLiteral("A %1 node cannot hold children").arg(Name()));
    if (child.mType == NodeType::Document)
        throw XmlException(QStringLiteral("A document cannot be a child"));
    child.mParent = this;
}

XmlNode *XmlNode::AppendChild(std::unique_ptr<XmlNode> child)
{
    if (!child)
        throw NilObjectException(QStringLiteral("XmlNode.AppendChild"));
    // Adopting first means that a throw leaves the child list as it was; the refused node is
    // destroyed with the parameter that owns it.
    adopt(*child);
    mChildren.push_back(std::move(child));
    return mChildren.back().get();
}

XmlNode *XmlNode::Insert(std::unique_ptr<XmlNode> child, XmlNode *before)
{
    if (!child)
        throw NilObjectException(QStringLiteral("XmlNode.Insert"));
    // A null reference node matches no child, so it throws instead of appending.
    const int at = indexOf(before);
    if (at < 0)
        throw XmlException(QStringLiteral("The reference node is not a child of this node"));
    adopt(*child);
    // With children a, b and `before` being b, the index is 1: the new node lands there and b
    // moves to 2. Pointers to the nodes survive the shift, as only their owners move.
    return mChildren.insert(mChildren.begin() + at, std::move(child))->get();
}

void XmlNode::SetAttribute(const QString &name, const QString &value)
{
    for (auto &attribute : mAttributes)
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    mAttributes.emplace_back(name, value);
}

QString XmlNode::GetAttribute(const QString &name) const
{
    for (const auto &attribute : mAttributes)
        if (attribute.first == name)
            return attribute.second;
    // An attribute set to an empty value looks the same to a caller testing for emptiness;
    // HasAttribute tells the two apart.
    return QString();
}

bool XmlNode::HasAttribute(const QString &name) const
{
    return std::any_of(mAttributes.begin(), mAttributes.end(), [&](const auto &a) { return a.first == name; });
}

QString XmlNode::ToString() const
{
    // The cast relies on every node of type Document being an XmlDocument.
    if (mType == NodeType::Document)
        return QString::fromUtf8(static_cast<const XmlDocument *>(this)->ToUtf8());
    QString text;
    QXmlStreamWriter w(&text);
    writeXmlNode(w, *this);
    return text;
}
