// The data file's text is read by pugixml when it is plain XML and by Qt's
// stream reader otherwise. Both must answer alike for every text: the same
// dictionary, or a refusal that leaves the dictionary as it was. Kept files and
// documents at the corners of XML are mutated at random, seeded, and each
// result is read both ways.
//
// A large text is also read as it is deciphered, its item list in runs of
// entries parsed apart (StreamedDictionaryRead): here every text is read that
// way too, made plain in pieces of random sizes, its runs a few bytes long, so
// that runs begin and end everywhere among the entries.
//
// SHADEBOX_READER_FUZZ_INPUTS sets how many mutated texts are read (a short
// run by default), SHADEBOX_READER_FUZZ_SEED the seed.

#include "platform/core/XmlDocument.h"
#include "storage/StreamedDictionaryRead.h"
#include "storage/XMLDictionary.h"
#include "storage/XmlPlainText.h"
#include "support/FileBytes.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>
#include <cstring>
#include <iostream>
#include <optional>
#include <random>

namespace {
std::vector<QByteArray> seedTexts()
{
    std::vector<QByteArray> seeds;
    const QDir golden(QStringLiteral(SHADEBOX_TEST_DATA "/golden"));
    for (const QString &file : golden.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        seeds.push_back(readBytes(golden.filePath(file)));
    const char *corners[] = {
        "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<xmldict version='1.1'><key>a</key><string>x</string></xmldict>",
        "<?xml version=\"1.0\"?><!-- c --><xmldict><key>k</key><string>&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#x1F600;</string></xmldict><!--e-->\n",
        "<xmldict><key>s</key><string>a<b c=\"d &amp; e\" f='g'>t<i/></b>u<!--v-->w<![CDATA[<x> & ]] >]]>y</string></xmldict>",
        "<xmldict>\n\t<key escaped=\"1\">k\\u0041</key>\n\t<string escaped=\"1\">\\\\ \\u00e9</string>\n\t<key>d</key><data>QUJD\nREVG</data></xmldict>",
        "<plist version=\"1.0\"><dict><key>a</key><array><integer>1</integer><real>2.5</real><true/><false/></array></dict></plist>",
        "<xmldict><key>n</key><integer> 12 </integer><key>c</key><color>#ff8000</color><key>t</key><date>2020-01-02T03:04:05Z</date></xmldict>",
        "<xmldict><key>u</key><unknown a=\"1\"><dict/></unknown><key>e</key><string></string><key>w</key><string>  </string></xmldict>",
        "<xmldict><key>x</key><string>caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80 \xC2\x85</string></xmldict>",
        "<xmldict><key>\xEF\xBB\xBFk</key><string>\xEF\xBB\xBFv<b a='\xEF\xBB\xBFx'/></string></xmldict>",
        // Item lists: entries with comments, sections, references and keys
        // between and inside them, nested lists, and lists that are not read
        // as lists at all.
        "<xmldict><key>a</key><array>\n\t<dict><key>k</key><string>x &amp; y&#x41;</string></dict><!-- <dict/> -->\n"
        "\t<dict><key>k</key><string><![CDATA[a</dict>]]>b</string></dict>\n\t<key>lone</key><integer>1</integer>"
        "<key>k1</key><key>k2</key><string>&lt;v&gt;</string><array><true/><false/></array><data>QU<!--x-->JD</data>"
        "<key>last</key></array><key>b</key><string>after</string></xmldict>",
        "<plist version=\"1.0\"><dict><key>list</key><array><string>a</string><!--c--><string>b<![CDATA[]]>c</string>"
        "<dict/><real>1</real><key escaped=\"1\">\\u0041</key><key>k</key></array><key>n</key><array/></dict></plist>",
        "<xmldict><key>x</key><array><array><array><integer>1</integer><integer>2</integer></array><array/></array>"
        "<string>s</string><dict><key>in</key><array><date>2020-01-01T00:00:00Z</date></array></dict></array></xmldict>",
        "<xmldict><key>s</key><string>t<array><a/><b>c</b></array></string><key>u</key><unknown><array><x/><y/>"
        "</array></unknown><key>d</key><data>QUJD<array><i/></array></data><key>v</key><array><null/></array></xmldict>",
        "<array><string>a</string><string>b</string></array>",
        "<plist version=\"1.0\"><dict/><array><string>a</string><string>b</string></array></plist>",
    };
    for (const char *c : corners)
        seeds.emplace_back(c);
    return seeds;
}

// The formatter leaves the tables of pieces packed, many a line.
// clang-format off

// Pieces that make and break XML, put in at random places.
const char *const kTokens[] = {
    "<", ">", "/>", "</", "&", ";", "\"", "'", "=", " ", "\t", "\n", "\r", "\r\n", "]]>", "]]", "<!--", "-->",
    "--", "<![CDATA[", "<!DOCTYPE x>", "<?pi x?>", "<?xml version=\"1.0\"?>", "&amp;", "&lt;", "&gt;", "&quot;",
    "&apos;", "&#65;", "&#x41;", "&#0;", "&#9;", "&#10;", "&#13;", "&#xD;", "&#x20;", "&#xD800;", "&#xFFFE;",
    "&#x110000;", "&#;", "&#x;", "&e;", "&amp", "<a>", "</a>", "<a/>", "<b x=\"1\">", "<key>", "</key>",
    "<string>", "</string>", "<dict>", "</dict>", "<array>", "</array>", "<data>", "</data>", "<integer>",
    "<real>", "<true/>", "<null/>", " escaped=\"1\"", " version=\"1.0\"", " a=\"1\" a=\"2\"", "x:y", ":", "\xC3\xA9",
    "\xC3", "\xA9", "\xEF\xBB\xBF", "\xED\xA0\x80", "\xEF\xBF\xBE", "\xF4\x90\x80\x80", "\xC0\xAF", "\x01", "\x7F",
    "\xC2\x85", "\xEF\xB7\x90", "\xF0\x9F\xBF\xBE", "\\u0041", "\\", "-", ".", "1", "QUJD", "==",
};

// Pieces that keep a document well-formed when put into an element's
// contents, so that many mutated texts stay plain and reach pugixml.
const char *const kContents[] = {
    "<a/>", "<b x='1' y=\"&amp;\">t</b>", "&amp;", "&lt;", "&#x41;", "&#13;", "&#10;", "&#9;", "&#xE9;",
    "<!--c-->", "<!---->", "<![CDATA[<&]]>", "<![CDATA[]]>", " ", "\t", "\n", "x", "\xC3\xA9", "\xF0\x9F\x98\x80",
    "<key>k</key>", "<string>s</string>", "<string/>", "<integer>5</integer>", "<integer>-2147483649</integer>",
    "<data>QUJD</data>", "<data>QU<!--x-->JD</data>", "<dict/>", "<dict><key>n</key><true/></dict>",
    "<array><true/><false/></array>", "<real>1.5e3</real>", "<real>nan</real>", "<date>2020-01-01T00:00:00Z</date>",
    "<color>#123456</color>", "<null/>", "<key escaped=\"1\">\\u0041</key>",
    "<string escaped=\"1\">a\\u0042\\\\</string>", "<file>L3RtcA==</file>", "<file>cmVs</file>",
    "<string>a<i>b</i>&amp;</string>", "<unknown><x/></unknown>",
};
// clang-format on

class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : mRandom(seed) {}

    QByteArray Mutate(const std::vector<QByteArray> &seeds)
    {
        QByteArray text = seeds[below(seeds.size())];
        const int times = below(2) == 0 ? 1 : 1 + int(below(4));
        for (int i = 0; i < times; ++i)
            mutateOnce(text, seeds);
        return text;
    }

private:
    std::size_t below(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(mRandom); }
    qsizetype place(const QByteArray &text) { return qsizetype(below(std::size_t(text.size()) + 1)); }

    void mutateOnce(QByteArray &text, const std::vector<QByteArray> &seeds)
    {
        const qsizetype at = place(text);
        switch (below(9)) {
        case 7:   // a well-formed piece right after a tag
        case 8: {
            const qsizetype tagEnd = text.indexOf('>', at);
            if (tagEnd >= 0)
                text.insert(tagEnd + 1, kContents[below(std::size(kContents))]);
            break;
        }
        case 0:   // a token put in
            text.insert(at, kTokens[below(std::size(kTokens))]);
            break;
        case 1:   // a token put over what was there
            text.replace(at, qsizetype(below(4)), kTokens[below(std::size(kTokens))]);
            break;
        case 2:   // a run taken out
            text.remove(at, qsizetype(below(16)) + 1);
            break;
        case 3:   // a run repeated
            text.insert(at, text.mid(place(text), qsizetype(below(32)) + 1));
            break;
        case 4:   // a byte changed
            if (at < text.size())
                text[at] = char(below(256));
            break;
        case 5:   // cut short
            text.truncate(at);
            break;
        default: {   // a piece of another text spliced in
            const QByteArray &other = seeds[below(seeds.size())];
            text.insert(at, other.mid(place(other), qsizetype(below(64)) + 1));
            break;
        }
        }
    }

    std::mt19937 mRandom;
};

std::uint64_t fromEnvironment(const char *name, std::uint64_t fallback)
{
    bool ok = false;
    const qulonglong value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

struct Answer {
    bool Read;
    std::string Text;
    bool InRuns = false;   // read as deciphered, from runs of entries
};

// The entries as written, after a read into a dictionary that held one entry.
template <typename Load>
Answer readWith(Load &&load)
{
    auto dictionary = NewDictionary();
    dictionary->SetValue("before", 1);
    const bool read = load(*dictionary);
    return {read, XMLDictionary::ExportText(dictionary, false).toStdString(), false};
}

Answer readByStream(const QByteArray &text)
{
    return readWith([&text](Dictionary &d) {
        QBuffer device;
        device.setData(text);
        device.open(QIODevice::ReadOnly);
        return XMLDictionary::LoadText(d, device);
    });
}

Answer readByText(const QByteArray &text)
{
    return readWith([&text](Dictionary &d) { return XMLDictionary::LoadText(d, text); });
}

// The text made plain a piece at a time (the bytes not yet plain are not the
// text's), its entries parsed in runs of at least `runBytes` by the reading
// itself, or now and then on one or two workers.
Answer readAsDeciphered(const QByteArray &text, std::uint32_t seed)
{
    std::mt19937 random(seed);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::size_t size = std::size_t(text.size());
    const std::size_t runBytes = 1 + below(below(2) == 0 ? 8 : 256);
    const int workers = below(8) == 0 ? 1 + int(below(2)) : 0;
    bool inRuns = false;
    Answer answer = readWith([&](Dictionary &d) {
        QByteArray deciphered(text.size(), '\xA5');
        StreamedDictionaryRead streamed(workers, size, runBytes);
        for (std::size_t plain = 0; plain < size;) {
            const std::size_t more = std::min(size - plain, 1 + below(below(4) == 0 ? 4 : 128));
            std::memcpy(deciphered.data() + plain, text.constData() + plain, more);
            plain += more;
            streamed.Follow(deciphered.data(), size, plain);
        }
        const std::optional<bool> inParts = streamed.LoadRuns(d, deciphered.data(), size);
        inRuns = inParts.has_value();
        if (inRuns)
            return *inParts;
        // As the data file's reading does: the text again, read whole.
        std::memcpy(deciphered.data(), text.constData(), size);
        return XMLDictionary::LoadText(d, deciphered.data(), size);
    });
    answer.InRuns = inRuns;
    return answer;
}

bool expectAlike(const QByteArray &text, std::uint32_t seed = 1)
{
    const Answer stream = readByStream(text), parsed = readByText(text), streamed = readAsDeciphered(text, seed);
    EXPECT_EQ(parsed.Read, stream.Read) << text.toStdString();
    EXPECT_EQ(parsed.Text, stream.Text) << text.toStdString();
    EXPECT_EQ(streamed.Read, stream.Read) << "seed " << seed << ": " << text.toStdString();
    EXPECT_EQ(streamed.Text, stream.Text) << "seed " << seed << ": " << text.toStdString();
    return streamed.InRuns;
}
}

TEST(ReaderDifferential, EverySeedReadsAlikeAndTheKeptFilesArePlain)
{
    for (const QByteArray &seed : seedTexts()) {
        SCOPED_TRACE(seed.left(120).toStdString());
        EXPECT_TRUE(XmlPlainText::IsPlain(std::string_view(seed.constData(), std::size_t(seed.size())),
                                          XmlDocument::kMaxParseDepth));
        bool inRuns = false;
        for (std::uint32_t pieces = 1; pieces <= 24; ++pieces)
            inRuns |= expectAlike(seed, pieces);
        // The kept data file is read from its runs of items, not read again.
        if (seed.contains("<key>kObjects</key>")) {
            EXPECT_TRUE(inRuns);
        }
    }
}

TEST(ReaderDifferential, MutatedTextsReadAlike)
{
    const std::uint64_t inputs = fromEnvironment("SHADEBOX_READER_FUZZ_INPUTS", 4000);
    const auto seed = std::uint32_t(fromEnvironment("SHADEBOX_READER_FUZZ_SEED", 20240611));
    const std::vector<QByteArray> seeds = seedTexts();
    Mutator mutator(seed);
    std::uint64_t plain = 0, read = 0, inRuns = 0;
    for (std::uint64_t n = 0; n < inputs; ++n) {
        const QByteArray text = mutator.Mutate(seeds);
        plain += XmlPlainText::IsPlain(std::string_view(text.constData(), std::size_t(text.size())),
                                       XmlDocument::kMaxParseDepth);
        const Answer stream = readByStream(text), parsed = readByText(text),
                     streamed = readAsDeciphered(text, std::uint32_t(seed + n));
        read += stream.Read;
        inRuns += streamed.InRuns;
        ASSERT_EQ(parsed.Read, stream.Read) << "input " << n << ": " << text.toStdString();
        ASSERT_EQ(parsed.Text, stream.Text) << "input " << n << ": " << text.toStdString();
        ASSERT_EQ(streamed.Read, stream.Read) << "input " << n << ": " << text.toStdString();
        ASSERT_EQ(streamed.Text, stream.Text) << "input " << n << ": " << text.toStdString();
    }
    std::cout << inputs << " inputs (seed " << seed << "): " << plain << " read by pugixml, " << inRuns
              << " of them from runs of entries, " << read << " accepted, no difference\n";
}

// Large texts are told to be plain on a thread of their own while they are
// parsed: plain or not, whole or broken, they read as the stream reads them.
TEST(ReaderDifferential, LargeTextsReadAlike)
{
    const QByteArray padding(100 * 1024, 'p');
    const struct {
        const char *what;
        QByteArray tail;
    } cases[] = {
        {"plain, a long comment after the root", "<!--" + padding + "-->\n"},
        {"not plain, a carriage return in the comment", "<!--" + padding + "\r-->\n"},
        {"not plain, a processing instruction", "<?pi " + padding + "?>"},
        {"broken, the comment never ends", "<!--" + padding},
        {"broken, text after the root", padding},
    };
    for (const QByteArray &seed : seedTexts())
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            expectAlike(seed + c.tail);
        }
}
