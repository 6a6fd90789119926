// The markup refused before Qt's parser sees a text: where it starts, and
// that nothing that merely looks like it is taken for it.

#include "platform/core/Exceptions.h"
#include "platform/core/XmlDocument.h"
#include "platform/core/XmlEncoding.h"
#include "platform/core/XmlMarkupBounds.h"
#include "support/OtherEncodings.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {
// A start tag of `count` attributes, each quoted as `quote` says.
QByteArray tagOf(int count, char quote = '"')
{
    // The tag is left open, so a caller that wants a whole element adds the end tag itself.
    // Numbering keeps the names apart: a repeated name is an error of its own in XML, and the
    // count is meant to be the only fault.
    QByteArray tag = "<e";
    for (int i = 0; i < count; ++i)
        tag += " a" + QByteArray::number(i) + "=" + quote + "v" + quote;
    return tag + ">";
}

// Taken from the document's own limit, so the rows of kMost and kMost + 1 stay on either side of
// it when it changes.
const int kMost = XmlDocument::kMaxParseAttributes;
}

TEST(XmlMarkupBounds, ATagOfTooManyAttributesAndAnInternalSubsetAreRefusedWhereTheyStart)
{
    // These are 25 bytes, 22 up to the root and 3 for its tag, so a refused tag right after them
    // is expected at 25, and at 29 behind a four-byte empty element.
    const QByteArray head = "<?xml version=\"1.0\"?>\n<r>";
    // Each value holds the other kind of quote and a closing angle bracket. A scan that took
    // either for markup would lose its place; the oversized tag that follows must still be found
    // at its own start, byte 51 (25 + 26).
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
    // An answer of -1 means only that this scan refuses nothing, not that the text is well formed:
    // the tag cut short and the overloaded end tag get it too.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(XmlMarkupBounds::FirstRefused(c.text), c.refusedAt);
    }
}

// Only UTF-8 is read, which is all the program writes: a text that asks
// the parser for another encoding, or holds a byte that is no UTF-8, is
// refused where it does, before any markup after that place.
TEST(XmlMarkupBounds, ATextIsRefusedWhereItStopsBeingUtf8)
{
    // The declaration names UTF-16, yet the rows made from this text expect byte 0: the encoding
    // already shows in the first bytes, before any name is reached.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?><r>\u00e9</r>");
    const QByteArray sound = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>caf\xC3\xA9 \xF0\x9F\x98\x80</r>";
    // The root starts at byte 39. Cutting there drops the declaration, and body + 4, byte 43, lies
    // just after the c of the text, so a broken sequence put in there stands between two whole
    // characters.
    const qsizetype body = sound.indexOf("<r>");
    const QByteArray head = "<?xml version=\"1.0\"?><r>";
    using R = XmlMarkupBounds::Refused;
    // An encoding is refused at the first letter of its name, behind the quote: byte 30 in the row
    // with capitals, 32 with a blank on either side of the equals sign. Where the blank before the
    // word is missing, the place is the word itself, byte 19.
    const struct {
        const char *what;
        QByteArray text;
        qint64 refusedAt;   // -1: nothing refused
        R kind = R::Nothing;
    } cases[] = {
        {"UTF-8 declared", sound, -1},
        {"UTF-8 declared in other letters and quotes", QByteArray(sound).replace("\"UTF-8\"", "'utf-8'"), -1},
        {"UTF-8 with its byte-order mark", "\xEF\xBB\xBF" + sound, -1},
        {"no declaration", sound.mid(body), -1},
        {"a declaration with no encoding", "<?xml version=\"1.0\" standalone=\"yes\" ?><r/>", -1},
        {"UTF-16 with its mark", QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)(text), 0,
         R::Encoding},
        {"UTF-16 known by its first character", QStringEncoder(QStringConverter::Utf16BE)(text), 0, R::Encoding},
        {"UTF-32 with its mark", QStringEncoder(QStringConverter::Utf32LE, QStringConverter::Flag::WriteBom)(text), 0,
         R::Encoding},
        {"UTF-7 declared", OtherEncodings::Utf7("<r a=\"1\"/>"), OtherEncodings::kNameAt, R::Encoding},
        {"IBM037 declared", OtherEncodings::Declaration("IBM037") + "<r/>", OtherEncodings::kNameAt, R::Encoding},
        {"Latin-1 declared after the mark", "\xEF\xBB\xBF" + OtherEncodings::Declaration("ISO-8859-1") + "<r/>",
         3 + OtherEncodings::kNameAt, R::Encoding},
        {"another encoding declared with blanks around the equals sign",
         "<?xml version=\"1.0\" encoding = 'UTF-7' ?><r/>", 32, R::Encoding},
        {"another encoding declared in capitals", "<?xml version=\"1.0\" ENCODING=\"UTF-7\"?><r/>", 30, R::Encoding},
        {"a declaration without a blank before the encoding", "<?xml version=\"1.0\"encoding=\"UTF-7\"?><r/>", 19,
         R::Encoding},
        {"a declaration cut short", "<?xml version=\"1.0\" encoding=\"UTF", 30, R::Encoding},
        {"a declaration after a blank", " " + OtherEncodings::Declaration("UTF-7") + "<r/>", 1, R::Declaration},
        {"a declaration after the root", "<r/>" + OtherEncodings::Declaration("UTF-8"), 4, R::Declaration},
        {"an instruction whose name starts like a declaration", sound + "<?xml-stylesheet href=\"a\"?>", -1},
        {"a declaration inside a comment", sound + "<!-- <?xml version=\"1.0\"?> -->", -1},
        {"a stray byte", QByteArray(sound).insert(body + 4, '\xFF'), body + 4, R::Encoding},
        {"a sequence cut short", QByteArray(sound).insert(body + 4, "\xE2\x82"), body + 4, R::Encoding},
        {"a sequence at the end cut short", sound + "\xF0\x9F\x98", sound.size(), R::Encoding},
        {"an overlong sequence", QByteArray(sound).insert(body + 4, "\xC0\xBC"), body + 4, R::Encoding},
        {"a surrogate", QByteArray(sound).insert(body + 4, "\xED\xA0\x80"), body + 4, R::Encoding},
        {"past U+10FFFF", QByteArray(sound).insert(body + 4, "\xF4\x90\x80\x80"), body + 4, R::Encoding},
        {"too many attributes before a stray byte", head + tagOf(kMost + 1) + "\xFF", head.size(), R::Attributes},
        {"too many attributes after a stray byte", head + "\xFF" + tagOf(kMost + 1), head.size(), R::Encoding},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Place and kind are both needed, since the last two rows expect the same byte, 24: with
        // the tag first its attributes are the fault, with the stray byte first it is the
        // encoding.
        const XmlMarkupBounds::Refusal refusal = XmlMarkupBounds::FirstRefusal(c.text);
        EXPECT_EQ(refusal.At, c.refusedAt);
        EXPECT_EQ(refusal.What, c.kind);
        // The two functions have to agree only where the encoding is at fault or nothing is; in
        // the other rows the place belongs to a fault of the markup.
        if (c.kind == R::Encoding || c.kind == R::Nothing) {
            EXPECT_EQ(XmlEncoding::FirstNotUtf8(c.text), c.refusedAt);
        }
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
    // Expanded, 10000 references to 4000 characters would make 40 million, out of a text of some
    // 34 thousand bytes.
    const QByteArray entities =
        "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]><r>" + QByteArray("&e;").repeated(10000) + "</r>";
    // The same written in encodings whose markup no byte shows.
    const QByteArray body[] = {OtherEncodings::WideRoot(100000), OtherEncodings::ExpandingEntities(10000, 4000)};
    for (const QByteArray &text : {wide, entities, OtherEncodings::Utf7(body[0]), OtherEncodings::Utf7(body[1]),
                                   OtherEncodings::Ibm037(body[0]), OtherEncodings::Ibm037(body[1])}) {
        // A fresh document for each text, with a tree to lose: a refused load must leave the old
        // root in place.
        XmlDocument document("<kept/>");
        EXPECT_THROW(document.LoadXml(text), XmlException);
        ASSERT_NE(document.DocumentElement(), nullptr);
        EXPECT_EQ(document.DocumentElement()->Name(), QStringLiteral("kept"));
    }
    // The cut falls before a32 and leaves a0 to a31. A root of 32 such attributes is still read,
    // so the wide text is refused for their number and not for their empty values.
    EXPECT_NO_THROW(XmlDocument("<r" + attributes.left(attributes.indexOf(" a32=")) + "/>"));
}
