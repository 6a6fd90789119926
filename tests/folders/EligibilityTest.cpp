/*
 * Checks which items may be put under management and which code turns each of the others away,
 * then the helpers that compare items, look for locks and read permissions, and finally where the
 * settings file is placed. Most tests build files, folders and links, send a path through the
 * one-item test and compare the returned code. Later ones run the same questions through an object
 * that tests many items, or with tables built ahead on another thread, and expect the same
 * answers. Environment variables, the home folder and the window's list are shared state, so
 * changes to them are undone or kept inside one test.
 */
#include "FolderTestSupport.h"

#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "folders/IdentitySet.h"
#include "platform/core/Exceptions.h"
#include "platform/files/SpecialFolder.h"
#include "platform/threads/WorkCrew.h"
#include "storage/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <iterator>
#include <optional>
#include <vector>
#include <linux/fs.h>
#include <unistd.h>

namespace {
// Inside these tests the bare name Eligibility means this fixture, which is why the class under
// test is written out in full as FoldersManagement::Eligibility.
class Eligibility : public FolderFixture {
protected:
    // Takes the whole route for a single item, from the path to the returned code. The window's
    // list is part of that route, so a current main window must be set before this is called.
    FolderResult test(const QString &path) { return FoldersManagement::TestPath(FolderItem::FromPath(path)); }
    QString home() const { return SpecialFolder::Home(); }
    QString exeFolder() const
    {
        // The link names the running test binary, and its canonical path is cut before the last
        // slash: "/x/build/tests/run" gives "/x/build/tests". A link that cannot be resolved gives
        // an empty string, which callers have to rule out.
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
    }

    void TearDown() override
    {
        // These are made below the home folder rather than under Path(), and a leftover "Docs" or
        // "Public" would change what the next test finds. Each is deleted with all its contents
        // from whatever folder home() names, so take care when adding a name.
        for (const char *sub : {"Documents", "Desktop", "Public", "Docs", "Photos"})
            QDir(home() + QLatin1Char('/') + QLatin1String(sub)).removeRecursively();
        // Left in place, this file would go on redirecting the user folders for the tests that
        // follow.
        QFile::remove(SpecialFolder::Preferences() + QStringLiteral("/user-dirs.dirs"));
        // The base goes last, so that home() and the preferences path are still the ones the test
        // used while the lines above clean up.
        FolderFixture::TearDown();
    }
};
}

// The plain case the refusals are measured against: an ordinary file and an ordinary folder,
// neither listed nor reserved.
TEST_F(Eligibility, AnOrdinaryFileOrFolderMayBeManaged)
{
    MakeFile(QStringLiteral("notes.txt"));
    MakeFolder(QStringLiteral("Photos"));
    EXPECT_EQ(test(Path(QStringLiteral("notes.txt"))), FolderResult::Eligible);
    EXPECT_EQ(test(Path(QStringLiteral("Photos"))), FolderResult::Eligible);
}

// The listed item is a .desktop file, which would be refused as an application if it were not
// listed. Getting AlreadyListed therefore proves that the list is consulted before the kind of the
// item.
TEST_F(Eligibility, AnItemAlreadyListedIsRefusedFirst)
{
    MakeFolder(QStringLiteral("real"));
    MakeFile(QStringLiteral("real/tool.desktop"));
    // The first argument is the target and the second the new symbolic link, so link/tool.desktop
    // and real/tool.desktop reach one file.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("real")), Path(QStringLiteral("link"))));
    // The empty entry stands first on purpose: the search has to step over it to reach the match
    // behind it.
    mWindow.Listed = {nullptr, Item(QStringLiteral("real/tool.desktop"))};
    // The same object reached through a linked folder is the same item, and
    // an application already listed is "already listed".
    EXPECT_EQ(test(Path(QStringLiteral("link/tool.desktop"))), FolderResult::AlreadyListed);
    ExpectMessageShown(FolderResult::AlreadyListed, QStringLiteral("tool.desktop"));
    // A missing listed item (nil) matches nothing.
    MakeFile(QStringLiteral("other.txt"));
    EXPECT_EQ(test(Path(QStringLiteral("other.txt"))), FolderResult::Eligible);
}

// An item counts as an application either by its name or by being an executable program file. The
// files below separate the two: some have only the suffix, one has only the contents and the right
// to run, and two lack one half of that pair.
TEST_F(Eligibility, ApplicationsAreRefused)
{
    MakeFile(QStringLiteral("tool.desktop"));
    MakeFile(QStringLiteral("Editor-x86_64.AppImage"));
    MakeFolder(QStringLiteral("Game.app"));
    // This copy has no telling suffix. It keeps the permissions of its source, so its contents and
    // its execute right are all that mark it as an application.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), Path(QStringLiteral("program"))));
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), Path(QStringLiteral("library"))));
    // The same bytes as "program" with the execute right taken away, so only the permission
    // differs between the two.
    ASSERT_TRUE(
        QFile::setPermissions(Path(QStringLiteral("library")), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    MakeFile(QStringLiteral("script.sh"), "#!/bin/sh\n");
    // The opposite half: the right to run is there, but the contents are a script and not a
    // program binary.
    ASSERT_TRUE(
        QFile::setPermissions(Path(QStringLiteral("script.sh")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    for (const char *app : {"tool.desktop", "Editor-x86_64.AppImage", "Game.app", "program"})
        EXPECT_EQ(test(Path(QString::fromUtf8(app))), FolderResult::Application) << app;
    // Not executable, or not a program file: not an application.
    EXPECT_EQ(test(Path(QStringLiteral("library"))), FolderResult::Eligible);
    // A script stays eligible although it can be run.
    EXPECT_EQ(test(Path(QStringLiteral("script.sh"))), FolderResult::Eligible);
    ExpectMessageShown(FolderResult::Application, QStringLiteral("Game.app"));
}

// Hiding a folder above the running program would move the program's own path, so the refusal
// covers the folder it lies in and the ones further up, as far as the root.
TEST_F(Eligibility, FoldersHoldingTheProgramAreRefused)
{
    const QString folder = exeFolder();
    // An empty path would make the checks below ask about something other than the program's
    // folder.
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_EQ(test(folder), FolderResult::ContainsApplication);
    // Cutting one more name goes one level up: "/x/build/tests" becomes "/x/build", which still
    // holds the program, though not directly.
    EXPECT_EQ(test(folder.section('/', 0, -2)), FolderResult::ContainsApplication);
    // The root holds the program too, which comes before being the system's.
    EXPECT_EQ(test(QStringLiteral("/")), FolderResult::ContainsApplication);
    ExpectMessageShown(FolderResult::ContainsApplication, QFileInfo(folder).fileName());
}

TEST_F(Eligibility, FilesNextToTheProgramAreNotRefusedForIt)
{
    // A plain file beside the program (the test program itself is an ELF
    // executable and would count as an application).
    const QString beside = exeFolder() + QStringLiteral("/shadebox-eligibility-probe.txt");
    QFile f(beside);
    // An installed or read-only build folder cannot take the probe file. That says nothing about
    // the rule, so the test is skipped and not failed.
    if (!f.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "the program's folder is not writable here";
    f.close();
    // Only this one code is ruled out. The build folder may itself lie in a reserved tree, where
    // another refusal would be right.
    EXPECT_NE(test(beside), FolderResult::ContainsApplication);
    // The probe lies beside the program, outside the items made through Path(). The check above
    // does not end the test when it fails, so this line is reached either way.
    QFile::remove(beside);
}

TEST_F(Eligibility, SystemTreesAreRefusedWithEverythingInside)
{
    // The list mixes top folders with items deep inside them, because these trees are reserved as
    // a whole. That differs from folders such as /home, where only the folder itself is refused.
    for (const char *path : {"/etc", "/etc/hostname", "/usr/share", "/usr/bin", "/var/log", "/dev/null", "/proc/self"})
        if (QFileInfo::exists(QString::fromUtf8(path))) {
            // Not every system or container has all of these paths, so the missing ones are passed
            // over.
            EXPECT_EQ(test(QString::fromUtf8(path)), FolderResult::ReservedToSystem) << path;
        }
    // The user's own settings, caches and data.
    for (const QString &sub :
         {QStringLiteral("/.config"), QStringLiteral("/.local/share/app"), QStringLiteral("/.cache/x")}) {
        // The folders are made first so that the answer is about items that exist. The first is a
        // reserved folder itself, the other two lie inside one.
        QDir().mkpath(home() + sub);
        EXPECT_EQ(test(home() + sub), FolderResult::ReservedToSystem) << sub.toStdString();
    }
    ExpectMessageShown(FolderResult::ReservedToSystem, QStringLiteral("etc"));
}

TEST_F(Eligibility, ALinkedWayIntoTheSystemIsRefused)
{
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("etc-link"))));
    // The link lies in an ordinary folder, yet it is judged by where it leads.
    EXPECT_EQ(test(Path(QStringLiteral("etc-link"))), FolderResult::ReservedToSystem);
    // Here the link is a folder in the middle of the path, so looking only at the last name would
    // miss it.
    EXPECT_EQ(test(Path(QStringLiteral("etc-link/hostname"))), FolderResult::ReservedToSystem);
}

// A record read at launch is tested with the look that found its item: the
// answer is the one a test of the item alone gives, before and after it.
TEST_F(Eligibility, ATestWithALookAtTheItemAnswersAsOneWithout)
{
    MakeFile(QStringLiteral("notes.txt"));
    MakeFolder(QStringLiteral("Photos"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("etc-link"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Photos")), Path(QStringLiteral("photos-link"))));
    QDir().mkpath(home() + QStringLiteral("/.config"));
    // Each row is a path with the code both forms must return. The two links differ only in their
    // targets, and the root shows that holding the program outranks being reserved here as well.
    const struct {
        QString path;
        FolderResult expected;
    } cases[] = {
        {Path(QStringLiteral("notes.txt")), FolderResult::Eligible},
        {Path(QStringLiteral("Photos")), FolderResult::Eligible},
        {Path(QStringLiteral("photos-link")), FolderResult::Eligible},
        {Path(QStringLiteral("etc-link")), FolderResult::ReservedToSystem},
        {home() + QStringLiteral("/.config"), FolderResult::ReservedToSystem},
        {home(), FolderResult::ReservedToSystem},
        {QStringLiteral("/etc"), FolderResult::ReservedToSystem},
        {QStringLiteral("/"), FolderResult::ContainsApplication},
    };
    // Twice over: the second round meets the verdicts the first one kept.
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            const FolderItemRef item = FolderItem::FromPath(c.path);
            // The look is taken once and handed over, as a caller does that already has one from
            // finding the item.
            const FolderItem::Status look = item->Look();
            // A row whose item is missing would test something else, so the test stops here and
            // does not compare codes that mean little.
            ASSERT_TRUE(look.Exists);
            // The form with the look runs first, so in the first round it cannot lean on an answer
            // the form without one has just worked out for the same path.
            EXPECT_EQ(FoldersManagement::Eligibility::TestPlace(item, look), c.expected);
            EXPECT_EQ(FoldersManagement::Eligibility::TestPlace(item), c.expected);
        }
}

TEST_F(Eligibility, SystemFoldersAreRefusedButNotTheirContents)
{
    for (const QString &folder : {QStringLiteral("/home"), QStringLiteral("/opt")}) {
        // If the program is built below one of these, the folder is refused as holding it instead:
        // with the binary in /home/u/build, /home is passed over. The added slash keeps a folder
        // such as /opt2 from counting as /opt.
        if (QFileInfo(folder).isDir() && !exeFolder().startsWith(folder + QLatin1Char('/'))) {
            EXPECT_EQ(test(folder), FolderResult::ReservedToSystem) << folder.toStdString();
        }
    }
    EXPECT_EQ(test(home()), FolderResult::ReservedToSystem);

    // Makes Documents on the way to Letters, so one call sets up both the reserved folder and the
    // free one inside it.
    QDir().mkpath(home() + QStringLiteral("/Documents/Letters"));
    QDir().mkpath(home() + QStringLiteral("/Desktop"));
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(home() + QStringLiteral("/Desktop/todo.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(test(home() + QStringLiteral("/Documents")), FolderResult::ReservedToSystem);
    EXPECT_EQ(test(home() + QStringLiteral("/Documents/Letters")), FolderResult::Eligible);
    EXPECT_EQ(test(home() + QStringLiteral("/Desktop")), FolderResult::ReservedToSystem);
    EXPECT_EQ(test(home() + QStringLiteral("/Desktop/todo.txt")), FolderResult::Eligible);
}

// The rule reaches exactly one level and concerns folders only. Public itself, a file directly in
// it and a folder two levels down are all eligible, while Public/Drop is refused.
TEST_F(Eligibility, FoldersDirectlyInThePublicFolderAreRefused)
{
    QDir().mkpath(home() + QStringLiteral("/Public/Drop/Deeper"));
    QFile(home() + QStringLiteral("/Public/file.txt")).open(QIODevice::WriteOnly);
    EXPECT_EQ(test(home() + QStringLiteral("/Public")), FolderResult::Eligible);
    EXPECT_EQ(test(home() + QStringLiteral("/Public/Drop")), FolderResult::ReservedToSystem);
    EXPECT_EQ(test(home() + QStringLiteral("/Public/Drop/Deeper")), FolderResult::Eligible);
    EXPECT_EQ(test(home() + QStringLiteral("/Public/file.txt")), FolderResult::Eligible);
}

TEST_F(Eligibility, UserFoldersAreReadFromUserDirs)
{
    QDir().mkpath(home() + QStringLiteral("/Docs"));
    QDir().mkpath(home() + QStringLiteral("/Documents"));
    QFile dirs(SpecialFolder::Preferences() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // One value uses $HOME, which has to be expanded. The other holds a shell command, which must
    // be treated as text that does not fit.
    dirs.write("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_MUSIC_DIR=\"$(rm -rf ~)\"\n");
    // Closing writes out the buffered text. Without it the lookups below could read an empty file.
    dirs.close();
    EXPECT_EQ(SpecialFolder::UserDirectory(QStringLiteral("DOCUMENTS")), home() + QStringLiteral("/Docs"));
    // The configured folder takes over the protection, whatever its name.
    EXPECT_EQ(test(home() + QStringLiteral("/Docs")), FolderResult::ReservedToSystem);
    // Once the documents folder is set elsewhere, the usual name is an ordinary folder, so the
    // default applies only while no usable setting replaces it.
    EXPECT_EQ(test(home() + QStringLiteral("/Documents")), FolderResult::Eligible);
    // A value that is not a path is not understood, and never run.
    EXPECT_EQ(SpecialFolder::UserDirectory(QStringLiteral("MUSIC")), home() + QStringLiteral("/Music"));
}

// A user folder set to the home folder counts as switched off, and its lookup gives an empty path.
// Otherwise a public folder equal to home would make each folder directly in home look like a
// share and be refused.
TEST_F(Eligibility, AUserFolderSetToTheHomeFolderItselfIsNotInUse)
{
    QDir().mkpath(home() + QStringLiteral("/Photos"));
    QDir().mkpath(home() + QStringLiteral("/Public"));
    QFile dirs(SpecialFolder::Preferences() + QStringLiteral("/user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    // Three spellings of the same folder: $HOME with a slash, $HOME without one, and the full path
    // with a slash. All have to be recognized as home, so a plain comparison of the text would not
    // do.
    dirs.write("XDG_PUBLICSHARE_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME\"\nXDG_TEMPLATES_DIR=\""
               + QFile::encodeName(home()) + "/\"\n");
    dirs.close();
    for (const char *key : {"PUBLICSHARE", "DESKTOP", "TEMPLATES"})
        EXPECT_TRUE(SpecialFolder::UserDirectory(QString::fromLatin1(key)).isEmpty()) << key;
    // Folders in the home folder are not the public folder's shares.
    EXPECT_EQ(test(home() + QStringLiteral("/Photos")), FolderResult::Eligible);
    EXPECT_EQ(test(home() + QStringLiteral("/Public")), FolderResult::Eligible);
    // Switching the desktop off does not free the home folder, which is reserved in its own right.
    EXPECT_EQ(test(home()), FolderResult::ReservedToSystem);
}

TEST_F(Eligibility, WithoutAMainWindowTheTestFails)
{
    // The test needs the window for its list of items. Without one it throws, and does not answer
    // as if nothing were listed.
    MainWindowServices::SetCurrent(nullptr);
    MakeFile(QStringLiteral("x"));
    EXPECT_THROW(test(Path(QStringLiteral("x"))), NilObjectException);
    EXPECT_THROW(FoldersManagement::TestPath(nullptr), NilObjectException);
}

using FileServices = FolderFixture;

// Two items are equal when they lead to the same object on disk, whatever path was used. A link as
// the last name stands for itself and is not followed, while links earlier in the path are.
TEST_F(FileServices, EqualFollowsNoNameButTheObject)
{
    MakeFolder(QStringLiteral("a"));
    MakeFile(QStringLiteral("a/f"));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("a")), Path(QStringLiteral("b"))));
    EXPECT_TRUE(FoldersManagement::Equal(Item(QStringLiteral("a/f")), Item(QStringLiteral("b/f"))));
    EXPECT_TRUE(FoldersManagement::Equal(Item(QStringLiteral("a/f")), Item(QStringLiteral("a/../a/f"))));
    EXPECT_FALSE(FoldersManagement::Equal(Item(QStringLiteral("a")), Item(QStringLiteral("b"))));   // the link itself
    EXPECT_FALSE(FoldersManagement::Equal(Item(QStringLiteral("a/f")), nullptr));
    // A missing item has no object to compare, so it is not even equal to itself.
    EXPECT_FALSE(FoldersManagement::Equal(Item(QStringLiteral("none")), Item(QStringLiteral("none"))));
}

TEST_F(FileServices, LockedMeansImmutableOrAppendOnly)
{
    MakeFile(QStringLiteral("i"));
    MakeFolder(QStringLiteral("d"));
    // Asked before any flag is set, so the later answers can only come from the flags.
    EXPECT_FALSE(FoldersManagement::isLocked(Item(QStringLiteral("i"))));
    EXPECT_FALSE(FoldersManagement::isLocked(nullptr));
    // One flag goes on a file and the other on a folder, which shows that either flag locks an
    // item and that both kinds can be locked.
    REQUIRE_INODE_FLAG(QStringLiteral("i"), FS_IMMUTABLE_FL);
    REQUIRE_INODE_FLAG(QStringLiteral("d"), FS_APPEND_FL);
    EXPECT_TRUE(FoldersManagement::isLocked(Item(QStringLiteral("i"))));
    EXPECT_TRUE(FoldersManagement::isLocked(Item(QStringLiteral("d"))));
}

TEST_F(FileServices, PermissionsNeedTheFolder)
{
    // What is asked for are the rights on the folder around the item. The root has no folder above
    // it, so the call throws and does not return false.
    EXPECT_THROW(FoldersManagement::GetFolderPermissions(FolderItem::FromPath(QStringLiteral("/"))),
                 NilObjectException);
    MakeFile(QStringLiteral("w"));
    EXPECT_TRUE(FoldersManagement::GetFolderPermissions(Item(QStringLiteral("w"))));
}

namespace {
// These tests point the data and settings folders elsewhere through the environment, which belongs
// to the whole process. The values are therefore saved before each test and put back after it.
class DataFileLocation : public FolderFixture {
protected:
    void SetUp() override
    {
        // The base runs first, so the values saved are those it leaves behind and not the ones
        // from before it.
        FolderFixture::SetUp();
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            mSaved.emplace_back(name, qgetenv(name));
    }
    void TearDown() override
    {
        // A variable that was not set at all is read as empty, and comes back as an empty value.
        for (const auto &[name, value] : mSaved)
            qputenv(name, value);
        FolderFixture::TearDown();
    }
    // The names are kept as bare pointers, which is sound because they point to string literals.
    std::vector<std::pair<const char *, QByteArray>> mSaved;
};

// Runs the search and notes a failure without ending the test, since a function returning a value
// cannot use the ASSERT forms. The item may then be null, so a caller that goes on to use it
// should check it first.
FolderItemRef located()
{
    FolderItemRef file;
    EXPECT_TRUE(DataFile::Locate(file).Ok());
    return file;
}

// Mode 0700 as Qt reports it: the owner's rights appear a second time as those of the current
// user. Comparing for equality also proves that group and others have none.
QFileDevice::Permissions privateFolder()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser | QFileDevice::ExeUser;
}
}

TEST_F(DataFileLocation, LiesInTheDataFolderInPrivateFolders)
{
    // Neither "data" nor "share" exists yet, so the search has to make the whole chain.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("data/share"))));
    FolderItemRef file = located();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->NativePath(), Path(QStringLiteral("data/share/Tessary/Shadebox/Application Settings")));
    // Only the folders are made. The file itself is left for whoever writes it first.
    EXPECT_FALSE(file->Exists());
    for (const char *folder : {"data/share", "data/share/Tessary", "data/share/Tessary/Shadebox"})
        EXPECT_EQ(QFile::permissions(Path(QString::fromUtf8(folder))), privateFolder()) << folder;
    EXPECT_TRUE(mDialogs.empty());
}

// The folder a message names is the one the file is located in, and naming
// it makes nothing.
TEST_F(DataFileLocation, ItsPlaceIsNamedWithoutMakingAnything)
{
    struct Case {
        const char *data;
        const char *config;
        const char *place;
    };
    // A plain file where a folder is wanted blocks the second case: file/share cannot be made, so
    // the place has to be the settings folder.
    MakeFile(QStringLiteral("file"));
    for (const Case &c :
         {Case{"new/share", "new/config", "new/share"}, Case{"file/share", "other/config", "other/config"}}) {
        SCOPED_TRACE(c.data);
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QString::fromUtf8(c.data))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QString::fromUtf8(c.config))));
        // Asked before located(), because that call makes the folders and would hide it if naming
        // the place had made them too.
        EXPECT_EQ(DataFile::Place(), Path(QString::fromUtf8(c.place)));
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("new")))) << "nothing is made";
        EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("other"))));
        // Three steps up from the file: Shadebox, Tessary, then the place itself. This ties the
        // folder that is named to the one really used.
        EXPECT_EQ(located()->Parent()->Parent()->Parent()->NativePath(), Path(QString::fromUtf8(c.place)));
        // The search has just made these folders. They must be gone before the next case checks
        // that nothing exists.
        QDir(Path(QStringLiteral("new"))).removeRecursively();
        QDir(Path(QStringLiteral("other"))).removeRecursively();
    }
}

TEST_F(DataFileLocation, DefaultsToTheHomeFolder)
{
    qputenv("HOME", QFile::encodeName(Path(QStringLiteral("home"))));
    // The variable has to be absent for the default below the home folder, .local/share, to come
    // into play.
    qunsetenv("XDG_DATA_HOME");
    FolderItemRef file = located();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->NativePath(), Path(QStringLiteral("home/.local/share/Tessary/Shadebox/Application Settings")));
}

TEST_F(DataFileLocation, FallsBackToThePreferencesFolder)
{
    MakeFile(QStringLiteral("not-a-folder"));
    // Here the data folder itself is a plain file, so nothing can be made inside it and the
    // settings folder is tried next.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("not-a-folder"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("config"))));
    FolderItemRef file = located();
    ASSERT_TRUE(file);
    EXPECT_EQ(file->NativePath(), Path(QStringLiteral("config/Tessary/Shadebox/Application Settings")));
}

TEST_F(DataFileLocation, WithoutAnyFolderTheUserIsTold)
{
    MakeFile(QStringLiteral("file"));
    // Both places lie below the same plain file, which leaves the search nowhere to go.
    qputenv("XDG_DATA_HOME", QFile::encodeName(Path(QStringLiteral("file/data"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Path(QStringLiteral("file/config"))));
    FolderItemRef file;
    SpecialFolder::FolderFailure why;
    // The second argument is optional and receives the details of the failure, while the result
    // carries the text and the cause for the user.
    const StorageResult result = DataFile::Locate(file, &why);
    EXPECT_EQ(file, nullptr);
    EXPECT_FALSE(result.Ok());
    EXPECT_EQ(result.Message(), QStringLiteral("Data file can't be managed"));
    // The data folder is named where a file stands in its way, with the reason.
    EXPECT_EQ(why.Path, Path(QStringLiteral("file")));
    // The path names the obstacle, "file", and not the "file/data" that was asked for. The code is
    // the one the system gives when a part of a path is not a folder.
    EXPECT_EQ(why.Error, ENOTDIR);
    EXPECT_EQ(result.Cause(), SystemErrorText(ENOTDIR));
    EXPECT_TRUE(mDialogs.empty()) << "the caller tells the user";
}

// Many items in a row are matched against the listed ones by their objects
// and names: the listed item under another path to its folder is that item,
// as is a file of one name under any path; another name of a listed file (a
// hard link) is an item of its own; another object, or one that cannot be
// looked at, is not listed.
TEST_F(Eligibility, ItemsTestedInARowAreMatchedByTheirObjects)
{
    const FolderItemRef listed = MakeFile(QStringLiteral("listed.txt"));
    // Makes a hard link, which Qt has no call for, since QFile::link makes symbolic ones. Both
    // names now share one object, so the object alone cannot tell them apart and the name has to
    // count too.
    ASSERT_EQ(::link(QFile::encodeName(listed->NativePath()).constData(),
                     QFile::encodeName(Path(QStringLiteral("second name.txt"))).constData()),
              0);
    // This file has a single name, unlike the one above, so both kinds of listed file are covered.
    const FolderItemRef single = MakeFile(QStringLiteral("single.txt"));
    MakeFile(QStringLiteral("other.txt"));
    // Links the test's folder into itself, so linked/listed.txt is listed.txt reached by another
    // path.
    ASSERT_TRUE(QFile::link(Path(QString()), Path(QStringLiteral("linked"))));
    mWindow.Listed = {listed, single};
    // The listed items are gathered into a set once and passed to each test, so the window need
    // not be asked again for each item.
    const IdentitySet set = FoldersManagement::Eligibility::Listed();
    FoldersManagement::Eligibility eligibility;
    const struct {
        const char *name;
        FolderResult expected;
    } cases[] = {{"listed.txt", FolderResult::AlreadyListed}, {"linked/listed.txt", FolderResult::AlreadyListed},
                 {"second name.txt", FolderResult::Eligible}, {"linked/single.txt", FolderResult::AlreadyListed},
                 {"other.txt", FolderResult::Eligible},       {"missing.txt", FolderResult::Eligible}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const FolderItemRef item = FolderItem::FromPath(Path(QString::fromLatin1(c.name)));
        // For missing.txt the look finds nothing, which must not be taken for a match with a
        // listed item.
        EXPECT_EQ(eligibility.Test(item, item->Look(), set), c.expected);
        EXPECT_EQ(test(item->NativePath()), c.expected) << "as the test of one item answers";
    }
}

// One test of many items shares a verdict among the items of one folder:
// each answer is still the one a test of the item alone gives, for a file
// and a folder side by side, for a folder reached through a link, and for
// the files of a system folder.
TEST_F(Eligibility, ItemsTestedInARowShareTheVerdictsOfTheirFolders)
{
    MakeFile(QStringLiteral("notes.txt"));
    MakeFolder(QStringLiteral("Photos"));
    MakeFile(QStringLiteral("Photos/beach.jpg"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), Path(QStringLiteral("etc-link"))));
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("Photos")), Path(QStringLiteral("photos-link"))));
    QDir().mkpath(home() + QStringLiteral("/Public/Drop"));
    QFile(home() + QStringLiteral("/Public/file.txt")).open(QIODevice::WriteOnly);
    const QString paths[] = {
        Path(QStringLiteral("notes.txt")),
        Path(QStringLiteral("Photos")),
        Path(QStringLiteral("photos-link")),
        Path(QStringLiteral("Photos/beach.jpg")),
        Path(QStringLiteral("etc-link")),
        Path(QStringLiteral("etc-link/hostname")),
        Path(QStringLiteral("photos-link/beach.jpg")),
        home() + QStringLiteral("/Public/file.txt"),
        home() + QStringLiteral("/Public/Drop"),
        home() + QStringLiteral("/Public"),
        QStringLiteral("/etc/hostname"),
        QStringLiteral("/etc"),
    };
    // With nothing in the set no item can come back as already listed, so the answers depend on
    // the place and the kind alone.
    const IdentitySet none;
    // One object serves both rounds, because the verdicts it keeps per folder are what is being
    // tested. The second round meets them all filled in.
    FoldersManagement::Eligibility eligibility;
    for (int round = 0; round < 2; ++round)
        for (const QString &path : paths) {
            SCOPED_TRACE(path.toStdString());
            const FolderItemRef item = FolderItem::FromPath(path);
            EXPECT_EQ(eligibility.Test(item, item->Look(), none), test(path));
        }
    // The numbers are positions in the list above: 5 is etc-link/hostname and 8 is Public/Drop.
    // They must follow if rows are added before them. An empty look says nothing about the item,
    // and the refusal must still come out.
    EXPECT_EQ(eligibility.Test(FolderItem::FromPath(paths[5]), FolderItem::Status(), none),
              FolderResult::ReservedToSystem);
    EXPECT_EQ(eligibility.Test(FolderItem::FromPath(paths[8]), FolderItem::Status(), none),
              FolderResult::ReservedToSystem);
}

// Tables built ahead answer as tables built on the spot, and only under the
// folder settings they were built for: a test made after the user's folders
// moved judges by the folders as they are now.
TEST_F(Eligibility, TablesBuiltAheadServeOnlyTheSettingsTheyWereBuiltFor)
{
    MakeFolder(QStringLiteral("Photos"));
    const QString ownSettings = home() + QStringLiteral("/.config");
    QDir().mkpath(ownSettings);
    const QString otherHome = Path(QStringLiteral("other-home"));
    const QString otherSettings = otherHome + QStringLiteral("/.config");
    QDir().mkpath(otherSettings);
    // Judges the place only, so neither the window's list nor the kind of the item plays a part.
    const auto placeOf = [](const QString &path) {
        const FolderItemRef item = FolderItem::FromPath(path);
        return FoldersManagement::Eligibility::TestPlace(item, item->Look());
    };
    const char *const names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
    std::vector<QByteArray> kept;
    for (const char *name : names)
        kept.push_back(qgetenv(name));
    const auto putBack = [&] {
        // Both lists have the same order, so position i joins a name to its saved value.
        for (std::size_t i = 0; i < std::size(names); ++i)
            qputenv(names[i], kept[i]);
    };
    // Puts the environment back even if the test ends early. It is declared after the values it
    // uses, so it runs while they still exist.
    const auto restore = qScopeGuard(putBack);
    // Built on a thread of their own, and on a crew's thread as a launch
    // builds them.
    for (const bool onCrew : {false, true}) {
        SCOPED_TRACE(onCrew ? "on a crew's thread" : "on a thread of their own");
        std::optional<WorkCrew> crew;
        // The crew lives for this pass only and is gone before the next one begins.
        if (onCrew)
            crew.emplace(2, 0);
        {
            FoldersManagement::Eligibility::TablesAhead ahead;
            // The tables must be finished under the old settings before the variables change.
            // Otherwise the other thread might read the new values, or read while they are being
            // written.
            ahead.Wait();
            qputenv("HOME", otherHome.toLocal8Bit());
            qputenv("XDG_CONFIG_HOME", otherSettings.toLocal8Bit());
            qputenv("XDG_DATA_HOME", (otherHome + QStringLiteral("/.local/share")).toLocal8Bit());
            qputenv("XDG_CACHE_HOME", (otherHome + QStringLiteral("/.cache")).toLocal8Bit());
            // Under the new home its own settings folder is the reserved one, which the finished
            // tables know nothing of.
            EXPECT_EQ(placeOf(otherSettings), FolderResult::ReservedToSystem);
            // This path is reserved in the tables built ahead, so getting Eligible proves they
            // were set aside.
            EXPECT_EQ(placeOf(ownSettings), FolderResult::Eligible);
        }
        // The second half needs the original settings again, so it cannot wait for the guard at
        // the end of the test.
        putBack();
        {
            // There is no wait this time, so the first question may come while the tables are
            // still being built and must be answered correctly all the same.
            const FoldersManagement::Eligibility::TablesAhead ahead;
            EXPECT_EQ(placeOf(ownSettings), FolderResult::ReservedToSystem);
            EXPECT_EQ(placeOf(Path(QStringLiteral("Photos"))), FolderResult::Eligible);
            EXPECT_EQ(placeOf(QStringLiteral("/etc")), FolderResult::ReservedToSystem);
        }
        // Tables never taken are dropped with their thread.
        {
            const FoldersManagement::Eligibility::TablesAhead unused;
        }
    }
}
