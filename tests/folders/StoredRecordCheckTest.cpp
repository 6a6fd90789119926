// Records read from a data file are tested as added items are: one that leads
// into the system's folders is refused when read and again at every hide or
// show, stays listed as missing, and nothing of it is ever renamed.

#include "FolderTestSupport.h"

#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "platform/core/Dictionary.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/SpecialFolder.h"
#include "storage/XMLDictionary.h"
#include "support/Seams.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cerrno>

namespace {
// The layout of a stored alias record: the path's length and bytes follow 83
// bytes of the item's and its folder's identities.
constexpr int kPathLengthAt = 83;

QByteArray withPath(QByteArray record, const QByteArray &path)
{
    record.truncate(kPathLengthAt);
    char length[4];
    qToLittleEndian<quint32>(quint32(path.size()), length);
    return record.append(length, 4).append(path);
}

class StoredRecordCheck : public FolderFixture {
protected:
    // Every rename is caught and refused: were the check to fail, nothing of
    // the system is touched, even for root.
    std::vector<QByteArray> mRenames;
    void SetUp() override
    {
        FolderFixture::SetUp();
        FolderItem::SetNoReplaceRenameForTesting([this](const char *from, const char *) {
            mRenames.emplace_back(from);
            errno = EPERM;
            return -1;
        });
    }
    void TearDown() override
    {
        FolderItem::SetNoReplaceRenameForTesting({});
        FolderFixture::TearDown();
    }

    // The stored form of a record whose alias holds the path, as a data file
    // copied from elsewhere or written by hand would have it.
    DictionaryRef storedFormOf(const QByteArray &path)
    {
        MakeFile(QStringLiteral("template.txt"));
        ManagedFolder made(Item(QStringLiteral("template.txt")));
        const DictionaryRef stored = made.toDictionary();
        AliasRecord alias;
        // The identity of what the path leads to, where it leads anywhere.
        const FolderItemRef target = FolderItem::FromPath(QFile::decodeName(path));
        if (alias.Create(target->FileIdentity().Valid ? *target : *Item(QStringLiteral("template.txt"))) != 0)
            ADD_FAILURE() << "no record of " << path.constData();
        const DictionaryRef status = stored->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
        status->SetValue(QStringLiteral("kFolderAliasRecord"),
                         XMLDictionary::String2MemoryBlock(withPath(alias.GetRecord(), path)));
        status->SetValue(QStringLiteral("kFolderVisible"), true);
        return stored;
    }
};
}

TEST_F(StoredRecordCheck, ARecordLeadingIntoTheSystemIsRefusedWhenReadAndAtEveryHideOrShow)
{
    const QString home = SpecialFolder::Home();
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/sub"));
    {
        QFile important(home + QStringLiteral("/.config/important.conf"));
        ASSERT_TRUE(important.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("etc-link"))));
    const struct {
        const char *what;
        QByteArray path;
    } cases[] = {
        {"a way up with ..", QFile::encodeName(home) + "/sub/../.config/important.conf"},
        {"the system's settings", "/etc"},
        {"a file of the system's settings", "/etc/passwd"},
        {"the processes", "/proc/1"},
        {"a device", "/dev/zero"},
        {"the root", "/"},
        {"a linked parent", QFile::encodeName(Path(QStringLiteral("etc-link/passwd")))},
        {"a link to the system's settings", QFile::encodeName(Path(QStringLiteral("etc-link")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        mRenames.clear();
        // The answer of adding the same item by hand, so the same message.
        const FolderResult refusal = FoldersManagement::TestPath(FolderItem::FromPath(QFile::decodeName(c.path)));
        ASSERT_LT(CodeOf(refusal), 0);
        ManagedFolder record(storedFormOf(c.path));
        EXPECT_EQ(record.Refusal(), refusal);
        EXPECT_TRUE(record.FolderMissing);
        EXPECT_EQ(record.Status(), ManagedFolder::kMissing());
        EXPECT_EQ(record.Folder(), nullptr);
        // The root, whose name is empty, is named by its path.
        if (c.path == "/") {
            EXPECT_EQ(record.FolderTitle(), QStringLiteral("/"));
        }
        EXPECT_EQ(record.Hide(false), refusal);
        EXPECT_EQ(record.Show(false), refusal);
        EXPECT_EQ(record.ToggleVisibility(), refusal);
        EXPECT_TRUE(mRenames.empty());
        // It stays listed as it was stored.
        const DictionaryRef again = record.toDictionary();
        AliasRecord stored;
        ASSERT_TRUE(stored.SetRecord(XMLDictionary::MemoryBlock2String(again->Value(QStringLiteral("kFolderStatus"))
                                                                           .As<Dictionary>()
                                                                           ->Value(QStringLiteral("kFolderAliasRecord"))
                                                                           .MemoryBlockValue())));
        EXPECT_EQ(stored.Path(), QFile::decodeName(c.path));
    }
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/important.conf")));
    ExpectMessageShown(FolderResult::ReservedToSystem, QStringLiteral("important.conf"));
}

TEST_F(StoredRecordCheck, AnItemWhosePathTurnedIntoTheSystemIsRefusedRightBeforeItsRename)
{
    MakeFolder(QStringLiteral("box"));
    MakeFile(QStringLiteral("box/passwd"), "mine");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/passwd")));
    ASSERT_EQ(record->Refusal(), FolderResult::Eligible);

    // The folder on the item's path becomes a link into the system's settings:
    // what the path leads to is not the item, which is missing from there.
    ASSERT_TRUE(QDir(mDir.path()).rename(QStringLiteral("box"), QStringLiteral("box.old")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("box"))));
    EXPECT_EQ(record->Hide(false), FolderResult::Missing);
    EXPECT_TRUE(mRenames.empty());

    // The item's folder moved into the user's settings, and the link leads to
    // it there: the item is found, and its place refuses the rename.
    const QString settings = SpecialFolder::Home() + QStringLiteral("/.config/box");
    ASSERT_TRUE(QDir().mkpath(SpecialFolder::Home() + QStringLiteral("/.config")));
    ASSERT_TRUE(QDir().rename(Path(QStringLiteral("box.old")), settings));
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("box"))));
    ASSERT_TRUE(QFile::link(settings, Path(QStringLiteral("box"))));
    EXPECT_EQ(record->Hide(false), FolderResult::ReservedToSystem);
    EXPECT_TRUE(mRenames.empty());
}

TEST_F(StoredRecordCheck, AnOrdinaryStoredRecordIsNotRefused)
{
    MakeFile(QStringLiteral("plain.txt"));
    ManagedFolder record(storedFormOf(QFile::encodeName(Path(QStringLiteral("plain.txt")))));
    EXPECT_EQ(record.Refusal(), FolderResult::Eligible);
    EXPECT_FALSE(record.FolderMissing);
    ASSERT_NE(record.Folder(), nullptr);
    EXPECT_EQ(record.Folder()->NativePath(), Path(QStringLiteral("plain.txt")));
}

// Records read in one go look once at the folder that holds them; a record
// read later looks again, so a folder turned into a link meanwhile is caught.
TEST_F(StoredRecordCheck, RecordsReadTogetherShareALookAtTheirFolderAndLaterOnesLookAgain)
{
    MakeFolder(QStringLiteral("box"));
    MakeFile(QStringLiteral("box/passwd"), "mine");
    MakeFile(QStringLiteral("box/notes"), "mine");
    const QByteArray passwd = QFile::encodeName(Path(QStringLiteral("box/passwd")));
    {
        const FoldersManagement::Eligibility::ReadingRecords reading;
        for (const QByteArray &path : {passwd, QFile::encodeName(Path(QStringLiteral("box/notes")))}) {
            ManagedFolder record(storedFormOf(path));
            EXPECT_EQ(record.Refusal(), FolderResult::Eligible) << path.constData();
            EXPECT_FALSE(record.FolderMissing);
        }
    }
    ASSERT_TRUE(QDir(mDir.path()).rename(QStringLiteral("box"), QStringLiteral("box.old")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("box"))));
    const FoldersManagement::Eligibility::ReadingRecords reading;
    ManagedFolder record(storedFormOf(passwd));
    EXPECT_EQ(record.Refusal(), FolderResult::ReservedToSystem);
    EXPECT_TRUE(record.FolderMissing);
    EXPECT_TRUE(mRenames.empty());
}

namespace {
// The folders at the top of the file system's hierarchy, as the system has
// them; each is judged only where it is a folder here.
const char *const kTopFolders[] = {"/",      "/bin",    "/boot",  "/dev", "/etc", "/home", "/lib",       "/lib32",
                                   "/lib64", "/libx32", "/media", "/mnt", "/opt", "/proc", "/root",      "/run",
                                   "/sbin",  "/srv",    "/sys",   "/tmp", "/usr", "/var",  "/lost+found"};

QString programPath()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
}

// Each folder at the top is refused, added and stored, and a hide or show of
// its record renames nothing; the root and a folder that holds the test
// program are refused for holding it, which is told first.
TEST_F(StoredRecordCheck, TheFoldersAtTheTopOfTheFileSystemAreRefusedAddedAndStored)
{
    const QString program = programPath();
    for (const char *top : kTopFolders) {
        const QString path = QString::fromUtf8(top);
        if (!QFileInfo(path).isDir())
            continue;
        SCOPED_TRACE(top);
        const bool holdsProgram = path == QLatin1String("/") || program.startsWith(path + QLatin1Char('/'));
        const FolderResult expected = holdsProgram ? FolderResult::ContainsApplication : FolderResult::ReservedToSystem;
        EXPECT_EQ(FoldersManagement::TestPath(FolderItem::FromPath(path)), expected);
        ManagedFolder record(storedFormOf(QFile::encodeName(path)));
        EXPECT_EQ(record.Refusal(), expected);
        EXPECT_EQ(record.Hide(false), expected);
        EXPECT_EQ(record.Show(false), expected);
    }
    EXPECT_TRUE(mRenames.empty());
}

namespace {
// A hierarchy of the folders at the top made in the test's folder, which
// stands for the root while the object lives.
class MadeHierarchy {
public:
    explicit MadeHierarchy(const QString &top) { FoldersManagement::Eligibility::SetHierarchyTopForTesting(top); }
    ~MadeHierarchy() { FoldersManagement::Eligibility::SetHierarchyTopForTesting(std::nullopt); }
    MadeHierarchy(const MadeHierarchy &) = delete;
    MadeHierarchy &operator=(const MadeHierarchy &) = delete;
};
}

// What lies in the folders at the top keeps its rules: a drive in /media or
// /mnt, a folder in /srv, /tmp or another user's home may be managed, what
// lies in the system's trees may not; a link to a folder at the top is
// judged by that folder, as a link to /etc is.
TEST_F(StoredRecordCheck, WhatLiesInTheFoldersAtTheTopKeepsItsRules)
{
    for (const char *folder :
         {"top/media/usb-drive", "top/mnt/disk", "top/srv/www", "top/tmp/scratch", "top/home/bob", "top/root/notes",
          "top/opt/tool", "top/lost+found/found", "top/etc/conf", "top/usr/share", "top/lib64/ld", "top/var/log"})
        MakeFolder(QString::fromUtf8(folder));
    MakeFile(QStringLiteral("top/media/usb-drive/photo.jpg"));
    MakeFile(QStringLiteral("top/media/notes.txt"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("top/media")), Path(QStringLiteral("media-link"))));
    const MadeHierarchy hierarchy(Path(QStringLiteral("top")));
    const struct {
        const char *path;
        FolderResult expected;
    } cases[] = {
        {"top", FolderResult::ReservedToSystem},
        {"top/media", FolderResult::ReservedToSystem},
        {"top/mnt", FolderResult::ReservedToSystem},
        {"top/srv", FolderResult::ReservedToSystem},
        {"top/tmp", FolderResult::ReservedToSystem},
        {"top/root", FolderResult::ReservedToSystem},
        {"top/home", FolderResult::ReservedToSystem},
        {"top/opt", FolderResult::ReservedToSystem},
        {"top/lost+found", FolderResult::ReservedToSystem},
        {"media-link", FolderResult::ReservedToSystem},
        {"top/media/usb-drive", FolderResult::Eligible},
        {"top/media/usb-drive/photo.jpg", FolderResult::Eligible},
        {"top/media/notes.txt", FolderResult::Eligible},
        {"media-link/usb-drive", FolderResult::Eligible},
        {"top/mnt/disk", FolderResult::Eligible},
        {"top/srv/www", FolderResult::Eligible},
        {"top/tmp/scratch", FolderResult::Eligible},
        {"top/home/bob", FolderResult::Eligible},
        {"top/root/notes", FolderResult::Eligible},
        {"top/opt/tool", FolderResult::Eligible},
        {"top/lost+found/found", FolderResult::Eligible},
        {"top/etc", FolderResult::ReservedToSystem},
        {"top/etc/conf", FolderResult::ReservedToSystem},
        {"top/usr/share", FolderResult::ReservedToSystem},
        {"top/lib64/ld", FolderResult::ReservedToSystem},
        {"top/var/log", FolderResult::ReservedToSystem},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = Path(QString::fromUtf8(c.path));
        EXPECT_EQ(FoldersManagement::TestPath(FolderItem::FromPath(path)), c.expected);
        ManagedFolder record(storedFormOf(QFile::encodeName(path)));
        EXPECT_EQ(record.Refusal(), c.expected);
    }
    EXPECT_TRUE(mRenames.empty());
}

// A record read as a plain file that has since become a program is refused
// right before its rename, as the add would refuse it, and not renamed.
TEST_F(StoredRecordCheck, AnItemThatBecameAProgramIsRefusedRightBeforeItsRename)
{
    MakeFile(QStringLiteral("tool"), "plain text");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("tool")));
    ASSERT_EQ(record->Refusal(), FolderResult::Eligible);
    {
        QFile tool(Path(QStringLiteral("tool")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly | QIODevice::Truncate));
        tool.write("\x7f"
                   "ELF and the rest of a program");
    }
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("tool")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(record->Hide(false), FolderResult::Application);
    EXPECT_TRUE(mRenames.empty());
    ExpectMessageShown(FolderResult::Application, QStringLiteral("tool"), FolderContext::Hiding);
}
