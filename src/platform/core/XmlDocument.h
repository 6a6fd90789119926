#pragma once

#include "platform/core/Object.h"
#include "platform/core/XmlNode.h"

#include <QByteArray>
#include <QString>
#include <memory>

class XmlDocument;
using XmlDocumentRef = std::shared_ptr<XmlDocument>;

// An XML 1.0 document held as a tree of XmlNode. Text is kept exactly as it was
// read, whitespace included. Failures of parsing and writing raise XmlException.
class XmlDocument : public Object, public XmlNode {
public:
    // Deeper documents are refused when read, so that neither reading nor
    // freeing a tree can exhaust the stack.
    static constexpr int kMaxParseDepth = 256;
    // Elements with more attributes are refused when read: the parser checks
    // each attribute of an element against every other one, so that a start
    // tag of a hundred thousand attributes would take minutes. The program
    // writes at most one.
    static constexpr int kMaxParseAttributes = 32;

    XmlDocument();
    // A document read from XML text (LoadXml).
    explicit XmlDocument(const QByteArray &xml);

    // New nodes of this document, not yet in the tree.
    std::unique_ptr<XmlNode> CreateElement(const QString &name);
    std::unique_ptr<XmlNode> CreateTextNode(const QString &text);
    std::unique_ptr<XmlNode> CreateComment(const QString &text);

    // The first element child of the document; nil when there is none.
    XmlNode *DocumentElement() const;

    // Replaces the content with the document parsed from the UTF-8 text. A
    // text in another encoding, and markup that XmlMarkupBounds refuses, is an
    // XmlException, the text not parsed.
    void LoadXml(const QByteArray &xml);
    // The document as UTF-8 XML text with its declaration.
    QByteArray ToUtf8() const;
};
