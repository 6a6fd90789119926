// A large data file is read into its dictionaries as it is deciphered, its
// item list in runs on workers: whatever the file holds, the answer is the one
// the whole text read at once gives, and a reading dropped half-way leaves no
// thread behind.

#include "storage/DataFile.h"
#include "storage/DataFileReadAhead.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/PlainTextScan.h"
#include "storage/StreamedDictionaryRead.h"
#include "storage/XMLDictionary.h"
#include "support/ProcessThreads.h"

#include "platform/core/Exceptions.h"

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
const QByteArray kKey("rQzVmkeHtL");

// The data file's form, its item list of `items` records, each with a few
// hundred bytes of picture, so that the list is read in many runs.
QByteArray dataFileText(int items)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmldict version=\"1.1\">\n"
                      "\t<key>kPassword</key>\n\t<string></string>\n\t<key>kWindowSet</key>\n\t<dict>\n"
                      "\t\t<key>kObjectsContainer</key>\n\t\t<dict>\n\t\t\t<key>kObjects</key>\n\t\t\t<array>\n";
    QByteArray picture;
    for (int i = 0; i < 600; ++i)
        picture += char(i * 7);
    const QByteArray lines = picture.toBase64();
    for (int i = 0; i < items; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "\t\t\t\t<dict>\n\t\t\t\t\t<key>kInterfaceid</key>\n\t\t\t\t\t<integer>" + n
            + "</integer>\n\t\t\t\t\t<key>kFolderTitle</key>\n\t\t\t\t\t<string>item " + n
            + " &amp; co</string>\n\t\t\t\t\t<key>kFolderIcon</key>\n\t\t\t\t\t<data>\n\t\t\t\t\t" + lines
            + "\n\t\t\t\t\t</data>\n\t\t\t\t</dict>\n";
    }
    return text + "\t\t\t</array>\n\t\t\t<key>kAfter</key>\n\t\t\t<true/>\n\t\t</dict>\n\t</dict>\n</xmldict>\n";
}

constexpr int kItems = 1500;

// The text with `piece` put in place of `count` bytes at the start of the
// record of item `item`.
QByteArray changedAt(const QByteArray &text, int item, const QByteArray &piece, qsizetype count = 0)
{
    const qsizetype at = text.indexOf("<integer>" + QByteArray::number(item) + "</integer>");
    return QByteArray(text).replace(at, count, piece);
}

QString exported(const DictionaryRef &dictionary)
{
    return dictionary ? QString::fromUtf8(XMLDictionary::ExportText(dictionary, false)) : QString();
}

class StreamedDictionaryReadTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mDir.isValid()); }

    QString saved(const QByteArray &text)
    {
        const QString path = mDir.filePath(QStringLiteral("Application Settings"));
        EXPECT_TRUE(EncryptedXmlFile::SaveTextTo(path, text));
        return path;
    }

    QTemporaryDir mDir;
};
}

TEST_F(StreamedDictionaryReadTest, ALargeFileReadsAsItsWholeTextWhateverItsItemListHolds)
{
    const QByteArray intact = dataFileText(kItems);
    const QByteArray deep = QByteArray("<array>").repeated(XMLDictionary::kMaxDepth + 1)
        + QByteArray("</array>").repeated(XMLDictionary::kMaxDepth + 1);
    const struct {
        const char *what;
        QByteArray text;
    } cases[] = {
        {"intact", intact},
        {"an item damaged in the middle", changedAt(intact, kItems / 2, "<integer")},
        {"an item damaged near the end", changedAt(intact, kItems - 3, "</dict>")},
        {"the first item damaged", changedAt(intact, 0, "<string>")},
        {"an item nested too deep in the middle", changedAt(intact, kItems / 2, deep)},
        {"a carriage return in an item (not plain)", changedAt(intact, kItems / 3, "\r\n")},
        {"a processing instruction between items", changedAt(intact, kItems / 3, "<?pi x?>")},
        {"a comment, a section and references in an item",
         changedAt(intact, kItems / 4, "<!-- <dict> --><![CDATA[</dict>]]>&lt;&#x41;")},
        {"a key left pending between items", changedAt(intact, kItems / 2, "</dict><key>lone</key><dict>")},
        {"cut short in the item list", intact.left(intact.size() * 3 / 5)},
        {"cut short after the item list", intact.left(intact.size() - 20)},
        {"text after the root", intact + "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto whole = NewDictionary();
        const bool read = XMLDictionary::LoadText(*whole, c.text);
        for (const int threads : {1, 3}) {
            const DataFile::Parsed parsed = DataFile::Parse(saved(c.text), kKey, threads);
            EXPECT_EQ(parsed.Result.Ok(), read);
            EXPECT_EQ(exported(parsed.Stored), read ? exported(whole) : QString());
        }
    }
}

TEST_F(StreamedDictionaryReadTest, AReadingDroppedAtAnyMomentLeavesNoThreadBehind)
{
    const QString path = saved(dataFileText(kItems * 2));
    // Threads of the program's own pools may end meanwhile, but none may be
    // left over by a reading.
    const std::size_t before = ThreadsOfProcess();
    for (const int afterMs : {0, 1, 3, 10, 30}) {
        SCOPED_TRACE(afterMs);
        {
            DataFileReadAhead reading(path, kKey);
            std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        }
        EXPECT_LE(ThreadsOnceDownTo(before), before);
    }
    // A reading dropped before it began gives up at once.
    const std::atomic<bool> dropped{true};
    const DataFile::Parsed parsed = DataFile::Parse(path, kKey, 3, &dropped);
    EXPECT_FALSE(parsed.Result.Ok());
    EXPECT_EQ(parsed.Result.Cause(), SystemErrorText(ECANCELED));
    EXPECT_LE(ThreadsOnceDownTo(before), before);
    // Runs handed to the workers and never taken up by a Load.
    const QByteArray text = dataFileText(kItems);
    for (const std::size_t followed : {std::size_t(0), std::size_t(text.size() / 2), std::size_t(text.size())}) {
        SCOPED_TRACE(followed);
        QByteArray plain = text;
        {
            StreamedDictionaryRead streamed(3, std::size_t(text.size()));
            streamed.Follow(plain.data(), std::size_t(plain.size()), followed);
        }
        EXPECT_LE(ThreadsOnceDownTo(before), before);
    }
}

// A reading puts away its workers and buffers on its thread after it hands
// its outcome on: the outcome is whole, and dropping the reading joins it all.
TEST_F(StreamedDictionaryReadTest, AReadingTakenPutsAwayWhatItLeavesByItsEnd)
{
    const QByteArray text = dataFileText(kItems);
    const QString path = saved(text);
    auto whole = NewDictionary();
    ASSERT_TRUE(XMLDictionary::LoadText(*whole, text));
    const std::size_t before = ThreadsOfProcess();
    {
        DataFileReadAhead reading(path, kKey);
        const DataFile::Parsed parsed = reading.Take(FolderItem::FromPath(path));
        ASSERT_TRUE(parsed.Result.Ok());
        EXPECT_EQ(exported(parsed.Stored), exported(whole));
    }
    EXPECT_LE(ThreadsOnceDownTo(before), before);
}

// The runs are handed on as the text is scanned; the last one only once the
// item list has ended, when the text is nearly whole. They follow each other
// over the whole list, and shorten toward the text's end so that the last
// one, which the reading waits for, is short.
TEST(PlainTextScanRuns, TheRunsCoverTheItemListAndTheLastOneIsShort)
{
    struct Recorder : PlainTextScan::Runs {
        void Found(std::size_t, std::size_t contentStart, int, std::string_view) override { start = contentStart; }
        void Run(std::size_t from, std::size_t to) override { runs.emplace_back(from, to); }
        std::size_t start = 0;
        std::vector<std::pair<std::size_t, std::size_t>> runs;
    };
    const QByteArray text = dataFileText(kItems);
    const std::size_t size = std::size_t(text.size());
    const std::size_t item = size / kItems;
    for (const std::size_t runBytes : {std::size_t(16 * 1024), StreamedDictionaryRead::kRunBytes}) {
        SCOPED_TRACE(runBytes);
        Recorder recorder;
        PlainTextScan scan(text.constData(), size, XMLDictionary::kMaxDepth, &recorder, runBytes);
        ASSERT_EQ(scan.Advance(size), PlainTextScan::Outcome::Plain);
        ASSERT_FALSE(recorder.runs.empty());
        EXPECT_EQ(recorder.runs.front().first, recorder.start);
        for (std::size_t i = 1; i < recorder.runs.size(); ++i)
            EXPECT_EQ(recorder.runs[i].first, recorder.runs[i - 1].second);
        EXPECT_EQ(recorder.runs.back().second, std::size_t(text.lastIndexOf("\n\t\t\t</array>")));
        for (const auto &[from, to] : recorder.runs) {
            if (size - to > 4 * runBytes) {
                EXPECT_GE(to - from, runBytes);
            }
        }
        const auto &[lastFrom, lastTo] = recorder.runs.back();
        EXPECT_LE(lastTo - lastFrom, runBytes / 16 + item);
    }
}
