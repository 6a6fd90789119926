/*
 * Changes files on disk beneath live records and checks which records' pointers turn up in
 * mWindow.Changed. A test makes its item, builds a record on it, makes one change and waits with
 * WaitFor until the record's count rises above zero. Where earlier steps cause notices of their
 * own, the test calls settle() and then clears Changed, in that order, so that a late notice
 * cannot pass for the one under test.
 */
#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace {
class Notifications : public FolderFixture {
protected:
    int changesOf(ManagedFolder *record) const
    {
        // Compares addresses without following them, so the pointer of a destroyed record can be
        // counted too.
        return int(std::count(mWindow.Changed.begin(), mWindow.Changed.end(), record));
    }
    // Lets every change already made reach the records.
    void settle()
    {
        // The condition never holds, so the wait runs to its full limit instead of ending early.
        WaitFor([] { return false; }, 150);
    }
};
}

TEST_F(Notifications, ANewFileInAWatchedFolderMarksTheInformationStale)
{
    MakeFolder(QStringLiteral("Watched"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Watched")));
    // Starting from true makes the false read at the end proof that the change reset it.
    record->SetInfoProcessed(true);
    MakeFile(QStringLiteral("Watched/new.txt"));
    ASSERT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
    EXPECT_FALSE(record->InfoProcessed());
}

TEST_F(Notifications, AChangedFileIsReported)
{
    MakeFile(QStringLiteral("log.txt"), "a");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("log.txt")));
    QFile f(Path(QStringLiteral("log.txt")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("b");
    f.close();
    EXPECT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
}

TEST_F(Notifications, AHiddenItemIsStillWatched)
{
    MakeFolder(QStringLiteral("Box"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Box")));
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    // Hiding renames Box to .Box, which may be reported as well; those notices are dropped before
    // the file is made inside.
    settle();
    mWindow.Changed.clear();
    MakeFile(QStringLiteral(".Box/inside.txt"));
    EXPECT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
}

TEST_F(Notifications, AMissingItemIsNotWatchedUntilItComesBack)
{
    MakeFolder(QStringLiteral("Roving"));
    MakeFolder(QStringLiteral("away"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Roving")));
    // The same folder lives on under away, so a watch still tied to it would hear the file made
    // there later.
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("Roving")), Path(QStringLiteral("away/Roving"))));
    EXPECT_EQ(record->Folder(), nullptr);   // the record notices it is gone
    settle();
    mWindow.Changed.clear();
    MakeFile(QStringLiteral("away/Roving/while-away.txt"));
    // A count of zero means something only after a late notice has had time to arrive.
    settle();
    EXPECT_EQ(changesOf(record.get()), 0);

    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("away/Roving")), Path(QStringLiteral("Roving"))));
    ASSERT_TRUE(record->RefreshFolder());
    settle();
    mWindow.Changed.clear();
    MakeFile(QStringLiteral("Roving/back.txt"));
    EXPECT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
}

TEST_F(Notifications, ARecordThatIsGoneHearsNothing)
{
    MakeFolder(QStringLiteral("Shared"));
    auto staying = std::make_shared<ManagedFolder>(Item(QStringLiteral("Shared")));
    auto leaving = std::make_shared<ManagedFolder>(Item(QStringLiteral("Shared")));
    ManagedFolder *left = leaving.get();
    leaving.reset();
    MakeFile(QStringLiteral("Shared/after.txt"));
    // The notice to the remaining record shows that the change was delivered, so the zero below is
    // not just a matter of asking too soon.
    ASSERT_TRUE(WaitFor([&] { return changesOf(staying.get()) > 0; }));
    EXPECT_EQ(changesOf(left), 0);
}

TEST_F(Notifications, AFileSavedAnewIsWatchedAgain)
{
    MakeFile(QStringLiteral("doc.txt"), "1");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("doc.txt")));
    MakeFile(QStringLiteral("doc.tmp"), "2");
    // Puts a different file under the name doc.txt; a watch bound to the replaced file would miss
    // the append that follows.
    ASSERT_TRUE(::rename(QFile::encodeName(Path(QStringLiteral("doc.tmp"))).constData(),
                         QFile::encodeName(Path(QStringLiteral("doc.txt"))).constData())
                == 0);
    ASSERT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
    settle();
    mWindow.Changed.clear();
    QFile f(Path(QStringLiteral("doc.txt")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("3");
    f.close();
    EXPECT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
}

// Records read at launch are watched once the window has shown them: a rename
// outside in between is told as the watch would have told it, and the record
// then shows the item under its new name.
TEST_F(Notifications, ARecordReadWhileWatchesWaitSeesARenameMadeBeforeItsWatch)
{
    MakeFile(QStringLiteral("Taxes.txt"));
    // The record made here ends with this statement, leaving only its stored form.
    const DictionaryRef stored = std::make_shared<ManagedFolder>(Item(QStringLiteral("Taxes.txt")))->toDictionary();
    std::shared_ptr<ManagedFolder> record;
    {
        const FolderChangedNotification::Deferral watchesLater;
        record = std::make_shared<ManagedFolder>(stored);
    }
    // The watch is still waiting after the Deferral has gone out of scope: only
    // StartDeferredWatches() below starts it.
    ASSERT_EQ(FolderChangedNotification::DeferredWatches(), 1);
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("Taxes.txt"));
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("Taxes.txt")), Path(QStringLiteral("Taxes 2023.txt"))));
    mWindow.Changed.clear();
    // The rename is already done and nothing on disk changes after it, so the notice has to come
    // from starting the watch.
    FolderChangedNotification::StartDeferredWatches();
    ASSERT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("Taxes 2023.txt"));
    settle();
    mWindow.Changed.clear();
    // Appending under the new name checks that the watch goes on working after that first notice.
    QFile f(Path(QStringLiteral("Taxes 2023.txt")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("more");
    f.close();
    EXPECT_TRUE(WaitFor([&] { return changesOf(record.get()) > 0; }));
}
