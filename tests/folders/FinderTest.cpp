/*
 * Checks how a managed item is opened and revealed through the desktop's file manager, and which
 * code comes back when that is not possible. In most tests a handler takes the place of the
 * desktop: it notes each request and may refuse it, so the tests can tell what was sent, in which
 * order, and that nothing was sent for a refused item. The last test lets the real requests go out
 * to a fake opener and checks the addresses it receives.
 */
#include "FolderTestSupport.h"

#include "folders/AEFinder.h"
#include "folders/FolderReport.h"
#include "folders/FolderResult.h"
#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "platform/files/Finder.h"
#include "support/FakeOpener.h"

#include <QFile>
#include <QUrl>
#include <linux/fs.h>
#include <unistd.h>

namespace {
// One request as the handler saw it, kept in order of arrival.
struct Sent {
    Finder::Request request;
    QString path;
};

// The two switches choose which step the desktop refuses: bringing the file manager forward, or
// the request for the item itself.
class FinderRequests : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        Finder::SetHandlerForTesting([this](Finder::Request r, const QString &path) {
            // Noted before the answer is worked out, so a refused request is counted as well.
            mSent.push_back({r, path});
            // False means refused. Activate looks only at its own switch, and Open and Reveal look
            // only at the other one.
            return !(r == Finder::Request::Activate && mRefuseActivate)
                && !(r != Finder::Request::Activate && mRefuseItem);
        });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it has to be taken out before the
        // fixture is destroyed.
        Finder::SetHandlerForTesting({});
        FolderFixture::TearDown();
    }

    std::vector<Sent> mSent;
    bool mRefuseActivate = false;
    bool mRefuseItem = false;
};
}

TEST_F(FinderRequests, OpensAndRevealsAVisibleItem)
{
    MakeFile(QStringLiteral("Report.pdf"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("Report.pdf")));
    EXPECT_EQ(record->OpenInFinder(), FolderResult::Done);
    // Two requests for one action: the file manager is brought forward first, then asked for the
    // item. The test must stop if the number is wrong, because the lines below read both entries.
    ASSERT_EQ(mSent.size(), 2u);
    EXPECT_EQ(mSent[0].request, Finder::Request::Activate);
    EXPECT_EQ(mSent[1].request, Finder::Request::Open);
    EXPECT_EQ(mSent[1].path, Path(QStringLiteral("Report.pdf")));

    // Forgets the first action, so the positions below count from the reveal.
    mSent.clear();
    EXPECT_EQ(record->RevealInFinder(), FolderResult::Done);
    ASSERT_EQ(mSent.size(), 2u);
    EXPECT_EQ(mSent[1].request, Finder::Request::Reveal);
    EXPECT_EQ(mSent[1].path, Path(QStringLiteral("Report.pdf")));
    EXPECT_EQ(mBeeps, 0);
}

TEST_F(FinderRequests, AHiddenItemIsRefusedUntilShown)
{
    MakeFile(QStringLiteral("secret.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("secret.txt")));
    ASSERT_EQ(record->Hide(false), FolderResult::Done);
    EXPECT_EQ(record->OpenInFinder(), FolderResult::Hidden);
    EXPECT_EQ(record->RevealInFinder(), FolderResult::Hidden);
    // The refusal comes before the first step, so the file manager is not even brought forward.
    EXPECT_TRUE(mSent.empty());

    // The same code is worded differently for opening and for revealing, and the context passed
    // with the report makes the choice.
    mWindow.Tell(FolderReport(FolderResult::Hidden, record->FolderTitle(), FolderContext::Opening));
    EXPECT_EQ(mDialogs.back().Message,
              QStringLiteral("You can't open the item \u201Csecret.txt\u201D because it is hidden."));
    EXPECT_EQ(mDialogs.back().Explanation, QStringLiteral("You must make this item visible before opening it."));
    mWindow.Tell(FolderReport(FolderResult::Hidden, record->FolderTitle(), FolderContext::Revealing));
    EXPECT_EQ(mDialogs.back().Message,
              QStringLiteral("You can't reveal the item \u201Csecret.txt\u201D because it is hidden."));
    EXPECT_EQ(mDialogs.back().Explanation, QStringLiteral("You must make this item visible before revealing it."));

    ASSERT_EQ(record->Show(false), FolderResult::Done);
    EXPECT_EQ(record->OpenInFinder(), FolderResult::Done);
    // Once shown, the item goes out under its original name again, so the record has followed the
    // change.
    EXPECT_EQ(mSent.back().path, Path(QStringLiteral("secret.txt")));
}

TEST_F(FinderRequests, AMissingItemIsNoticed)
{
    MakeFile(QStringLiteral("gone.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("gone.txt")));
    // Removed without the record being told, so it has to find out when it is asked to act.
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.txt"))));
    EXPECT_EQ(record->RevealInFinder(), FolderResult::Missing);
    // Asked after the failed reveal, which is what brought the loss to light. For an item that is
    // still there the answer is false, even after a refused request.
    EXPECT_TRUE(record->NoticeMissingFolder());
    EXPECT_TRUE(mSent.empty());
    ExpectMessageShown(FolderResult::Missing, record->FolderTitle(), FolderContext::Revealing);
}

TEST_F(FinderRequests, ALockedItemIsRefused)
{
    MakeFile(QStringLiteral("locked.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("locked.txt")));
    // The flag is on the item itself, which gives Locked. The same flag on the folder around it
    // gives NoPermission instead.
    REQUIRE_INODE_FLAG(QStringLiteral("locked.txt"), FS_IMMUTABLE_FL);
    EXPECT_EQ(record->OpenInFinder(), FolderResult::Locked);
    EXPECT_EQ(record->RevealInFinder(), FolderResult::Locked);
    EXPECT_TRUE(mSent.empty());
    ExpectMessageShown(FolderResult::Locked, record->FolderTitle(), FolderContext::Opening);
}

TEST_F(FinderRequests, AnUnchangeableFolderRefusesPermission)
{
    MakeFolder(QStringLiteral("box"));
    MakeFile(QStringLiteral("box/item.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("box/item.txt")));
    // The item stays unmarked, so the refusal can only come from its folder.
    REQUIRE_INODE_FLAG(QStringLiteral("box"), FS_IMMUTABLE_FL);
    EXPECT_EQ(record->OpenInFinder(), FolderResult::NoPermission);
    EXPECT_EQ(record->RevealInFinder(), FolderResult::NoPermission);
    EXPECT_TRUE(mSent.empty());
    ExpectMessageShown(FolderResult::NoPermission, record->FolderTitle(), FolderContext::Opening);
}

TEST_F(FinderRequests, ARequestTheDesktopRefusedIsAFailure)
{
    MakeFile(QStringLiteral("a.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("a.txt")));
    mRefuseActivate = true;
    // A refused first step while opening is reported as not opened, whereas a refused reveal is
    // reported as a missing file manager.
    EXPECT_EQ(record->OpenInFinder(), FolderResult::NotOpened);
    ASSERT_EQ(mSent.size(), 1u);   // nothing after the refused first step

    mRefuseActivate = false;
    mRefuseItem = true;
    mSent.clear();
    EXPECT_EQ(record->RevealInFinder(), FolderResult::NoFileManager);
    // Both steps were tried, and the second is the one refused.
    EXPECT_EQ(mSent.size(), 2u);
    // The record answers with the code; its caller shows the message.
    EXPECT_TRUE(mDialogs.empty());
    EXPECT_EQ(mBeeps, 0);
    EXPECT_FALSE(record->NoticeMissingFolder());
}

TEST_F(FinderRequests, SentTellsWhetherTheLastStepWentOut)
{
    FolderItemRef item = MakeFile(QStringLiteral("s.txt"));
    // A new object for each case, since the outcome is kept in it and could otherwise be left over
    // from the case before.
    AEFinder opened;
    opened.OpenInFinder(item);
    EXPECT_TRUE(opened.Sent);

    mRefuseActivate = true;
    AEFinder refused;
    refused.RevealInFinder(item);
    // Refusing the first step is enough: the item's own request would have been accepted here.
    EXPECT_FALSE(refused.Sent);

    mRefuseActivate = false;
    mRefuseItem = true;
    AEFinder lastRefused;
    lastRefused.RevealInFinder(item);
    EXPECT_FALSE(lastRefused.Sent);
}

// Permission bits do not hold root back, so these tests mean something only for an ordinary user.
class FinderRequestsUnprivileged : public FinderRequests {
protected:
    void SetUp() override
    {
        // The base is set up before the skip, because TearDown runs for a skipped test too and
        // expects the handler to be in place.
        FinderRequests::SetUp();
        if (::geteuid() == 0)
            GTEST_SKIP() << "root is never refused a permission; scripts/test.sh runs this as shadebox-tester";
    }
};

TEST_F(FinderRequestsUnprivileged, AFolderWithoutWriteRightRefusesOpeningAndRevealing)
{
    MakeFolder(QStringLiteral("shut"));
    MakeFile(QStringLiteral("shut/item.txt"));
    auto record = std::make_shared<ManagedFolder>(Item(QStringLiteral("shut/item.txt")));
    // Reading and entering are still allowed, so the item can be found, but without the write
    // right no name in the folder can be changed.
    ASSERT_TRUE(QFile::setPermissions(Path(QStringLiteral("shut")), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(record->OpenInFinder(), FolderResult::NoPermission);
    EXPECT_EQ(record->RevealInFinder(), FolderResult::NoPermission);
    EXPECT_TRUE(mSent.empty());
    ExpectMessageShown(FolderResult::NoPermission, record->FolderTitle(), FolderContext::Revealing);
}

// The real requests, as the desktop's opener receives them.
TEST_F(FolderFixture, PathsTravelAsFileUrlsNeverThroughAShell)
{
    // No file manager on the bus: revealing opens the folder.
    FakeOpener opener;
    // If this name ever reached a shell, the part in $( ) would run and leave a file called
    // "pwned". The quotes, the backquotes, the semicolon and the ampersand would break a command
    // put together as text in other ways.
    const QString name = QStringLiteral("it's a \"name\"; $(touch pwned) `x` & more.txt");
    MakeFolder(QStringLiteral("dir with spaces"));
    MakeFile(QStringLiteral("dir with spaces/") + name);

    EXPECT_EQ(Finder::Open(Path(QStringLiteral("dir with spaces/")) + name), Finder::Opened::Done);
    EXPECT_TRUE(Finder::Reveal(Path(QStringLiteral("dir with spaces/")) + name));

    const QStringList urls = opener.Arguments();
    // One address from the opening and one from the revealing, in that order.
    ASSERT_EQ(urls.size(), 2);
    // Decoding the address must give back the exact name, so none of its special characters were
    // lost or changed on the way.
    EXPECT_EQ(QUrl(urls[0]).toLocalFile(), Path(QStringLiteral("dir with spaces/")) + name);
    // The reveal arrives as the folder around the item, without the item's name.
    EXPECT_EQ(QUrl(urls[1]).toLocalFile(), Path(QStringLiteral("dir with spaces")));
    // The command would have written to its working directory, so both the item's folder and the
    // test's own directory are checked.
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("dir with spaces/pwned"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));
}
