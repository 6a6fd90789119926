#include "FolderTestSupport.h"

#include "support/Seams.h"

#include "folders/FolderReport.h"
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/HeldFolders.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <optional>
#include <cstdio>

namespace {
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class RecordIdentity : public FolderFixture {
protected:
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
                    EXPECT_EQ(contents(Path(QStringLiteral("box/") + name)), "another");
                    EXPECT_EQ(QDir(Path(QStringLiteral("box"))).entryList(QDir::Files | QDir::Hidden),
                              QStringList{name});
                    EXPECT_EQ(console.Lines, QStringList{ConsoleLineFor(QStringLiteral("box/") + name)});
                    EXPECT_EQ(FolderReport(result, record->FolderTitle()).Message(),
                              QStringLiteral("Cannot find the item \u201Cdiary.txt\u201D."));
                    EXPECT_TRUE(record->NoticeMissingFolder());
                    if (QFile::exists(Path(QStringLiteral("box moved")))) {
                        EXPECT_EQ(contents(Path(QStringLiteral("box moved/") + name)), "mine");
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
    EXPECT_EQ(contents(Path(QStringLiteral("diary 2.txt"))), "mine");
    EXPECT_EQ(contents(Path(QStringLiteral("diary.txt"))), "another");
    EXPECT_TRUE(console.Lines.isEmpty());
    EXPECT_TRUE(mDialogs.empty());
}
