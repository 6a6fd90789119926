// Long commands go in slices of time: the event loop runs between two slices,
// no other command runs inside one, and the status line tells how far one
// went once it lasts.
#include "folders/ManagedFolder.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/StaticText.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "support/ControlEvents.h"
#include "support/EventWaiting.h"
#include "support/MainWindowScene.h"
#include "windows/main/CommandProgress.h"
#include "windows/main/CommandTable.h"
#include "windows/main/WatchFolders.h"

#include <QAbstractItemView>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What a timer of the event loop saw while a command ran.
struct Seen {
    int Inside = 0;                // firings inside the command
    milliseconds LongestGap{0};    // between two firings inside it
    bool SecondRefused = true;     // every other command asked inside it was refused
    std::vector<QString> Status;   // the status line at each firing inside it
    std::vector<int> Listed;       // the entries listed at each firing inside it
    std::vector<int> Rows;         // the list view's rows at each firing inside it
};

class SlicedCommandsTest : public ::testing::Test, public MainWindowScene {
protected:
    std::function<void()> mEarlier;

    ~SlicedCommandsTest() override
    {
        SetYieldHandler(mEarlier);
        QLocale::setDefault(QLocale::system());
        w->StopWatch();
    }

    std::vector<FolderItemRef> makeItems(int count)
    {
        std::vector<FolderItemRef> items;
        for (int i = 0; i < count; ++i)
            items.push_back(disk.Make(QStringLiteral("item-%1").arg(i), false));
        return items;
    }

    // Each item of a command takes a millisecond at least, so that a few
    // hundred items make a command that lasts.
    void slowItems()
    {
        mEarlier = SetYieldHandler([] { std::this_thread::sleep_for(milliseconds(1)); });
    }

    // Runs the command with a timer of the event loop that asks for the
    // item commands each time it fires inside it.
    Seen watch(const std::function<void()> &command)
    {
        Seen seen;
        Clock::time_point last;
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        probe.setInterval(5);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            if (!w->CommandRunning())
                return;
            const auto now = Clock::now();
            if (seen.Inside++ > 0)
                seen.LongestGap = std::max(seen.LongestGap, std::chrono::duration_cast<milliseconds>(now - last));
            last = now;
            seen.Status.push_back(w->InfoText()->Text());
            seen.Listed.push_back(w->Items().Count());
            seen.Rows.push_back(w->FoldersContainer()->theList()->ListCount());
            for (const char *name : {"Hide", "Show", "Remove", "Open"})
                seen.SecondRefused = !w->Commands().Trigger(QString::fromLatin1(name)) && seen.SecondRefused;
        });
        probe.start();
        command();
        probe.stop();
        return seen;
    }

    int hiddenCount()
    {
        int hidden = 0;
        for (int i = 0; i < w->ObjectsCount(); ++i)
            hidden += RecordOf(*w, i).FolderVisible() ? 0 : 1;
        return hidden;
    }
};

TEST_F(SlicedCommandsTest, TheEventLoopRunsBetweenTheSlicesOfALongCommandAndNoOtherCommandRunsInsideIt)
{
    enum class Kind { Visibility, Add, Remove };
    struct Case {
        const char *name;
        Kind kind;
        std::function<void(SlicedCommandsTest &, const std::vector<FolderItemRef> &)> command;
        int hidden;   // of the items at the end, for a change of visibility
        int view = 0;
        bool snap = false;
    };
    const auto add = [](SlicedCommandsTest &t, const auto &more) { t.w->AddFolderItems(more, -1, -1); };
    const Case cases[] = {
        {"hide all", Kind::Visibility, [](SlicedCommandsTest &t, const auto &) { t.w->HideItems(false); }, 400},
        {"hide selected", Kind::Visibility, [](SlicedCommandsTest &t, const auto &) { t.w->HideItems(true); }, 400},
        {"show all", Kind::Visibility, [](SlicedCommandsTest &t, const auto &) { t.w->ShowFolders(false); }, 0},
        {"add", Kind::Add, add, 0},
        {"add in the list view", Kind::Add, add, 0, 1},
        {"add with snap to grid", Kind::Add, add, 0, 0, true},
        {"remove", Kind::Remove, [](SlicedCommandsTest &t, const auto &) { t.w->RemoveSelected(); }, 0},
        {"remove in the list view", Kind::Remove, [](SlicedCommandsTest &t, const auto &) { t.w->RemoveSelected(); }, 0,
         1},
        // The delete key in either view runs the same command.
        {"the delete key in the icon view", Kind::Remove,
         [](SlicedCommandsTest &t, const auto &) {
             ControlEvents::key(*t.w->FoldersContainer()->theCanvas(), Qt::Key_Backspace);
         },
         0},
        {"the delete key in the list view", Kind::Remove,
         [](SlicedCommandsTest &t, const auto &) {
             ControlEvents::key(*t.w->FoldersContainer()->theList(), Qt::Key_Backspace);
         },
         0, 1},
    };
    const std::vector<FolderItemRef> items = makeItems(400);
    AddSaved(items);
    // Each batch of entries that left the list, and the entries numbered
    // again for them.
    int removals = 0;
    QObject::connect(&w->Items(), &ItemList::EntriesRemoved, [&removals] { ++removals; });
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FolderItemRef> added;
        for (int i = 0; i < 400; ++i)
            added.push_back(disk.Make(QStringLiteral("added-%1-%2").arg(round).arg(i), false));
        ++round;
        w->FoldersContainer()->SetView(c.view);
        w->FoldersContainer()->theCanvas()->SetSnapToGrid(c.snap);
        if (c.kind == Kind::Add) {
            // What is listed stays hidden, to be told apart from what the add
            // brings, and is kept by a removal.
            w->HideItems(false);
        } else if (c.kind == Kind::Remove) {
            AddSaved(added);
        }
        // Every item selected: each command asked inside is allowed by the
        // selection, and refused only because one runs.
        w->Items().SelectAll();
        ASSERT_TRUE(RunPasses(*w));
        slowItems();
        const int before = w->ObjectsCount(), hiddenBefore = hiddenCount();
        const ObjectArrayRef array = w->FoldersContainer()->Objects();
        const std::size_t renumbered = array->Renumbered();
        removals = 0;
        const Seen seen = watch([&] { c.command(*this, added); });
        SetYieldHandler(mEarlier);
        EXPECT_GE(seen.Inside, 3) << "the event loop ran between the slices";
        // A slice lasts 20 ms; the rest is the paint and a loaded machine,
        // well below the 400 ms the whole command lasts at least.
        EXPECT_LE(seen.LongestGap.count(), 350);
        EXPECT_TRUE(seen.SecondRefused);
        switch (c.kind) {
        case Kind::Visibility: EXPECT_EQ(hiddenCount(), c.hidden); break;
        case Kind::Add:
            EXPECT_EQ(w->ObjectsCount(), before + 400);
            EXPECT_EQ(hiddenCount(), hiddenBefore) << "the hidden items stayed hidden";
            break;
        case Kind::Remove:
            ASSERT_GE(before, hiddenBefore + 400);
            EXPECT_EQ(w->ObjectsCount(), hiddenBefore) << "the hidden items stay, the others go";
            EXPECT_EQ(hiddenCount(), hiddenBefore);
            // The views were told of each slice's removals together, and
            // the list was numbered again once for each.
            EXPECT_GE(removals, 2);
            EXPECT_LE(array->Renumbered() - renumbered, std::size_t(removals) * std::size_t(before));
            break;
        }
        ASSERT_TRUE(RunPasses(*w));
    }
}

// An item another program hides while a long add still makes the others is
// drawn as hidden once the add has placed it: what its watch told meanwhile
// is not lost because the item was not listed yet. (Its title stays: only
// its look tells it is hidden.)
TEST_F(SlicedCommandsTest, AnItemHiddenOutsideWhileALongAddRunsIsPlacedAsItIsNow)
{
    FolderChangedNotification::StartDeferredWatches();
    const std::vector<FolderItemRef> added = makeItems(300);
    slowItems();
    bool hidden = false;
    const Seen seen = watch([&] {
        QTimer hide;
        hide.setInterval(30);
        QObject::connect(&hide, &QTimer::timeout, [&] {
            if (!hidden && w->CommandRunning())
                hidden = disk.dir.rename(QStringLiteral("item-0"), QStringLiteral(".item-0"));
        });
        hide.start();
        w->AddFolderItems(added, -1, -1);
    });
    SetYieldHandler(mEarlier);
    ASSERT_TRUE(hidden) << "the item was hidden while the add ran";
    ASSERT_GE(seen.Inside, 3);
    WaitFor([] { return false; }, 300);
    const DraggableObjectRef item = ItemsOf(*w).at(0);
    EXPECT_FALSE(RecordOf(*w, 0).FolderVisible());
    const PictureRef shown = item->PlainImage;
    item->UpdateImage();
    EXPECT_EQ(item->PlainImage, shown) << "the item was drawn as it was before it was hidden";
}

TEST_F(SlicedCommandsTest, TheStatusLineTellsHowFarALongCommandWentAndComesBackWhenItEnds)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    using Step = std::function<void(SlicedCommandsTest &, const std::vector<FolderItemRef> &)>;
    const auto nothing = [](SlicedCommandsTest &, const auto &) {};
    const struct {
        const char *verb;
        Step prepare, command;
        bool countsChange;   // the status line then tells other counts
    } cases[] = {
        {"Hiding", nothing, [](SlicedCommandsTest &t, const auto &) { t.w->HideItems(false); }, false},
        {"Removing",
         [](SlicedCommandsTest &t, const auto &) {
             t.w->ShowFolders(false);
             t.w->Items().SelectAll();
         },
         [](SlicedCommandsTest &t, const auto &) { t.w->RemoveSelected(); }, true},
        {"Adding", nothing, [](SlicedCommandsTest &t, const auto &more) { t.w->AddFolderItems(more, -1, -1); }, true},
    };
    const std::vector<FolderItemRef> items = makeItems(1200);
    AddSaved(items);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.verb);
        c.prepare(*this, items);
        ASSERT_TRUE(RunPasses(*w));
        const QString before = w->InfoText()->Text();
        slowItems();
        const auto start = Clock::now();
        const Seen seen = watch([&] { c.command(*this, items); });
        SetYieldHandler(mEarlier);
        ASSERT_GT(Clock::now() - start, CommandProgress::kShowAfter);
        ASSERT_FALSE(seen.Status.empty());
        EXPECT_EQ(seen.Status.front(), before) << "nothing is told before half a second";
        const QRegularExpression progress(
            QStringLiteral("^%1 [1-9][0-9]{0,2}(,[0-9]{3})? of 1,200…$").arg(QString::fromLatin1(c.verb)));
        EXPECT_TRUE(progress.match(seen.Status.back()).hasMatch()) << seen.Status.back().toStdString();
        if (c.countsChange)
            EXPECT_FALSE(w->InfoText()->Text().contains(QString::fromLatin1(c.verb)));
        else
            EXPECT_EQ(w->InfoText()->Text(), before);
        ASSERT_TRUE(RunPasses(*w));
    }
}

// A long add joins the list slice by slice, as a removal leaves it: each
// slice's entries are told to the views together while the command runs,
// and each view does the work of each new item once. The list appends the
// new rows without making the rows listed before again; the icon view,
// snapping (as it does while the list shows), goes on with its search for
// free cells from where the slice before left it instead of walking every
// cell taken from the top again.
TEST_F(SlicedCommandsTest, ALongAddShowsEachSliceAsItGoesAndWorksOnceForEachItem)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char *name;
        int view;
        bool snap;
    } cases[] = {{"icon view", 0, false}, {"list view", 1, false}, {"snap to grid", 0, true}};
    constexpr int kListed = 1000, kAdded = 700;
    AddSaved(makeItems(kListed));
    // The entries told to the views, each notice with those after its index.
    int notices = 0, told = 0;
    QObject::connect(&w->Items(), &ItemList::EntriesAdded, [&](int from, bool last) {
        if (!last) {
            ++notices;
            told += w->Items().Count() - from;
        }
    });
    // The rows the list made: each inserted one, and every row of a rebuild.
    auto *rows = qobject_cast<QAbstractItemView *>(&w->FoldersContainer()->theList()->Widget())->model();
    int rowsMade = 0;
    QObject::connect(rows, &QAbstractItemModel::rowsInserted,
                     [&rowsMade](const QModelIndex &, int first, int last) { rowsMade += last - first + 1; });
    QObject::connect(rows, &QAbstractItemModel::modelReset, [&] { rowsMade += rows->rowCount(); });
    const auto canvas = w->FoldersContainer()->theCanvas();
    const QRegularExpression progress(QStringLiteral("^Adding [1-9][0-9]{0,2} of 700…$"));
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FolderItemRef> added;
        for (int i = 0; i < kAdded; ++i)
            added.push_back(disk.Make(QStringLiteral("added-%1-%2").arg(round).arg(i), false));
        ++round;
        w->FoldersContainer()->SetView(c.view);
        canvas->SetSnapToGrid(c.snap);
        ASSERT_TRUE(RunPasses(*w));
        const QString before = w->InfoText()->Text();
        const int listed = w->Items().Count();
        notices = told = rowsMade = 0;
        const std::size_t spots = canvas->SpotsTried();
        slowItems();
        const Seen seen = watch([&] { w->AddFolderItems(added, -1, -1); });
        SetYieldHandler(mEarlier);
        ASSERT_EQ(w->Items().Count(), listed + kAdded);
        // Held input, turns of the event loop, and the progress once half a
        // second has gone by, gone as the add ends.
        EXPECT_TRUE(seen.SecondRefused);
        ASSERT_GE(seen.Inside, 3);
        EXPECT_EQ(seen.Status.front(), before) << "nothing is told before half a second";
        EXPECT_TRUE(std::any_of(seen.Status.begin(), seen.Status.end(),
                                [&](const QString &status) { return progress.match(status).hasMatch(); }));
        EXPECT_FALSE(w->InfoText()->Text().contains(QStringLiteral("Adding")));
        // Part of the add is listed, and shown, while it runs; each entry is
        // told to the views once, in a slice with others.
        const auto partly = [&](int count) { return count > listed && count < listed + kAdded; };
        EXPECT_TRUE(std::any_of(seen.Listed.begin(), seen.Listed.end(), partly));
        EXPECT_GE(notices, 3);
        EXPECT_EQ(told, kAdded);
        if (c.view == 1) {
            EXPECT_TRUE(std::any_of(seen.Rows.begin(), seen.Rows.end(), partly)) << "rows shown while the add ran";
            EXPECT_EQ(rowsMade, kAdded) << "the rows listed before were not made again";
            EXPECT_EQ(w->FoldersContainer()->theList()->ListCount(), listed + kAdded);
        }
        if (c.view == 1 || c.snap) {
            // Each new item tries the cells of its own row from its snapped
            // place and then the spots where the search from the top stopped;
            // the cells taken before the add are passed once in all.
            const std::size_t tried = canvas->SpotsTried() - spots;
            EXPECT_LE(tried, std::size_t(2 * (listed + kAdded))) << tried;
        }
        ASSERT_TRUE(RunPasses(*w));
    }
}

// The window counts the selection as each command ends. A long command
// keeps the count as it goes, from what it did to each item, so that its end
// does not look at every selected item again; a change it did not make (an
// item hidden outside, told by the watch) has the items counted again.
TEST_F(SlicedCommandsTest, ALongCommandKeepsTheCountOfTheSelectionAsItGoes)
{
    AddSaved(makeItems(600));
    w->Items().SelectAll();
    w->UpdateInterface();
    const auto expected = [this] {
        ItemList::Selection counted;
        for (const DragObjectRef &record : w->Items().SelectedRecords()) {
            ++counted.Count;
            counted.Visible += record->Visible() ? 1 : 0;
        }
        return counted;
    };
    const auto countsRight = [&] {
        const ItemList::Selection now = w->Items().CountSelection(), fresh = expected();
        return now.Count == fresh.Count && now.Visible == fresh.Visible;
    };
    int round = 0;
    const struct {
        const char *name;
        std::function<void(SlicedCommandsTest &)> command;
        int selected, visible;
    } cases[] = {
        {"Hide", [](SlicedCommandsTest &t) { t.w->HideItems(true); }, 600, 0},
        {"Show", [](SlicedCommandsTest &t) { t.w->ShowFolders(true); }, 600, 600},
        {"Hide All", [](SlicedCommandsTest &t) { t.w->HideItems(false); }, 600, 0},
        {"Show All", [](SlicedCommandsTest &t) { t.w->ShowFolders(false); }, 600, 600},
        {"Add",
         [&round](SlicedCommandsTest &t) {
             std::vector<FolderItemRef> more;
             for (int i = 0; i < 300; ++i)
                 more.push_back(t.disk.Make(QStringLiteral("more-%1-%2").arg(round).arg(i), false));
             t.w->AddFolderItems(more, -1, -1);
         },
         300, 300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        ASSERT_TRUE(RunPasses(*w));
        w->UpdateInterface();
        const std::uint64_t walks = ItemList::SelectionWalks();
        slowItems();
        const Seen seen = watch([&] { c.command(*this); });
        SetYieldHandler(mEarlier);
        ASSERT_GE(seen.Inside, 3) << "the command went in slices";
        EXPECT_EQ(ItemList::SelectionWalks(), walks) << "the end of the command counted what it did";
        const ItemList::Selection counted = w->Items().CountSelection();
        EXPECT_EQ(counted.Count, c.selected);
        EXPECT_EQ(counted.Visible, c.visible);
        EXPECT_TRUE(countsRight());
    }
    // Hidden outside: the watch tells, the item is drawn anew, and the count
    // follows.
    FolderChangedNotification::StartDeferredWatches();
    ASSERT_TRUE(WaitFor([] { return FolderChangedNotification::DeferredWatches() == 0; }, 60000));
    ASSERT_TRUE(disk.dir.rename(QStringLiteral("more-5-0"), QStringLiteral(".more-5-0")));
    const std::uint64_t walks = ItemList::SelectionWalks();
    EXPECT_TRUE(WaitFor([&] { return w->Items().CountSelection().Visible == 299; }, 10000));
    EXPECT_GT(ItemList::SelectionWalks(), walks);
    EXPECT_TRUE(countsRight());
}

// Kept arranged by name, a long add ends by sorting and arranging the whole
// list again inside the add, with the event loop turning while the sort
// values are read: the list ends in name order, laid out row by row.
TEST_F(SlicedCommandsTest, ALongAddKeptArrangedSortsAndArrangesTheWholeListInSlices)
{
    AddSaved(makeItems(300));
    const auto canvas = w->FoldersContainer()->theCanvas();
    canvas->SetKeepArranged(0);
    ASSERT_TRUE(RunPasses(*w));
    // The new names sort before every listed one, and join after them.
    std::vector<FolderItemRef> added;
    for (int i = 0; i < 100; ++i)
        added.push_back(disk.Make(QStringLiteral("added-%1").arg(i, 3, 10, QLatin1Char('0')), false));
    const int total = w->ObjectsCount() + int(added.size());
    int wholeUnsorted = 0;
    QTimer probe;
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const auto items = ItemsOf(*w);
        if (w->CommandRunning() && int(items.size()) == total
            && items.back()->Name().startsWith(QStringLiteral("added-")))
            ++wholeUnsorted;
    });
    probe.start();
    slowItems();
    w->AddFolderItems(added, -1, -1);
    SetYieldHandler(mEarlier);
    probe.stop();
    EXPECT_GT(wholeUnsorted, 0) << "the event loop turned while the whole list was to be sorted";
    const auto items = ItemsOf(*w);
    ASSERT_EQ(int(items.size()), total);
    for (std::size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(items[i]->Name(), added[i]->Name());
    for (std::size_t i = 1; i < items.size(); ++i)
        ASSERT_TRUE(items[i]->Top > items[i - 1]->Top
                    || (items[i]->Top == items[i - 1]->Top && items[i]->Left > items[i - 1]->Left))
            << i << " " << items[i]->Name().toStdString();
}

TEST(CommandProgressText, EachVerbWithTheNumbersAsTheLocaleGroupsThem)
{
    using Verb = CommandProgress::Verb;
    const struct {
        Verb verb;
        int done, total;
        QLocale locale;
        const char *text;
    } cases[] = {
        {Verb::Hiding, 12000, 50000, QLocale(QLocale::English, QLocale::UnitedStates), "Hiding 12,000 of 50,000…"},
        {Verb::Showing, 3, 7, QLocale(QLocale::English, QLocale::UnitedStates), "Showing 3 of 7…"},
        {Verb::Adding, 1234567, 2000000, QLocale(QLocale::German, QLocale::Germany), "Adding 1.234.567 of 2.000.000…"},
        {Verb::Removing, 999, 1000, QLocale(QLocale::English, QLocale::UnitedStates), "Removing 999 of 1,000…"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(CommandProgress::Text(c.verb, c.done, c.total), QString::fromUtf8(c.text));
    }
    QLocale::setDefault(QLocale::system());
}
}
