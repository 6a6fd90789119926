/*
 * Checks the writing and reading of dictionaries as XML, in the xmldict root form and in the plist
 * one. Some tests build a dictionary in memory, export it and compare the text letter for letter;
 * others feed hand-written documents to the reader; the round trips do both in turn. Reading goes
 * by two paths, LoadXML from a parsed tree and LoadText straight from bytes, and several tests
 * require the two to agree. The helpers at the top hold no state, so the tests can run in any
 * order.
 */
#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "storage/XMLDictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <functional>
#include <limits>

namespace {
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QString exportText(const DictionaryRef &d, bool plist = false)
{
    return QString::fromUtf8(XMLDictionary::ExportXML(d, plist)->ToUtf8());
}

// Writes the dictionary, parses the text anew and reads it back.
DictionaryRef roundTrip(const DictionaryRef &d, bool plist)
{
    // Going through UTF-8 bytes and a fresh parse means that escaping, encoding and line-end
    // handling are tested too, not just the tree.
    XmlDocument parsed(XMLDictionary::ExportXML(d, plist)->ToUtf8());
    Dictionary back;
    // A failed expectation doesn't stop the helper, so after a refused load the caller gets
    // whatever the target then holds.
    EXPECT_TRUE(XMLDictionary::LoadXML(back, parsed));
    auto result = NewDictionary();
    // LoadXML fills a plain Dictionary while callers want a reference, so the entries are moved
    // over by index. Going from 0 upwards keeps their order, which the round-trip tests rely on.
    for (int i = 0; i < back.Count(); ++i)
        result->SetValue(back.Key(i), back.ValueAt(i));
    return result;
}

// Hands the reader's verdict back, for tests in which a refusal is the expected outcome. The
// one-argument overload below expects success instead and shows the document when it fails.
bool readXml(const QByteArray &xml, Dictionary &into)
{
    return XMLDictionary::LoadXML(into, XmlDocument(xml));
}

DictionaryRef readXml(const QByteArray &xml)
{
    auto d = NewDictionary();
    EXPECT_TRUE(readXml(xml, *d)) << xml.constData();
    return d;
}

// The text of the first element of that name.
QString elementText(const QString &xml, const QString &name)
{
    QXmlStreamReader r(xml);
    // readNextStartElement returns false at an end element as well as at the end of the text. The
    // atEnd test keeps the search going past closed elements, so a match is found at any depth and
    // in document order; a parse error also sets atEnd and ends the loop.
    while (r.readNextStartElement() || !r.atEnd())
        if (r.isStartElement() && r.name() == name)
            return r.readElementText();
    return QStringLiteral("<none>");
}

struct Sample {
    DictionaryRef dict;
    QTemporaryDir dir;
    FolderItemRef file;
};

// One value of every kind, nested one level down so that both root forms keep
// them, and the same kinds at the top level.
void fill(Dictionary &d, const FolderItemRef &file)
{
    d.SetValue("nil", Variant());
    d.SetValue("int", -123456);
    d.SetValue("double", 3.14159265358979);
    // The fraction .125 is a power of two and so exact in a double, which lets expectKinds compare
    // the seconds for equality.
    d.SetValue("date", Date(1700000000.125, 2.0));
    // Blanks at both ends, a tab, a line feed, markup characters and a letter beyond ASCII: what
    // trimming, missing escapes or a wrong encoding would damage.
    d.SetValue("string", QStringLiteral("  spaced\ttext\nwith <xml> & \"quotes\" ✓  "));
    d.SetValue("true", true);
    d.SetValue("false", false);
    d.SetValue("color", Color::FromRGB(0x12, 0x34, 0x56));
    // The length 11 is given because the first byte is zero and would end the literal at once if
    // it were measured as a C string: 4 raw bytes plus the 7 of " binary".
    d.SetValue("data", MemoryBlock(QByteArray("\x00\x01\xFE\xFF binary", 11)));
    d.SetValue("file", file);
}

// Checks what fill stored after a round trip. The two flags exist because the plist form turns nil
// and file entries of the top level into false, while nested containers keep them in both forms.
void expectKinds(const Dictionary &d, const FolderItemRef &file, bool nilAsFalse, bool fileAsFalse)
{
    if (nilAsFalse)
        EXPECT_EQ(d.Value("nil"), Variant(false));
    else
        EXPECT_TRUE(d.Value("nil").IsNull());
    // The type is checked apart from the value, so an integer that came back as another kind fails
    // even if it converts to the same number.
    EXPECT_EQ(d.Value("int").type(), Variant::Type::Int32);
    EXPECT_EQ(d.Value("int").Int32Value(), -123456);
    EXPECT_DOUBLE_EQ(d.Value("double").DoubleValue(), 3.14159265358979);
    EXPECT_EQ(d.Value("date").DateValue().TotalSeconds, 1700000000.125);
    EXPECT_EQ(d.Value("date").DateValue().GMTOffset, 2.0);
    EXPECT_EQ(d.Value("string").StringValue(), QStringLiteral("  spaced\ttext\nwith <xml> & \"quotes\" ✓  "));
    EXPECT_EQ(d.Value("true"), Variant(true));
    EXPECT_EQ(d.Value("false"), Variant(false));
    EXPECT_EQ(d.Value("color").ColorValue(), Color::FromRGB(0x12, 0x34, 0x56));
    EXPECT_EQ(d.Value("data").MemoryBlockValue().Bytes(), QByteArray("\x00\x01\xFE\xFF binary", 11));
    if (fileAsFalse) {
        EXPECT_EQ(d.Value("file"), Variant(false));
    } else {
        auto back = d.Value("file").As<FolderItem>();
        // ASSERT_TRUE leaves only this helper, not the calling test; it is here so that the next
        // line doesn't use a null reference.
        ASSERT_TRUE(back);
        EXPECT_EQ(back->NativePath(), file->NativePath());
    }
}
}

TEST(XMLDictionaryWriter, WritesTheIndentedLayoutExactly)
{
    // Three entries are enough to fix the layout: one tab per level, an element per line, entries
    // in the order they were set, and a container's closing tag back at the column of its opening
    // one.
    auto position = NewDictionary();
    position->SetValue("kLeft", 40);
    position->SetValue("kTop", 60);
    auto d = NewDictionary();
    d->SetValue("kHowManyObjects", 2);
    d->SetValue("kShowInfo", false);
    d->SetValue("kPosition", position);

    const QString expected = QString::fromUtf8(kDeclaration)
        + QStringLiteral("\n<xmldict version=\"1.1\">"
                         "\n\t<key>kHowManyObjects</key>"
                         "\n\t<integer>2</integer>"
                         "\n\t<key>kShowInfo</key>"
                         "\n\t<false/>"
                         "\n\t<key>kPosition</key>"
                         "\n\t<dict>"
                         "\n\t\t<key>kLeft</key>"
                         "\n\t\t<integer>40</integer>"
                         "\n\t\t<key>kTop</key>"
                         "\n\t\t<integer>60</integer>"
                         "\n\t</dict>"
                         "\n</xmldict>\n");
    // Compared as std::string so that a failure prints readable lines.
    EXPECT_EQ(exportText(d).toStdString(), expected.toStdString());
}

TEST(XMLDictionaryWriter, LaysOutEmptyDictionaryAndPropertyListRoot)
{
    // An empty root is still written as an opening and a closing tag on lines of their own, not as
    // one self-closed element.
    EXPECT_EQ(exportText(NewDictionary()).toStdString(),
              kDeclaration.toStdString() + "\n<xmldict version=\"1.1\">\n</xmldict>\n");

    auto d = NewDictionary();
    d->SetValue("a", 1);
    // In the plist form the inner dict stands at the same column as the root, so top-level entries
    // get one tab in either form.
    EXPECT_EQ(exportText(d, true).toStdString(),
              kDeclaration.toStdString()
                  + "\n<plist version=\"1.0\">\n<dict>\n\t<key>a</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n");
}

TEST(XMLDictionaryRoundTrip, EveryKindInBothRootForms)
{
    // The directory must outlive the loop: a file that no longer exists reads back as nil, and the
    // file checks would then fail.
    QTemporaryDir dir;
    QFile touch(dir.filePath("item.txt"));
    ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
    touch.close();
    auto file = FolderItem::FromPath(dir.filePath("item.txt"));

    for (bool plist : {false, true}) {
        SCOPED_TRACE(plist ? "plist" : "xmldict");
        auto nested = NewDictionary();
        fill(*nested, file);
        auto list = NewCollection();
        list->Add(Variant());
        list->Add(7);
        // The same dictionary goes into the list and, below, under its own key, so it is also
        // written twice from one object.
        list->Add(nested);
        auto top = NewDictionary();
        fill(*top, file);
        top->SetValue("nested", nested);
        top->SetValue("list", list);

        auto back = roundTrip(top, plist);
        // Passing plist for both flags states the rule: false in place of nil and file at the top
        // level of a plist, the real values in an xmldict.
        expectKinds(*back, file, plist, plist);
        auto backNested = back->Value("nested").As<Dictionary>();
        ASSERT_TRUE(backNested);
        // One level down nothing is replaced, whichever root was written.
        expectKinds(*backNested, file, false, false);
        auto backList = back->Value("list").As<Collection>();
        ASSERT_TRUE(backList);
        ASSERT_EQ(backList->Count(), 3);
        // Collection items count from 1, whereas dictionary keys below count from 0.
        EXPECT_TRUE(backList->Item(1).IsNull());
        EXPECT_EQ(backList->Item(2).Int32Value(), 7);
        expectKinds(*backList->Item(3).As<Dictionary>(), file, false, false);
        // Keys keep their order.
        EXPECT_EQ(back->Key(0).StringValue(), QStringLiteral("nil"));
        EXPECT_EQ(back->Key(back->Count() - 1).StringValue(), QStringLiteral("list"));
    }
}

TEST(XMLDictionaryWriter, FormatsRealsColoursAndOtherKinds)
{
    struct RealCase {
        double value;
        const char *text;
    };
    // A real keeps at least one decimal and loses a zero before the point: 2 gives "2.0", 0.5
    // gives ".5". Values too small for the written decimals become ".0" without a sign, so -1e-20
    // isn't "-.0". The literal 1234.000000000000001 is already 1234 as a double, whose neighbours
    // there lie about 2e-13 apart.
    for (const RealCase &c : {RealCase{2, "2.0"}, RealCase{0.5, ".5"}, RealCase{-0.25, "-.25"}, RealCase{0, ".0"},
                              RealCase{1e-20, ".0"}, RealCase{-1e-20, ".0"}, RealCase{1234.000000000000001, "1234.0"},
                              RealCase{0.1, ".1"}, RealCase{-12.5, "-12.5"}}) {
        auto d = NewDictionary();
        d->SetValue("r", c.value);
        EXPECT_EQ(elementText(exportText(d), "real"), QString::fromLatin1(c.text)) << c.value;
    }
    struct ColorCase {
        Color color;
        const char *text;
    };
    // Colours are hexadecimal without leading zeros: green is 0x00FF00 and so "#FF00", and black
    // shrinks to "#0". The reader has to accept these short forms, as a later test checks.
    for (const ColorCase &c :
         {ColorCase{Color::FromRGB(255, 255, 255), "#FFFFFF"}, ColorCase{Color::FromRGB(0, 255, 0), "#FF00"},
          ColorCase{Color::FromRGB(0, 0, 0), "#0"}}) {
        auto d = NewDictionary();
        d->SetValue("c", c.color);
        EXPECT_EQ(elementText(exportText(d), "color"), QString::fromLatin1(c.text));
    }

    auto d = NewDictionary();
    // Values with no element of their own are written as null, or as false at the top level of a
    // plist, so the key stays in the text. The cast is needed because shifting a 32-bit int by 40
    // is undefined.
    d->SetValue("int64", std::int64_t(1) << 40);
    d->SetValue("object", std::make_shared<Object>());
    const QString text = exportText(d);
    EXPECT_TRUE(text.contains("<key>int64</key>\n\t<null/>")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<key>object</key>\n\t<null/>")) << qPrintable(text);
    EXPECT_TRUE(exportText(d, true).contains("<key>int64</key>\n\t<false/>"));
}

TEST(XMLDictionaryWriter, WritesDataInLinesOf45AtTheElementsIndentation)
{
    QByteArray bytes(100, '\0');
    // The product wraps at 256, so index 37 gives 259 and is stored as 3; the bytes vary enough to
    // show a lost or swapped line.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    auto inner = NewDictionary();
    inner->SetValue("block", MemoryBlock(bytes));
    auto d = NewDictionary();
    d->SetValue("inner", inner);
    const QString text = exportText(d);
    const QString b64 = QString::fromLatin1(bytes.toBase64());
    // 100 bytes make 34 groups of three, the last one padded, and 34 times 4 is 136 characters.
    // Three lines of 45 take 135 of them, leaving one character for a fourth line.
    ASSERT_EQ(b64.size(), 136);
    // The data element sits inside the inner dictionary, hence two tabs, and its lines start at
    // the same column as its tags.
    const QString expected = QStringLiteral("\t\t<data>\n\t\t%1\n\t\t%2\n\t\t%3\n\t\t%4\n\t\t</data>")
                                 .arg(b64.mid(0, 45), b64.mid(45, 45), b64.mid(90, 45), b64.mid(135));
    EXPECT_TRUE(text.contains(expected)) << qPrintable(text);
    // 45 isn't a multiple of 4, so line breaks fall inside base64 groups; the bytes come back
    // whole only if the reader passes over that white space.
    EXPECT_EQ(roundTrip(d, false)->Value("inner").As<Dictionary>()->Value("block").MemoryBlockValue().Bytes(), bytes);
}

TEST(XMLDictionaryWriter, WritesSharedContainersInFullAndCyclesEmpty)
{
    // The list is reached by two keys but doesn't contain itself, so it must be written in full
    // both times. A writer that merely remembered what it had seen would wrongly empty the second
    // one.
    auto shared = NewCollection();
    shared->Add("one");
    shared->Add(NewDictionary());
    auto d = NewDictionary();
    d->SetValue("first", shared);
    d->SetValue("second", shared);
    d->SetValue("self", d);   // a real cycle
    auto inner = NewDictionary();
    // A cycle over two steps: while inner is being written, d is still open further up, so "back"
    // must come out empty just as the direct "self" does.
    inner->SetValue("back", d);
    d->SetValue("inner", inner);

    const QString text = exportText(d);
    EXPECT_TRUE(text.contains("<key>self</key>\n\t<dict>\n\t</dict>")) << qPrintable(text);
    EXPECT_TRUE(text.contains("<key>back</key>\n\t\t<dict>\n\t\t</dict>")) << qPrintable(text);

    auto back = roundTrip(d, false);
    for (const char *key : {"first", "second"}) {
        auto c = back->Value(key).As<Collection>();
        ASSERT_TRUE(c) << key;
        ASSERT_EQ(c->Count(), 2) << key;
        EXPECT_EQ(c->Item(1).StringValue(), QStringLiteral("one"));
        EXPECT_TRUE(c->Item(2).As<Dictionary>());
    }
    // A cut cycle reads back as an empty dictionary, not as nil.
    EXPECT_EQ(back->Value("self").As<Dictionary>()->Count(), 0);
    // A collection holding a dictionary has no key elements.
    EXPECT_TRUE(
        text.contains("<key>first</key>\n\t<array>\n\t\t<string>one</string>\n\t\t<dict>\n\t\t</dict>\n\t</array>"))
        << qPrintable(text);

    d->Remove("self");   // break the cycles so the dictionary can be freed
    inner->Remove("back");
}

TEST(XMLDictionaryRoundTrip, StringsAndKeysWithCharactersXmlCannotCarry)
{
    // XML 1.0 forbids most control characters, the two noncharacters and lone surrogates, so the
    // writer needs an escape of its own for them. The texts with backslashes guard that escape: a
    // literal backslash, u and four digits must come back as typed. The emoji, a valid surrogate
    // pair, has to pass as an ordinary character.
    const QString texts[] = {
        QStringLiteral("line\r\nbreaks\rand\nfeeds"),
        QString::fromUtf16(u"nul\u0000bell\u0007esc\u001B"),
        QStringLiteral("back\\slash \\u0041 not an escape"),
        QString::fromUtf16(u"controls \u0001 and a backslash \\u0001"),
        QString::fromUtf16(u"noncharacters \uFFFE\uFFFF"),
        QString(QChar(0xD800)) + QStringLiteral(" lone surrogate"),
        QStringLiteral("emoji 😀 stays"),
        QStringLiteral(""),
        QStringLiteral("   "),
    };
    auto d = NewDictionary();
    int i = 0;
    for (const QString &t : texts)
        d->SetValue(QStringLiteral("k%1").arg(i++), t);
    // Keys need the same treatment as values, since they are written as element text too.
    d->SetValue(QString::fromUtf16(u"key\u0002with\rcontrol"), 1);

    const QByteArray xml = XMLDictionary::ExportXML(d, false)->ToUtf8();
    QXmlStreamReader check(xml);
    // Only well-formedness matters here, so the tokens are read and dropped. An error makes atEnd
    // true, which ends the loop, and is then reported below.
    while (!check.atEnd())
        check.readNext();
    EXPECT_FALSE(check.hasError()) << qPrintable(check.errorString());

    auto back = roundTrip(d, false);
    // Restarts the numbering so that the texts meet the keys k0, k1 and so on under which they
    // were stored.
    i = 0;
    for (const QString &t : texts)
        EXPECT_EQ(back->Value(QStringLiteral("k%1").arg(i++)).StringValue(), t) << i;
    EXPECT_EQ(back->Value(QString::fromUtf16(u"key\u0002with\rcontrol")).Int32Value(), 1);
    // A parser turns a raw carriage return into a line feed; written as a character reference, it
    // survives.
    EXPECT_TRUE(xml.contains("&#13;"));
}

TEST(XMLDictionaryRoundTrip, NestingUpToTheLimitAndNoFurther)
{
    // Builds a chain of exactly that many dictionaries, the top one included: the loop starts at
    // 1, so build(1) is a single dictionary holding the leaf.
    auto build = [](int levels) {
        auto top = NewDictionary();
        auto at = top;
        for (int i = 1; i < levels; ++i) {
            auto next = NewDictionary();
            at->SetValue("d", next);
            at = next;
        }
        at->SetValue("leaf", 1);
        return top;
    };
    auto deepest = roundTrip(build(XMLDictionary::kMaxDepth), false);
    // The limit counts the root, so the innermost dictionary lies kMaxDepth - 1 steps below it.
    for (int i = 1; i < XMLDictionary::kMaxDepth; ++i)
        deepest = deepest->Value("d").As<Dictionary>();
    EXPECT_EQ(deepest->Value("leaf").Int32Value(), 1);

    // One level more throws; the writer doesn't cut the tree short and hand out an incomplete
    // text.
    EXPECT_THROW(XMLDictionary::ExportXML(build(XMLDictionary::kMaxDepth + 1), false), XmlException);

    // A document nested deeper than the reader takes is refused as a whole.
    const QByteArray xml = "<xmldict version=\"1.1\"><key>d</key>"
        + QByteArray("<array>").repeated(XMLDictionary::kMaxDepth + 5)
        + QByteArray("</array>").repeated(XMLDictionary::kMaxDepth + 5) + "</xmldict>";
    Dictionary d;
    // An entry set beforehand shows that a refused document leaves the target as it was, neither
    // emptied nor partly filled.
    d.SetValue("kept", true);
    EXPECT_FALSE(readXml(xml, d));
    ASSERT_EQ(d.Count(), 1);
    EXPECT_TRUE(d.Value("kept").BooleanValue());
}

TEST(XMLDictionaryReader, ReadsIntegersByTheirLeadingNumberWithinInt32)
{
    struct Case {
        const char *text;
        std::int32_t value;
    };
    // The number at the start of the text counts and the rest is dropped: "12abc" gives 12, "abc"
    // and an empty text give 0. Fractions are cut, so "7.9" gives 7, and exponents are read. What
    // lies outside the range stops at its nearer end instead of wrapping, as "1e300" and
    // "-99999999999" show. The LL suffix lets 2147483648 exist as a literal before it is negated.
    const Case cases[] = {
        {"-5", -5},
        {"abc", 0},
        {"", 0},
        {"12abc", 12},
        {"  42  ", 42},
        {"7.9", 7},
        {"99999999999", std::numeric_limits<std::int32_t>::max()},
        {"-99999999999", std::numeric_limits<std::int32_t>::min()},
        {"1e300", std::numeric_limits<std::int32_t>::max()},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"+8", 8},
        {"007", 7},
        {"-0", 0},
        {"12.", 12},
        {"123456789012345678", std::numeric_limits<std::int32_t>::max()},
    };
    for (const Case &c : cases) {
        auto d = readXml(QByteArray("<xmldict><key>i</key><integer>") + c.text + "</integer></xmldict>");
        // Even a text without digits must give an Int32 entry, not nil or a missing one.
        EXPECT_EQ(d->Value("i").type(), Variant::Type::Int32) << c.text;
        EXPECT_EQ(d->Value("i").Int32Value(), c.value) << c.text;
    }
}

TEST(XMLDictionaryReader, ReadsColoursAndBadTextsOfOtherKinds)
{
    // What an unreadable text becomes depends on the element: a colour turns black, a real turns
    // 0.0, but a date turns nil.
    auto d = readXml("<xmldict><key>g</key><color>#FF00</color><key>w</key><color>#FFFFFF</color>"
                     "<key>b</key><color>#0</color><key>x</key><color>nonsense</color>"
                     "<key>r</key><real>not a number</real><key>t</key><date>yesterday</date></xmldict>");
    EXPECT_EQ(d->Value("g").ColorValue(), Color::FromRGB(0, 255, 0));
    EXPECT_EQ(d->Value("w").ColorValue(), Color::FromRGB(255, 255, 255));
    EXPECT_EQ(d->Value("b").ColorValue(), Color::FromRGB(0, 0, 0));
    EXPECT_EQ(d->Value("x").ColorValue(), Color::FromRGB(0, 0, 0));
    EXPECT_EQ(d->Value("r").DoubleValue(), 0.0);
    EXPECT_TRUE(d->Value("t").IsNull());
}

TEST(XMLDictionaryReader, AcceptsOnlyKnownRootsAndVersions)
{
    struct Case {
        const char *xml;
        bool accepted;
    };
    // An xmldict is taken up to version 1.1 or without a version, a plist at 1.0 but not 1.1.
    // "1.10" passes while "1.2" fails, which fits a comparison by numeric value, where 1.10 equals
    // 1.1. Root names are case-sensitive. A plist must hold a dict; white space and comments
    // before it are skipped.
    const Case cases[] = {
        {"<xmldict version=\"1.1\"/>", true},
        {"<xmldict version=\"1.10\"/>", true},
        {"<xmldict/>", true},
        {"<xmldict version=\"1.0\"/>", true},
        {"<xmldict version=\"1.2\"/>", false},
        {"<other version=\"1.0\"/>", false},
        {"<XMLDICT version=\"1.1\"/>", false},
        {"<plist version=\"1.0\"><dict/></plist>", true},
        {"<plist version=\"1.0\">\n<!-- note -->\n<dict/></plist>", true},
        {"<plist version=\"1.1\"><dict/></plist>", false},
        {"<plist version=\"1.0\"><array/></plist>", false},
        {"<plist version=\"1.0\">\n</plist>", false},
    };
    for (const Case &c : cases) {
        Dictionary d;
        // The old entry tells the outcomes apart: accepting a document, even an empty one, clears
        // the target first, while refusing it must leave the entry alone.
        d.SetValue("old", 1);
        EXPECT_EQ(readXml(c.xml, d), c.accepted) << c.xml;
        EXPECT_EQ(d.HasKey("old"), !c.accepted) << c.xml;   // emptied only when accepted
    }

    Dictionary untouched;
    untouched.SetValue("old", 1);
    // A document without a root is refused in the same way, with no exception.
    EXPECT_FALSE(XMLDictionary::LoadXML(untouched, XmlDocument()));
    EXPECT_EQ(untouched.Count(), 1);
}

TEST(XMLDictionaryReader, PairsKeysWithValuesAsWritten)
{
    // A value is stored only when a single key stands directly before it, and a repeated key takes
    // the later value. Inside an array keys are skipped but the values after them stay, so "arr"
    // holds 5 and nil.
    auto d = readXml("<xmldict>"
                     "<key>a</key><key>b</key><integer>1</integer>"       // key after key: all dropped
                     "<integer>2</integer>"                               // no key: dropped
                     "<key>c</key><float>3</float><integer>4</integer>"   // unknown element drops key
                     "<key>e</key><string>first</string><key>e</key><string>second</string>"
                     "<key>arr</key><array><key>ignored</key><integer>5</integer><null/></array>"
                     "<key>empty</key><dict/>"
                     "</xmldict>");
    EXPECT_FALSE(d->HasKey("a"));
    EXPECT_FALSE(d->HasKey("b"));
    EXPECT_FALSE(d->HasKey("c"));
    EXPECT_EQ(d->Value("e").StringValue(), QStringLiteral("second"));
    auto arr = d->Value("arr").As<Collection>();
    ASSERT_EQ(arr->Count(), 2);
    EXPECT_EQ(arr->Item(1).Int32Value(), 5);
    EXPECT_TRUE(arr->Item(2).IsNull());
    EXPECT_EQ(d->Value("empty").As<Dictionary>()->Count(), 0);
    // Only e, arr and empty are left, so the dropped values didn't end up under some other key.
    EXPECT_EQ(d->Count(), 3);
}

TEST(XMLDictionaryReader, AFileThatIsGoneReadsAsNil)
{
    auto d = NewDictionary();
    // Exporting a path that doesn't exist is allowed; it is the reading side that gives nil.
    d->SetValue("f", FolderItem::FromPath("/nonexistent/shadebox/item"));
    EXPECT_TRUE(roundTrip(d, false)->Value("f").IsNull());
    // Written by hand as a file element with a relative path, which also reads as nil.
    auto relative = readXml("<xmldict><key>f</key><file>cmVsYXRpdmU=</file></xmldict>");   // "relative"
    EXPECT_TRUE(relative->Value("f").IsNull());
}

TEST(XMLDictionaryReader, DataIsDecodedAsLenientBase64PassingOverEveryOtherCharacter)
{
    // The text as the parser gives it; the element holds it escaped, with
    // some of its letters written as character references.
    const auto element = [](const QString &text) {
        QString escaped;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('&'))
                escaped += QStringLiteral("&amp;");
            else if (c == QLatin1Char('<'))
                escaped += QStringLiteral("&lt;");
            else if (c == QLatin1Char('A') && i % 3 == 0)
                escaped += QStringLiteral("&#65;");
            else
                escaped += c;
        }
        return QStringLiteral("<xmldict><key>d</key><data>%1</data></xmldict>").arg(escaped).toUtf8();
    };
    // What Qt's lenient decoding makes of the text in Latin-1.
    const auto expected = [](const QString &text) {
        QByteArray latin1;
        // Characters beyond Latin-1 become a question mark, which is outside the base64 alphabet
        // and is passed over like the original character.
        for (const QChar c : text)
            latin1 += c.unicode() < 0x100 ? char(c.unicode()) : '?';
        return QByteArray::fromBase64(latin1);
    };
    // Edge cases by hand. "QU=JD" has padding in the middle that must not stop the decoding; "Q"
    // carries only six bits and yields no byte; "QUJ" carries 18 and yields the two bytes "AB".
    QStringList texts = {QString(),
                         QStringLiteral("QUJD"),
                         QStringLiteral("QUJDRA=="),
                         QStringLiteral("QU\n  JD\tRA="),
                         QStringLiteral("QU=JD"),
                         QStringLiteral("Q"),
                         QStringLiteral("QUJ"),
                         QStringLiteral("-_*QUJD&<"),
                         QStringLiteral("QU\u00e9JD\u20acRA"),
                         QStringLiteral("AAAA")};
    // Mixes alphabet letters, padding, white space, markup and characters beyond ASCII. There is
    // no carriage return, since the parser would change it and the expected text would no longer
    // match.
    const QString pool = QStringLiteral("ABCQxyz019+/=-_ \n\t*&<\u00e9\u20ac");
    // A fixed seed gives the same 200 texts on every run, so a failure can be repeated; unsigned
    // arithmetic makes the overflow below well defined.
    quint32 seed = 7;
    for (int n = 0; n < 200; ++n) {
        QString text;
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat quickly. It is at
        // most 65535, so the int stays positive and lengths run from 0 to 39.
        const int length = int(seed >> 16) % 40;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += pool.at(int(seed >> 16) % pool.size());
        }
        texts << text;
    }
    for (const QString &text : texts) {
        const QByteArray xml = element(text);
        // Both reading paths get the same bytes and are held to the same result, so neither can
        // drift from Qt's decoding unnoticed.
        Dictionary fromTree, fromText;
        ASSERT_TRUE(readXml(xml, fromTree)) << xml.constData();
        ASSERT_TRUE(XMLDictionary::LoadText(fromText, xml)) << xml.constData();
        EXPECT_EQ(XMLDictionary::MemoryBlock2String(fromTree.Value("d").MemoryBlockValue()), expected(text))
            << xml.constData();
        EXPECT_EQ(XMLDictionary::MemoryBlock2String(fromText.Value("d").MemoryBlockValue()), expected(text))
            << xml.constData();
    }
}

// A data file repeats the same pictures in many records; each entry still
// reads its own bytes, and a change to one entry's block leaves the others.
TEST(XMLDictionaryReader, RepeatedDataTextsReadAsTheirOwnBytes)
{
    // The same four letters appear plain, split by a comment, in CDATA and between white space,
    // beside a text differing only in its last letter. Reuse of an earlier decoding must not
    // confuse "QUJE" with "QUJD".
    const QByteArray xml = "<xmldict>"
                           "<key>a</key><data>QUJD</data>"
                           "<key>b</key><data>QUJD</data>"
                           "<key>c</key><data>QUJE</data>"
                           "<key>d</key><data>QU<!-- note -->JD</data>"
                           "<key>e</key><data><![CDATA[QUJD]]></data>"
                           "<key>f</key><data>\n\tQUJD\n</data>"
                           "<key>g</key><data>QUJD</data>"
                           "</xmldict>";
    const struct {
        const char *key;
        QByteArray bytes;
    } expected[] = {{"a", "ABC"}, {"b", "ABC"}, {"c", "ABD"}, {"e", "ABC"}, {"f", "ABC"}, {"g", "ABC"}};
    Dictionary read, fromTree;
    ASSERT_TRUE(XMLDictionary::LoadText(read, xml));
    ASSERT_TRUE(readXml(xml, fromTree));
    for (const auto &entry : expected)
        EXPECT_EQ(XMLDictionary::MemoryBlock2String(read.Value(entry.key).MemoryBlockValue()), entry.bytes)
            << entry.key;
    // A comment inside the element is part of its text, as the tree reads it.
    EXPECT_EQ(read.Value("d").MemoryBlockValue(), fromTree.Value("d").MemoryBlockValue());

    MemoryBlock changed = read.Value("a").MemoryBlockValue();
    // If entries with equal texts shared one buffer without copying on change, this Z would also
    // appear in b and g.
    changed.SetByte(0, 'Z');
    read.SetValue("a", changed);
    EXPECT_EQ(XMLDictionary::MemoryBlock2String(read.Value("a").MemoryBlockValue()), QByteArray("ZBC"));
    EXPECT_EQ(XMLDictionary::MemoryBlock2String(read.Value("b").MemoryBlockValue()), QByteArray("ABC"));
    EXPECT_EQ(XMLDictionary::MemoryBlock2String(read.Value("g").MemoryBlockValue()), QByteArray("ABC"));
}

TEST(XMLDictionary, ByteStringsPassThroughMemoryBlocks)
{
    // The count 9 keeps the leading zero byte from ending the string: three raw bytes and the six
    // of " alias".
    const QByteArray bytes("\x00\xFF\x10 alias", 9);
    const MemoryBlock block = XMLDictionary::String2MemoryBlock(bytes);
    EXPECT_EQ(block.Size(), 9);
    EXPECT_EQ(XMLDictionary::MemoryBlock2String(block), bytes);
}

TEST(XMLDictionaryReader, DatesWithOffsetsNoZoneHasKeepTheirMomentThroughALoadAndASave)
{
    struct Case {
        const char *text;
        double seconds;
        double offset;
    };
    // 2020-01-01T00:00:00Z is 1577836800.
    const Case cases[] = {
        {"2020-01-01T20:00:00+20:00", 1577836800, 0.0},
        {"2019-12-31T04:30:00-19:30", 1577836800, 0.0},
        {"2020-01-01T14:00:00+14:00", 1577836800, 14.0},
        {"2019-12-31T12:00:00-12:00", 1577836800, -12.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        auto d = readXml(QByteArray("<xmldict><key>t</key><date>") + c.text + "</date></xmldict>");
        ASSERT_EQ(d->Value("t").type(), Variant::Type::Date);
        EXPECT_EQ(d->Value("t").DateValue().TotalSeconds, c.seconds);
        EXPECT_EQ(d->Value("t").DateValue().GMTOffset, c.offset);
        // After the save only the moment is compared, as that is what must not shift when an
        // offset has been replaced.
        auto again = readXml(XMLDictionary::ExportXML(d, false)->ToUtf8());
        ASSERT_EQ(again->Value("t").type(), Variant::Type::Date);
        EXPECT_EQ(again->Value("t").DateValue().TotalSeconds, c.seconds);
    }
}

// Bytes shared by many entries (a picture every record of one look stores)
// are written as any other copy of them is, at every depth they occur.
TEST(XMLDictionaryText, BytesSharedByManyEntriesAreWrittenAsSeparateCopiesAre)
{
    QByteArray picture(300, '\0');
    for (int i = 0; i < picture.size(); ++i)
        picture[i] = char(i * 7);
    // Takes a function instead of bytes, so one shape can be built from a single shared array or
    // from a fresh copy per entry.
    const auto build = [](const std::function<QByteArray()> &bytes) {
        auto d = NewDictionary();
        for (const char *name : {"first", "second"}) {
            auto record = NewDictionary();
            record->SetValue("icon", XMLDictionary::String2MemoryBlock(bytes()));
            auto deeper = NewDictionary();
            // Stored at three depths in all: top level, record and deeper. Data lines carry the
            // indentation of their element, so a text kept from one depth would have the wrong
            // tabs at another.
            deeper->SetValue("icon", XMLDictionary::String2MemoryBlock(bytes()));
            record->SetValue("deeper", deeper);
            d->SetValue(name, record);
        }
        d->SetValue("top", XMLDictionary::String2MemoryBlock(bytes()));
        // The first 100 bytes of the same picture, so that a block with an equal beginning but
        // another length isn't taken for the whole one.
        d->SetValue("other", XMLDictionary::String2MemoryBlock(bytes().left(100)));
        return d;
    };
    const QByteArray shared = XMLDictionary::ExportText(build([&] { return picture; }), false);
    // Building an array from a pointer and a length makes a deep copy, whereas returning picture
    // above only shares its buffer.
    const QByteArray separate =
        XMLDictionary::ExportText(build([&] { return QByteArray(picture.constData(), picture.size()); }), false);
    EXPECT_EQ(shared.toStdString(), separate.toStdString());

    Dictionary back;
    ASSERT_TRUE(XMLDictionary::LoadText(back, shared));
    const DictionaryRef second = back.Value("second").As<Dictionary>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Value("deeper").As<Dictionary>()->Value("icon").MemoryBlockValue().Bytes(), picture);
    EXPECT_EQ(back.Value("other").MemoryBlockValue().Bytes(), picture.left(100));
}

// A long list is read on several threads at once: it reads as on one thread,
// its entries in order, keys among them set aside as one thread sets them
// aside, and a fault in a late entry refuses the whole text.
TEST(XMLDictionaryReader, ALongListReadOnSeveralThreadsReadsAsOnOne)
{
    QByteArray records = "<xmldict><key>list</key><array>";
    // Copied before the loop, so both texts start with the same open root and array and then grow
    // apart.
    QByteArray keysAmongEntries = records;
    for (int i = 0; i < 150; ++i) {
        // The data text takes only three different forms over the 150 records, so equal pictures
        // turn up in parts of the list that different threads may read.
        records += "<dict><key>name</key><string>item " + QByteArray::number(i) + "</string><key>size</key><integer>"
            + QByteArray::number(i * 7) + "</integer><key>look</key><data>QUJD" + QByteArray::number(i % 3)
            + "</data><key>kinds</key><array><string>a</string><true/></array></dict>";
        // Keys have no meaning in a list, even two in a row, so the string, the integer and the
        // real of each round remain. Splitting the list must not make a key swallow or drop its
        // neighbour.
        keysAmongEntries += "<key>k</key><string>" + QByteArray::number(i)
            + "</string><key>a</key><key>b</key><integer>" + QByteArray::number(i)
            + "</integer><unknown/><real>1.5</real>";
    }
    // Taken after the loop, so the excess nesting follows 150 good records; by then other parts of
    // the list may already have been read.
    QByteArray tooDeep = records;
    for (int i = 0; i <= XMLDictionary::kMaxDepth; ++i)
        tooDeep += "<array>";
    for (int i = 0; i <= XMLDictionary::kMaxDepth; ++i)
        tooDeep += "</array>";
    const QByteArray end = "</array></xmldict>";
    const struct {
        const char *what;
        QByteArray text;
        bool read;
    } cases[] = {
        {"records", records + end, true},
        {"keys among the entries", keysAmongEntries + end, true},
        {"a late entry nested too deeply", tooDeep + end, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dictionary one, several;
        // This overload is given a writable pointer, so each call gets bytes of its own; data()
        // detaches the copy from the shared original.
        QByteArray forOne = c.text, forSeveral = c.text;
        EXPECT_EQ(XMLDictionary::LoadText(one, forOne.data(), std::size_t(forOne.size()), 1), c.read);
        EXPECT_EQ(XMLDictionary::LoadText(several, forSeveral.data(), std::size_t(forSeveral.size()), 3), c.read);
        // ExportText wants a reference, so the entries are copied over first. Comparing the
        // exported text covers order, nesting and values in one step.
        const auto asText = [](const Dictionary &d) {
            auto copy = NewDictionary();
            for (int i = 0; i < d.Count(); ++i)
                copy->SetValue(d.Key(i), d.ValueAt(i));
            return XMLDictionary::ExportText(copy, false);
        };
        // Holds for the refused text as well: both targets must then be left in the same state.
        EXPECT_EQ(asText(several), asText(one));
        if (c.read) {
            const auto list = one.Value(QStringLiteral("list")).As<Collection>();
            ASSERT_NE(list, nullptr);
            // A lower bound because the cases differ: the records give one item per round, the
            // mixed text gives more.
            EXPECT_GE(list->Count(), 150);
        }
    }
}
