#include "FolderTestSupport.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/StateSaver.h"
#include "folders/ViewItem.h"
#include "platform/files/Finder.h"
#include "platform/files/SpecialFolder.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/Thread.h"
#include "support/FakeOpener.h"
#include "support/Seams.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <set>
#include <thread>

namespace {
// An entry as a view keeps it: its record, and how often it was asked to
// redraw.
struct Entry : ViewItem {
    DragObjectRef DragObject;
    int Redraws = 0;
    void UpdateImage() override { ++Redraws; }
};

using Entries = ListedItemsOf<Entry>;

// What the document raised, in order.
struct Events {
    explicit Events(ItemList &list)
    {
        QObject::connect(&list, &ItemList::ItemChanged, [this](int i) { Log.push_back("item " + std::to_string(i)); });
        // A batch is logged as its items one by one.
        QObject::connect(&list, &ItemList::ItemsChangedAt, [this](const QList<int> &indexes) {
            for (const int i : indexes)
                Log.push_back("item " + std::to_string(i));
        });
        QObject::connect(&list, &ItemList::ItemsChanged,
                         [this](bool shown) { Log.push_back(shown ? "items shown" : "items"); });
        QObject::connect(&list, &ItemList::SelectionChanged, [this] { Log.push_back("selection"); });
        QObject::connect(&list, &ItemList::StateSaved, [this] { Log.push_back("saved"); });
    }
    std::vector<std::string> Log;
};

// The window's part of the save, without a window: each hand-over is logged
// in the document's events, and tells where it ran. A hand-over marks what it
// holds saved at once, or, told to, begins a command first and gives way.
struct Saver : StateSaver, std::enable_shared_from_this<Saver> {
    Saver(ItemList &list, Events &events) : List(list), Log(events.Log) {}
    std::shared_ptr<StateSaver> HeldForSave() override { return shared_from_this(); }
    CriticalSectionRef SaveLock() const override { return Lock; }
    bool MaySave() const override { return May; }
    bool SaveInBackground() override
    {
        Log.push_back("save");
        OnThreadWithLock.push_back(Thread::Current() != nullptr && Lock->HeldByCaller());
        if (std::exchange(GiveWay, false)) {
            List.BeginCommand();
            return false;
        }
        List.MarkSaved(List.Changes().Current());
        return true;
    }

    ItemList &List;
    std::vector<std::string> &Log;
    CriticalSectionRef Lock = std::make_shared<CriticalSection>();
    bool May = true;
    bool GiveWay = false;
    std::vector<bool> OnThreadWithLock;
};

// The document over real files, without a window: no main window is
// registered, so nothing the records do reaches one.
class ItemListDocument : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        MainWindowServices::SetCurrent(nullptr);
        mList.SetItems(mEntries);
    }
    void TearDown() override
    {
        // No save outlives the document.
        mList.StopSaving(true);
        FolderFixture::TearDown();
    }

    ManagedFolder &Add(const QString &name, bool selected)
    {
        auto entry = std::make_shared<Entry>();
        auto record = std::make_shared<ManagedFolder>(MakeFile(name));
        entry->DragObject = record;
        mEntries->Items.push_back(entry);
        // As a saved window had it: no change of the state.
        if (selected)
            mList.RestoreSelection({record});
        return *record;
    }
    bool Exists(const QString &name) const { return QFile::exists(Path(name)); }

    std::shared_ptr<Entries> mEntries = std::make_shared<Entries>();
    ItemList mList;
    std::vector<FolderReport> mTold;
    ItemList::Teller mTeller = [this](const FolderReport &report) {
        mTold.push_back(report);
        return false;
    };
};
}

TEST_F(ItemListDocument, HidingTheSelectionRenamesItsVisibleItemsAndRedrawsEach)
{
    Add(QStringLiteral("a.txt"), true);
    Add(QStringLiteral("b.txt"), false);
    ManagedFolder &hidden = Add(QStringLiteral("c.txt"), true);
    ASSERT_EQ(hidden.Hide(false), FolderResult::Done);
    Events events(mList);

    mList.Hide(true, mTeller);

    EXPECT_TRUE(Exists(QStringLiteral(".a.txt")));
    EXPECT_TRUE(Exists(QStringLiteral("b.txt"))) << "not selected";
    EXPECT_TRUE(Exists(QStringLiteral(".c.txt")));
    EXPECT_TRUE(mTold.empty());
    // Only the item that changed is redrawn, then the views as a whole.
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items"}));
    EXPECT_TRUE(mList.Changes());

    // Every item, without a selection: the one left visible goes too.
    events.Log.clear();
    mList.Hide(false, mTeller);
    EXPECT_TRUE(Exists(QStringLiteral(".b.txt")));
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 1", "items"}));
}

// Each failure reaches the caller as it arises, before the next item is
// touched, and the command goes on with the rest.
TEST_F(ItemListDocument, AFailureIsToldBeforeTheNextItemAndTheRestGoesOn)
{
    ManagedFolder &gone = Add(QStringLiteral("gone.txt"), true);
    Add(QStringLiteral("next.txt"), true);
    ASSERT_TRUE(gone.FolderVisible());   // as the views saw it
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.txt"))));
    bool nextStillVisible = false;
    mList.Hide(true, [&](const FolderReport &report) {
        mTold.push_back(report);
        nextStillVisible = Exists(QStringLiteral("next.txt"));
        return false;
    });

    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(mTold[0].Code(), FolderResult::Missing);
    EXPECT_EQ(mTold[0].Name(), gone.FolderTitle());
    EXPECT_EQ(mTold[0].Message(), QStringLiteral("Cannot find the item \u201Cgone.txt\u201D."));
    EXPECT_TRUE(nextStillVisible);
    EXPECT_TRUE(Exists(QStringLiteral(".next.txt")));
}

// A rename that fails for a reason no code names tells the system's answer:
// here the plain name is taken and the numbered one is too long.
TEST_F(ItemListDocument, ARenameThatFailsUnexpectedlyTellsTheSystemsAnswer)
{
    const QString plain(254, QLatin1Char('c'));
    MakeFile(plain, "plain");
    Add(QLatin1Char('.') + plain, true);
    mList.Show(true, mTeller);
    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(mTold[0].Code(), FolderResult::Unexpected);
    EXPECT_EQ(mTold[0].Explanation(), QStringLiteral("The system's answer: %1.").arg(SystemErrorText(ENAMETOOLONG)));
}

// What this run hid, and whether the items changed since the last save, as a
// copy that cannot save asks at its close: only a hide of this run counts, a
// show or a rename by hand ends it, and only changes of the items count as
// unsaved items.
TEST_F(ItemListDocument, TheDocumentKnowsWhatThisRunHidAndWhetherItsItemsChangedSinceTheSave)
{
    ManagedFolder &a = Add(QStringLiteral("a.txt"), true);
    Add(QStringLiteral(".before.txt"), true);   // hidden before this run
    ManagedFolder &b = Add(QStringLiteral("b.txt"), false);
    const auto hiddenHere = [this] {
        QStringList names;
        for (const auto &record : mList.HiddenHere())
            names << record->FolderTitle();
        return names;
    };
    mList.MarkSaved(mList.Changes().Current());
    EXPECT_TRUE(hiddenHere().isEmpty());
    EXPECT_FALSE(mList.ItemsUnsaved());

    // A change of the selection alone leaves no item unsaved.
    mList.SelectAll();
    EXPECT_TRUE(mList.Changes());
    EXPECT_FALSE(mList.ItemsUnsaved());

    mList.Hide(false, mTeller);
    ASSERT_TRUE(mTold.empty());
    EXPECT_EQ(hiddenHere(), QStringList({a.FolderTitle(), b.FolderTitle()}));
    EXPECT_TRUE(mList.ItemsUnsaved());
    mList.MarkSaved(mList.Changes().Current());
    EXPECT_FALSE(mList.ItemsUnsaved());

    // Shown again by the program, or by hand (as a watch pass finds it).
    mList.SetSelection({mEntries->Items[0]->DragObject});
    mList.Show(true, mTeller);
    ASSERT_TRUE(QFile::rename(Path(QStringLiteral(".b.txt")), Path(QStringLiteral("b.txt"))));
    b.RefreshFolder();
    EXPECT_TRUE(hiddenHere().isEmpty());
    EXPECT_TRUE(mList.ItemsUnsaved());
}

// The document saves itself, with no window: a burst of requests is one save
// a moment after the first, made on a thread of the document's own under the
// saver's lock.
TEST_F(ItemListDocument, TheDocumentSavesItselfOnItsTimerOnceForABurst)
{
    Add(QStringLiteral("a.txt"), true);
    Events events(mList);
    const auto saver = std::make_shared<Saver>(mList, events);
    mList.SetSaver(saver.get());
    EXPECT_FALSE(mList.Changes());

    mList.Hide(true, mTeller);
    mList.RequestSave();
    mList.RequestSave();
    EXPECT_EQ(std::count(events.Log.begin(), events.Log.end(), "save"), 0);
    ASSERT_TRUE(WaitFor([&] { return !mList.Changes(); }));
    WaitFor([] { return false; }, 2 * ItemList::kSaveDelay);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items", "save", "saved"}));
    EXPECT_EQ(saver->OnThreadWithLock, std::vector<bool>{true});

    // A request whose state is saved by the time it is due saves nothing, nor
    // does one the saver refuses.
    mList.RequestSave();
    WaitFor([] { return false; }, 2 * ItemList::kSaveDelay);
    mList.MarkChanged();
    saver->May = false;
    mList.RequestSave();
    WaitFor([] { return false; }, 2 * ItemList::kSaveDelay);
    EXPECT_EQ(std::count(events.Log.begin(), events.Log.end(), "save"), 1);
    mList.SetSaver(nullptr);
}

TEST_F(ItemListDocument, AChangeMadeWhileTheSaveRunsStaysUnsaved)
{
    Events events(mList);
    mList.MarkChanged();
    const std::uint64_t written = mList.Changes().Current();
    mList.MarkChanged();
    mList.MarkSaved(written);
    EXPECT_TRUE(mList.Changes());
    mList.MarkSaved(mList.Changes().Current());
    EXPECT_FALSE(mList.Changes());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"saved", "saved"}));
}

// No save is made inside a command: one asked for meanwhile, or one that gave
// way to a command begun while its record was built, is made as the command
// ends, without waiting for the timer again.
TEST_F(ItemListDocument, ASaveWaitsForTheCommandAndFollowsItsEnd)
{
    struct Case {
        const char *name;
        bool giveWay;
    };
    Events events(mList);
    for (const Case c : {Case{"asked during the command", false}, Case{"gave way to a command", true}}) {
        SCOPED_TRACE(c.name);
        events.Log.clear();
        const auto saver = std::make_shared<Saver>(mList, events);
        saver->GiveWay = c.giveWay;
        mList.SetSaver(saver.get());
        mList.MarkChanged();
        if (!c.giveWay)
            mList.BeginCommand();
        mList.Save();
        ASSERT_TRUE(WaitFor([&] { return mList.CommandRunning() && !mList.SaveThread(); }));
        WaitFor([] { return false; }, 2 * ItemList::kSaveDelay);
        const std::vector<std::string> inside = events.Log;

        EXPECT_TRUE(mList.EndCommand());
        ASSERT_TRUE(WaitFor([&] { return !mList.Changes(); }, 200));
        EXPECT_EQ(inside, c.giveWay ? std::vector<std::string>{"save"} : std::vector<std::string>{});
        EXPECT_EQ(std::count(events.Log.begin(), events.Log.end(), "save"), c.giveWay ? 2 : 1);
        mList.SetSaver(nullptr);
    }
}

// The close's step: a save still waiting for the lock is made no more, and a
// save asked for meanwhile is forgotten.
TEST_F(ItemListDocument, ASaveStoppedWhileItWaitsForTheLockIsNotMade)
{
    Events events(mList);
    const auto saver = std::make_shared<Saver>(mList, events);
    mList.SetSaver(saver.get());
    mList.MarkChanged();
    saver->Lock->Enter();
    mList.Save();
    Thread::Yield();
    ASSERT_NE(mList.SaveThread(), nullptr);
    EXPECT_EQ(mList.SaveThread()->State(), ThreadState::Waiting);
    mList.Save();   // one more, after the first
    mList.StopSaving(false);
    saver->Lock->Leave();
    ASSERT_TRUE(WaitFor([&] { return !mList.SaveThread(); }));
    EXPECT_TRUE(events.Log.empty());
    EXPECT_TRUE(mList.Changes());
    mList.SetSaver(nullptr);
}

TEST_F(ItemListDocument, TheViewsReportTheSelectionAndTheItemsAsChanges)
{
    Add(QStringLiteral("a.txt"), false);
    Events events(mList);
    mList.Select(mEntries->Items[0]->DragObject);
    EXPECT_TRUE(mList.Changes());
    mList.MarkSaved(mList.Changes().Current());
    // A view's own state (a position, an option) is a change without an event.
    mList.NoteViewChange(false);
    EXPECT_TRUE(mList.Changes());
    mList.MarkSaved(mList.Changes().Current());
    mList.NoteViewChange(true);
    EXPECT_TRUE(mList.Changes());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"selection", "saved", "saved", "items shown"}));
    EXPECT_EQ(mList.CountSelection().Count, 1);
}

// One rule enables every item command, counted over the selection.
TEST_F(ItemListDocument, OneRuleEnablesTheCommandsFromTheSelection)
{
    using C = ItemList::Command;
    struct Case {
        const char *what;
        std::vector<std::pair<bool, bool>> items;   // selected, hidden
        bool hide, show, open;
    };
    const Case cases[] = {
        {"nothing selected", {{false, false}, {false, true}}, false, false, false},
        {"all visible", {{true, false}, {true, false}}, true, false, true},
        {"all hidden", {{true, true}, {false, false}}, false, true, false},
        {"mixed", {{true, true}, {true, false}}, true, true, true},
    };
    int made = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mEntries->Items.clear();
        for (const auto &[selected, hiddenItem] : c.items) {
            ManagedFolder &record = Add(QStringLiteral("f%1.txt").arg(made++), selected);
            if (hiddenItem) {
                ASSERT_EQ(record.Hide(false), FolderResult::Done);
            }
        }
        EXPECT_EQ(mList.Enabled(C::Hide), c.hide);
        EXPECT_EQ(mList.Enabled(C::Show), c.show);
        for (const C command : {C::Open, C::Reveal, C::Remove})
            EXPECT_EQ(mList.Enabled(command), c.open);
        EXPECT_TRUE(mList.Enabled(C::Add));
    }
}

// Opening is silent about what the item's look shows, and redraws it; a file
// manager that does not answer is always told.
TEST_F(ItemListDocument, OpeningTellsOnlyWhatTheLookCannotShow)
{
    bool answer = true;
    Finder::SetHandlerForTesting([&](Finder::Request, const QString &) { return answer; });
    ManagedFolder &hidden = Add(QStringLiteral("h.txt"), true);
    ASSERT_EQ(hidden.Hide(false), FolderResult::Done);
    Add(QStringLiteral("v.txt"), true);
    Events events(mList);

    mList.Open(mTeller);
    EXPECT_TRUE(mTold.empty());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items"}));

    answer = false;
    events.Log.clear();
    mList.RevealAt(1, mTeller);
    Finder::SetHandlerForTesting({});
    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(mTold[0].Code(), FolderResult::NoFileManager);
    EXPECT_EQ(mTold[0].Context(), FolderContext::Revealing);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 1", "items"}));
    EXPECT_FALSE(mList.Changes()) << "opening changes nothing that is saved";
}

// A missing item shows nowhere until it is told: opening and revealing it,
// by menu, key or a row's arrow, say so.
TEST_F(ItemListDocument, OpeningOrRevealingAMissingItemTellsIt)
{
    Finder::SetHandlerForTesting([](Finder::Request, const QString &) { return true; });
    const auto restore = qScopeGuard([] { Finder::SetHandlerForTesting({}); });
    Add(QStringLiteral("here.txt"), false);
    ManagedFolder &gone = Add(QStringLiteral("gone.txt"), true);
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.txt"))));
    const struct {
        std::function<void(ItemList &, const ItemList::Teller &)> command;
        FolderContext context;
    } cases[] = {
        {[](ItemList &list, const ItemList::Teller &tell) { list.Open(tell); }, FolderContext::Opening},
        {[](ItemList &list, const ItemList::Teller &tell) { list.Reveal(tell); }, FolderContext::Revealing},
        {[](ItemList &list, const ItemList::Teller &tell) { list.RevealAt(1, tell); }, FolderContext::Revealing},
    };
    Events events(mList);
    for (const auto &c : cases) {
        mTold.clear();
        events.Log.clear();
        c.command(mList, mTeller);
        ASSERT_EQ(mTold.size(), 1u);
        EXPECT_EQ(mTold[0].Code(), FolderResult::Missing);
        EXPECT_EQ(mTold[0].Context(), c.context);
        EXPECT_EQ(mTold[0].Message(), QStringLiteral("Cannot find the item \u201Cgone.txt\u201D."));
        EXPECT_EQ(events.Log, (std::vector<std::string>{"item 1", "items"}));
    }
    EXPECT_TRUE(gone.NoticeMissingFolder());
}

// The desktop's answer is waited for: an opener that fails (xdg-open's 4, the
// action failed) is told, for opening and for revealing alike, each in its
// own words: an open the item's application failed, a reveal the file manager.
TEST_F(ItemListDocument, AFileManagerThatFailsIsTold)
{
    FakeOpener opener(4);
    Add(QStringLiteral("v.txt"), true);
    mList.Open(mTeller);
    mList.Reveal(mTeller);
    ASSERT_EQ(mTold.size(), 2u);
    EXPECT_EQ(mTold[0].Code(), FolderResult::NoApplication);
    EXPECT_EQ(mTold[0].Message(),
              QStringLiteral("Sorry, the item \u201Cv.txt\u201D could not be opened because no "
                             "application is set for its type, or the one set could not start."));
    EXPECT_EQ(mTold[1].Code(), FolderResult::NoFileManager);
    EXPECT_EQ(mTold[1].Message(),
              QStringLiteral("Sorry, no file manager answered the request for the item \u201Cv.txt\u201D."));
    EXPECT_EQ(mTold[1].Context(), FolderContext::Revealing);
    EXPECT_EQ(opener.Arguments().size(), 2);

    mTold.clear();
    opener.SetStatus(0);
    mList.Open(mTeller);
    mList.Reveal(mTeller);
    EXPECT_TRUE(mTold.empty());
}

// An opener that fails only after its answer was due (one that tries one
// program after another) is told when it fails, through the window's Teller,
// word for word as the same failure at once: the command's own Teller is
// done with by then. A double-click's open alike. Without a window, over
// none; an opener that succeeds late tells nothing.
TEST_F(ItemListDocument, AFileManagerThatFailsAfterItsAnswerWasDueIsToldWhenItFails)
{
    using namespace std::chrono_literals;
    Finder::SetAnswerTimeForTesting(300ms);
    std::vector<FolderReport> withoutWindow;
    ItemList::SetTellerWithoutWindow([&withoutWindow](const FolderReport &report) {
        withoutWindow.push_back(report);
        return false;
    });
    const auto restore = qScopeGuard([] {
        Finder::SetAnswerTimeForTesting(std::nullopt);
        ItemList::SetTellerWithoutWindow({});
    });
    Add(QStringLiteral("v.txt"), true);
    const auto entry = std::static_pointer_cast<Entry>(mEntries->Items[0]);
    using Command = std::function<void(ItemList &, const ItemList::Teller &)>;
    const Command open = [](ItemList &list, const ItemList::Teller &tell) { list.Open(tell); };
    const Command reveal = [](ItemList &list, const ItemList::Teller &tell) { list.Reveal(tell); };
    const Command revealAt = [](ItemList &list, const ItemList::Teller &tell) { list.RevealAt(0, tell); };
    const Command doubleClick = [entry](ItemList &list, const ItemList::Teller &) {
        list.OpenEntry(*entry, entry->DragObject, false);
    };
    const struct {
        Command command;
        int status;
        bool window;
    } cases[] = {
        {open, 3, true},        {open, 1, true}, {reveal, 4, true}, {revealAt, 2, true},
        {doubleClick, 4, true}, {open, 0, true}, {reveal, 0, true}, {open, 4, false},
    };
    FakeOpener opener;
    const auto words = [](const std::vector<FolderReport> &reports) {
        QStringList list;
        for (const FolderReport &r : reports)
            list << QStringLiteral("%1 %2 %3").arg(CodeOf(r.Code())).arg(int(r.Context())).arg(r.Message());
        return list;
    };
    for (const auto &c : cases) {
        const int at = int(&c - cases);
        mList.SetTeller(c.window ? mTeller : ItemList::Teller());
        std::vector<FolderReport> byCommand;
        const ItemList::Teller commandTeller = [&byCommand](const FolderReport &report) {
            byCommand.push_back(report);
            return false;
        };
        opener.SetStatus(c.status);
        mTold.clear();
        mList.SetTeller(mTeller);
        c.command(mList, commandTeller);
        const QStringList atOnce = words(byCommand) + words(mTold);
        EXPECT_EQ(atOnce.size(), c.status == 0 ? 0 : 1) << at;

        byCommand.clear();
        mTold.clear();
        withoutWindow.clear();
        mList.SetTeller(c.window ? mTeller : ItemList::Teller());
        opener.SetStatus(c.status, 900ms);
        c.command(mList, commandTeller);
        EXPECT_TRUE(byCommand.empty() && mTold.empty() && withoutWindow.empty()) << at << " nothing is known yet";
        std::vector<FolderReport> &told = c.window ? mTold : withoutWindow;
        EXPECT_EQ(WaitFor([&told] { return !told.empty(); }, 2500), c.status != 0) << at;
        EXPECT_EQ(words(told), atOnce) << at;
        EXPECT_TRUE(byCommand.empty()) << at;
    }
    mList.SetTeller(nullptr);
}

// A watch pass stops at the next record once a command has begun, so the
// command waits for one record only, and the next pass goes on from there;
// a list changed meanwhile is gone over whole.
TEST_F(ItemListDocument, AWatchPassGivesWayToACommandAndGoesOnAfterIt)
{
    const auto renameBehind = [this](const QString &name) {
        ASSERT_TRUE(QFile::rename(Path(name), Path(QStringLiteral("moved ") + name)));
    };
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        Add(name, false);
        renameBehind(name);
    }
    Events events(mList);

    mList.BeginCommand();
    EXPECT_FALSE(mList.Refresh());
    EXPECT_TRUE(mList.EndCommand());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items"}));

    // An item put first meanwhile shifts the others: the pass starts over.
    events.Log.clear();
    Add(QStringLiteral("new.txt"), false);
    std::rotate(mEntries->Items.begin(), mEntries->Items.end() - 1, mEntries->Items.end());
    renameBehind(QStringLiteral("new.txt"));
    EXPECT_TRUE(mList.Refresh());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "item 2", "item 3", "items"}));

    // Stopped again, the unchanged list goes on past the record done last.
    for (const QString &name :
         {QStringLiteral("new.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")})
        renameBehind(QStringLiteral("moved ") + name);
    events.Log.clear();
    mList.BeginCommand();
    EXPECT_FALSE(mList.Refresh());
    mList.EndCommand();
    EXPECT_TRUE(mList.Refresh());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items", "item 1", "item 2", "item 3", "items"}));
}

// A pass its caller stops (the window closes) ends at the next record
// however long the list, as for a command.
TEST_F(ItemListDocument, AStoppedWatchPassEndsAtTheNextRecord)
{
    for (const QString &name : {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")}) {
        Add(name, false);
        ASSERT_TRUE(QFile::rename(Path(name), Path(QStringLiteral("moved ") + name)));
    }
    Events events(mList);
    int asked = 0;
    EXPECT_FALSE(mList.Refresh([&asked] { return ++asked > 0; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items"}));
}

// A command over many items redraws them in one batch once it is done: every
// item it renamed, by where it stands then, in the list's order. An item
// removed on the way (here by the message of a failure) is left out, and the
// items after it are named where they stand now.
TEST_F(ItemListDocument, ACommandRedrawsEveryItemItRenamedInOneBatch)
{
    Add(QStringLiteral("a.txt"), true);
    Add(QStringLiteral("b.txt"), false);
    ManagedFolder &hidden = Add(QStringLiteral("c.txt"), true);
    Add(QStringLiteral("d.txt"), true);
    ASSERT_EQ(hidden.Hide(false), FolderResult::Done);
    std::vector<QList<int>> batches;
    int single = 0;
    QObject::connect(&mList, &ItemList::ItemsChangedAt, [&](const QList<int> &at) { batches.push_back(at); });
    QObject::connect(&mList, &ItemList::ItemChanged, [&](int) { ++single; });

    mList.Hide(false, mTeller);
    EXPECT_EQ(batches, (std::vector<QList<int>>{{0, 1, 3}}));
    mList.Show(true, mTeller);
    EXPECT_EQ(batches.back(), (QList<int>{0, 2, 3}));

    ManagedFolder &gone = Add(QStringLiteral("gone.txt"), true);
    std::rotate(mEntries->Items.begin(), mEntries->Items.end() - 1, mEntries->Items.end());
    ASSERT_TRUE(gone.FolderVisible());
    ASSERT_TRUE(QFile::remove(Path(QStringLiteral("gone.txt"))));
    mList.Hide(true, [&](const FolderReport &report) {
        mTold.push_back(report);
        mEntries->Items.erase(mEntries->Items.begin());
        return false;
    });
    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(batches.back(), (QList<int>{0, 2, 3})) << "a, c and d, after the removed item";
    EXPECT_EQ(single, 0);
}

// The items of one folder are renamed in the very folder that was looked at
// and judged when the command came to it. A link put in the folder's place on
// the path, here into the user's settings, which hold an item of the same
// name: before the command, what lies behind the link is another object than
// the listed item, and both items are missing; once the command holds the
// folder, its items are renamed where they are, and nothing behind the link
// is touched either way.
TEST_F(ItemListDocument, ItemsAreRenamedInTheFolderJudgedWhateverItsPathLeadsToLater)
{
    const QString settings = SpecialFolder::Home() + QStringLiteral("/.config");
    ASSERT_TRUE(QDir().mkpath(settings));
    const struct {
        const char *folder;
        int swapAtYield;   // 0: before the command
        std::vector<FolderResult> told;
        const char *hiddenInOldFolder;   // of "a" and "b"
    } cases[] = {
        // "a" is not behind the link: its path names nothing any more.
        {"before", 0, {FolderResult::Missing, FolderResult::Missing}, ""},
        {"midway", 1, {}, "ab"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = QString::fromLatin1(c.folder);
        const QString old = folder + QStringLiteral(".old");
        mEntries->Items.clear();
        mTold.clear();
        MakeFolder(folder);
        Add(folder + QStringLiteral("/a"), true);
        Add(folder + QStringLiteral("/b"), true);
        const QString behind = settings + QLatin1Char('/') + folder;
        ASSERT_TRUE(QDir().mkpath(behind));
        ASSERT_TRUE(QFile(behind + QStringLiteral("/b")).open(QIODevice::WriteOnly));
        const auto swap = [&] {
            ASSERT_TRUE(QDir(mDir.path()).rename(folder, old));
            ASSERT_TRUE(QFile::link(behind, Path(folder)));
        };
        if (c.swapAtYield == 0)
            swap();
        int yields = 0;
        const auto previous = SetYieldHandler([&] {
            if (++yields == c.swapAtYield)
                swap();
        });
        mList.Hide(false, mTeller);
        SetYieldHandler(previous);

        std::vector<FolderResult> told;
        for (const FolderReport &report : mTold)
            told.push_back(report.Code());
        EXPECT_EQ(told, c.told);
        for (const char *name : {"a", "b"}) {
            const bool hidden = std::strchr(c.hiddenInOldFolder, name[0]) != nullptr;
            EXPECT_EQ(QFile::exists(Path(old + QStringLiteral("/.") + QLatin1String(name))), hidden) << name;
        }
        EXPECT_TRUE(QFile::exists(behind + QStringLiteral("/b")));
        EXPECT_FALSE(QFile::exists(behind + QStringLiteral("/.b")));
    }
}

// A link put in place of the items' folder leads to another folder whose
// files have the items' names: none of them is ever renamed. Put there before
// the command, every item is told missing. Swapped back and forth by another
// program while commands hide and show all items, whatever each rename
// meets: only listed files are renamed, each to its own name or its hidden
// name.
TEST_F(ItemListDocument, NoFileBehindALinkPutInPlaceOfTheItemsFolderIsRenamed)
{
    constexpr int kItems = 20;
    MakeFolder(QStringLiteral("box"));
    MakeFolder(QStringLiteral("other"));
    QStringList names;
    for (int i = 0; i < kItems; ++i) {
        names << QStringLiteral("f%1").arg(i, 2, 10, QLatin1Char('0'));
        Add(QStringLiteral("box/") + names.back(), true);
        MakeFile(QStringLiteral("other/") + names.back(), "another");
    }
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("other")), Path(QStringLiteral("box link"))));
    const QByteArray box = QFile::encodeName(Path(QStringLiteral("box")));
    const QByteArray link = QFile::encodeName(Path(QStringLiteral("box link")));
    const auto swap = [&] {
        return ::renameat2(AT_FDCWD, box.constData(), AT_FDCWD, link.constData(), RENAME_EXCHANGE);
    };
    const auto entries = [&](const QString &folder) {
        return QDir(Path(folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    };

    ASSERT_EQ(swap(), 0);
    {
        ConsoleCapture console;
        mList.Hide(false, mTeller);
        ASSERT_EQ(console.Lines.size(), kItems);
        EXPECT_EQ(console.Lines[0],
                  QStringLiteral("Shadebox: the item listed as ") + Path(QStringLiteral("box/f00"))
                      + QStringLiteral(" is not found; another item lies there and is left as it is"));
    }
    EXPECT_EQ(mTold.size(), std::size_t(kItems));
    for (const FolderReport &report : mTold)
        EXPECT_EQ(report.Code(), FolderResult::Missing);
    EXPECT_EQ(entries(QStringLiteral("other")), names);
    EXPECT_EQ(entries(QStringLiteral("box link")), names);
    ASSERT_EQ(swap(), 0);

    std::atomic<bool> stop = false;
    std::atomic<int> swaps = 0;
    std::thread swapper([&] {
        while (!stop.load())
            if (swap() == 0)
                ++swaps;
    });
    QElapsedTimer clock;
    clock.start();
    int commands = 0;
    for (; commands < 200 && !clock.hasExpired(1500); commands += 2) {
        mList.Hide(false, mTeller);
        mList.Show(false, mTeller);
    }
    stop = true;
    swapper.join();
    if (swaps % 2 != 0) {
        ASSERT_EQ(swap(), 0);
    }
    EXPECT_GT(swaps.load(), 0);
    EXPECT_EQ(entries(QStringLiteral("other")), names) << commands << " commands, " << swaps << " swaps";
    QStringList listed = entries(QStringLiteral("box"));
    for (QString &name : listed)
        if (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
    listed.sort();
    EXPECT_EQ(listed, names) << "each listed file under its own name or its hidden name";
}
// Each edit of the selection, from a given selection: what it leaves selected,
// and one event (and one change of the state) exactly when that differs.
TEST_F(ItemListDocument, EachSelectionEditRaisesOneEventExactlyWhenItChangesTheSelection)
{
    for (const char *name : {"a.txt", "b.txt", "c.txt"})
        Add(QString::fromLatin1(name), false);
    const auto record = [this](int i) { return mEntries->Items[size_t(i)]->DragObject; };
    const auto records = [&](std::set<int> indices) {
        std::vector<DragObjectRef> list;
        for (const int i : indices)
            list.push_back(record(i));
        return list;
    };
    using Edit = std::function<bool()>;
    struct Case {
        const char *what;
        std::set<int> before;
        Edit edit;
        std::set<int> after;
    };
    const Case cases[] = {
        {"select one", {}, [&] { return mList.Select(record(1)); }, {1}},
        {"select one instead of others", {0, 2}, [&] { return mList.Select(record(1)); }, {1}},
        {"select the one selected alone", {1}, [&] { return mList.Select(record(1)); }, {1}},
        {"extend", {0}, [&] { return mList.Extend(record(2)); }, {0, 2}},
        {"extend by a selected one", {0, 2}, [&] { return mList.Extend(record(2)); }, {0, 2}},
        {"deselect", {0, 2}, [&] { return mList.Deselect(record(0).get()); }, {2}},
        {"deselect one not selected", {2}, [&] { return mList.Deselect(record(0).get()); }, {2}},
        {"select all", {1}, [&] { return mList.SelectAll(); }, {0, 1, 2}},
        {"select all when all are", {0, 1, 2}, [&] { return mList.SelectAll(); }, {0, 1, 2}},
        {"select none", {0, 1}, [&] { return mList.SelectNone(); }, {}},
        {"select none when none is", {}, [&] { return mList.SelectNone(); }, {}},
        {"set exactly",
         {0, 1},
         [&] {
             return mList.SetSelection(records({1, 2}));
         },
         {1, 2}},
        {"set exactly what is",
         {0, 2},
         [&] {
             return mList.SetSelection(records({2, 0}));
         },
         {0, 2}},
        {"set exactly fewer", {0, 1, 2}, [&] { return mList.SetSelection(records({1})); }, {1}},
        {"set exactly more",
         {1},
         [&] {
             return mList.SetSelection(records({0, 1, 2}));
         },
         {0, 1, 2}},
    };
    Events events(mList);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mList.SetSelection(records(c.before));
        mList.MarkSaved(mList.Changes().Current());
        events.Log.clear();

        const bool changed = c.edit();

        std::set<int> selected;
        for (int i = 0; i < mList.Count(); ++i)
            if (mList.SelectedAt(i))
                selected.insert(i);
        EXPECT_EQ(selected, c.after);
        EXPECT_EQ(mList.CountSelection().Count, int(c.after.size()));
        const bool differs = c.before != c.after;
        EXPECT_EQ(changed, differs);
        EXPECT_EQ(events.Log, differs ? std::vector<std::string>{"selection"} : std::vector<std::string>{});
        EXPECT_EQ(bool(mList.Changes()), differs);
    }
}

// The selection is kept by record: it follows a reorder and a new array of the
// same records, and a record whose item was removed is no longer selected
// when an item of it comes back.
TEST_F(ItemListDocument, TheSelectionFollowsItsRecordsAndLeavesWithThem)
{
    Add(QStringLiteral("a.txt"), false);
    Add(QStringLiteral("b.txt"), true);
    Add(QStringLiteral("c.txt"), true);
    auto &items = mEntries->Items;
    const DragObjectRef a = items[0]->DragObject, b = items[1]->DragObject, c = items[2]->DragObject;

    std::reverse(items.begin(), items.end());
    EXPECT_EQ(mList.SelectedRecords(), (std::vector<DragObjectRef>{c, b}));
    auto other = std::make_shared<Entries>(items);
    mList.SetItems(other);
    EXPECT_EQ(mList.SelectedRecords(), (std::vector<DragObjectRef>{c, b}));

    Events events(mList);
    const auto removed = other->Items[1];
    other->Items.erase(other->Items.begin() + 1);
    mList.NoteViewChange(true);
    EXPECT_EQ(events.Log, (std::vector<std::string>{"items shown"})) << "the items' report covers the selection";
    other->Items.push_back(removed);
    EXPECT_EQ(mList.SelectedRecords(), (std::vector<DragObjectRef>{c}));

    // A view that removes an item tells the document at once.
    const auto gone = other->Items.front();
    other->Items.erase(other->Items.begin());
    mList.Forget(c.get());
    other->Items.push_back(gone);
    EXPECT_TRUE(mList.SelectedRecords().empty());
    EXPECT_FALSE(mList.IsSelected(a.get()));
}

// A record freed while selected is selected no more, even before the set is
// pruned: its address may be another record's next.
TEST_F(ItemListDocument, AFreedRecordLeavesTheSelectionSet)
{
    SelectionSet set;
    DragObjectRef record = std::make_shared<ManagedFolder>(MakeFile(QStringLiteral("a.txt")));
    const DragObjectInterface *address = record.get();
    EXPECT_TRUE(set.Add(record));
    EXPECT_FALSE(set.Add(record));
    record.reset();
    EXPECT_FALSE(set.Contains(address));
    EXPECT_FALSE(set.Clear()) << "nothing selected was taken away";
}

// A command redraws the items it renamed itself, so the window is not told
// of those renames once more by their watches; a change someone else makes
// to a renamed item is still told, and the information is taken anew as
// after any rename.
TEST_F(ItemListDocument, TheWindowHearsOnlyOfChangesTheCommandDidNotMake)
{
    RecordingMainWindow window;
    MainWindowServices::SetCurrent(&window);
    const auto unregister = qScopeGuard([] { MainWindowServices::SetCurrent(nullptr); });
    ManagedFolder &quiet = Add(QStringLiteral("quiet.txt"), true);
    ManagedFolder &written = Add(QStringLiteral("written.txt"), true);
    for (ManagedFolder *record : {&quiet, &written})
        record->SetInfoProcessed(true);
    // Earlier reports (of the files' making) are gone before the command.
    WaitFor([] { return false; }, 150);
    window.Changed.clear();

    mList.Hide(false, mTeller);
    for (ManagedFolder *record : {&quiet, &written})
        EXPECT_FALSE(record->FolderVisible());
    EXPECT_FALSE(quiet.InfoProcessed()) << "the information of a renamed item was kept";
    QFile file(Path(QStringLiteral(".written.txt")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("more");
    file.close();
    EXPECT_TRUE(WaitFor([&] { return !window.Changed.empty(); }, 3000));
    WaitFor([] { return false; }, 150);
    EXPECT_EQ(window.Changed, (std::vector<ManagedFolder *>{&written}));
}
