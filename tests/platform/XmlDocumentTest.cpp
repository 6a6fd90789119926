/*
 * Checks the XML tree in both directions: trees built node by node are written out as text, and
 * texts are parsed into trees. Each test works on documents of its own. Refusals arrive as
 * exceptions, from the writer for a forbidden character and from the parser for malformed or too
 * deeply nested text.
 */
#include "platform/core/Exceptions.h"
#include "platform/core/XmlDocument.h"

#include <gtest/gtest.h>

TEST(XmlDocument, KeepsTextExactlyIncludingCarriageReturns)
{
    XmlDocument doc;
    XmlNode *root = doc.AppendChild(doc.CreateElement("r"));
    root->AppendChild(doc.CreateTextNode(QStringLiteral("a\r\nb\rc <&> \"q\"\t ")));
    const QByteArray text = doc.ToUtf8();
    // A parser turns a raw carriage return, alone or before a line feed, into a line feed; only a
    // character reference brings it back unchanged.
    EXPECT_TRUE(text.contains("&#13;")) << text.constData();

    XmlDocument back(text);
    ASSERT_NE(back.DocumentElement(), nullptr);
    EXPECT_EQ(back.DocumentElement()->FirstChild()->Value(), QStringLiteral("a\r\nb\rc <&> \"q\"\t "));
}

TEST(XmlDocument, RefusesCharactersXmlCannotCarry)
{
    XmlDocument doc;
    XmlNode *root = doc.AppendChild(doc.CreateElement("r"));
    // Building the node is let through; the character is refused when the tree is written.
    root->AppendChild(doc.CreateTextNode(QString(QChar(0x01))));
    EXPECT_THROW(doc.ToUtf8(), XmlException);
}

TEST(XmlDocument, ParseFailuresRaiseAndKeepTheOldTree)
{
    XmlDocument doc("<a><b/></a>");
    EXPECT_THROW(doc.LoadXml("<a><b></a>"), XmlException);
    EXPECT_THROW(doc.LoadXml(""), XmlException);
    EXPECT_THROW(doc.LoadXml("<a/>trailing"), XmlException);
    ASSERT_NE(doc.DocumentElement(), nullptr);
    EXPECT_EQ(doc.DocumentElement()->Name(), QStringLiteral("a"));
    EXPECT_EQ(doc.DocumentElement()->FirstChild()->Name(), QStringLiteral("b"));
}

TEST(XmlDocument, RefusesNestingBeyondItsLimit)
{
    auto nested = [](int depth) { return QByteArray("<e>").repeated(depth) + QByteArray("</e>").repeated(depth); };
    // The root counts as a level, so a text of exactly the limit loads and one element more is
    // refused.
    EXPECT_NO_THROW(XmlDocument(nested(XmlDocument::kMaxParseDepth)));
    EXPECT_THROW(XmlDocument(nested(XmlDocument::kMaxParseDepth + 1)), XmlException);
    EXPECT_THROW(XmlDocument(nested(100000)), XmlException);
}

TEST(XmlDocument, NavigatesAndInsertsBeforeAChild)
{
    XmlDocument doc;
    XmlNode *root = doc.AppendChild(doc.CreateElement("r"));
    XmlNode *b = root->AppendChild(doc.CreateElement("b"));
    XmlNode *a = root->Insert(doc.CreateElement("a"), b);
    root->SetAttribute("version", "1.1");
    EXPECT_EQ(root->FirstChild(), a);
    EXPECT_EQ(a->NextSibling(), b);
    EXPECT_EQ(b->NextSibling(), nullptr);
    EXPECT_EQ(b->Parent(), root);
    EXPECT_EQ(b->OwnerDocument(), &doc);
    EXPECT_EQ(root->ToString(), QStringLiteral("<r version=\"1.1\"><a/><b/></r>"));
    // The second argument must be a child of the node inserted into, and root is not its own
    // child.
    EXPECT_THROW(root->Insert(doc.CreateElement("c"), root), XmlException);
    EXPECT_THROW(root->Child(2), OutOfBoundsException);
}
