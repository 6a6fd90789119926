/*
 * Drives the hide and show renames of ManagedFolder against real files and checks three things:
 * the returned FolderResult, the names left on disk and the record's own state. Hiding puts a dot
 * before the name. Showing takes it off and falls back to a numbered name when the plain one is
 * taken. The tests mostly build the items first, then a record, and only then cause the obstacle
 * (a removal, an inode flag, changed permissions), because the setup itself needs those rights.
 * After a refusal they read the file contents again, so that a partial rename or a replaced
 * neighbour would be seen.
 */
#include "FolderTestSupport.h"

#include "folders/FolderReport.h"

#include "folders/FolderResult.h"
#include "folders/ManagedFolder.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <linux/fs.h>
#include <unistd.h>

namespace {
}

using HideShow = FolderFixture;

TEST_F(HideShow, HidesWithALeadingDotAndShowsAgain)
{
    MakeFile(QStringLiteral("Report.pdf"), "report");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Report.pdf")));
    EXPECT_TRUE(record->FolderVisible());

    // The title keeps the plain name while the path behind Folder() gains the dot, so the record
    // has to follow its own rename instead of keeping the item it was built from.
    EXPECT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Report.pdf"))));
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".Report.pdf"))), "report");
    EXPECT_FALSE(record->FolderVisible());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("Report.pdf"));
    EXPECT_EQ(record->Folder()->NativePath(), Path(QStringLiteral(".Report.pdf")));

    EXPECT_EQ(record->Show(false), FolderResult::Done);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("Report.pdf"))), "report");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".Report.pdf"))));
    EXPECT_TRUE(record->FolderVisible());
    // Success is silent in both directions: no beep and no dialog.
    EXPECT_EQ(mBeeps, 0);
    EXPECT_TRUE(mDialogs.empty());
}

TEST_F(HideShow, WhereTheFileSystemCannotRenameWithoutReplacingHideAndShowStillWork)
{
    // NFS, CIFS and many FUSE mounts answer EINVAL to the no-replace rename.
    FolderItem::SetNoReplaceRenameForTesting([](const char *, const char *) {
        // The hook fails the way the system call does, with -1 and errno set. EINVAL means the
        // operation is not supported, which the code must tell apart from a target that already
        // exists.
        errno = EINVAL;
        return -1;
    });
    // The hook is static and would outlive this test, so a destructor clears it however the body
    // is left. Without it, later tests would run on the fallback as well.
    struct Restore {
        ~Restore() { FolderItem::SetNoReplaceRenameForTesting({}); }
    } restore;
    MakeFile(QStringLiteral("Report.pdf"), "report");
    MakeFile(QStringLiteral("notes.txt"), "visible one");
    MakeFile(QStringLiteral(".notes.txt"), "hidden one");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Report.pdf")));
    auto clash = std::make_shared<ManagedFolder>(Item(QStringLiteral("notes.txt")));

    EXPECT_EQ(record->Hide(true), FolderResult::Done);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".Report.pdf"))), "report");
    // This takes the plain name while the record is hidden, so the fallback has to find it
    // occupied and move on to "Report 2.pdf" instead of replacing it.
    MakeFile(QStringLiteral("Report.pdf"), "another");
    EXPECT_EQ(record->Show(true), FolderResult::Done);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("Report 2.pdf"))), "report");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("Report.pdf"))), "another");

    // A plain rename() would silently replace ".notes.txt". The fallback must therefore notice the
    // existing target by itself, and both contents are read to prove that neither file was
    // touched.
    EXPECT_EQ(clash->Hide(true), FolderResult::NameClash);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".notes.txt"))), "hidden one");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("notes.txt"))), "visible one");
}

TEST_F(HideShow, ToggleFollowsTheVisibility)
{
    MakeFolder(QStringLiteral("Photos"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Photos")));
    // The first call finds the folder visible and hides it; the second finds it hidden and shows
    // it. The same record is used, so its visibility must be up to date after the first rename.
    EXPECT_EQ(record->ToggleVisibility(), FolderResult::Done);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral(".Photos"))));
    EXPECT_EQ(record->ToggleVisibility(), FolderResult::Done);
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("Photos"))));
}

// One row of the numbered-name table: the dotted item to show, whether it is a folder, the names
// occupied beforehand, and the name it must end up with.
struct NumberedCase {
    const char *hidden;
    bool folder;
    std::vector<const char *> taken;
    const char *expected;
};

class HideShowNumbered : public FolderFixture, public ::testing::WithParamInterface<NumberedCase> {};

TEST_P(HideShowNumbered, ShowsUnderTheFirstFreeNumberedName)
{
    const NumberedCase &c = GetParam();
    const QString hidden = QString::fromUtf8(c.hidden);
    if (c.folder)
        MakeFolder(hidden);
    else
        MakeFile(hidden, "managed");
    // Each occupied name holds its own name as contents, so a replaced or swapped file is
    // recognised at the end. These are files even when the managed item is a folder: a name counts
    // as taken whatever kind of item holds it.
    for (const char *taken : c.taken)
        MakeFile(QString::fromUtf8(taken), QByteArray("other ") + taken);
    auto record = std::make_shared<ManagedFolder>(Item(hidden));

    EXPECT_EQ(record->Show(false), FolderResult::Done);
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_TRUE(QFileInfo::exists(Path(expected)));
    EXPECT_FALSE(QFileInfo::exists(Path(hidden)));
    EXPECT_EQ(record->Folder()->NativePath(), Path(expected));
    // A folder has no contents to read back, so its case rests on the existence checks and the
    // path alone.
    if (!c.folder) {
        EXPECT_EQ(ContentsOrMissing(Path(expected)), "managed");
    }
    // Nothing that was there before was replaced.
    for (const char *taken : c.taken)
        EXPECT_EQ(ContentsOrMissing(Path(QString::fromUtf8(taken))), QByteArray("other ") + taken);
}

// Numbering starts at 2 and goes before the last extension: "archive.tar.gz" splits into
// "archive.tar" and "gz", giving "archive.tar 2.gz". Only one leading dot is taken off, so
// "..cache" becomes ".cache"; when that is taken, the part before its last dot is empty and the
// result is " 2.cache", with a leading space. With nothing in the way, ".notes" simply becomes
// "notes".
INSTANTIATE_TEST_SUITE_P(
    Names, HideShowNumbered,
    ::testing::Values(NumberedCase{".Report.pdf", false, {"Report.pdf"}, "Report 2.pdf"},
                      NumberedCase{".Report.pdf", false, {"Report.pdf", "Report 2.pdf"}, "Report 3.pdf"},
                      NumberedCase{".Photos", true, {"Photos"}, "Photos 2"},
                      NumberedCase{".archive.tar.gz", false, {"archive.tar.gz"}, "archive.tar 2.gz"},
                      NumberedCase{"..cache", false, {".cache"}, " 2.cache"},
                      NumberedCase{".notes", false, {}, "notes"}));

TEST_F(HideShow, ShowGivesUpAfterTheThousandthName)
{
    MakeFile(QStringLiteral(".Report.pdf"), "managed");
    MakeFile(QStringLiteral("Report.pdf"));
    // The plain name and the numbers 2 to 1000 make a thousand occupied names. "Report 1001.pdf"
    // is free, yet it must not be used: the search ends at 1000 with NameClash and the item stays
    // hidden under its old name.
    for (int n = 2; n <= 1000; ++n)
        MakeFile(QStringLiteral("Report %1.pdf").arg(n));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral(".Report.pdf")));

    EXPECT_EQ(record->Show(false), FolderResult::NameClash);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".Report.pdf"))), "managed");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Report 1001.pdf"))));
    EXPECT_FALSE(record->FolderVisible());
    ExpectMessageShown(FolderResult::NameClash, record->FolderTitle());
}

TEST_F(HideShow, HidingWhenTheDottedNameExistsChangesNothing)
{
    MakeFile(QStringLiteral("notes.txt"), "visible one");
    MakeFile(QStringLiteral(".notes.txt"), "hidden one");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("notes.txt")));

    // Hiding does not look for a numbered name as showing does. The dotted name is the only
    // candidate, so an occupied one ends the attempt.
    EXPECT_EQ(record->Hide(false), FolderResult::NameClash);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("notes.txt"))), "visible one");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".notes.txt"))), "hidden one");
    EXPECT_TRUE(record->FolderVisible());
    ExpectMessageShown(FolderResult::NameClash, QStringLiteral("notes.txt"));
}

TEST_F(HideShow, NameLengthLimit)
{
    // Linux file systems commonly allow 255 bytes for a name, and each of these letters takes one
    // byte. With the dot, 254 letters come to exactly 255 and still fit.
    const QString longest(254, QLatin1Char('a'));
    MakeFile(longest);
    auto record = std::make_shared<ManagedFolder>(Item(longest));
    EXPECT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_TRUE(QFile::exists(Path(QLatin1Char('.') + longest)));

    // No room for the dot: an answer that says why, whose message the window
    // shows after a beep.
    const QString tooLong(255, QLatin1Char('b'));
    // At 255 letters the file itself can be made, but the dot would bring it to 256.
    MakeFile(tooLong, "long");
    auto refused = std::make_shared<ManagedFolder>(Item(tooLong));
    EXPECT_EQ(refused->Hide(false), FolderResult::NameTooLong);
    // The beep is a property of the report built from the result. The record only returns the
    // code, so the counter stays at zero.
    EXPECT_TRUE(FolderReport(FolderResult::NameTooLong, refused->FolderTitle()).Beeps());
    EXPECT_EQ(mBeeps, 0) << "the record itself makes no sound";
    EXPECT_EQ(ContentsOrMissing(Path(tooLong)), "long");
    EXPECT_TRUE(refused->FolderVisible());
    ExpectMessageShown(FolderResult::NameTooLong, refused->FolderTitle());
}

TEST_F(HideShow, AnAlreadyDottedNameIsLeftAsItIs)
{
    MakeFile(QStringLiteral(".profile"), "p");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral(".profile")));
    // Hiding an item that is already hidden succeeds without a rename. A second dot would give
    // "..profile", and a single Show would then no longer make it visible.
    EXPECT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral(".profile"))), "p");
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("..profile"))));
    EXPECT_FALSE(record->FolderVisible());
    EXPECT_EQ(record->FolderTitle(), QStringLiteral("profile"));
}

TEST_F(HideShow, ShowingAVisibleItemKeepsItsName)
{
    MakeFile(QStringLiteral("plain.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("plain.txt")));
    // The mirror case: with no leading dot to take off, Show succeeds, and the item's own existing
    // name is not taken for a clash that needs a number.
    EXPECT_EQ(record->Show(false), FolderResult::Done);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("plain.txt"))));
    EXPECT_TRUE(record->FolderVisible());
}

TEST_F(HideShow, AMissingItemIsReportedAndNoticed)
{
    MakeFile(QStringLiteral("gone.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("gone.txt")));
    // The record is built while the file still exists, so it loses an item it once had.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.txt"))));

    // The argument decides whether the user counts as told. With true the result is Missing but
    // NoticeMissingFolder() stays false; with false the same result also sets it. The order
    // matters, since the first expectation could not be checked after the second call.
    EXPECT_EQ(record->Hide(true), FolderResult::Missing);
    EXPECT_FALSE(record->NoticeMissingFolder());
    EXPECT_EQ(record->Hide(false), FolderResult::Missing);
    EXPECT_TRUE(record->NoticeMissingFolder());
    EXPECT_TRUE(record->FolderMissing);
    EXPECT_EQ(record->Show(false), FolderResult::Missing);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral(".gone.txt"))));
    ExpectMessageShown(FolderResult::Missing, record->FolderTitle());
    EXPECT_EQ(FolderReport(FolderResult::Missing, record->FolderTitle()).Message(),
              QStringLiteral("Cannot find the item \u201Cgone.txt\u201D."));
}

TEST_F(HideShow, ALockedItemIsRefusedBeforeThePermissionTest)
{
    MakeFile(QStringLiteral("locked.txt"), "keep");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("locked.txt")));
    // The flag goes on last, because an immutable file can be neither written nor renamed.
    REQUIRE_INODE_FLAG(QStringLiteral("locked.txt"), FS_IMMUTABLE_FL);
    // Immutable also means not writable: the lock is still what is reported.
    EXPECT_FALSE(Item(QStringLiteral("locked.txt"))->IsWriteable());
    EXPECT_EQ(record->Hide(false), FolderResult::Locked);
    EXPECT_EQ(record->Show(false), FolderResult::Locked);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("locked.txt"))), "keep");
    ExpectMessageShown(FolderResult::Locked, record->FolderTitle());

    // Append-only counts as locked too.
    ClearInodeFlags(QStringLiteral("locked.txt"));
    // The immutable flag had to be cleared first: with it still on, Locked would prove nothing
    // about append-only.
    REQUIRE_INODE_FLAG(QStringLiteral("locked.txt"), FS_APPEND_FL);
    EXPECT_EQ(record->Hide(false), FolderResult::Locked);
}

TEST_F(HideShow, AnImmutableFolderRefusesPermission)
{
    MakeFolder(QStringLiteral("box"));
    MakeFile(QStringLiteral("box/inside.txt"), "keep");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/inside.txt")));
    REQUIRE_INODE_FLAG(QStringLiteral("box"), FS_IMMUTABLE_FL);
    // Here the item itself carries no flag; its folder does. An immutable folder already fails the
    // test for write access, so the answer is NoPermission and not ParentLocked.
    EXPECT_EQ(record->Hide(false), FolderResult::NoPermission);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("box/inside.txt"))), "keep");
    ExpectMessageShown(FolderResult::NoPermission, record->FolderTitle());
}

TEST_F(HideShow, ARenameRefusedInALockedFolderAnswersNine)
{
    // An append-only folder may be written to, but nothing may leave it: the
    // permission test passes and the rename itself is refused.
    MakeFolder(QStringLiteral("box"));
    MakeFile(QStringLiteral("box/visible.txt"), "v");
    MakeFile(QStringLiteral("box/.hidden.txt"), "h");
    auto visible = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/visible.txt")));
    auto hidden = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/.hidden.txt")));
    REQUIRE_INODE_FLAG(QStringLiteral("box"), FS_APPEND_FL);

    // Both directions are tried because each one removes an entry from the folder, which
    // append-only forbids. The visibility checks below make sure that a failed rename does not
    // flip the record's state.
    EXPECT_EQ(visible->Hide(false), FolderResult::ParentLocked);
    EXPECT_EQ(hidden->Show(false), FolderResult::ParentLocked);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("box/visible.txt"))), "v");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("box/.hidden.txt"))), "h");
    EXPECT_TRUE(visible->FolderVisible());
    EXPECT_FALSE(hidden->FolderVisible());
    ExpectMessageShown(FolderResult::ParentLocked, hidden->FolderTitle());
}

TEST_F(HideShow, ARefusedRenameInAnUnlockedFolderAnswersTen)
{
    // The plain name is taken and the numbered one would be too long for the
    // file system.
    const QString plain(254, QLatin1Char('c'));
    // The dotted name uses the full 255 bytes. Showing finds the 254-letter name taken, and adding
    // " 2" would need 256, so the rename fails for a reason that is neither a clash nor a lock.
    MakeFile(plain, "plain");
    MakeFile(QLatin1Char('.') + plain, "managed");
    auto record = std::make_shared<ManagedFolder>(Item(QLatin1Char('.') + plain));

    EXPECT_EQ(record->Show(false), FolderResult::Unexpected);
    EXPECT_EQ(ContentsOrMissing(Path(plain)), "plain");
    EXPECT_EQ(ContentsOrMissing(Path(QLatin1Char('.') + plain)), "managed");
    ExpectMessageShown(FolderResult::Unexpected, record->FolderTitle());
}

TEST_F(HideShow, StripExtensionSplitsAtTheLastDot)
{
    // With true the part before the last dot is returned, with false the part after it. A name
    // without a dot is all base and has an empty extension. ".cache" has an empty base, which is
    // where the leading space in " 2.cache" comes from.
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral("archive.tar.gz"), true), QStringLiteral("archive.tar"));
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral("archive.tar.gz"), false), QStringLiteral("gz"));
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral("Photos"), true), QStringLiteral("Photos"));
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral("Photos"), false), QString());
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral(".cache"), true), QString());
    EXPECT_EQ(ManagedFolder::StripExtension(QStringLiteral("trailing."), false), QString());
}

// Refusals that only an ordinary user meets: root may write anywhere.
class HideShowUnprivileged : public FolderFixture {
protected:
    void SetUp() override
    {
        // The fixture is set up before the skip. A skip raised in SetUp keeps the test body from
        // running, so the tests need no check of their own.
        FolderFixture::SetUp();
        if (::geteuid() == 0)
            GTEST_SKIP() << "root is never refused a permission; scripts/test.sh runs this as shadebox-tester";
    }
};

TEST_F(HideShowUnprivileged, AFolderWithoutWriteRightRefusesHidingAndShowing)
{
    MakeFolder(QStringLiteral("shut"));
    MakeFile(QStringLiteral("shut/visible.txt"), "v");
    MakeFile(QStringLiteral("shut/.hidden.txt"), "h");
    auto visible = std::make_shared<ManagedFolder>(Item(QStringLiteral("shut/visible.txt")));
    auto hidden = std::make_shared<ManagedFolder>(Item(QStringLiteral("shut/.hidden.txt")));
    // Read and execute rights still allow listing the folder and opening its files, so the
    // contents can be checked, but no entry may be added, removed or renamed. The files and
    // records must exist before this line.
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("shut")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    EXPECT_EQ(visible->Hide(false), FolderResult::NoPermission);
    EXPECT_EQ(hidden->Show(false), FolderResult::NoPermission);
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("shut/visible.txt"))), "v");
    EXPECT_EQ(ContentsOrMissing(Path(QStringLiteral("shut/.hidden.txt"))), "h");
    ExpectMessageShown(FolderResult::NoPermission, visible->FolderTitle());
}

TEST_F(HideShowUnprivileged, AnItemWithoutWriteRightIsRefused)
{
    MakeFile(QStringLiteral("readonly.txt"), "r");
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("readonly.txt")));
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("readonly.txt")), QFileDevice::ReadOwner));
    // The system would allow this rename, which needs write access to the folder and not to the
    // file. The refusal therefore comes from the program's own test of the item.
    EXPECT_EQ(record->Hide(false), FolderResult::NoPermission);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("readonly.txt"))));
}
