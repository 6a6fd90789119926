#include "FolderTestSupport.h"

#include "support/FileBytes.h"
#include "support/Seams.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/AliasResolutions.h"
#include "platform/files/InodeGeneration.h"
#include "platform/files/LinkFreeFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <functional>
#include <thread>
#include <unistd.h>

// A record finds and renames its item only in the folder object that held
// it when it was recorded: a path that leads to another folder by now (the
// folder or one above it swapped for a link, or renamed away and made anew)
// finds nothing there, whatever lies under the item's name, and nothing
// there is renamed. An object that took the item's place in its own folder
// (an editor's save) is followed.

namespace {
struct Entry : ViewItem {
    DragObjectRef DragObject;
    void UpdateImage() override {}
};
using Entries = ListedItemsOf<Entry>;

QStringList namesIn(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

const QStringList kNames{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("notes")};

QString shownAs(const QString &name, bool hidden)
{
    return hidden ? QLatin1Char('.') + name : name;
}

class RecordFolder : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        mList.SetItems(mEntries);
    }
    void TearDown() override
    {
        mEntries->Items.clear();
        FolderFixture::TearDown();
    }

    // No records and an empty test folder, for the next case of a table.
    void StartAfresh()
    {
        mEntries->Items.clear();
        QDir(Path(QString())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Path(QString())));
    }
    // The listed items, made in `folder`, as records listed in the document.
    void List(const QString &folder, const QStringList &names)
    {
        MakeFolder(folder);
        for (const QString &name : names)
            Listed(std::make_shared<ManagedFolder>(MakeFile(folder + QLatin1Char('/') + name, "mine")));
    }
    void Listed(std::shared_ptr<ManagedFolder> record)
    {
        auto entry = std::make_shared<Entry>();
        entry->DragObject = std::move(record);
        mEntries->Items.push_back(entry);
    }
    std::vector<std::shared_ptr<ManagedFolder>> Records() const
    {
        std::vector<std::shared_ptr<ManagedFolder>> records;
        for (const auto &entry : mEntries->Items)
            records.push_back(ListedItems::RecordOf(entry->DragObject));
        return records;
    }
    // The listed records as a data file keeps them, read again as a launch
    // reads them: every alias record resolved ahead.
    void Relaunch(const std::vector<DictionaryRef> &stored)
    {
        mEntries->Items.clear();
        std::vector<QByteArray> aliases;
        for (const DictionaryRef &form : stored)
            aliases.push_back(ManagedFolder::StoredAlias(form));
        const AliasResolutions ahead(aliases);
        for (const DictionaryRef &form : stored)
            Listed(std::make_shared<ManagedFolder>(form));
    }
    std::vector<DictionaryRef> Stored() const
    {
        std::vector<DictionaryRef> stored;
        for (const auto &record : Records())
            stored.push_back(record->toDictionary());
        return stored;
    }
    void Link(const QString &target, const QString &link)
    {
        ASSERT_EQ(::symlink(native(Path(target)).constData(), native(Path(link)).constData()), 0);
    }
    void Rename(const QString &from, const QString &to)
    {
        ASSERT_EQ(::rename(native(Path(from)).constData(), native(Path(to)).constData()), 0);
    }

    std::shared_ptr<Entries> mEntries = std::make_shared<Entries>();
    ItemList mList;
    const ItemList::Teller mTeller = [](const FolderReport &) { return false; };
};

// How another folder, or another file in the item's own folder, comes to lie
// where the listed items were: each makes files of the listed names (hidden
// or not, as the listed ones are) and answers where they are, relative to
// the test folder, and whether the records are to follow them.
struct Replacement {
    const char *what;
    std::function<void(bool hidden)> make;
    QString placed;   // where the new files lie
    bool followed;    // the new files are in the records' own folder
};

}

// Every way of looking at the records after the replacement, and every
// command over them: nothing in another folder is ever renamed, the records
// there count as missing and keep what they knew, and their own files,
// moved away with their folder, are left as they are. A file that took an
// item's place in its own folder is the item from then on.
TEST_F(RecordFolder, ARecordRenamesNothingOutsideItsOwnFolder)
{
    const auto makeFiles = [this](const QString &folder, bool hidden) {
        MakeFolder(folder);
        for (const QString &name : kNames)
            MakeFile(folder + QLatin1Char('/') + shownAs(name, hidden), "another");
    };
    const Replacement replacements[] = {
        {"its folder swapped for a link",
         [&](bool hidden) {
             makeFiles(QStringLiteral("other"), hidden);
             Rename(QStringLiteral("top/box"), QStringLiteral("top/box moved"));
             Link(QStringLiteral("other"), QStringLiteral("top/box"));
         },
         QStringLiteral("other"), false},
        {"a folder above it swapped for a link",
         [&](bool hidden) {
             makeFiles(QStringLiteral("elsewhere/box"), hidden);
             Rename(QStringLiteral("top"), QStringLiteral("top moved"));
             Link(QStringLiteral("elsewhere"), QStringLiteral("top"));
         },
         QStringLiteral("elsewhere/box"), false},
        {"its folder renamed away and made anew",
         [&](bool hidden) {
             Rename(QStringLiteral("top/box"), QStringLiteral("top/box moved"));
             makeFiles(QStringLiteral("top/box"), hidden);
         },
         QStringLiteral("top/box"), false},
        {"its file renamed over in its own folder",
         [&](bool hidden) {
             for (const QString &name : kNames) {
                 MakeFile(QStringLiteral("top/box/new"), "another");
                 Rename(QStringLiteral("top/box/new"), QStringLiteral("top/box/") + shownAs(name, hidden));
             }
         },
         QStringLiteral("top/box"), true},
    };
    enum class Look { Pass, Info, Launch };
    const std::pair<Look, const char *> looks[] = {{Look::Pass, "a pass"},
                                                   {Look::Info, "the information window"},
                                                   {Look::Launch, "a launch"}};
    enum class Command { Hide, HideAll, ShowAll };
    const std::pair<Command, const char *> commands[] = {{Command::Hide, "Hide"},
                                                         {Command::HideAll, "Hide All"},
                                                         {Command::ShowAll, "Show All"}};

    for (const Replacement &r : replacements)
        for (const auto &[look, lookName] : looks)
            for (const auto &[command, commandName] : commands) {
                SCOPED_TRACE(std::string(r.what) + ", " + lookName + ", " + commandName);
                StartAfresh();
                const bool hidden = command == Command::ShowAll;
                List(QStringLiteral("top/box"), kNames);
                for (const auto &record : Records())
                    if (hidden) {
                        ASSERT_EQ(record->Hide(true), FolderResult::Done);
                    }
                const std::vector<DictionaryRef> stored = Stored();
                if (look == Look::Launch)
                    mEntries->Items.clear();

                r.make(hidden);
                const QStringList placedBefore = namesIn(Path(r.placed));
                switch (look) {
                case Look::Pass: mList.Refresh(); break;
                case Look::Info:
                    for (const auto &record : Records())
                        record->InfoProcessed();
                    break;
                case Look::Launch: Relaunch(stored); break;
                }
                switch (command) {
                case Command::Hide:
                    for (const auto &record : Records())
                        mList.ChangeVisibility(*record, true, mTeller);
                    break;
                case Command::HideAll: mList.Hide(false, mTeller); break;
                case Command::ShowAll: mList.Show(false, mTeller); break;
                }

                if (r.followed) {
                    QStringList renamed;
                    for (const QString &name : kNames)
                        renamed << shownAs(name, !hidden);
                    renamed.sort();
                    EXPECT_EQ(namesIn(Path(r.placed)), renamed);
                    for (const QString &name : renamed)
                        EXPECT_EQ(ContentsOrMissing(Path(r.placed + QLatin1Char('/') + name)), "another");
                    for (const auto &record : Records())
                        EXPECT_FALSE(record->FolderMissing);
                    continue;
                }
                EXPECT_EQ(namesIn(Path(r.placed)), placedBefore) << "renamed outside the listed folder";
                for (const QString &name : placedBefore)
                    EXPECT_EQ(ContentsOrMissing(Path(r.placed + QLatin1Char('/') + name)), "another");
                for (std::size_t i = 0; i < Records().size(); ++i) {
                    const auto record = Records()[i];
                    EXPECT_TRUE(record->FolderMissing);
                    EXPECT_EQ(record->GetFolder(), nullptr);
                    // What it knew of its item stays.
                    EXPECT_EQ(AliasRecord::IdentityOf(record->FolderAliasRecord).Inode,
                              AliasRecord::IdentityOf(ManagedFolder::StoredAlias(stored[i])).Inode);
                }
                const QString moved = QDir(Path(QStringLiteral("top moved/box"))).exists()
                    ? QStringLiteral("top moved/box")
                    : QStringLiteral("top/box moved");
                for (const QString &name : kNames)
                    EXPECT_EQ(ContentsOrMissing(Path(moved + QLatin1Char('/') + shownAs(name, hidden))), "mine");
            }
}

// A folder moved away with a link left at its old place that leads to it is
// the same folder: its records still find, hide and show their items.
TEST_F(RecordFolder, AFolderMovedAwayBehindALinkIsStillTheRecordsOwn)
{
    List(QStringLiteral("top/box"), kNames);
    const std::vector<DictionaryRef> stored = Stored();
    Rename(QStringLiteral("top/box"), QStringLiteral("moved"));
    Link(QStringLiteral("moved"), QStringLiteral("top/box"));
    for (const bool launch : {false, true}) {
        SCOPED_TRACE(launch ? "a launch" : "a pass");
        if (launch)
            Relaunch(stored);
        else
            mList.Refresh();
        mList.Hide(false, mTeller);
        EXPECT_EQ(namesIn(Path(QStringLiteral("moved"))),
                  (QStringList{QStringLiteral(".a.txt"), QStringLiteral(".b.txt"), QStringLiteral(".notes")}));
        mList.Show(false, mTeller);
        EXPECT_EQ(namesIn(Path(QStringLiteral("moved"))), kNames);
        for (const auto &record : Records())
            EXPECT_FALSE(record->FolderMissing);
    }
}

// A thread swaps the listed folder for a link to another folder of the same
// names and back, while passes and Hide All and Show All alternate: whatever
// the moment, nothing in the other folder is renamed.
TEST_F(RecordFolder, ASwapRacedWithTheCommandsRenamesNothingOutside)
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
    List(QStringLiteral("box"), names);
    MakeFolder(QStringLiteral("other"));
    for (const QString &name : names)
        MakeFile(QStringLiteral("other/") + name, "another");
    Link(QStringLiteral("other"), QStringLiteral("swap"));
    const QStringList otherBefore = namesIn(Path(QStringLiteral("other")));

    std::atomic<bool> stop = false;
    const QByteArray box = native(Path(QStringLiteral("box")));
    const QByteArray swap = native(Path(QStringLiteral("swap")));
    std::thread swapper([&] {
        while (!stop)
            ::renameat2(AT_FDCWD, box.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE);
    });
    auto joined = qScopeGuard([&] {
        stop = true;
        swapper.join();
    });
    for (int round = 0; round < 25; ++round) {
        mList.Refresh();
        mList.Hide(false, mTeller);
        mList.Refresh();
        mList.Show(false, mTeller);
    }
    joined.dismiss();
    stop = true;
    swapper.join();
    if (QFileInfo(Path(QStringLiteral("box"))).isSymLink()) {
        ASSERT_EQ(::renameat2(AT_FDCWD, box.constData(), AT_FDCWD, swap.constData(), RENAME_EXCHANGE), 0);
    }

    EXPECT_EQ(namesIn(Path(QStringLiteral("other"))), otherBefore);
}

// A listed file given a second name, which another record lists, and then
// rid of its first name: its record does not take the second name, which
// the other record holds, and the file is hidden and shown by that one
// alone.
TEST_F(RecordFolder, ANameAnotherRecordHoldsIsNeverTaken)
{
    for (const bool launch : {false, true}) {
        SCOPED_TRACE(launch ? "a launch" : "a pass");
        StartAfresh();
        List(QStringLiteral("box"), {QStringLiteral("diary.txt")});
        ASSERT_EQ(::link(native(Path(QStringLiteral("box/diary.txt"))).constData(),
                         native(Path(QStringLiteral("box/second.txt"))).constData()),
                  0);
        Listed(std::make_shared<ManagedFolder>(Item(QStringLiteral("box/second.txt"))));
        const std::vector<DictionaryRef> stored = Stored();
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("box/diary.txt"))));
        if (launch)
            Relaunch(stored);
        else
            mList.Refresh();
        const auto first = Records()[0];
        const auto second = Records()[1];
        EXPECT_TRUE(first->FolderMissing);
        EXPECT_EQ(first->GetFolder(), nullptr);
        ASSERT_TRUE(second->Folder());
        EXPECT_EQ(second->Folder()->NativePath(), Path(QStringLiteral("box/second.txt")));

        EXPECT_EQ(first->Hide(true), FolderResult::Missing);
        EXPECT_EQ(namesIn(Path(QStringLiteral("box"))), QStringList{QStringLiteral("second.txt")});
        mList.Hide(false, mTeller);
        EXPECT_EQ(namesIn(Path(QStringLiteral("box"))), QStringList{QStringLiteral(".second.txt")});
        EXPECT_TRUE(first->FolderMissing);
        EXPECT_FALSE(second->FolderVisible());
    }
}

namespace {
// Where the file system keeps no birth time nor generation, an inode number
// is all that names an object: a file made after another was deleted may
// take its number. Taken under another name, the object must have the size
// and last change the record saw.
class RecordWithoutBirthTimes : public RecordFolder {
protected:
    void SetUp() override
    {
        RecordFolder::SetUp();
        FolderItem::SetBirthTimeHiddenForTesting(true);
        InodeGeneration::SetHiddenForTesting(true);
    }
    void TearDown() override
    {
        InodeGeneration::SetHiddenForTesting(false);
        FolderItem::SetBirthTimeHiddenForTesting(false);
        RecordFolder::TearDown();
    }
};
}

// The item renamed, or hidden by another program, with its contents as the
// record saw them, is followed; with other contents it is as likely another
// file that took the inode number: the record counts as missing and renames
// nothing.
TEST_F(RecordWithoutBirthTimes, AnObjectUnderAnotherNameIsTakenOnlyAsTheRecordSawIt)
{
    const struct {
        const char *what;
        const char *name;
        QByteArray contents;   // empty: as they were
        bool followed;
    } cases[] = {
        {"renamed", "renamed.txt", {}, true},
        {"hidden", ".diary.txt", {}, true},
        {"renamed with other contents", "renamed.txt", "other contents", false},
        {"hidden with other contents", ".diary.txt", "other contents", false},
    };
    for (const auto &c : cases)
        for (const bool launch : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (launch ? ", a launch" : ", a pass"));
            StartAfresh();
            List(QStringLiteral("box"), {QStringLiteral("diary.txt")});
            const std::vector<DictionaryRef> stored = Stored();
            ASSERT_FALSE(AliasRecord::IdentityOf(Records()[0]->FolderAliasRecord).HasBirth);
            const QString renamed = QStringLiteral("box/") + QLatin1String(c.name);
            Rename(QStringLiteral("box/diary.txt"), renamed);
            if (!c.contents.isEmpty()) {
                QFile f(Path(renamed));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(c.contents);
            }
            if (launch)
                Relaunch(stored);
            else
                mList.Refresh();
            const auto record = Records()[0];
            EXPECT_EQ(record->FolderMissing, !c.followed);
            const bool wasHidden = QLatin1String(c.name).startsWith(QLatin1Char('.'));
            if (wasHidden)
                mList.Show(false, mTeller);
            else
                mList.Hide(false, mTeller);
            const QString expected = !c.followed ? QLatin1String(c.name)
                : wasHidden                      ? QStringLiteral("diary.txt")
                                                 : QStringLiteral(".renamed.txt");
            EXPECT_EQ(namesIn(Path(QStringLiteral("box"))), QStringList{expected});
        }
}

namespace {
// A small ext2 file system of 128-byte inodes, which keep no birth time,
// mounted from an image in the test folder; the test is skipped, saying
// why, where it cannot be mounted here.
class RecordOnExt2 : public RecordFolder {
protected:
    void SetUp() override
    {
        RecordFolder::SetUp();
        if (::geteuid() != 0) {
            GTEST_SKIP() << "mounting a file system needs root";
        }
        const QString image = Path(QStringLiteral("ext2.img"));
        {
            QFile f(image);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_TRUE(f.resize(8 * 1024 * 1024));
        }
        MakeFolder(QStringLiteral("mnt"));
        QString why;
        if (!run(QStringLiteral("mkfs.ext2"),
                 {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-I"), QStringLiteral("128"), image}, why)
            || !run(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("loop"), image, Mount()}, why))
            GTEST_SKIP() << "cannot mount an ext2 image here: " << why.toStdString();
        mMounted = true;
    }
    void TearDown() override
    {
        mEntries->Items.clear();
        if (mMounted) {
            QString why;
            if (!run(QStringLiteral("umount"), {Mount()}, why))
                run(QStringLiteral("umount"), {QStringLiteral("-l"), Mount()}, why);
        }
        RecordFolder::TearDown();
    }
    QString Mount() const { return Path(QStringLiteral("mnt")); }

    static bool run(const QString &program, const QStringList &arguments, QString &why)
    {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            why = program + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ')
                + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
            return false;
        }
        return true;
    }

    bool mMounted = false;
};
}

// A listed file deleted, and another made in its folder that takes its inode
// number: the record does not take the other file, and Hide All leaves it.
TEST_F(RecordOnExt2, AFileThatTookTheInodeNumberOfAListedOneIsNotTaken)
{
    List(QStringLiteral("mnt"), {QStringLiteral("diary.txt")});
    const std::uint64_t inode = AliasRecord::IdentityOf(Records()[0]->FolderAliasRecord).Inode;
    ASSERT_FALSE(AliasRecord::IdentityOf(Records()[0]->FolderAliasRecord).HasBirth);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("mnt/diary.txt"))));
    MakeFile(QStringLiteral("mnt/letter.txt"), "another file");
    if (Item(QStringLiteral("mnt/letter.txt"))->FileIdentity().Inode != inode)
        GTEST_SKIP() << "the new file did not take the deleted one's inode number here";

    mList.Refresh();
    EXPECT_TRUE(Records()[0]->FolderMissing);
    mList.Hide(false, mTeller);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("mnt/letter.txt"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("mnt/.letter.txt"))));
}

// Where no birth time tells objects apart, the generation does. A file that
// took a listed file's inode number under another name, with the listed
// one's size and last change, is not the item, at a pass or a launch, and
// Hide All leaves it.
TEST_F(RecordOnExt2, AFileThatTookTheInodeNumberWithTheListedOnesStampIsNotTaken)
{
    for (const bool launch : {false, true}) {
        SCOPED_TRACE(launch ? "a launch" : "a pass");
        mEntries->Items.clear();
        List(QStringLiteral("mnt"), {QStringLiteral("diary.txt")});
        const std::vector<DictionaryRef> stored = Stored();
        const FolderItem::Identity listed = AliasRecord::IdentityOf(Records()[0]->FolderAliasRecord);
        ASSERT_FALSE(listed.HasBirth);
        ASSERT_TRUE(listed.HasGeneration);
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("mnt/diary.txt"))));
        MakeFile(QStringLiteral("mnt/letter.txt"), "four");
        const struct timespec times[2] = {{0, UTIME_OMIT},
                                          {time_t(listed.ModifiedSeconds), long(listed.ModifiedNanoseconds)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, native(Path(QStringLiteral("mnt/letter.txt"))).constData(), times, 0), 0);
        const FolderItem::Identity stranger = Item(QStringLiteral("mnt/letter.txt"))->FileIdentity();
        if (stranger.Inode != listed.Inode)
            GTEST_SKIP() << "the new file did not take the deleted one's inode number here";
        ASSERT_TRUE(stranger.SameStamp(listed));

        if (launch)
            Relaunch(stored);
        else
            mList.Refresh();
        EXPECT_TRUE(Records()[0]->FolderMissing);
        mList.Hide(false, mTeller);
        EXPECT_EQ(namesIn(Mount()), (QStringList{QStringLiteral("letter.txt"), QStringLiteral("lost+found")}));
        ASSERT_TRUE(QFile::remove(Path(QStringLiteral("mnt/letter.txt"))));
    }
}

// A folder made anew that took the inode number of the listed folder, or of
// the folder of a listed file (with a file of the listed name in it), is not
// the one listed: a hide right after finds the item missing, and renames
// nothing.
TEST_F(RecordOnExt2, AFolderMadeAnewWithTheListedOnesInodeNumberIsAnother)
{
    const struct {
        const char *what;
        const char *listed;   // relative to the mount
        const char *made;     // made anew in place of the folder "box"
    } cases[] = {
        {"the listed folder", "box", nullptr},
        {"the folder of a listed file", "box/diary.txt", "box/diary.txt"},
    };
    int reused = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mEntries->Items.clear();
        const QString listed = QStringLiteral("mnt/") + QLatin1String(c.listed);
        MakeFolder(QStringLiteral("mnt/box"));
        const FolderItemRef item = c.made ? MakeFile(listed, "mine") : Item(listed);
        const std::uint64_t folderInode = Item(QStringLiteral("mnt/box"))->FileIdentity().Inode;
        auto record = std::make_shared<ManagedFolder>(item);
        Listed(record);
        ASSERT_TRUE(QDir(Path(QStringLiteral("mnt/box"))).removeRecursively());
        MakeFolder(QStringLiteral("mnt/box"));
        if (c.made)
            MakeFile(QStringLiteral("mnt/") + QLatin1String(c.made), "another");
        const bool tookIt = Item(QStringLiteral("mnt/box"))->FileIdentity().Inode == folderInode;
        if (tookIt) {
            ++reused;
            ConsoleCapture console;
            EXPECT_EQ(record->Hide(false), FolderResult::Missing);
            EXPECT_EQ(namesIn(Mount()), (QStringList{QStringLiteral("box"), QStringLiteral("lost+found")}));
            if (c.made) {
                EXPECT_EQ(namesIn(Path(QStringLiteral("mnt/box"))), QStringList{QStringLiteral("diary.txt")});
            }
        }
        mEntries->Items.clear();
        record.reset();
        ASSERT_TRUE(QDir(Path(QStringLiteral("mnt/box"))).removeRecursively());
    }
    if (reused == 0)
        GTEST_SKIP() << "no folder made anew took the removed one's inode number here";
}

// Where no birth time tells objects apart, the generations a record knows go
// with it into the data file and come back at a launch; the records of a
// file without them (an older version's) learn them again at the launch.
TEST_F(RecordFolder, TheGenerationsARecordKnowsAreKeptInTheDataFile)
{
    FolderItem::SetBirthTimeHiddenForTesting(true);
    auto births = qScopeGuard([] { FolderItem::SetBirthTimeHiddenForTesting(false); });
    List(QStringLiteral("box"), {QStringLiteral("a.txt")});
    const QByteArray whole = Records()[0]->FolderAliasRecord;
    if (!AliasRecord::IdentityOf(whole).HasGeneration)
        GTEST_SKIP() << "the temporary folder's file system keeps no inode generation";
    ASSERT_TRUE(AliasRecord::FolderOf(whole).HasGeneration);
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "an older version's file" : "this version's file");
        const std::vector<DictionaryRef> stored = Stored();
        if (older)
            stored[0]
                ->Value(QStringLiteral("kFolderStatus"))
                .As<Dictionary>()
                ->Remove(QStringLiteral("kFolderAliasGeneration"));
        EXPECT_EQ(AliasRecord::IdentityOf(ManagedFolder::StoredAlias(stored[0])).HasGeneration, !older);
        Relaunch(stored);
        EXPECT_FALSE(Records()[0]->FolderMissing);
        EXPECT_EQ(Records()[0]->FolderAliasRecord, whole);
    }
}

// The alias record is kept in a data file as every version reads it, with
// what this one adds beside it: read again, the record is whole. A file of
// an older version, without what it adds, is read too, and its record learns
// its folder at the first look that finds its own item there; one whose
// folder was swapped for a link before that look takes nothing.
TEST_F(RecordFolder, AStoredAliasRecordIsReadByEveryVersion)
{
    const auto status = [](const DictionaryRef &form) {
        return form->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
    };
    for (const bool swapped : {false, true}) {
        SCOPED_TRACE(swapped ? "its folder swapped for a link first" : "as it was");
        StartAfresh();
        List(QStringLiteral("box"), {QStringLiteral("a.txt")});
        const QByteArray whole = Records()[0]->FolderAliasRecord;
        const std::vector<DictionaryRef> stored = Stored();
        const QByteArray first =
            status(stored[0])->Value(QStringLiteral("kFolderAliasRecord")).MemoryBlockValue().Bytes();
        // The first layout, as an older version reads it.
        ASSERT_GT(first.size(), 5);
        EXPECT_EQ(first.at(4), 1);
        AliasRecord older;
        ASSERT_TRUE(older.SetRecord(first));
        EXPECT_EQ(older.Path(), Path(QStringLiteral("box/a.txt")));
        EXPECT_EQ(ManagedFolder::StoredAlias(stored[0]), whole);

        status(stored[0])->Remove(QStringLiteral("kFolderAliasPlace"));
        if (swapped) {
            MakeFolder(QStringLiteral("other"));
            MakeFile(QStringLiteral("other/a.txt"), "another");
            Rename(QStringLiteral("box"), QStringLiteral("box moved"));
            Link(QStringLiteral("other"), QStringLiteral("box"));
        }
        Relaunch(stored);
        const auto record = Records()[0];
        EXPECT_EQ(record->FolderMissing, swapped);
        EXPECT_EQ(AliasRecord::FolderOf(record->FolderAliasRecord).Valid, !swapped);
        mList.Hide(false, mTeller);
        if (swapped) {
            EXPECT_EQ(namesIn(Path(QStringLiteral("other"))), QStringList{QStringLiteral("a.txt")});
        } else {
            EXPECT_EQ(namesIn(Path(QStringLiteral("box"))), QStringList{QStringLiteral(".a.txt")});
            EXPECT_TRUE(AliasRecord::FolderOf(record->FolderAliasRecord).SameObject(AliasRecord::FolderOf(whole)))
                << "the record learned its folder";
        }
    }
}

// A list may hold one file under two records (made by hand): both follow it
// through Hide All and Show All, as read at a launch or made anew, and
// neither is told missing.
TEST_F(RecordFolder, TwoRecordsOfOneFileBothFollowIt)
{
    for (const bool launch : {false, true}) {
        SCOPED_TRACE(launch ? "a launch" : "made anew");
        StartAfresh();
        MakeFolder(QStringLiteral("box"));
        MakeFile(QStringLiteral("box/diary.txt"), "mine");
        for (int i = 0; i < 2; ++i)
            Listed(std::make_shared<ManagedFolder>(Item(QStringLiteral("box/diary.txt"))));
        if (launch)
            Relaunch(Stored());
        QStringList told;
        const ItemList::Teller teller = [&](const FolderReport &report) {
            told << report.Message();
            return false;
        };
        for (const bool hide : {true, false}) {
            SCOPED_TRACE(hide ? "Hide All" : "Show All");
            if (hide)
                mList.Hide(false, teller);
            else
                mList.Show(false, teller);
            const QString name = hide ? QStringLiteral(".diary.txt") : QStringLiteral("diary.txt");
            EXPECT_EQ(namesIn(Path(QStringLiteral("box"))), QStringList{name});
            mList.Refresh();
            for (const auto &record : Records()) {
                EXPECT_FALSE(record->FolderMissing);
                EXPECT_EQ(record->FolderVisible(), !hide);
                ASSERT_TRUE(record->Folder());
                EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral("box/") + name));
            }
        }
        EXPECT_EQ(told, QStringList());
    }
}

// A record of the older layout, which does not know its folder, learns it
// at a launch only where nothing is in doubt: its folder's path reached with
// no link on the way, or its object of one name, which lies nowhere else.
// Reached through a link, a file of several names may be a second name in
// another folder: the record takes none, and Hide All renames nothing
// there, nor in the listed folder moved away.
TEST_F(RecordFolder, ARecordThatDoesNotKnowItsFolderLearnsItOnlyWhereNothingIsInDoubt)
{
    const auto secondNames = [this](const QString &from, const QString &to) {
        MakeFolder(to);
        for (const QString &name : kNames)
            ASSERT_EQ(::link(native(Path(from + QLatin1Char('/') + name)).constData(),
                             native(Path(to + QLatin1Char('/') + name)).constData()),
                      0);
    };
    const Replacement swaps[] = {
        {"its folder swapped for a link to second names of its files",
         [&](bool) {
             secondNames(QStringLiteral("top/box"), QStringLiteral("other"));
             Rename(QStringLiteral("top/box"), QStringLiteral("top/box moved"));
             Link(QStringLiteral("other"), QStringLiteral("top/box"));
         },
         QStringLiteral("other"), false},
        {"a folder above it swapped for a link to second names of its files",
         [&](bool) {
             secondNames(QStringLiteral("top/box"), QStringLiteral("elsewhere/box"));
             Rename(QStringLiteral("top"), QStringLiteral("top moved"));
             Link(QStringLiteral("elsewhere"), QStringLiteral("top"));
         },
         QStringLiteral("elsewhere/box"), false},
        {"its folder moved away behind a link, its files of one name",
         [&](bool) {
             Rename(QStringLiteral("top/box"), QStringLiteral("moved"));
             Link(QStringLiteral("moved"), QStringLiteral("top/box"));
         },
         QStringLiteral("moved"), true},
        {"its files given second names elsewhere, no link on the way",
         [&](bool) { secondNames(QStringLiteral("top/box"), QStringLiteral("other")); }, QStringLiteral("top/box"),
         true},
    };
    const auto status = [](const DictionaryRef &form) {
        return form->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
    };
    for (const Replacement &r : swaps)
        for (const bool walked : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (walked ? ", walked name by name" : ""));
            LinkFreeFolder::SetWalkOnlyForTesting(walked);
            auto walk = qScopeGuard([] { LinkFreeFolder::SetWalkOnlyForTesting(false); });
            StartAfresh();
            List(QStringLiteral("top/box"), kNames);
            std::vector<DictionaryRef> stored = Stored();
            for (const DictionaryRef &form : stored) {
                status(form)->Remove(QStringLiteral("kFolderAliasPlace"));
                if (status(form)->HasKey(QStringLiteral("kFolderAliasGeneration")))
                    status(form)->Remove(QStringLiteral("kFolderAliasGeneration"));
                ASSERT_FALSE(AliasRecord::FolderOf(ManagedFolder::StoredAlias(form)).Valid);
            }
            r.make(false);
            const QStringList placedBefore = namesIn(Path(r.placed));
            Relaunch(stored);
            mList.Hide(false, mTeller);

            for (const auto &record : Records()) {
                EXPECT_EQ(record->FolderMissing, !r.followed);
                EXPECT_EQ(AliasRecord::FolderOf(record->FolderAliasRecord).Valid, r.followed);
            }
            if (r.followed) {
                EXPECT_EQ(namesIn(Path(r.placed)),
                          (QStringList{QStringLiteral(".a.txt"), QStringLiteral(".b.txt"), QStringLiteral(".notes")}));
                continue;
            }
            EXPECT_EQ(namesIn(Path(r.placed)), placedBefore) << "renamed outside the listed folder";
            const QString moved = QDir(Path(QStringLiteral("top moved/box"))).exists()
                ? QStringLiteral("top moved/box")
                : QStringLiteral("top/box moved");
            EXPECT_EQ(namesIn(Path(moved)), kNames);
        }
}
