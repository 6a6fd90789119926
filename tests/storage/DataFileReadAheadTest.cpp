// The data file read ahead on a thread of its own answers as a read on the
// GUI thread does, and the cooperative threads never run on that thread.

#include "platform/threads/CooperativeYield.h"
#include "storage/DataFile.h"
#include "storage/DataFileReadAhead.h"
#include "storage/EncryptedXmlFile.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"

#include <QTemporaryDir>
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
        QString password, aheadPassword;
        std::shared_ptr<WindowSet> state, aheadState;
        const StorageResult read = DataFile(c.file).Read(password, state);
        DataFileReadAhead ahead(c.file);
        const StorageResult taken = DataFile::Take(ahead.Take(c.file), aheadPassword, aheadState);
        EXPECT_EQ(taken.Ok(), read.Ok());
        EXPECT_EQ(taken.Message(), read.Message());
        EXPECT_EQ(taken.Cause(), read.Cause());
        EXPECT_EQ(aheadPassword, password);
        ASSERT_EQ(aheadState == nullptr, state == nullptr);
        if (state) {
            EXPECT_EQ(aheadState->Width, state->Width);
        }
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
