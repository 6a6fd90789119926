/*
 * Runs the main window's item commands over real files and folders, then checks the names on disk,
 * the item list, the messages shown and the saves made. A typical test adds items as an already
 * saved state, selects some by index, runs a command and lets the window's passes finish before it
 * reads app.Saved, where a save leaves the number of items it covered. Saves and refresh passes
 * run on threads that get their turn when the test yields or runs the passes, so the order of
 * those calls decides what a check sees. Messages are scripted: an answer is set beforehand, or a
 * hook runs while the message is up, which is how a test looks inside a running command.
 */
#include "controls/MetalButton.h"
#include "windows/main/ChooseFolderItems.h"
#include "folders/ManagedFolder.h"
#include "platform/files/CheckedRename.h"
#include "platform/files/Finder.h"
#include "platform/graphics/Picture.h"
#include "platform/threads/Thread.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/System.h"
#include "support/ControlEvents.h"
#include "support/FakeOpener.h"
#include "support/MainWindowScene.h"
#include "support/TestEnvironment.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/main/CommandReports.h"
#include "windows/main/CommandTable.h"
#include "windows/main/MainWindow.h"
#include "windows/main/WatchFolders.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The scene is a base and beeps is a member, so the scene is built first and destroyed last. A
// fresh fixture is made for each test, so no counts or items carry over.
class MainWindowCommandsTest : public ::testing::Test, public MainWindowScene {
protected:
    BeepCounter beeps;

    // The body of a destructor runs before members and bases are destroyed, so the watch is
    // stopped while the beep counter and the scene's window, disk and application still exist.
    ~MainWindowCommandsTest() override { w->StopWatch(); }

    // Makes the given indexes the whole selection, an empty list selecting nothing. Indexes are
    // positions in the item list at the time of the call, so they shift after a removal; at()
    // throws on one that is out of range.
    void select(std::initializer_list<int> which)
    {
        std::vector<DragObjectRef> chosen;
        for (int i : which)
            chosen.push_back(ItemsOf(*w).at(std::size_t(i))->DragObject);
        w->Items().SetSelection(chosen);
        // The buttons' enabled states are checked straight after a select(), so they are brought
        // up to date here and not left to a later event.
        w->UpdateInterface();
    }
    // Adds the items and saves, so that the state starts out saved.
    void addSaved(const std::vector<FolderItemRef> &list)
    {
        // Tests that go on to compare app.Saved with an exact list rely on the save made here not
        // being in it: one item added here and one change later gives {1, 2}, not {1, 1, 2}.
        AddSaved(list);
        // A failed ASSERT in a helper returns from the helper alone. The test body carries on, so
        // a failure reported here can be the cause of others further down.
        ASSERT_FALSE(w->Dirty());
    }
};

// With 64-pixel icons the first new item is centred on the drop point, at 200 - 32 = 168 and 150 -
// 32 = 118. The next one goes 25 further right and down, at (193, 143). Had the refused item
// between them used up a step, b would stand at (218, 168).
TEST_F(MainWindowCommandsTest, AddedItemsGoDiagonallyFromTheDropPointSelectedAndEachIsTestedOnce)
{
    w->FoldersContainer()->theCanvas()->SetIconSize(64);
    const FolderItemRef listed = disk.Make("listed");
    // Tests that don't check where an item lands pass -1, -1 in place of a drop point.
    w->AddFolderItems({listed}, -1, -1);
    const FolderItemRef a = disk.Make("a"), b = disk.Make("b");
    // The listed one is refused with its message and leaves no gap; a folder
    // named twice in one drop comes once.
    w->AddFolderItems({a, listed, b, FolderItem::FromPath(a->NativePath())}, 200, 150);

    ASSERT_EQ(ItemsOf(*w).size(), 3u);
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(QPoint(ItemsOf(*w)[1]->Left, ItemsOf(*w)[1]->Top), QPoint(168, 118));
    EXPECT_EQ(QPoint(ItemsOf(*w)[2]->Left, ItemsOf(*w)[2]->Top), QPoint(193, 143));
    // The earlier item loses its selection to the new ones, so a command run right after a drop
    // acts on what was dropped.
    EXPECT_FALSE(w->Items().SelectedAt(0));
    EXPECT_TRUE(w->Items().SelectedAt(1) && w->Items().SelectedAt(2));
    EXPECT_EQ(beeps.Count, 0);
}

// Each name of a file of several names (hard links) is an item of its own:
// both names dropped together are listed, another name added alone is
// listed, and only a name listed already is refused, with its message. A
// hide of one name leaves the others in view.
TEST_F(MainWindowCommandsTest, EachNameOfAFileIsAnItemOfItsOwn)
{
    const FolderItemRef diary = disk.Make(QStringLiteral("diary.txt"), false);
    // The lambda returns a value, so it checks with EXPECT: a gtest ASSERT can be used only in a
    // function that returns void. A hard link must lie on the file system of its target, hence the
    // same folder.
    const auto link = [&](const char *name) {
        const QString path = disk.dir.filePath(QString::fromLatin1(name));
        EXPECT_EQ(::link(QFile::encodeName(diary->NativePath()).constData(), QFile::encodeName(path).constData()), 0);
        return FolderItem::FromPath(path);
    };
    const FolderItemRef hardlink = link("diary hardlink.txt");
    const FolderItemRef copy = link("diary copy.txt");

    w->AddFolderItems({diary, hardlink}, -1, -1);
    w->AddFolderItems({copy}, -1, -1);
    ASSERT_EQ(ItemsOf(*w).size(), 3u);
    EXPECT_TRUE(dialogs.Shown.empty());
    // A new FolderItem made from the same path shows that the refusal goes by the name on disk and
    // not by the identity of the object.
    w->AddFolderItems({FolderItem::FromPath(hardlink->NativePath())}, -1, -1);
    EXPECT_EQ(ItemsOf(*w).size(), 3u);
    EXPECT_EQ(dialogs.Messages(),
              QStringList{
                  QStringLiteral("The item \u201Cdiary hardlink.txt\u201D is already in the Shadebox window.")});

    select({0});
    w->HideItems(true);
    // Hiding renames the file to a leading dot, and QDir leaves such names out unless QDir::Hidden
    // is given. The two other links keep their names although they lead to the same file contents.
    EXPECT_EQ(disk.dir.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".diary.txt"), QStringLiteral("diary copy.txt"),
                           QStringLiteral("diary hardlink.txt")}));
    EXPECT_EQ(RecordOf(*w, 1).FolderTitle(), QStringLiteral("diary hardlink.txt"));
    EXPECT_TRUE(RecordOf(*w, 1).FolderVisible());
    EXPECT_EQ(beeps.Count, 0);
}

// Three inputs that add nothing. The root folder is answered with a beep and no message, an empty
// list has no effect and starts no watch thread, and a drag is turned down while the window holds
// a chooser.
TEST_F(MainWindowCommandsTest, AVolumeBeepsAnEmptyAddChangesNothingAndAnOpenChooserRefusesDrags)
{
    w->AddFolderItems({FolderItem::FromPath(QStringLiteral("/"))}, -1, -1);
    EXPECT_EQ(beeps.Count, 1);
    EXPECT_TRUE(dialogs.Shown.empty());
    w->AddFolderItems({}, -1, -1);
    EXPECT_EQ(w->ObjectsCount(), 0);
    EXPECT_EQ(w->WatchThread(), nullptr);

    w->TakeChooser(std::make_shared<ChooseFolderItems>());
    EXPECT_FALSE(w->FoldersContainer_AcceptDrag(std::make_shared<DragItem>(), 10, 10));
}

// FoldersContainer_Change(false) marks the state as changed and starts no thread, so that change
// waits for a later save. Adding an item leads to a save, which takes the waiting change along and
// leaves the state clean.
TEST_F(MainWindowCommandsTest, AChangeOfTheItemsSavesAChangeOfTheSelectionOnlyMarks)
{
    w->FoldersContainer_Change(false);
    EXPECT_TRUE(w->Dirty());
    EXPECT_EQ(w->WatchThread(), nullptr);

    w->AddFolderItems({disk.Make("one")}, -1, -1);
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(app.Saved, std::vector<int>{1});
    EXPECT_FALSE(w->Dirty());

    // A refresh pass looks at the disk and saves nothing.
    w->Watchit();
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(app.Saved.size(), 1u);
}

// The item is added from inside the first save, whose record already stands at one item. The state
// may not count as saved then: a second save follows with two. The hook stays set during that one
// too, and the expected {1, 2} has no third save.
TEST_F(MainWindowCommandsTest, AChangeDuringASaveGivesOneMoreSaveWithTheNewState)
{
    addSaved({disk.Make("one")});
    app.DuringSave = [&] { w->AddFolderItems({disk.Make("two")}, -1, -1); };
    w->FoldersContainer_Change(true);
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(app.Saved, (std::vector<int>{1, 2}));
    EXPECT_FALSE(w->Dirty());
}

// A save builds its record between the other threads' turns. A command begun
// meanwhile does not wait for the rest of it: the save gives way, and the
// state, the command's changes with it, is saved once the command has ended.
TEST_F(MainWindowCommandsTest, ASaveGivesWayToACommandAndLandsOnceTheCommandHasEnded)
{
    addSaved({disk.Make("a"), disk.Make("b"), disk.Make("c")});
    std::vector<bool> commandRunning;
    // Notes for each save whether a command was running at that moment; a single false at the end
    // means one save, made outside the command.
    app.DuringSave = [&] { commandRunning.push_back(w->CommandRunning()); };
    w->FoldersContainer_Change(true);
    Thread::Yield();   // the save has built the first item's part of the record
    ASSERT_NE(w->Items().SaveThread(), nullptr);
    // Guards the premise of the test: the save must be under way and unfinished when the command
    // starts. Had it finished within the one Yield, the checks below would pass without a save
    // having given way.
    ASSERT_NE(w->Items().SaveThread()->State(), ThreadState::NotRunning);

    // With true a command takes the selected items; false is used here without a select() call,
    // and the checks find the first and the last item hidden.
    w->HideItems(false);
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".a")));
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".c")));
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(commandRunning, std::vector<bool>{false}) << "no save inside the command";
    EXPECT_EQ(app.Saved, std::vector<int>{3});
    EXPECT_FALSE(w->Dirty()) << "the hidden items are saved without waiting for the save timer";
}

// A failed try is entered in app.Saved as well, so {1, 1} reads as the failed save and the
// successful one at the close. The failure must leave the state marked as changed, or the close
// would have nothing to save.
TEST_F(MainWindowCommandsTest, AFailedSaveLeavesTheStateUnsavedAndTheCloseSavesIt)
{
    app.Fail = true;
    w->AddFolderItems({disk.Make("one")}, -1, -1);
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_TRUE(w->Dirty());
    app.Fail = false;
    w->Close();
    EXPECT_EQ(app.Saved, (std::vector<int>{1, 1}));
    EXPECT_FALSE(w->Dirty());
}

// The main thread takes the window's lock first, so the save stops at it, as the Waiting state
// confirms. The second item is added in that gap.
TEST_F(MainWindowCommandsTest, AClosePendingOnASaveWaitsForItAndSavesTheLastState)
{
    addSaved({disk.Make("one")});
    // The save waits for the window's lock while an add holds it.
    w->Busy()->Enter();
    w->FoldersContainer_Change(true);
    Thread::Yield();
    ASSERT_NE(w->Items().SaveThread(), nullptr);
    EXPECT_EQ(w->Items().SaveThread()->State(), ThreadState::Waiting);
    w->AddFolderItems({disk.Make("two")}, -1, -1);
    // The lock has to be given back before the close: the close waits for the save, and the save
    // waits for this lock.
    w->Busy()->Leave();
    w->Close();
    ASSERT_FALSE(app.Saved.empty());
    // What matters is the last state saved. One save or two may have run by then, so the length of
    // the list is left open.
    EXPECT_EQ(app.Saved.back(), 2);
    EXPECT_FALSE(w->Dirty());
}

// One command meets three cases: the visible item is renamed, the one hidden already is passed
// over without a message, and the one gone from the disk gives the single message. The failure
// does not undo the change made to the first.
TEST_F(MainWindowCommandsTest, HideTakesTheShownItemsReportsFailuresAndMarksEachChange)
{
    addSaved({disk.Make("shown"), disk.Make("hidden"), disk.Make("gone")});
    RecordOf(*w, 1).Hide(true);
    // rmdir removes empty folders alone, which is enough for the folders made here. The record in
    // the window isn't told, so the command itself finds the folder gone.
    disk.dir.rmdir(QStringLiteral("gone"));
    select({0, 1, 2});

    w->HideItems(true);
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".shown")));
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".hidden")));
    EXPECT_EQ(dialogs.Shown.size(), 1u);   // the missing one
    EXPECT_TRUE(w->Dirty());

    // Showing is a change to save as much as hiding.
    ASSERT_TRUE(RunPasses(*w));
    w->Close();
    app.Saved.clear();
    // Declares the present state saved without saving it, so that a later change is the one thing
    // that can make Dirty true again.
    w->Items().MarkSaved(w->Dirty().Current());
    select({0});
    w->ShowFolders(true);
    EXPECT_TRUE(disk.dir.exists(QStringLiteral("shown")));
    EXPECT_TRUE(w->Dirty());
}

namespace {
// Another program that, right before the listed file is renamed, moves it
// away and puts a stranger under its name, and takes that name again as soon
// as the stranger is renamed.
QString gListed;

// NewOnly makes the open fail if the name is still taken, so the stranger can appear only once the
// listed file has been moved off. The file is closed when the function returns, before the rename
// goes on.
void swapInStranger()
{
    ASSERT_TRUE(QFile::rename(gListed, gListed + QStringLiteral(" moved")));
    QFile stranger(gListed);
    ASSERT_TRUE(stranger.open(QIODevice::WriteOnly | QIODevice::NewOnly));
}
}

// A hide that renamed a stranger it could not give its name back says so in
// the window, with where the stranger lies now; a command over several items
// names each place under its reason.
TEST_F(MainWindowCommandsTest, AStrangerLeftUnderTheNewNameIsToldWithWhereItIs)
{
    // In order: report.txt becomes "report.txt moved" and a stranger takes its name; the hide
    // renames the stranger to .report.txt; a third file then takes report.txt. The way back is
    // blocked, so the stranger stays at .report.txt, and the message must give that path.
    addSaved({disk.Make(QStringLiteral("report.txt"), false)});
    gListed = disk.dir.filePath(QStringLiteral("report.txt"));
    // Does the real rename, then plays the other program. RENAME_NOREPLACE makes the rename fail
    // where the target exists, which is what keeps the third file from being overwritten on the
    // way back.
    FolderItem::SetNoReplaceRenameForTesting([](const char *from, const char *to) {
        const int renamed = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        // The third file is created for a rename away from the listed name. A rename in the other
        // direction has .report.txt as its source and passes through unchanged.
        if (renamed == 0 && QFile::decodeName(from) == gListed) {
            QFile third(gListed);
            EXPECT_TRUE(third.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        }
        // On failure the condition above stops at its first half, so nothing has touched errno
        // since renameat2 set it.
        return renamed;
    });
    CheckedRename::SetBetweenForTesting(swapInStranger);
    // The hooks are static and would outlive the test. The guard clears them even when an ASSERT
    // below returns early, so that later tests rename in the usual way.
    const auto restore = qScopeGuard([] {
        FolderItem::SetNoReplaceRenameForTesting({});
        CheckedRename::SetBetweenForTesting(nullptr);
    });
    select({0});
    w->HideItems(true);
    const QString strangerAt = disk.dir.filePath(QStringLiteral(".report.txt"));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message,
              QStringLiteral("Another item took the place of the item \u201Creport.txt\u201D while it was being "
                             "renamed, and could not be given its name back: it is now at \u201C%1\u201D.")
                  .arg(strangerAt));
    EXPECT_TRUE(QFile::exists(strangerAt));
    EXPECT_TRUE(QFile::exists(gListed + QStringLiteral(" moved")));

    const FolderReport left = FolderReport(FolderResult::OtherLeftRenamed, QStringLiteral("a"), FolderContext::Hiding)
                                  .WithPlace(QStringLiteral("/x/.a"));
    // Reports with the same result share one line with their number, even when another lies
    // between them: a and c form the group of two, b the group of one. Each place stands beside
    // its own item, since the two strangers lie in different folders.
    const std::vector<FolderReport> several{
        left, FolderReport(FolderResult::Missing, QStringLiteral("b"), FolderContext::Hiding),
        FolderReport(FolderResult::OtherLeftRenamed, QStringLiteral("c"), FolderContext::Hiding)
            .WithPlace(QStringLiteral("/y/.c"))};
    EXPECT_EQ(CommandReports::Explanation(several),
              QStringLiteral("Another item took its place and could not be given its name back (2): \u201Ca\u201D "
                             "(the other item is now at \u201C/x/.a\u201D), \u201Cc\u201D (the other item is now "
                             "at \u201C/y/.c\u201D).\nCannot be found (1): \u201Cb\u201D."));
}

// An open the desktop refused says the item was not opened; a reveal nobody
// answered blames the file manager.
TEST_F(MainWindowCommandsTest, WhenTheDesktopRefusesOpeningAndRevealingSaySoNamingTheItem)
{
    addSaved({disk.Make("Taxes"), disk.Make("Photos")});
    // Installs a handler that refuses every request and removes it when the test is left, early
    // return included. The handler is reached through a static function, so it would otherwise
    // stay for the tests that follow.
    struct Unanswered {
        Unanswered()
        {
            Finder::SetHandlerForTesting([](Finder::Request, const QString &) { return false; });
        }
        ~Unanswered() { Finder::SetHandlerForTesting({}); }
    } unanswered;
    select({1});
    const struct {
        void (MainWindow::*command)();
        QString message;
    } cases[] = {
        {&MainWindow::OpenSelected, QStringLiteral("Sorry, the item \u201CPhotos\u201D could not be opened.")},
        {&MainWindow::RevealSelected,
         QStringLiteral("Sorry, no file manager answered the request for the item \u201CPhotos\u201D.")},
    };
    for (const auto &c : cases) {
        // Without this the second round would count the message of the first as well.
        dialogs.Shown.clear();
        ((*w).*c.command)();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message, c.message);
    }
    EXPECT_EQ(beeps.Count, 0);
}

// The desktop's answer is waited for, whichever way the request comes: the
// menus, the keys and a row's arrow alike.
TEST_F(MainWindowCommandsTest, WhatEveryWayOfOpeningAndRevealingMeetsIsTold)
{
    addSaved({disk.Make("Taxes"), disk.Make("Photos")});
    select({1});
    const QString notOpened = QStringLiteral("Sorry, the item \u201CPhotos\u201D could not be opened because no "
                                             "application is set for its type, or the one set could not start.");
    const QString notRevealed =
        QStringLiteral("Sorry, no file manager answered the request for the item \u201CPhotos\u201D.");
    // The commands are wrapped in std::function because the arrow's handler takes an item as its
    // argument, looked up at the moment of the call.
    const struct {
        std::function<void()> command;
        QString message;
    } cases[] = {
        {[this] { w->OpenSelected(); }, notOpened},
        {[this] { w->RevealSelected(); }, notRevealed},
        {[this] { w->FoldersContainer_Action(ItemsOf(*w)[1]); }, notRevealed},
    };
    // xdg-open's 4: the action failed.
    FakeOpener opener(4);
    for (const auto &c : cases) {
        dialogs.Shown.clear();
        c.command();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message, c.message);
    }

    // One request reached the opener for each of the three commands, so the messages above come
    // from its answer and not from a check made beforehand.
    EXPECT_EQ(opener.Arguments().size(), 3);
    // From here the opener would report success. The message in the second round can then come
    // only from the window finding that the folder is gone.
    opener.SetStatus(0);
    ASSERT_TRUE(QDir(disk.dir.filePath(QStringLiteral("Photos"))).removeRecursively());
    for (const auto &c : cases) {
        dialogs.Shown.clear();
        c.command();
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Cannot find the item \u201CPhotos\u201D."));
    }
    EXPECT_EQ(opener.Arguments().size(), 3) << "a missing item is not asked for";
    EXPECT_EQ(beeps.Count, 0);
}

// A double-click and a removal are the views' own: the window that owns their
// document tells what they meet, with no look-up of a current window.
TEST_F(MainWindowCommandsTest, WhatTheViewsDoThemselvesIsToldOverTheWindowOfTheirDocument)
{
    FakeOpener opener;
    addSaved({disk.Make("Taxes"), disk.Make("Photos")});
    MainWindowServices::SetCurrent(nullptr);
    ASSERT_TRUE(QDir(disk.dir.filePath(QStringLiteral("Photos"))).removeRecursively());
    select({1});
    const DraggableObjectRef photos = ItemsOf(*w)[1];
    // The point is the middle of the icon's picture: half the item's width across, and half the
    // height of the image, without the title, down.
    const int x = photos->ActualLeft() + photos->Width() / 2, y = photos->Top + photos->ImageHeight() / 2;
    // Two clicks count as a double-click if they come within this time. The huge value keeps a
    // slow machine from splitting them. It is put back right after the loop, ahead of the first
    // ASSERT that could leave the test.
    System::SetDoubleClickTicksForTesting(1000000);
    for (int click = 0; click < 2; ++click) {
        ControlEvents::sendMouse(*w->FoldersContainer()->theCanvas(), QEvent::MouseMove, x, y, Qt::NoButton);
        ControlEvents::click(*w->FoldersContainer()->theCanvas(), x, y);
    }
    System::SetDoubleClickTicksForTesting({});
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Cannot find the item \u201CPhotos\u201D."));
    EXPECT_EQ(RecordOf(*w, 1).Status(), QStringLiteral("Missing"));
    EXPECT_TRUE(opener.Arguments().isEmpty());

    dialogs.Shown.clear();
    // The item is hidden through its record and not by a command, so the removal below is the
    // first command to meet it. The refusal keeps it in the list, which stays at two.
    RecordOf(*w, 0).Hide(true);
    select({0});
    w->RemoveSelected();
    EXPECT_EQ(w->ObjectsCount(), 2);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message,
              QStringLiteral("You can't remove the item \u201CTaxes\u201D because it is hidden."));
}

TEST_F(MainWindowCommandsTest, AnItemMovedAwayIsShownMissingInBothViewsAfterARefreshPass)
{
    addSaved({disk.Make("Taxes"), disk.Make("Photos")});
    w->FoldersContainer()->SetView(1);
    // Getting this save out of the way first leaves the later pass with the moved folder as its
    // one finding.
    w->Watchit();   // saves the change of view
    ASSERT_TRUE(RunPasses(*w));
    // QTemporaryDir replaces the six X's with characters of its own and deletes the folder with
    // its contents at the end of the test, the moved Photos included.
    QTemporaryDir elsewhere{QDir(TestEnvironment::Home()).filePath(QStringLiteral("elsewhereXXXXXX"))};
    // Holds on to the old picture while the pass runs. The comparison below needs the pass to give
    // the item another picture; drawing into this one would make the two equal.
    const PictureRef before = ItemsOf(*w)[1]->PlainImage;
    ASSERT_TRUE(QDir().rename(disk.dir.filePath(QStringLiteral("Photos")),
                              QDir(elsewhere.path()).filePath(QStringLiteral("Photos"))));

    w->Watchit();
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(RecordOf(*w, 1).Status(), QStringLiteral("Missing"));
    EXPECT_EQ(RecordOf(*w, 0).Status(), QStringLiteral("Visible"));
    const auto list = w->FoldersContainer()->theList();
    QStringList statuses;
    for (int row = 0; row < list->ListCount(); ++row)
        statuses << list->Cell(row, 0) + QLatin1Char(':') + list->Cell(row, 1);
    // Sorting the "name:status" texts makes the check independent of the order in which the list
    // shows its rows.
    statuses.sort();
    EXPECT_EQ(statuses, QStringList({QStringLiteral("Photos:Missing"), QStringLiteral("Taxes:Visible")}));
    EXPECT_FALSE(Picture::PixelsEqual(*ItemsOf(*w)[1]->PlainImage, *before));
    EXPECT_TRUE(dialogs.Shown.empty());   // shown, not said
}

// The visible item goes and the hidden one stays, so index 0 now means the hidden one. A removal
// refused in part is still a change, and the save afterwards covers the one item left.
TEST_F(MainWindowCommandsTest, RemovingKeepsAHiddenItemWithItsMessage)
{
    addSaved({disk.Make("shown"), disk.Make("hidden")});
    RecordOf(*w, 1).Hide(true);
    select({0, 1});
    w->RemoveSelected();
    ASSERT_EQ(w->ObjectsCount(), 1);
    EXPECT_FALSE(RecordOf(*w, 0).FolderVisible());
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(app.Saved, std::vector<int>{1});
}

// Several hidden items met by one removal are told in one message, and the
// missing ones among them asked about in one question, whatever its answer.
TEST_F(MainWindowCommandsTest, RemovingSeveralHiddenItemsAsksOnceAndTellsOnce)
{
    addSaved({disk.Make("a"), disk.Make("b"), disk.Make("c"), disk.Make("d"), disk.Make("e")});
    for (int i = 0; i < 4; ++i)
        RecordOf(*w, i).Hide(true);
    // The folders bear their hidden names by now, with the dot in front.
    for (const char *gone : {".c", ".d"})
        ASSERT_TRUE(QDir(disk.dir.filePath(QString::fromLatin1(gone))).removeRecursively());
    w->Watchit();
    ASSERT_TRUE(RunPasses(*w));
    ASSERT_EQ(RecordOf(*w, 2).Status(), QStringLiteral("Missing"));
    const struct {
        MessageDialog::Answer answer;
        int left;
    } cases[] = {{MessageDialog::Answer::Cancel, 4}, {MessageDialog::Answer::Action, 2}};
    // Cancel has to come first, as it leaves the missing items in place for the next round. The
    // selection is built anew each time because the first round shortens the list.
    for (const auto &c : cases) {
        dialogs.Shown.clear();
        dialogs.Answer = c.answer;
        std::vector<DragObjectRef> all;
        for (const DraggableObjectRef &item : ItemsOf(*w))
            all.push_back(item->DragObject);
        w->Items().SetSelection(all);
        w->RemoveSelected();
        EXPECT_EQ(w->ObjectsCount(), c.left);
        EXPECT_EQ(dialogs.Messages(),
                  QStringList({QStringLiteral("Are you sure you want to remove the 2 hidden items which are missing?"),
                               QStringLiteral("Sorry, 2 items could not be removed.")}));
    }
    dialogs.Answer = MessageDialog::Answer::Action;
    EXPECT_FALSE(RecordOf(*w, 0).FolderVisible());
    EXPECT_FALSE(RecordOf(*w, 1).FolderVisible());
}

TEST_F(MainWindowCommandsTest, TheContextualMenuFollowsTheSelection)
{
    addSaved({disk.Make("a"), disk.Make("b")});
    RecordOf(*w, 1).Hide(true);
    // Turns the menu into one line of text, with "-" for a separator and "(off)" after a disabled
    // item. No expected text contains "(off)", so the check also demands that every item offered
    // is enabled.
    const auto menu = [&](std::initializer_list<int> which, int view) {
        select(which);
        w->FoldersContainer()->SetView(view);
        MenuItem base;
        EXPECT_TRUE(w->FoldersContainer_ConstructContextualMenu(base, 0, 0));
        QStringList texts;
        for (int i = 0; i < base.Count(); ++i)
            texts << base.Item(i)->Text() + (base.Item(i)->Enabled() ? "" : "(off)");
        return texts.join(QLatin1Char('|'));
    };
    // An initializer_list does not own its numbers. They live as long as cases because the array
    // is brace-initialised in place; a Case built in a function and returned would point at
    // numbers that are gone.
    struct Case {
        std::initializer_list<int> selected;
        int view;
        QString expected;
    };
    const Case cases[] = {
        {{}, 0, "Clean Up|-|Add Items…|-|Show View Options|Show Info"},
        {{}, 1, "Add Items…|-|Show View Options|Show Info"},
        {{0}, 0, "Hide Selected Item|-|Open Selected Item|Reveal Selected Item|Remove Selected Item"},
        {{1}, 0, "Show Selected Item|-"},
        {{0, 1},
         0,
         "Hide Selected Items|Show Selected Items|-|Open Selected Items|Reveal Selected Items|Remove Selected Items"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(menu(c.selected, c.view), c.expected) << c.expected.toStdString();
}

// The rule needs at least one visible item in the selection: {1} is hidden and fails, while {0, 1}
// passes because of item 0. While a command runs it fails whatever is selected.
TEST_F(MainWindowCommandsTest, TheSelectionRuleDisablesForNothingForAllHiddenAndDuringACommand)
{
    addSaved({disk.Make("a"), disk.Make("b")});
    RecordOf(*w, 1).Hide(true);
    select({});
    EXPECT_FALSE(w->SelectionRule());
    select({1});
    EXPECT_FALSE(w->SelectionRule());
    select({0, 1});
    EXPECT_TRUE(w->SelectionRule());
    bool insideCommand = true;
    // The look inside the command happens while its message is up, and the folder removed next is
    // what brings that message. The flag starts as true, so a hook that didn't run would fail the
    // test.
    dialogs.OnShow = [&] { insideCommand = w->SelectionRule(); };
    disk.dir.rmdir(QStringLiteral("a"));
    w->HideItems(true);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_FALSE(insideCommand);
}
}

namespace {
// Every item command is reached by name through the one table, the way the
// menus and the toolbar reach it, and refused where its rule says so.
TEST_F(MainWindowCommandsTest, CommandsRunByNameThroughTheTableUnderTheirRule)
{
    const CommandTable &commands = w->Commands();
    QStringList names, barItems;
    for (const CommandTable::Row &row : commands.Rows()) {
        names << row.Name;
        barItems << row.MenuBarItem;
    }
    EXPECT_EQ(names, QStringList({"Hide", "Show", "Open", "Reveal", "Remove", "Add"}));
    // removeDuplicates returns how many entries it took out, so 0 means that no two commands share
    // a menu-bar item.
    EXPECT_EQ(barItems.removeDuplicates(), 0) << "one menu-bar item each";

    addSaved({disk.Make("a"), disk.Make("b")});
    select({});
    EXPECT_FALSE(commands.Trigger(QStringLiteral("Hide"))) << "nothing selected";
    // Trigger returns false and does nothing when the rule refuses. Show needs something hidden in
    // the selection, and item 0 is still visible, so its folder keeps its name.
    select({0});
    EXPECT_FALSE(commands.Trigger(QStringLiteral("Show"))) << "all of it visible";
    EXPECT_TRUE(disk.dir.exists(QStringLiteral("a")));
    EXPECT_TRUE(commands.Trigger(QStringLiteral("Hide")));
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".a")));
    EXPECT_TRUE(w->Dirty());
    EXPECT_FALSE(w->HideButton()->Enabled());
    EXPECT_TRUE(w->ShowButton()->Enabled());

    // Inside a command's message no other command starts.
    select({0, 1});
    // The missing folder forces a message in the middle of Hide. Show would otherwise be allowed
    // at that point, since a is hidden and selected; if it ran, .a would be named a again and the
    // check below would fail.
    disk.dir.rmdir(QStringLiteral("b"));
    bool showInside = true, availableInside = true;
    dialogs.OnShow = [&] {
        availableInside = commands.Available(QStringLiteral("Show"));
        showInside = commands.Trigger(QStringLiteral("Show"));
    };
    EXPECT_TRUE(commands.Trigger(QStringLiteral("Hide")));
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_FALSE(availableInside);
    EXPECT_FALSE(showInside);
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".a")));
    EXPECT_FALSE(commands.Find(QStringLiteral("Rename")));
}

// Three tries in all: the failed save after the add, the failed one at the close, and the repeat
// once the hook has lifted the failure and answered with the action button. One message is shown,
// as the repeat succeeds.
TEST_F(MainWindowCommandsTest, AFailedLastSaveOffersToTryAgain)
{
    app.Fail = true;
    w->AddFolderItems({disk.Make("one")}, -1, -1);
    ASSERT_TRUE(RunPasses(*w));
    dialogs.OnShow = [&] {
        ASSERT_EQ(dialogs.Shown.back().Message, MainWindow::kNotSavedMessage());
        app.Fail = false;
        dialogs.Answer = MessageDialog::Answer::Action;   // Try Again, which now succeeds
    };
    w->Close();
    EXPECT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(app.Saved.size(), 3u);
    EXPECT_FALSE(w->Dirty());
}

TEST_F(MainWindowCommandsTest, ReturnAndEscapeAtAFailedLastSaveTryAgainAndOnlyQuitWithoutSavingGivesUp)
{
    app.Fail = true;
    w->AddFolderItems({disk.Make("one")}, -1, -1);
    ASSERT_TRUE(RunPasses(*w));
    // Failed tries count in app.Saved, so those made before the close are taken off at the end.
    const std::size_t triedBefore = app.Saved.size();
    // Return, then Escape, then the button that gives the record up.
    std::vector<MessageDialog::Answer> answers;
    dialogs.OnShow = [&] {
        const MessageDialog &d = dialogs.Shown.back();
        EXPECT_EQ(d.ActionButton.Caption, MainWindow::kTryAgain());
        EXPECT_EQ(d.AlternateActionButton.Caption, MainWindow::kQuitWithoutSaving());
        EXPECT_TRUE(d.AlternateActionButton.Visible);
        // The argument is worked out before push_back adds to the list, so the sizes seen are 0, 1
        // and 2. Return and Escape must both lead to another try; a key pressed by habit may not
        // throw the changes away.
        answers.push_back(answers.size() == 0       ? d.DefaultAnswer()
                              : answers.size() == 1 ? d.EscapeAnswer()
                                                    : MessageDialog::Answer::Alternate);
        dialogs.Answer = answers.back();
    };
    w->Close();
    EXPECT_EQ(answers,
              (std::vector<MessageDialog::Answer>{MessageDialog::Answer::Action, MessageDialog::Answer::Action,
                                                  MessageDialog::Answer::Alternate}));
    // The close's save fails and asks, the two repeats fail and ask again, and the third answer
    // ends it without a fourth try. The window then closes with the state still marked as changed.
    EXPECT_EQ(app.Saved.size() - triedBefore, 3u) << "the close's save and two more tries";
    EXPECT_FALSE(w->IsOpen());
    EXPECT_TRUE(w->Dirty());
}

// A close asked for while a command's message is up may neither save nor shut the window under the
// command. It is kept until the hide has ended, so the one save holds the outcome of the hide.
TEST_F(MainWindowCommandsTest, ACloseAskedForDuringACommandFollowsItsEnd)
{
    addSaved({disk.Make("shown"), disk.Make("gone")});
    disk.dir.rmdir(QStringLiteral("gone"));
    select({0, 1});
    bool closedInside = true;
    dialogs.OnShow = [&] {
        w->Close();
        closedInside = app.Saved.size() > 0;
    };
    w->HideItems(true);
    EXPECT_FALSE(closedInside);
    EXPECT_FALSE(w->IsOpen());
    ASSERT_EQ(app.Saved.size(), 1u);   // the hide, saved by the close after it
    EXPECT_TRUE(disk.dir.exists(QStringLiteral(".shown")));
    EXPECT_FALSE(w->Dirty());
}
}

namespace {
TEST_F(MainWindowCommandsTest, ARefreshPassTakesRenamedItemsAndLeavesTheLocksItTookAfterAViewSwitch)
{
    addSaved({disk.Make("one"), disk.Make("two")});
    // Taken before the switch, so that the lock checked at the end is the one the pass took and
    // not that of the view shown by then.
    ObjectsContainerInterface &iconView = *w->FoldersContainer()->theCanvas();
    ASSERT_TRUE(disk.dir.rename(QStringLiteral("one"), QStringLiteral("uno")));
    w->Watchit();
    Thread::Yield();   // the pass now holds the locks, between two items
    // Shows that the pass really is halfway and holds the icon view's lock; without that the
    // switch of view below would test nothing.
    ASSERT_FALSE(iconView.Busy().TryEnter());
    w->FoldersContainer()->SetView(1);
    ASSERT_TRUE(RunPasses(*w));

    EXPECT_EQ(ItemsOf(*w)[0]->Name(), QStringLiteral("uno"));
    // What the pass found, and the view switched meanwhile, saved once.
    EXPECT_EQ(app.Saved, std::vector<int>{2});
    // A pass that released the lock of the view shown at its end, and not of the one it had
    // locked, would leave the icon view's lock taken. A lock won here is given back at once.
    for (CriticalSection *lock : {&iconView.Busy(), w->Busy().get()}) {
        EXPECT_TRUE(lock->TryEnter());
        lock->Leave();
    }
}
}

namespace {
// Three commands in a row must end in one save of three items, made shortly afterwards through the
// event loop and not inside the commands. A removal later on gets a save of its own with two.
TEST_F(MainWindowCommandsTest, CommandsThatRenameOrRemoveItemsAreSavedWithinAMomentOnceForABurst)
{
    w->InitWin(nullptr);
    addSaved({disk.Make("a"), disk.Make("b"), disk.Make("c")});
    select({0, 1});
    // The item list makes the save on a thread of its own: no watch pass is
    // started for it.
    bool onTheListsThread = false, passStarted = true;
    app.DuringSave = [&] {
        // The first half guards against a false match: outside a Thread, with no save thread
        // either, two null values would compare equal.
        onTheListsThread = Thread::Current() && Thread::Current() == w->Items().SaveThread();
        passStarted = w->WatchThread() != nullptr;
    };
    w->HideItems(true);
    w->ShowFolders(true);
    w->HideItems(true);
    EXPECT_TRUE(app.Saved.empty());   // not inside the commands
    ASSERT_TRUE(RunLoopUntil([&] { return !app.Saved.empty(); }, 1000));
    ASSERT_TRUE(RunPasses(*w));
    // Waits twice the save delay, long enough for a second save of the same burst to show up in
    // the list below.
    RunLoopFor(2 * ItemList::kSaveDelay);
    EXPECT_EQ(app.Saved, std::vector<int>{3});
    EXPECT_FALSE(w->Dirty());
    EXPECT_TRUE(onTheListsThread);
    EXPECT_FALSE(passStarted);

    select({2});
    w->RemoveSelected();
    ASSERT_TRUE(RunLoopUntil([&] { return app.Saved.size() == 2; }, 1000));
    ASSERT_TRUE(RunPasses(*w));
    EXPECT_EQ(app.Saved.back(), 2);
}

// A byte 0xFF or 0xFE occurs nowhere in UTF-8. The test covers a bad file name, a bad folder name,
// and a good name inside a bad folder. In the last case the message names the folder that holds
// the bad one, as its own name can't be written.
TEST_F(MainWindowCommandsTest, ANameThatIsNotTextIsRefusedAtAddNamingItsFolder)
{
    // Names as the file system gives them, with bytes that are not UTF-8.
    const QByteArray folder = QFile::encodeName(disk.dir.path());
    // If the open fails it gives -1, and closing -1 fails too, so this one check covers both
    // calls. The character after the hex escape must not be a hex digit, or it would become part
    // of the escape.
    ASSERT_EQ(::close(::open((folder + "/report-\xff.txt").constData(), O_CREAT | O_WRONLY, 0600)), 0);
    ASSERT_EQ(::mkdir((folder + "/box-\xfe").constData(), 0700), 0);
    ASSERT_EQ(::close(::open((folder + "/box-\xfe/inside.txt").constData(), O_CREAT | O_WRONLY, 0600)), 0);
    const struct {
        QString path;   // as a chooser or a drop hands it over
        QString namedFolder;
    } cases[] = {
        {QFile::decodeName(folder + "/report-\xff.txt"), disk.dir.path()},
        {QFile::decodeName(folder + "/box-\xfe/inside.txt"), disk.dir.path()},
        {QFile::decodeName(folder + "/box-\xfe"), disk.dir.path()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialogs.Shown.clear();
        w->AddFolderItems({FolderItem::FromPath(c.path)}, -1, -1);
        EXPECT_EQ(w->ObjectsCount(), 0);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message,
                  QStringLiteral("Sorry, you can't choose an item of the folder \u201C%1\u201D because its name is "
                                 "not UTF-8 text.")
                      .arg(c.namedFolder));
    }
    // A name that holds the replacement character itself is text, and is taken.
    w->AddFolderItems({disk.Make(QStringLiteral("odd \uFFFD name"))}, -1, -1);
    // One item, so the refused names left nothing behind, and U+FFFD in a path is no reason by
    // itself to refuse it.
    EXPECT_EQ(w->ObjectsCount(), 1);
}
}
