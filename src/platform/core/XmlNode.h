#pragma once

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class QXmlStreamWriter;
class XmlDocument;

// One node of an XML tree: an element with its attributes and children, a text
// node or a comment. A node belongs to its parent; the tree belongs to its
// document. Navigation answers nil where there is nothing.
class XmlNode {
public:
    enum class NodeType { Element, Text, Comment, Document };

    virtual ~XmlNode();
    XmlNode(const XmlNode &) = delete;
    XmlNode &operator=(const XmlNode &) = delete;

    NodeType Type() const { return mType; }
    // The element's tag; "#text", "#comment" or "#document" for the other kinds.
    QString Name() const;
    // The text of a text node or a comment; empty for an element.
    QString Value() const { return mValue; }
    void SetValue(const QString &value) { mValue = value; }

    XmlNode *Parent() const { return mParent; }
    XmlDocument *OwnerDocument() const { return mDocument; }

    int ChildCount() const { return int(mChildren.size()); }
    // OutOfBoundsException outside 0..ChildCount-1.
    XmlNode *Child(int index) const;
    XmlNode *FirstChild() const;
    XmlNode *LastChild() const;
    XmlNode *NextSibling() const;

    // Takes the node as this node's last child; returns it.
    XmlNode *AppendChild(std::unique_ptr<XmlNode> child);
    // Takes the node as the child directly before `before`, which must be a child
    // of this node (XmlException otherwise); returns it.
    XmlNode *Insert(std::unique_ptr<XmlNode> child, XmlNode *before);

    // Attributes keep the order in which they were first set.
    void SetAttribute(const QString &name, const QString &value);
    QString GetAttribute(const QString &name) const;   // empty when absent
    bool HasAttribute(const QString &name) const;
    const std::vector<std::pair<QString, QString>> &Attributes() const { return mAttributes; }

    // The node as XML text (for an element: its tags and everything inside).
    // XmlException when a text holds a character that XML 1.0 cannot carry.
    QString ToString() const;

protected:
    XmlNode(NodeType type, QString name, XmlDocument *document);
    void adopt(XmlNode &child);

private:
    friend class XmlDocument;
    int indexOf(const XmlNode *child) const;

    NodeType mType;
    QString mName;
    QString mValue;
    XmlNode *mParent = nullptr;
    XmlDocument *mDocument = nullptr;
    std::vector<std::unique_ptr<XmlNode>> mChildren;
    std::vector<std::pair<QString, QString>> mAttributes;
};

// Writes the node and everything inside it; the writer of XmlNode::ToString and
// XmlDocument::ToUtf8.
void writeXmlNode(QXmlStreamWriter &w, const XmlNode &node);
