#include "FolderTestSupport.h"

#include "support/FileBytes.h"
#include "support/Seams.h"

#include "folders/FolderReport.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/HeldFolders.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {
class RecordIdentity : public FolderFixture {
protected:
    // A second name of a file, in the same folder.
    void Link(const QString &file, const QString &second)
    {
        ASSERT_EQ(::link(QFile::encodeName(Path(file)).constData(), QFile::encodeName(Path(second)).constData()), 0);
    }
    QString ConsoleLineFor(const QString &relative) const
    {
        return QStringLiteral("Shadebox: the item listed as ") + Path(relative)
            + QStringLiteral(" is not found; another item lies there and is left as it is");
    }
};

}

// Another object at the listed item's path is never renamed in its place,
// however it came there and whether the item's watch is on or still held
// back (as a launch holds it back), alone or in a command that holds the
// folder: the item counts as missing, the user is told so, and the console
// names the path.
TEST_F(RecordIdentity, AnotherObjectAtTheItemsPathIsNeverRenamed)
{
    // How another object comes to lie where the listed item was, under the
    // name the item had then (hidden or not).
    const struct {
        const char *what;
        std::function<void(const QString &name)> make;
    } replacements[] = {
        {"its folder renamed away and made anew",
         [this](const QString &name) {
             ASSERT_TRUE(QDir(Path(QString())).rename(QStringLiteral("box"), QStringLiteral("box moved")));
             MakeFolder(QStringLiteral("box"));
             MakeFile(QStringLiteral("box/") + name, "another");
         }},
        {"renamed over",
         [this](const QString &name) {
             MakeFile(QStringLiteral("box/new"), "another");
             ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("box/new"))).constData(),
                                QFile::encodeName(Path(QStringLiteral("box/") + name)).constData()),
                       0);
         }},
        {"its folder swapped for a link",
         [this](const QString &name) {
             MakeFolder(QStringLiteral("other"));
             MakeFile(QStringLiteral("other/") + name, "another");
             ASSERT_TRUE(QDir(Path(QString())).rename(QStringLiteral("box"), QStringLiteral("box moved")));
             ASSERT_TRUE(QFile::link(Path(QStringLiteral("other")), Path(QStringLiteral("box"))));
         }},
    };
    for (const auto &r : replacements)
        for (const bool hide : {true, false})
            for (const bool watched : {true, false})
                for (const bool held : {true, false}) {
                    SCOPED_TRACE(std::string(r.what) + (hide ? ", hide" : ", show") + (watched ? ", watched" : "")
                                 + (held ? ", held" : ""));
                    QDir(Path(QString())).removeRecursively();
                    ASSERT_TRUE(QDir().mkpath(Path(QString())));
                    MakeFolder(QStringLiteral("box"));
                    MakeFile(QStringLiteral("box/diary.txt"), "mine");
                    std::optional<FolderChangedNotification::Deferral> watchLater;
                    if (!watched)
                        watchLater.emplace();
                    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/diary.txt")));
                    if (!hide) {
                        ASSERT_EQ(record->Hide(true), FolderResult::Done);
                    }
                    const QString name = hide ? QStringLiteral("diary.txt") : QStringLiteral(".diary.txt");
                    ASSERT_EQ(record->FolderVisible(), hide);
                    r.make(name);
                    mDialogs.clear();

                    ConsoleCapture console;
                    HeldFolders folders;
                    HeldFolders *command = held ? &folders : nullptr;
                    const FolderResult result = hide ? record->Hide(false, command) : record->Show(false, command);
                    EXPECT_EQ(result, FolderResult::Missing);
                    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("box/") + name)), "another");
                    EXPECT_EQ(QDir(Path(QStringLiteral("box"))).entryList(QDir::Files | QDir::Hidden),
                              QStringList{name});
                    EXPECT_EQ(console.Lines, QStringList{ConsoleLineFor(QStringLiteral("box/") + name)});
                    EXPECT_EQ(FolderReport(result, record->FolderTitle()).Message(),
                              QStringLiteral("Cannot find the item \u201Cdiary.txt\u201D."));
                    EXPECT_TRUE(record->NoticeMissingFolder());
                    if (QFile::exists(Path(QStringLiteral("box moved")))) {
                        EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("box moved/") + name)), "mine");
                    }
                }
}

// The record finds its own object first, as a launch does: hidden by
// another program while a new file took its name, it is shown under the
// next free name, and the new file keeps its own.
TEST_F(RecordIdentity, TheRecordsOwnObjectUnderTheOtherNameIsTheOneRenamed)
{
    MakeFile(QStringLiteral("diary.txt"), "mine");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("diary.txt")));
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral("diary.txt")), Path(QStringLiteral(".diary.txt"))));
    MakeFile(QStringLiteral("diary.txt"), "another");

    ConsoleCapture console;
    EXPECT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral(".diary.txt")));
    EXPECT_EQ(record->Show(false), FolderResult::Done);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("diary 2.txt"))), "mine");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("diary.txt"))), "another");
    EXPECT_TRUE(console.Lines.isEmpty());
    EXPECT_TRUE(mDialogs.empty());
}

// Each name of a file of several names (hard links) is an item of its own:
// it is hidden and shown by its own name, alone or in a command with the
// other, and its record keeps to its name.
TEST_F(RecordIdentity, EachNameOfAFileIsHiddenAndShownByItsOwnRecord)
{
    MakeFile(QStringLiteral("diary.txt"), "dear diary");
    Link(QStringLiteral("diary.txt"), QStringLiteral("diary hardlink.txt"));
    auto first = std::make_shared<ManagedFolder>(Item(QStringLiteral("diary.txt")));
    auto second = std::make_shared<ManagedFolder>(Item(QStringLiteral("diary hardlink.txt")));
    const auto names = [&] { return QDir(Path(QString())).entryList(QDir::Files | QDir::Hidden, QDir::Name); };

    EXPECT_EQ(first->Hide(false), FolderResult::Done);
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".diary.txt"), QStringLiteral("diary hardlink.txt")}));
    EXPECT_FALSE(second->RefreshFolder());
    EXPECT_TRUE(second->FolderVisible());
    EXPECT_EQ(second->Folder()->NativePath(), Path(QStringLiteral("diary hardlink.txt")));

    EXPECT_EQ(second->Hide(false), FolderResult::Done);
    EXPECT_EQ(first->Show(false), FolderResult::Done);
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".diary hardlink.txt"), QStringLiteral("diary.txt")}));

    HeldFolders command;
    EXPECT_EQ(first->Hide(false, &command), FolderResult::Done);
    EXPECT_EQ(second->Show(false, &command), FolderResult::Done);
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".diary.txt"), QStringLiteral("diary hardlink.txt")}));
    EXPECT_EQ(first->Show(false, &command), FolderResult::Done);
    EXPECT_EQ(second->Hide(false, &command), FolderResult::Done);
    EXPECT_EQ(names(), (QStringList{QStringLiteral(".diary hardlink.txt"), QStringLiteral("diary.txt")}));
    for (const auto &record : {first, second})
        EXPECT_FALSE(record->RefreshFolder());
    EXPECT_EQ(first->FolderTitle(), QStringLiteral("diary.txt"));
    EXPECT_EQ(second->FolderTitle(), QStringLiteral("diary hardlink.txt"));
    EXPECT_TRUE(mDialogs.empty());
}

// A record whose name is gone does not take another name of its file, where
// another item may list it: it counts as missing, and hides nothing. A name
// made after the record was, is known once the record has looked again.
TEST_F(RecordIdentity, ARecordNeverTakesAnotherNameOfItsFile)
{
    const struct {
        const char *what;
        bool linkedLater;
        bool renamed;   // else removed
    } cases[] = {
        {"removed", false, false},
        {"renamed", false, true},
        {"removed, the other name made after the record", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(Path(QString())).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(Path(QString())));
        MakeFile(QStringLiteral("diary.txt"), "dear diary");
        if (!c.linkedLater)
            Link(QStringLiteral("diary.txt"), QStringLiteral("diary hardlink.txt"));
        auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("diary hardlink.txt")));
        if (c.linkedLater) {
            record = std::make_shared<ManagedFolder>(Item(QStringLiteral("diary.txt")));
            Link(QStringLiteral("diary.txt"), QStringLiteral("diary hardlink.txt"));
            EXPECT_FALSE(record->RefreshFolder());
        }
        const QString own = c.linkedLater ? QStringLiteral("diary.txt") : QStringLiteral("diary hardlink.txt");
        const QString other = c.linkedLater ? QStringLiteral("diary hardlink.txt") : QStringLiteral("diary.txt");
        if (c.renamed)
            ASSERT_TRUE(QFile::rename(Path(own), Path(QStringLiteral("renamed.txt"))));
        else
            ASSERT_TRUE(QFile::remove(Path(own)));

        EXPECT_TRUE(record->RefreshFolder());
        EXPECT_EQ(record->GetFolder(), nullptr);
        EXPECT_EQ(record->Hide(false), FolderResult::Missing);
        EXPECT_EQ(ContentsOrMissing(Path(other)), "dear diary");
    }
}
