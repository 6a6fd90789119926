// The markup refused before Qt's parser sees a text: where it starts, and
// that nothing that merely looks like it is taken for it.

#include "platform/core/Exceptions.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlMarkupBounds.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {
// A start tag of `count` attributes, each quoted as `quote` says.
QByteArray tagOf(int count, char quote = '"')
{
    QByteArray tag = "<e";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=" + quote + "v" + quote;
    return tag + ">";
}

const int kMost = XmlDocument::kMaxParseAttributes;
}

TEST(XmlMarkupBounds, ATagOfTooManyAttributesAndAnInternalSubsetAreRefusedWhereTheyStart)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n<r>";
    const QByteArray odd = "<e a=\"'&quot;>[<\" b='\">'/>";
    const struct {
        const char *what;
        QByteArray text;
        qint64 refusedAt;   // -1: nothing refused
    } cases[] = {
        {"the most attributes", head + tagOf(kMost) + "</e></r>", -1},
        {"one more", head + tagOf(kMost + 1) + "</e></r>", head.size()},
        {"one more, in single quotes", head + tagOf(kMost + 1, '\'') + "</e></r>", head.size()},
        {"a hundred thousand", head + "<x/>" + tagOf(100000) + "</e></r>", head.size() + 4},
        {"quotes and brackets inside a value", head + odd + tagOf(kMost + 1), head.size() + odd.size()},
        {"quotes inside a comment, a section and an instruction",
         head + "<!-- " + tagOf(kMost + 1) + " --><![CDATA[" + tagOf(kMost + 1) + "]]><?pi " + tagOf(kMost + 1)
             + "?></r>",
         -1},
        {"a comment whose end holds a quote", head + "<!-- \" -->" + tagOf(2) + "</e></r>", -1},
        {"an end tag", head + "</r" + QByteArray(" a=\"1\"").repeated(kMost + 1) + ">", -1},
        {"a document type without a subset",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE plist PUBLIC \"-//A//DTD PLIST 1.0//EN\" \"http://a/[x].dtd\">\n<plist/>",
         -1},
        {"a document type with a subset", "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]>\n<r>&e;</r>", 22},
        {"a subset after a comment that holds a bracket", "<!-- [ --><!DOCTYPE r[]><r/>", 10},
        {"text that is no XML", "no markup at all [\" '", -1},
        {"a tag cut short", "<r a=\"1", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlMarkupBounds::FirstRefused(c.text), c.refusedAt);
    }
}

TEST(XmlMarkupBounds, AWideTextIsLookedAtInItsOwnEncodingAndTheRefusalToldInItsBytes)
{
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\u00e9\U0001F600")
        + QString::fromLatin1(tagOf(kMost + 1)) + QStringLiteral("</e></r>");
    const qsizetype tagAt = text.indexOf(QLatin1String("<e"));
    for (const auto encoding : {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE}) {
        SCOPED_TRACE(QStringConverter::nameForEncoding(encoding));
        const QByteArray bytes = QStringEncoder(encoding, QStringConverter::Flag::WriteBom)(text);
        const QByteArray unmarked = QStringEncoder(encoding)(text);
        const qint64 mark = bytes.size() - unmarked.size();
        ASSERT_GT(mark, 0);
        const QByteArray before = QStringEncoder(encoding)(QStringView(text).first(tagAt));
        EXPECT_EQ(XmlMarkupBounds::FirstRefused(bytes), mark + before.size());
        // Without the mark, known by its first character.
        EXPECT_EQ(XmlMarkupBounds::FirstRefused(unmarked), before.size());
    }
}

// A document's reader refuses the same markup, unparsed: a tag of a hundred
// thousand attributes is answered at once (Qt's parser would check each of
// them against all the others) and an entity is never expanded.
TEST(XmlMarkupBounds, ADocumentIsNotReadFromRefusedMarkup)
{
    QByteArray attributes;
    for (int i = 0; i < 100000; ++i)
        attributes += " a" + QByteArray::number(i) + "=\"\"";
    const QByteArray wide = "<r" + attributes + "/>";
    const QByteArray entities =
        "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><r>" + QByteArray("&e;").repeated(10000) + "</r>";
    for (const QByteArray &text : {wide, entities}) {
        XmlDocument document("<kept/>");
        EXPECT_THROW(document.LoadXml(text), XmlException);
        ASSERT_NE(document.DocumentElement(), nullptr);
        EXPECT_EQ(document.DocumentElement()->Name(), QStringLiteral("kept"));
    }
    EXPECT_NO_THROW(XmlDocument("<r" + attributes.left(attributes.indexOf(" a32=")) + "/>"));
}
