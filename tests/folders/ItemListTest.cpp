#include "FolderTestSupport.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/Finder.h"
#include "platform/files/SpecialFolder.h"
#include "platform/threads/CooperativeYield.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>

namespace {
// An entry as a view keeps it: its record, whether the user selected it, and
// how often it was asked to redraw.
struct Entry : ViewItem {
    DragObjectRef DragObject;
    bool Selected = false;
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
        QObject::connect(&list, &ItemList::SaveRequested, [this] { Log.push_back("save"); });
        QObject::connect(&list, &ItemList::StateSaved, [this] { Log.push_back("saved"); });
    }
    std::vector<std::string> Log;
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

    ManagedFolder &Add(const QString &name, bool selected)
    {
        auto entry = std::make_shared<Entry>();
        auto record = std::make_shared<ManagedFolder>(MakeFile(name));
        entry->DragObject = record;
        entry->Selected = selected;
        mEntries->Items.push_back(entry);
        return *record;
    }
    bool Exists(const QString &name) const { return QFile::exists(Path(name)); }

    std::shared_ptr<Entries> mEntries = std::make_shared<Entries>();
    ItemList mList;
    std::vector<FolderReport> mTold;
    ItemList::Teller mTeller = [this](const FolderReport &report) { mTold.push_back(report); };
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
    });

    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(mTold[0].Code(), FolderResult::Missing);
    EXPECT_EQ(mTold[0].Name(), gone.FolderTitle());
    EXPECT_EQ(mTold[0].Message(), QStringLiteral("Cannot find the item \u201Cgone.txt\u201D."));
    EXPECT_TRUE(nextStillVisible);
    EXPECT_TRUE(Exists(QStringLiteral(".next.txt")));
}

TEST_F(ItemListDocument, TheSaveRequestAndTheSavedStateAreEvents)
{
    Add(QStringLiteral("a.txt"), true);
    Events events(mList);
    EXPECT_FALSE(mList.Changes());

    mList.Hide(true, mTeller);
    const std::uint64_t written = mList.Changes().Current();
    mList.RequestSave();
    // A change made while the save runs stays unsaved.
    mList.MarkChanged();
    mList.MarkSaved(written);
    EXPECT_TRUE(mList.Changes());
    mList.MarkSaved(mList.Changes().Current());
    EXPECT_FALSE(mList.Changes());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"item 0", "items", "save", "saved", "saved"}));
}

TEST_F(ItemListDocument, TheViewsReportTheSelectionAndTheItemsAsChanges)
{
    Add(QStringLiteral("a.txt"), false);
    Events events(mList);
    mEntries->Items[0]->Selected = true;
    mList.NoteViewChange(false);
    EXPECT_TRUE(mList.Changes());
    mList.MarkSaved(mList.Changes().Current());
    mList.NoteViewChange(true);
    EXPECT_TRUE(mList.Changes());
    EXPECT_EQ(events.Log, (std::vector<std::string>{"selection", "saved", "items shown"}));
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
    });
    ASSERT_EQ(mTold.size(), 1u);
    EXPECT_EQ(batches.back(), (QList<int>{0, 2, 3})) << "a, c and d, after the removed item";
    EXPECT_EQ(single, 0);
}

// The items of one folder are renamed in the very folder that was looked at
// and judged when the command came to it. A link put in the folder's place on
// the path, here into the user's settings, which hold an item of the same
// name: before the command, the link is judged and its item refused; once
// the command holds the folder, its items are renamed where they are, and
// nothing behind the link is touched either way.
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
        {"before", 0, {FolderResult::Missing, FolderResult::ReservedToSystem}, ""},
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
