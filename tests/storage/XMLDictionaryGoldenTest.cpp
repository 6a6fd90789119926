// The writer's text is the data file's format: the files under golden/ were
// written by the writer and are kept, so that any change of a single byte in
// what it writes shows up here.

#include "platform/core/Collection.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "storage/XMLDictionary.h"
#include "support/FileBytes.h"

#include <QFile>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace {
// Bytes 0, 1, 2, ... of the given length, so that Base64 lines of every fill
// show up.
MemoryBlock counting(int length)
{
    // The bytes start out unset, which is fine because the loop writes each one.
    QByteArray bytes(length, Qt::Uninitialized);
    // Byte i is i * 7 + 3 cut to eight bits: 3, 10, 17 and so on, up to 255 at i = 36, then 262
    // wraps to 6. As 7 and 256 have no common factor, no value repeats within 256 bytes. The kept
    // files depend on this formula.
    for (int i = 0; i < length; ++i)
        bytes[i] = char(i * 7 + 3);
    return MemoryBlock(bytes);
}

// An object of a class the writer cannot know, stored in the numbers table to pin down what is
// written for such a value.
class OtherObject : public Object {};

// A text of these UTF-16 units, taken as they are (no byte-order mark, no end
// at a null).
QString units(std::initializer_list<char16_t> list)
{
    // Units are appended one by one, so a null or half a surrogate pair stays in the text and
    // counts towards its length.
    QString text;
    for (char16_t u : list)
        text += QChar(u);
    return text;
}

DictionaryRef numbers()
{
    auto d = NewDictionary();
    // The key carries the value itself, and the list includes both ends of the 32-bit range.
    for (int v : {0, 1, -1, 42, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()})
        d->SetValue(QStringLiteral("int %1").arg(v), v);
    const double inf = std::numeric_limits<double>::infinity();
    const double reals[] = {0.0,
                            -0.0,
                            0.5,
                            -0.5,
                            1.0,
                            -1.0,
                            3.14159265358979,
                            123.456,
                            1e20,
                            1e-20,
                            0.1,
                            2.0 / 3.0,
                            -1234567.000001,
                            std::nan(""),
                            inf,
                            -inf};
    // The reals are keyed by position, "real 0" to "real 15", so zero and minus zero get entries
    // of their own. Inserting a value in the middle renames those after it and changes both kept
    // files made from this table.
    int i = 0;
    for (double v : reals)
        d->SetValue(QStringLiteral("real %1").arg(i++), v);
    d->SetValue("true", true);
    d->SetValue("false", false);
    d->SetValue("nil", Variant());
    // The cast comes before the shift, because shifting a plain int by 40 is undefined. The value,
    // 1099511627776, does not fit in 32 bits.
    d->SetValue("int64", std::int64_t(1) << 40);
    d->SetValue("object", std::make_shared<OtherObject>());
    return d;
}

// Texts the writer may have to escape, or must leave alone, both as values and as keys. The last
// entries use keys that are not strings at all.
DictionaryRef texts()
{
    auto d = NewDictionary();
    d->SetValue("empty", QString());
    d->SetValue("markup", QStringLiteral("<a href=\"x\">&amp; 'quoted' > ]]> </a>"));
    d->SetValue("spaces", QStringLiteral("  leading and trailing \t "));
    // All three line endings are present, since an XML parser turns a raw carriage return into a
    // line feed and the difference would be lost on reading.
    d->SetValue("lines", QStringLiteral("one\ntwo\r\nthree\rfour"));
    d->SetValue("accents", QStringLiteral("Grüße, café, naïve – “curly” ✓"));
    d->SetValue("astral", QStringLiteral("emoji \U0001F600 and \U00010348"));
    // Letters stand between the control characters, so a dropped or shifted one can be located in
    // the output.
    d->SetValue("controls", units({u'b', 0x07, u'n', 0x00, u'e', 0x1B, u'd', 0x7F, u'v', 0x0B, u'f', 0x0C}));
    // D800 before a letter, DC00 after a letter, the two in the wrong order, and D800 as the very
    // last unit, where there is no next unit to look at.
    d->SetValue("lone surrogates", units({u'h', 0xD800, u'l', 0xDC00, u'r', 0xDC00, 0xD800, u'e', 0xD800}));
    // XML 1.0 does not allow FFFE and FFFF as characters, but it does allow FFFD, the replacement
    // character.
    d->SetValue("nonchars", units({0xFFFE, u' ', 0xFFFF, 0xFFFD}));
    // Unusual characters that XML 1.0 permits, among them C1 controls, a line separator and a
    // byte-order mark in the middle of a text.
    d->SetValue("allowed oddities", units({0x80, 0x85, 0x9F, 0xA0, 0x2028, 0xFEFF, 0xFFFD, 0xE000, u'\t'}));
    // The text really contains a backslash followed by u0041. It looks like an escape but must
    // come back as written. The next entry has a backslash beside a control character, where the
    // two have to be told apart.
    d->SetValue("backslashes", QStringLiteral("C:\\path\\u0041 \\\\"));
    d->SetValue("escaped with backslash", units({u'a', u'\\', u'b', 0x01}));
    d->SetValue(units({u'k', 0x02}), QStringLiteral("value"));
    d->SetValue(QStringLiteral("key <with> & \"markup\""), QStringLiteral("v"));
    d->SetValue(QString(), QStringLiteral("empty key"));
    d->SetValue(7, QStringLiteral("integer key"));
    d->SetValue(2.5, QStringLiteral("real key"));
    d->SetValue(true, QStringLiteral("flag key"));
    return d;
}

DictionaryRef datesColoursAndData()
{
    auto d = NewDictionary();
    // The first arguments include fractions and a time before 1970, the second ones whole, half
    // and quarter values of either sign, so rounding and sign handling both show in the text.
    d->SetValue("utc", Date(1700000000.0, 0.0));
    d->SetValue("ahead", Date(1700000000.125, 2.0));
    d->SetValue("behind", Date(-86400.5, -5.5));
    d->SetValue("fraction", Date(1234567890.9876, 9.75));
    d->SetValue("far", Date(32503680000.0, -12.0));
    d->SetValue("black", Color::FromInteger(0));
    d->SetValue("white", Color::FromInteger(0xFFFFFF));
    d->SetValue("colour", Color::FromRGB(0x12, 0xAB, 0x05));
    // Lengths 1, 2 and 3 end in two, one and no Base64 padding signs. From 33 to 34 bytes the
    // encoded text grows from 44 to 48 characters, and 34, 35 and 36 go through the three paddings
    // again at that length.
    for (int length : {0, 1, 2, 3, 33, 34, 35, 36, 100, 257})
        d->SetValue(QStringLiteral("data %1").arg(length), counting(length));
    d->SetValue("file", FolderItem::FromPath(QStringLiteral("/no/such/folder/Grüße ✓.txt")));
    d->SetValue("folder", FolderItem::FromPath(QStringLiteral("/")));
    return d;
}

DictionaryRef containers()
{
    // The same leaf is put into the list and under two more keys. Sharing an object is not a
    // cycle, and the kept file records how each occurrence is written.
    auto leaf = NewDictionary();
    leaf->SetValue("x", 1);
    auto list = NewCollection();
    list->Add(1);
    list->Add(QStringLiteral("two"));
    list->Add(Variant());
    list->Add(leaf);
    auto inner = NewCollection();
    inner->Add(NewCollection());
    inner->Add(NewDictionary());
    list->Add(inner);

    auto deep = NewDictionary();
    auto at = deep;
    // `at` moves down one dictionary per turn. After "level 0" to "level 5" it is the seventh,
    // counting `deep` itself, and the data placed there shows the writer's deepest indentation.
    for (int level = 0; level < 6; ++level) {
        auto next = NewDictionary();
        at->SetValue(QStringLiteral("level %1").arg(level), next);
        at = next;
    }
    at->SetValue("bottom", counting(50));

    auto cycle = NewDictionary();
    // The dictionary holds a reference to itself, so it is never freed until that entry is
    // removed; see breakCycle. The entry "after" shows whether writing goes on past the cycle.
    cycle->SetValue("self", cycle);
    cycle->SetValue("after", 3);

    auto d = NewDictionary();
    d->SetValue("list", list);
    d->SetValue("shared once", leaf);
    d->SetValue("shared twice", leaf);
    d->SetValue("deep", deep);
    d->SetValue("cycle", cycle);
    d->SetValue("empty list", NewCollection());
    d->SetValue("empty dict", NewDictionary());
    return d;
}

// Nothing and items become "false" at the top of a property list; the
// dictionaries inside it are written in the program's own form.
DictionaryRef propertyList()
{
    // The same null and file entries appear here and at the top level, so one kept file shows both
    // treatments next to each other.
    auto inner = NewDictionary();
    inner->SetValue("nil", Variant());
    inner->SetValue("file", FolderItem::FromPath(QStringLiteral("/inner/file")));
    auto d = NewDictionary();
    d->SetValue("nil", Variant());
    d->SetValue("file", FolderItem::FromPath(QStringLiteral("/top/file")));
    d->SetValue("int", 5);
    d->SetValue("inner", inner);
    auto list = NewCollection();
    list->Add(Variant());
    d->SetValue("list", list);
    return d;
}

// The shape of the data file: a password, a window set and item records.
DictionaryRef dataFile()
{
    auto objects = NewCollection();
    // The three records differ on purpose: the second is a folder, the third is not visible, and
    // data of 60, 61 and 62 bytes ends in no, two and one padding signs.
    for (int i = 0; i < 3; ++i) {
        auto status = NewDictionary();
        status->SetValue("kFolderKind", i == 1 ? QStringLiteral("Folder") : QStringLiteral("Plain text document"));
        status->SetValue("kFolderDirectory", i == 1);
        status->SetValue("kFolderPath", QStringLiteral("/home/someone/Documents"));
        status->SetValue("kFolderAliasRecord", counting(60 + i));
        status->SetValue("kPassword", QString());
        status->SetValue("kFolderTitle", QStringLiteral("item %1.txt").arg(i));
        status->SetValue("kFolderVisible", i != 2);
        auto info = NewDictionary();
        info->SetValue("kCreationDate", QStringLiteral("Monday, 13 November 2023"));
        info->SetValue("kFolderCreationDate", Date(1699900000.5 + i, 1.0));
        info->SetValue("kFolderModificationDate", Variant());
        // Multiplying by 4096.0 makes the size a real, even where it is a whole number such as
        // 8192.
        info->SetValue("kFolderSize", 4096.0 * i);
        auto icons = NewDictionary();
        icons->SetValue("kFolderIcon", counting(300 + i));
        icons->SetValue("kFolderIconDimmed", counting(310));
        icons->SetValue("kFolderIconMask", counting(90));
        auto record = NewDictionary();
        record->SetValue("kInterfaceid", 1);
        record->SetValue("kFolderStatus", status);
        record->SetValue("kFolderInfo", info);
        record->SetValue("kFolderIcons", icons);
        objects->Add(record);
    }
    auto container = NewDictionary();
    container->SetValue("kObjects", objects);
    auto position = NewDictionary();
    position->SetValue("kLeft", 40);
    position->SetValue("kTop", 60);
    auto windowSet = NewDictionary();
    windowSet->SetValue("kPosition", position);
    windowSet->SetValue("kHowManyObjects", 3);
    windowSet->SetValue("kObjectsContainer", container);
    auto d = NewDictionary();
    d->SetValue("kPassword", QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA"));
    d->SetValue("kWindowSet", windowSet);
    return d;
}

// One kept file: its name, whether it is written as a property list, and how to build its
// dictionary. `make` returns a new dictionary on each call, so no test sees one that another has
// used.
struct Golden {
    const char *file;
    bool plist;
    std::function<DictionaryRef()> make;
};

// Both tests run over this table. Numbers and containers are listed twice, so the same content is
// pinned in the program's own form and as a property list.
const Golden kGolden[] = {
    {"empty.xml", false, [] { return NewDictionary(); }},
    {"empty-plist.xml", true, [] { return NewDictionary(); }},
    {"numbers.xml", false, numbers},
    {"numbers-plist.xml", true, numbers},
    {"texts.xml", false, texts},
    {"dates-colours-data.xml", false, datesColoursAndData},
    {"containers.xml", false, containers},
    {"containers-plist.xml", true, containers},
    {"property-list.xml", true, propertyList},
    {"data-file.xml", false, dataFile},
};

// The containers table holds a dictionary that holds itself; once written it is
// let go of its own entry, so nothing stays behind for the leak checker.
void breakCycle(const DictionaryRef &d)
{
    // Called for every table entry, though only the containers have this key.
    if (!d->HasKey("cycle"))
        return;
    // Removing the entry drops the reference that keeps the dictionary alive. The cast gives null
    // for any other kind of object, and then nothing is removed.
    if (auto cycle = std::dynamic_pointer_cast<Dictionary>(d->Value("cycle").ObjectValue()))
        cycle->Remove("self");
}

QString goldenPath(const char *file)
{
    // The macro must expand to a string literal, as it is joined with the one after it at compile
    // time.
    return QStringLiteral(SHADEBOX_TEST_DATA "/golden/") + QLatin1String(file);
}
}

TEST(XMLDictionaryGolden, BothWritersReproduceEveryKeptFileByteForByte)
{
    for (const Golden &g : kGolden) {
        SCOPED_TRACE(g.file);
        const QByteArray kept = readBytes(goldenPath(g.file));
        // A missing or empty file ends the test here, before a dictionary with a cycle is built.
        ASSERT_FALSE(kept.isEmpty());
        // Each writer gets a dictionary of its own, so nothing one does to its input can reach the
        // other.
        const DictionaryRef forTree = g.make(), forText = g.make();
        // The tree writer and the direct text writer are each compared with the file, not with
        // each other, so a change made to both alike is still caught. These checks do not stop the
        // test on failure, so breakCycle is still reached.
        EXPECT_EQ(XMLDictionary::ExportXML(forTree, g.plist)->ToUtf8().toStdString(), kept.toStdString());
        EXPECT_EQ(XMLDictionary::ExportText(forText, g.plist).toStdString(), kept.toStdString());
        breakCycle(forTree);
        breakCycle(forText);
    }
}

// The one-pass reader answers as the tree reader does, on every kept file and
// on documents that test the corners of the dialect and of XML.
TEST(XMLDictionaryGolden, BothReadersAnswerAlike)
{
    std::vector<QByteArray> documents;
    for (const Golden &g : kGolden)
        documents.push_back(readBytes(goldenPath(g.file)));
    // Dictionaries as deep as allowed and one deeper; XML as deep as allowed
    // and one deeper, inside a string.
    const auto nested = [](const QByteArray &open, const QByteArray &close, int levels) {
        // Gives all opening tags, then all closing ones: two levels of "<a>" make
        // "<a><a></a></a>". The outer elements are left to the caller.
        return open.repeated(levels) + close.repeated(levels);
    };
    // The root dictionary counts as one level, so kMaxDepth - 1 inner ones reach the limit exactly
    // and kMaxDepth go one past it.
    const QByteArray deepDicts = "<xmldict>" + nested("<key>k</key><dict>", "</dict>", XMLDictionary::kMaxDepth - 1);
    const QByteArray tooDeepDicts = "<xmldict>" + nested("<key>k</key><dict>", "</dict>", XMLDictionary::kMaxDepth);
    // The root and the string already take two levels of XML, which is why the limit is met with
    // kMaxParseDepth - 2 inner elements. The closing tags of these two are added in the list
    // below.
    const QByteArray deepXml = "<xmldict><key>k</key><string>" + nested("<a>", "</a>", XmlDocument::kMaxParseDepth - 2);
    const QByteArray tooDeepXml =
        "<xmldict><key>k</key><string>" + nested("<a>", "</a>", XmlDocument::kMaxParseDepth - 1);
    // No expected answers are listed, because the tree reader's answer is the measure. The list
    // mixes odd but well-formed documents, such as two keys or two values in a row, with ones that
    // are not well formed, such as an undefined entity, a second root or an empty text. The \xE9
    // is a single Latin-1 byte, so that document is readable only if its encoding declaration is
    // obeyed.
    const QByteArray corners[] = {
        "<xmldict version=\"1.1\"><key>a</key><string>x<b attr=\"1&amp;\">y<!--c--></b>z<!--top--></string></xmldict>",
        "<xmldict><key>a</key><key>b</key><integer>1</integer><integer>2</integer><key>c</key><true/></xmldict>",
        "<xmldict><key>u</key><unknown><dict><key>x</key><integer>1</integer></dict></unknown><key>v</key><null>text</null></xmldict>",
        "<xmldict><?pi data?><key>c</key><string><![CDATA[<raw> & ]]></string><!-- between --><key>n</key><false>x</false></xmldict>",
        "<xmldict><key escaped=\"1\">k\\u0001</key><string escaped=\"1\">a\\\\b\\u0041\\u00</string>"
        "<key>e0</key><string escaped=\"0\">\\u0041</string><key>ek</key><integer escaped=\"1\">\\u0041</integer></xmldict>",
        "<xmldict><key>list</key><array><key>ignored</key><integer>1</integer><dict/><string/></array></xmldict>",
        "<xmldict><key>i</key><integer> 12abc</integer><key>big</key><integer>99999999999</integer>"
        "<key>r</key><real>1e5x</real><key>d</key><date>not a date</date><key>c</key><color>#GG</color>"
        "<key>b</key><data> QU JD\n</data><key>f</key><file>cmVsYXRpdmU=</file><key>f2</key><file>L3Vzcg==</file></xmldict>",
        "<xmldict version=\"1.1abc\"><key>a</key><integer>1</integer></xmldict>",
        "<xmldict version=\"1.2\"><key>a</key><integer>1</integer></xmldict>",
        "<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict><dict><key>b</key></dict>tail</plist>",
        "<plist version=\"1.1\"><dict><key>a</key><integer>1</integer></dict></plist>",
        "<plist><array/><dict><key>a</key><integer>1</integer></dict></plist>",
        "<plist>text only</plist>",
        "<other version=\"1.0\"><key>a</key><integer>1</integer></other>",
        "<x:dict xmlns:x=\"urn:x\"/>",
        "<xmldict><key>a</key><x:dict xmlns:x=\"urn:x\"><key>b</key><integer>1</integer></x:dict></xmldict>",
        "<!DOCTYPE xmldict [<!ENTITY e \"hello\">]><xmldict><key>k</key><string>&e;</string></xmldict>",
        "<xmldict><key>k</key><string>&undefined;</string></xmldict>",
        "<xmldict><key>k</key><string>open</xmldict>",
        "<xmldict><key>k</key><integer>1</integer></xmldict><second/>",
        "<xmldict><key>k</key><integer>1</integer></xmldict>trailing text",
        "<xmldict><key>k</key><integer>1</integer>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><xmldict><key>k</key><string>caf\xE9</string></xmldict>",
        "",
        "   \n",
        deepDicts + "</xmldict>",
        tooDeepDicts + "</xmldict>",
        deepXml + "</string></xmldict>",
        tooDeepXml + "</string></xmldict>",
    };
    for (const QByteArray &c : corners)
        documents.push_back(c);

    for (const QByteArray &text : documents) {
        // Only the first 200 bytes name the document in a failure, as the deeply nested ones are
        // very long.
        SCOPED_TRACE(text.left(200).toStdString());
        Dictionary byTree, byText;
        // Both dictionaries start with an entry, so the comparison also covers what a reading,
        // successful or not, does with earlier contents.
        byTree.SetValue("before", 1);
        byText.SetValue("before", 1);
        XmlDocument document;
        // A parse error is swallowed on purpose: the document is handed to LoadXML as it stands,
        // and the answer to that is what LoadText must match for a broken text.
        try {
            document.LoadXml(text);
        } catch (const XmlException &) {
        }
        const bool tree = XMLDictionary::LoadXML(byTree, document);
        EXPECT_EQ(XMLDictionary::LoadText(byText, text), tree);
        // ExportText takes a shared reference while the readers filled local objects, so the
        // entries are copied over. Going by index keeps their order, which makes a difference in
        // order show up as well as one in keys or values.
        auto a = NewDictionary(), b = NewDictionary();
        for (int i = 0; i < byTree.Count(); ++i)
            a->SetValue(byTree.Key(i), byTree.ValueAt(i));
        for (int i = 0; i < byText.Count(); ++i)
            b->SetValue(byText.Key(i), byText.ValueAt(i));
        // Both sides are written in the program's own form, even when the document was a property
        // list, so one text comparison covers nested contents too.
        EXPECT_EQ(XMLDictionary::ExportText(b, false).toStdString(), XMLDictionary::ExportText(a, false).toStdString());
    }
}
