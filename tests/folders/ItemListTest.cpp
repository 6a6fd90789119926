#include "FolderTestSupport.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/Finder.h"

#include <QFile>
#include <algorithm>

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
