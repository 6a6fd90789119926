/*
 * Reads XML text into a tree of XmlNode and writes the tree back as UTF-8. LoadXml first lets
 * XmlMarkupBounds refuse the text, then drives a stream reader that appends nodes under a
 * temporary element, and finally moves the finished children into this document. A failure before
 * that move throws and leaves the earlier content as it was.
 */
#include "platform/core/XmlDocument.h"

#include "platform/core/Exceptions.h"
#include "platform/core/XmlMarkupBounds.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

XmlDocument::XmlDocument() : XmlNode(NodeType::Document, QString(), this) {}

XmlDocument::XmlDocument(const QByteArray &xml) : XmlDocument()
{
    LoadXml(xml);
}

std::unique_ptr<XmlNode> XmlDocument::CreateElement(const QString &name)
{
    struct Element : XmlNode {
        Element(const QString &n, XmlDocument *d) : XmlNode(NodeType::Element, n, d) {}
    };
    return std::make_unique<Element>(name, this);
}

std::unique_ptr<XmlNode> XmlDocument::CreateTextNode(const QString &text)
{
    struct Text : XmlNode {
        Text(XmlDocument *d) : XmlNode(NodeType::Text, QString(), d) {}
    };
    auto node = std::make_unique<Text>(this);
    node->SetValue(text);
    return node;
}

std::unique_ptr<XmlNode> XmlDocument::CreateComment(const QString &text)
{
    struct Comment : XmlNode {
        Comment(XmlDocument *d) : XmlNode(NodeType::Comment, QString(), d) {}
    };
    auto node = std::make_unique<Comment>(this);
    node->SetValue(text);
    return node;
}

XmlNode *XmlDocument::DocumentElement() const
{
    // Comments and text may stand before the element, so the first child will not do.
    for (int i = 0; i < ChildCount(); ++i)
        if (Child(i)->Type() == NodeType::Element)
            return Child(i);
    return nullptr;
}

void XmlDocument::LoadXml(const QByteArray &xml)
{
    if (const XmlMarkupBounds::Refusal refused = XmlMarkupBounds::FirstRefusal(xml); refused.At >= 0)
        throw XmlException(QStringLiteral("Text not read at byte %1: %2")
                               .arg(refused.At)
                               .arg(XmlMarkupBounds::Describe(refused.What)));
    // The tree is built aside and taken over only when the whole text has parsed.
    std::unique_ptr<XmlNode> holder = CreateElement(QStringLiteral("document"));
    QXmlStreamReader r(xml);
    // Names stay whole as written, prefix included, and a prefix without a declaration is no
    // error.
    r.setNamespaceProcessing(false);
    XmlNode *current = holder.get();
    int depth = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Tested before the element is added: the 256th level is accepted, the 257th throws.
            if (++depth > kMaxParseDepth)
                throw XmlException(QStringLiteral("XML nested too deeply"));
            XmlNode *element = current->AppendChild(CreateElement(r.qualifiedName().toString()));
            for (const QXmlStreamAttribute &a : r.attributes())
                element->SetAttribute(a.qualifiedName().toString(), a.value().toString());
            current = element;
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            // The reader reports an unmatched end tag as an error, not as an EndElement, so this
            // never climbs above the holder.
            current = current->Parent();
            break;
        // CDATA sections arrive here too and become ordinary text nodes.
        case QXmlStreamReader::Characters: current->AppendChild(CreateTextNode(r.text().toString())); break;
        case QXmlStreamReader::Comment: current->AppendChild(CreateComment(r.text().toString())); break;
        case QXmlStreamReader::EntityReference:
            // The predefined entities, such as &amp;, come resolved within the characters; only an
            // undeclared one gets here.
            throw XmlException(QStringLiteral("Unresolved entity &%1;").arg(r.name().toString()));
        default: break;   // declaration, document type, processing instructions
        }
    }
    // An error also ends the loop above, so a truncated text is told from a complete one only
    // here.
    if (r.hasError())
        throw XmlException(
            QStringLiteral("%1 (line %2, column %3)").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber()));

    // The old nodes are freed here: pointers taken from the tree before, such as that of
    // DocumentElement, are no longer valid.
    mChildren.clear();
    for (auto &child : holder->mChildren) {
        // The holder dies when this method returns, so a parent left pointing at it would dangle.
        child->mParent = this;
        mChildren.push_back(std::move(child));
    }
    holder->mChildren.clear();
}

QByteArray XmlDocument::ToUtf8() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    // Every child of the document is written in order, so comments and text around the root
    // element are kept.
    for (int i = 0; i < ChildCount(); ++i)
        writeXmlNode(w, *Child(i));
    // Every element is closed by now; ending the document would add a line break
    // of the writer's own after the document's last text.
    if (w.hasError())
        throw XmlException(QStringLiteral("The document could not be written"));
    return bytes;
}
