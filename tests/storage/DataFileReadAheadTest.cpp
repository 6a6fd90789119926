// The data file read ahead on a thread of its own answers as a read on the
// GUI thread does, and the cooperative threads never run on that thread.

#include "platform/core/PageBuffer.h"
#include "platform/threads/CooperativeYield.h"
#include "storage/DataFile.h"
#include "storage/DataFileReadAhead.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace {
class DataFileReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mPrevious = SetYieldHandler([this] {
            const std::lock_guard guard(mLock);
            mYieldThreads.push_back(std::this_thread::get_id());
        });
    }
    void TearDown() override { SetYieldHandler(mPrevious); }

    FolderItemRef file(const QString &name) { return FolderItem::FromPath(mDir.filePath(name)); }

    FolderItemRef saved(const QString &name, const QString &password, int width)
    {
        WindowSet state;
        state.Width = width;
        const FolderItemRef f = file(name);
        EXPECT_TRUE(DataFile(f).Save(password, state));
        return f;
    }

    FolderItemRef enciphered(const QString &name, const QByteArray &text)
    {
        const FolderItemRef f = file(name);
        EXPECT_TRUE(EncryptedXmlFile(f).SaveText(text));
        return f;
    }

    // What was taken from a reading is what a read of the file now answers.
    static void expectAsReadNow(const DataFile::Parsed &taken, const FolderItemRef &f)
    {
        QString password, takenPassword;
        std::shared_ptr<WindowSet> state, takenState;
        const StorageResult fromTaken = DataFile::Take(taken, takenPassword, takenState);
        const StorageResult now = DataFile(f).Read(password, state);
        EXPECT_EQ(fromTaken.Ok(), now.Ok());
        EXPECT_EQ(fromTaken.Message(), now.Message());
        EXPECT_EQ(fromTaken.Cause(), now.Cause());
        EXPECT_EQ(takenPassword, password);
        ASSERT_EQ(takenState == nullptr, state == nullptr);
        if (state) {
            EXPECT_EQ(takenState->Width, state->Width);
        }
    }

    bool yieldedOffThisThread()
    {
        const std::lock_guard guard(mLock);
        for (const std::thread::id id : mYieldThreads)
            if (id != std::this_thread::get_id())
                return true;
        return false;
    }

    QTemporaryDir mDir;
    std::function<void()> mPrevious;
    std::mutex mLock;
    std::vector<std::thread::id> mYieldThreads;
};
}

TEST_F(DataFileReadAheadTest, AnswersAsAReadOnThisThread)
{
    auto withoutState = NewDictionary();
    withoutState->SetValue(QStringLiteral("kPassword"), QStringLiteral("pw"));
    const struct {
        const char *what;
        FolderItemRef file;
    } cases[] = {
        {"a saved state", saved(QStringLiteral("good"), QStringLiteral("digest"), 640)},
        {"a damaged text", enciphered(QStringLiteral("damaged"), "<xmldict><key>kPassword</key><string>")},
        {"no state", enciphered(QStringLiteral("partial"), XMLDictionary::ExportText(withoutState, false))},
        {"no file", file(QStringLiteral("none"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DataFileReadAhead ahead(c.file);
        expectAsReadNow(ahead.Take(c.file), c.file);
    }
    EXPECT_FALSE(yieldedOffThisThread());
}

TEST_F(DataFileReadAheadTest, AnotherFileIsReadWhenAskedFor)
{
    const FolderItemRef first = saved(QStringLiteral("first"), QStringLiteral("one"), 300);
    const FolderItemRef second = saved(QStringLiteral("second"), QStringLiteral("two"), 400);
    DataFileReadAhead ahead(first);
    QString password;
    std::shared_ptr<WindowSet> state;
    ASSERT_TRUE(DataFile::Take(ahead.Take(second), password, state));
    EXPECT_EQ(password, QStringLiteral("two"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->Width, 400);
    // The reading of the first file is waited for when the object goes.
}

// What the reading found is given only while it is still what a read now
// would find: another copy of the program may save the file meanwhile.
TEST_F(DataFileReadAheadTest, AFileChangedSinceItsReadingIsReadAgainAsItIsNow)
{
    const QByteArray programKey = EncryptedXmlFile::CipherKey();
    const struct {
        const char *what;
        QByteArray key;
        std::function<void()> after;
    } cases[] = {
        {"saved again", programKey, [this] { saved(QStringLiteral("f"), QStringLiteral("two"), 500); }},
        {"removed", programKey, [this] { QFile::remove(file(QStringLiteral("f"))->NativePath()); }},
        {"damaged", programKey, [this] { enciphered(QStringLiteral("f"), "<xmldict><key>kPassword</key>"); }},
        {"read with another key", QByteArray("another key"), [] {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FolderItemRef f = saved(QStringLiteral("f"), QStringLiteral("one"), 300);
        DataFileReadAhead ahead(f->NativePath(), c.key);
        ahead.Wait();
        c.after();
        expectAsReadNow(ahead.Take(f), f);
    }
}

// A reading that starts with its keystream alone reads the rest when told to,
// or when its outcome is asked for, whatever the file became meanwhile: a
// keystream made for another size serves a larger or a smaller file too.
TEST_F(DataFileReadAheadTest, AKeystreamMadeFirstServesTheFileAsItIsWhenTheReadingGoesOn)
{
    const auto large = [](int size) {
        auto stored = NewDictionary();
        stored->SetValue(QStringLiteral("kPassword"), QString(size, QLatin1Char('p')));
        return XMLDictionary::ExportText(stored, false);
    };
    const struct {
        const char *what;
        bool go;
        std::function<void()> meanwhile;
    } cases[] = {
        {"told to go on", true, [] {}},
        {"asked for its outcome", false, [] {}},
        {"grown meanwhile", true, [&] { enciphered(QStringLiteral("f"), large(3 << 20)); }},
        {"shrunk meanwhile", true, [&] { enciphered(QStringLiteral("f"), large(200 << 10)); }},
        {"replaced by a saved state", false, [this] { saved(QStringLiteral("f"), QStringLiteral("pw"), 720); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FolderItemRef f = enciphered(QStringLiteral("f"), large(2 << 20));
        DataFileReadAhead ahead(f->NativePath(), EncryptedXmlFile::CipherKey(),
                                DataFileReadAhead::Start::KeystreamFirst);
        c.meanwhile();
        if (c.go)
            ahead.Go();
        expectAsReadNow(ahead.Take(f), f);
    }
    // One never told to go on ends with its keystream, reading nothing.
    const FolderItemRef f = enciphered(QStringLiteral("f"), large(2 << 20));
    DataFileReadAhead dropped(f->NativePath(), EncryptedXmlFile::CipherKey(), DataFileReadAhead::Start::KeystreamFirst);
}

// Once a reading has ended, on this thread or ahead on its own, the pages
// its text took are the system's again: none is kept, resident, for a next
// text (a launch reads one file once).
TEST_F(DataFileReadAheadTest, AReadingKeepsNoPagesOfItsText)
{
    auto stored = NewDictionary();
    stored->SetValue(QStringLiteral("kPassword"), QString(6 << 20, QLatin1Char('p')));
    const FolderItemRef f = enciphered(QStringLiteral("f"), XMLDictionary::ExportText(stored, false));
    const struct {
        const char *what;
        std::function<DataFile::Parsed()> read;
    } readings[] = {
        {"on this thread", [&] { return DataFile(f).Parse(); }},
        {"ahead", [&] { return DataFileReadAhead(f).Take(f); }},
    };
    for (const auto &reading : readings) {
        SCOPED_TRACE(reading.what);
        PageBuffer::GiveBackSpares();
        const DataFile::Parsed parsed = reading.read();
        ASSERT_TRUE(parsed.Result);
        EXPECT_EQ(PageBuffer::SpareBytes(), 0u);
    }
}
