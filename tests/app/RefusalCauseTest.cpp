// Every refusal says what and why: the message stays as it always was, and
// standard error gets it first, with the file's path and the cause, so that a
// run nobody watches keeps the reason.

#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "platform/graphics/Picture.h"
#include "storage/DataFileBounds.h"
#include "storage/StoredRecordError.h"
#include "storage/WindowSet.h"
#include "support/FileSizeLimit.h"
#include "support/OwnRightsOnly.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/DraggableObject.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace LaunchSupport;

namespace {
struct RefusalCauseTest : LaunchTest {
    ConsoleCapture console;
    // The lines written before each dialog was shown.
    std::vector<QStringList> writtenBeforeDialog;

    void SetUp() override
    {
        LaunchTest::SetUp();
        dialogs.OnShow = [this] { writtenBeforeDialog.push_back(console.Lines); };
    }
    void earlierRun()
    {
        LaunchedApp earlier;
        earlier.Run();
        dialogs.Shown.clear();
        writtenBeforeDialog.clear();
        console.Lines.clear();
    }
};

QByteArray enciphered(const QByteArray &xml)
{
    return Encipher(xml);
}

// What a damaged data file's explanation tells after its cause: the command
// that moves the file aside, which starts an empty list, and where the items
// that it listed are.
QString damagedAdvice()
{
    return QStringLiteral("\n\nShadebox leaves the file as it is. To start Shadebox with an empty list, move the file "
                          "aside, for example with:\nmv \"%1\" \"%1.damaged\"\n\nThe items it listed are still in "
                          "their folders; those it had hidden have a \".\" before their names")
        .arg(DataPath());
}
}

TEST_F(RefusalCauseTest, ARefusedLaunchNamesTheDataFileAndTheCauseOnStandardErrorBeforeItsDialog)
{
    const QByteArray whole =
        XMLDictionary::ExportXML(DataDictionary(QString(), Frame(1, 2, 600, 400)), false)->ToUtf8();
    const struct {
        const char *what;
        std::function<void()> make;
        QString message;
        QString cause;            // a pattern
        bool overBound = false;   // the file is a byte larger than the most that is read
    } cases[] = {
        {"a truncated file", [&] { WriteBytes(DataPath(), enciphered(whole.left(whole.size() / 2))); },
         QStringLiteral("Invalid xml data"), QStringLiteral("the file is damaged at byte \\d+$")},
        {"a stray byte", [&] { WriteBytes(DataPath(), enciphered(QByteArray(whole).insert(60, '\x01'))); },
         QStringLiteral("Invalid xml data"), QStringLiteral("the file is damaged at byte 6\\d$")},
        {"a folder in the file's place",
         [] {
             QFile::remove(DataPath());
             QDir().mkpath(DataPath());
         },
         QStringLiteral("Invalid xml data"), QStringLiteral("the path leads to a folder, not to a file$")},
        {"a pipe in the file's place",
         [] {
             QFile::remove(DataPath());
             ASSERT_EQ(::mkfifo(QFile::encodeName(DataPath()).constData(), 0600), 0);
         },
         QStringLiteral("Invalid xml data"), QStringLiteral("the path leads to a pipe, not to a file$")},
        {"a link to a device in the file's place",
         [] {
             QFile::remove(DataPath());
             ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), DataPath()));
         },
         QStringLiteral("Invalid xml data"), QStringLiteral("the path leads to a device, not to a file$")},
        {"a link that leads to nothing",
         [] {
             QFile::remove(DataPath());
             ASSERT_TRUE(QFile::link(DataPath() + QStringLiteral(" gone"), DataPath()));
         },
         QStringLiteral("Invalid xml data"), QStringLiteral("the path is a link that leads to nothing$")},
        {"a link in a loop of links",
         [] {
             QFile::remove(DataPath());
             ASSERT_TRUE(QFile::link(DataPath(), DataPath()));
         },
         QStringLiteral("Invalid xml data"), QStringLiteral("the path is a link in a loop of links$")},
        {"an empty file", [] { WriteBytes(DataPath(), {}); }, QStringLiteral("Invalid xml data"),
         QStringLiteral("the file is empty$")},
        {"no window state",
         [] {
             auto d = DataDictionary(QString(), nullptr);
             d->Remove("kWindowSet");
             WriteDataFile(d);
         },
         QStringLiteral("Invalid data"), QStringLiteral("the entry \u201CkWindowSet\u201D is missing or damaged$")},
        {"a sound file past the bound", [] { WriteDataFile(DataDictionary(QString(), Frame(1, 2, 600, 400))); },
         QStringLiteral("Invalid xml data"),
         QStringLiteral("the file is larger than \\d+ bytes, the most that Shadebox reads$"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TestEnvironment::ResetFolders();
        earlierRun();
        c.make();
        std::optional<DataFileBounds::LoweredForTesting> lowered;
        if (c.overBound)
            lowered.emplace(DataFileBounds::kMostItems, QFileInfo(DataPath()).size() - 1);
        // A pipe or a device is not read here either.
        const bool aFile = QFileInfo(DataPath()).isFile();
        const QByteArray stored = aFile ? ReadBytes(DataPath()) : QByteArray();
        LaunchedApp app;
        EXPECT_NE(app.Run(), 0);
        if (aFile)
            EXPECT_TRUE(ReadBytes(DataPath()) == stored) << "the refused launch wrote the data file";
        else
            EXPECT_FALSE(QFileInfo(DataPath()).isFile()) << "the refused launch wrote a data file";

        const QString line = QStringLiteral("Shadebox: %1 (%2: ").arg(c.message, DataPath());
        ASSERT_EQ(writtenBeforeDialog.size(), 1u);
        ASSERT_FALSE(writtenBeforeDialog[0].isEmpty());
        const QString written = writtenBeforeDialog[0].last();
        EXPECT_TRUE(written.startsWith(line)) << written.toStdString();
        EXPECT_TRUE(written.chopped(1).contains(QRegularExpression(c.cause))) << written.toStdString();
        EXPECT_EQ(dialogs.Shown[0].Message, c.message);
        const QString &explanation = dialogs.Shown[0].Explanation;
        EXPECT_TRUE(explanation.startsWith(DataPath() + QStringLiteral(": ")));
        // Every refused file is left as it is, and the user told to move it
        // aside.
        EXPECT_TRUE(explanation.contains(damagedAdvice())) << explanation.toStdString();
        // What stands in the file's place goes, never what a link leads to.
        if (QFileInfo(DataPath()).isSymLink() || !QFileInfo(DataPath()).isDir())
            QFile::remove(DataPath());
        else
            QDir(DataPath()).removeRecursively();
    }
}

// A data file the user may not read is no damaged file: it is called
// unreadable, with the system's reason, and the advice is to give oneself the
// rights, never to move it aside. Nothing is written.
TEST_F(RefusalCauseTest, AnUnreadableDataFileIsCalledSoAndTheAdviceIsItsRights)
{
    earlierRun();
    const QByteArray data = ReadBytes(DataPath());
    ASSERT_TRUE(QFile::setPermissions(DataPath(), {}));
    int status = 0;
    {
        const OwnRightsOnly rights;
        if (!rights.Active())
            GTEST_SKIP() << "this thread's capabilities cannot be lowered";
        LaunchedApp app;
        status = app.Run();
    }
    ASSERT_TRUE(QFile::setPermissions(DataPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_NE(status, 0);
    ASSERT_EQ(dialogs.Messages(), QStringList({"Shadebox's data file can't be read."}));
    EXPECT_EQ(dialogs.Shown[0].Explanation,
              QStringLiteral("%1: %2\n\nShadebox keeps its list in this file, and must be able to read and write it. "
                             "Give yourself these rights, for example with:\nchmod u+rw \"%1\"\nthen start Shadebox "
                             "again.")
                  .arg(DataPath(), SystemErrorText(EACCES)));
    EXPECT_TRUE(console.Lines.contains(QStringLiteral("Shadebox: Shadebox's data file can't be read. (%1: %2)")
                                           .arg(DataPath(), SystemErrorText(EACCES))))
        << console.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBytes(DataPath()), data);
}

namespace {
// Locks the folder against changes (its immutable attribute), or unlocks it;
// false when the file system or the user cannot.
bool lockFolder(const QString &folder, bool locked)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = locked ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}
}

// A data folder that the launch cannot write to (locked against changes,
// which stops even root) refuses the launch with the folder, the system's
// reason and what to do; nothing is written.
TEST_F(RefusalCauseTest, ADataFolderThatCannotBeWrittenRefusesTheLaunchWithWhatToDo)
{
    earlierRun();
    const QString folder = QFileInfo(DataPath()).path();
    const QByteArray data = ReadBytes(DataPath());
    QFile::remove(LockPath());   // a lock file left there would still open
    if (!lockFolder(folder, true))
        GTEST_SKIP() << "this file system or user cannot lock a folder against changes";
    LaunchedApp app;
    const int status = app.Run();
    lockFolder(folder, false);
    EXPECT_NE(status, 0);
    ASSERT_EQ(dialogs.Messages(), QStringList({"Shadebox's data folder is read-only."}));
    const QString &explanation = dialogs.Shown[0].Explanation;
    EXPECT_TRUE(explanation.startsWith(folder + QStringLiteral(": ") + SystemErrorText(EPERM) + QStringLiteral("\n\n")))
        << explanation.toStdString();
    EXPECT_TRUE(explanation.contains(QStringLiteral("sudo chattr -i \"%1\"\nthen start Shadebox again.").arg(folder)))
        << explanation.toStdString();
    EXPECT_EQ(ReadBytes(DataPath()), data);
}

TEST_F(RefusalCauseTest, ADamagedStoredStateIsWrittenOnStandardErrorWithTheDataFile)
{
    earlierRun();
    DictionaryRef state = Frame(1, 2, 600, 400);
    state->Value("kObjectsContainer").As<Dictionary>()->SetValue("kObjects", "not a list");
    WriteDataFile(DataDictionary(QString(), state));
    LaunchedApp app;
    app.Run();
    ASSERT_FALSE(writtenBeforeDialog.empty());
    const QStringList &before = writtenBeforeDialog[0];
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [](const QString &l) {
        return l.startsWith(QStringLiteral("Shadebox: ")) && l.contains(DataPath() + QStringLiteral(": "));
    })) << before.join('\n').toStdString();
    EXPECT_TRUE(dialogs.Shown[0].Explanation.contains(damagedAdvice())) << dialogs.Shown[0].Explanation.toStdString();
}

TEST_F(RefusalCauseTest, AFailedSaveIsShownOnceForARunOfFailuresWithItsCause)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        {
            const FileSizeLimit full(16);
            EXPECT_FALSE(w.SaveWinSet());
            EXPECT_FALSE(w.SaveWinSet());
        }
        EXPECT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(console.Lines.filter(QStringLiteral("Shadebox: Can't save xml file")).size(), 2);
        EXPECT_TRUE(console.Lines.last().endsWith(DataPath() + QStringLiteral(": ") + SystemErrorText(EFBIG) + ")"))
            << console.Lines.last().toStdString();
        // A save that works ends the run: the next failure is shown again.
        EXPECT_TRUE(w.SaveWinSet());
        const FileSizeLimit full(16);
        EXPECT_FALSE(w.SaveWinSet());
        EXPECT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[1].Message, QStringLiteral("Can't save xml file"));
        EXPECT_EQ(dialogs.Shown[1].Explanation, DataPath() + QStringLiteral(": ") + SystemErrorText(EFBIG));
    };
    app.Run();
}

// The settings that cannot be written at quit are told with the file and the
// system's reason, as the data file's failures are.
TEST_F(RefusalCauseTest, AFailedWriteOfThePreferencesTellsTheFileAndWhy)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        dialogs.Shown.clear();
        console.Lines.clear();
        const FileSizeLimit full(16);
        a.SavePrefs();
    };
    app.Run();
    ASSERT_FALSE(dialogs.Shown.empty());
    EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Can't write to preferences file."));
    EXPECT_EQ(dialogs.Shown[0].Explanation, PrefsPath() + QStringLiteral(": ") + SystemErrorText(EFBIG));
    ASSERT_FALSE(writtenBeforeDialog.empty());
    EXPECT_TRUE(writtenBeforeDialog[0].contains(
        QStringLiteral("Shadebox: Can't write to preferences file. (%1: %2)").arg(PrefsPath(), SystemErrorText(EFBIG))))
        << writtenBeforeDialog[0].join('\n').toStdString();
}

// A save whose record of the window cannot be made, as when an item's icon
// cannot be encoded for want of memory, is a failed save told with the
// library's text and the picture it failed on, never the last-resort alert
// with no cause; the window stays unsaved, and a later save writes it.
TEST_F(RefusalCauseTest, ASaveWhosePictureCannotBeEncodedTellsTheCause)
{
    const QString path = QDir(TestEnvironment::Home()).filePath(QStringLiteral("Taxes"));
    QDir().mkpath(path);
    bool told = false;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        w.AddFolderItems({FolderItem::FromPath(path)}, -1, -1);
        ASSERT_EQ(w.FoldersContainer()->Objects()->Items.size(), 1u);
        // A picture of its own, which no earlier save has encoded.
        dynamic_cast<ManagedFolder &>(*w.FoldersContainer()->Objects()->Items[0]->DragObject).FolderIcon =
            Picture::Create(24, 20);
        dialogs.Shown.clear();
        console.Lines.clear();
        Picture::SetPngFailureForTesting(QStringLiteral("insufficient memory"));
        const bool saved = w.SaveWinSet();
        Picture::SetPngFailureForTesting(std::nullopt);
        EXPECT_FALSE(saved);
        const QString cause = QStringLiteral("A picture of 24 \u00D7 20 pixels could not be encoded as PNG: "
                                             "insufficient memory");
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Can't save xml file"));
        EXPECT_EQ(dialogs.Shown[0].Explanation, DataPath() + QStringLiteral(": ") + cause);
        EXPECT_TRUE(
            console.Lines.contains(QStringLiteral("Shadebox: Can't save xml file (%1: %2)").arg(DataPath(), cause)))
            << console.Lines.join('\n').toStdString();
        EXPECT_TRUE(w.Dirty());
        EXPECT_TRUE(w.SaveWinSet());
        told = true;
    };
    app.Run();
    EXPECT_TRUE(told) << "the save's failure left the check";
}

// A stored record's failure that brought no text of its own is still told
// by what failed and why, never by an alert with no message.
TEST_F(RefusalCauseTest, AStoredRecordsFailureWithoutATextIsToldByItsCause)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        dialogs.Shown.clear();
        dialogs.Answer = MessageDialog::Answer::Cancel;   // the last-resort alert's Quit is not chosen
        a.ShowStoredRecordError(StoredRecordError(QString(), 2));
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message,
                  QStringLiteral("This action couldn't be completed because a stored item "
                                 "or view is damaged (error 2)."));
        dialogs.Answer = MessageDialog::Answer::Action;
        a.ShowStoredRecordError(StoredRecordError(QString(), -1));
        ASSERT_EQ(dialogs.Shown.size(), 2u);
        EXPECT_EQ(dialogs.Shown[1].Message, QStringLiteral("The data file's items could not be read"));
        EXPECT_TRUE(dialogs.Shown[1].Explanation.startsWith(
            DataPath() + QStringLiteral(": a stored item or view is damaged (error -1)")))
            << dialogs.Shown[1].Explanation.toStdString();
    };
    app.Run();
}
