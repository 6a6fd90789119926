#pragma once

#include "folders/ChangeGeneration.h"
#include "folders/FolderReport.h"
#include "folders/SelectionSet.h"
#include "platform/core/Exceptions.h"
#include "platform/threads/CriticalSection.h"

#include <QList>
#include <QObject>
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <unordered_set>
#include <vector>

class DragObjectInterface;
class HeldFolders;
class ManagedFolder;
class StateSaver;
class Thread;
class Timer;
class ViewItem;

// The records in their order (the last drawn on top) with the lock that
// guards every edit of them, as the views keep them: each entry is drawn by a
// view item that holds its record. The views give the entries their type
// (ListedItemsOf).
class ListedItems {
public:
    virtual ~ListedItems() = default;

    CriticalSection Busy;

    virtual int Count() const = 0;
    virtual ViewItem *ItemAt(int index) const = 0;
    virtual std::shared_ptr<DragObjectInterface> ObjectAt(int index) const = 0;
    // The same object without taking a share of it, for walks that only look
    // at the objects or compare them: over a long list each share taken is
    // two atomic counts on a line of memory of its own.
    virtual DragObjectInterface *ObjectPointerAt(int index) const = 0;
    // The managed record of an entry; nil for an entry of another kind.
    ManagedFolder *RecordAt(int index) const;
    static ManagedFolder *RecordOf(DragObjectInterface *object);
    static std::shared_ptr<ManagedFolder> RecordOf(const std::shared_ptr<DragObjectInterface> &object);
    // Where the object stands now, looked for from the hint on; -1 when it is
    // no longer listed.
    int IndexOf(const DragObjectInterface *object, int hint) const;
    // Takes the entries of these objects out in one walk from the index from
    // on (none before it goes), the others keeping their order; answers how
    // many went. The entries taken out go to taken when it is given (to be
    // freed when the caller sees fit), else they are freed here. The caller
    // holds Busy.
    using Taken = std::vector<std::shared_ptr<void>>;
    virtual int Erase(const std::unordered_set<const DragObjectInterface *> &objects, Taken *taken = nullptr,
                      int from = 0) = 0;
    // Takes every entry of more, a list of the same kind, to the end of this
    // one in their order, leaving more empty; TypeMismatchException for a
    // list of another kind. The caller holds Busy.
    virtual void Append(ListedItems &more) = 0;
};

// The entries of a view's type, which holds its DragObject.
template <class Item>
class ListedItemsOf : public ListedItems {
public:
    ListedItemsOf() = default;
    explicit ListedItemsOf(std::vector<std::shared_ptr<Item>> items) : Items(std::move(items)) {}

    std::vector<std::shared_ptr<Item>> Items;

    int Count() const override { return int(Items.size()); }
    ViewItem *ItemAt(int index) const override { return Items[size_t(index)].get(); }
    std::shared_ptr<DragObjectInterface> ObjectAt(int index) const override { return Items[size_t(index)]->DragObject; }
    DragObjectInterface *ObjectPointerAt(int index) const override { return Items[size_t(index)]->DragObject.get(); }
    int Erase(const std::unordered_set<const DragObjectInterface *> &objects, Taken *taken = nullptr,
              int from = 0) override
    {
        return EraseFrom(
            Items, [&objects](const Item &item) { return objects.contains(item.DragObject.get()); }, taken, from);
    }
    void Append(ListedItems &more) override
    {
        auto *same = dynamic_cast<ListedItemsOf *>(&more);
        if (!same)
            throw TypeMismatchException(QStringLiteral("Entries of another kind cannot join the list"));
        Items.insert(Items.end(), std::make_move_iterator(same->Items.begin()),
                     std::make_move_iterator(same->Items.end()));
        same->Items.clear();
    }

    // Takes the entries that goes answers true for out of the list in one
    // walk from the index from on, into taken when it is given; answers how
    // many went.
    template <class Goes>
    static int EraseFrom(std::vector<std::shared_ptr<Item>> &list, const Goes &goes, Taken *taken, int from = 0)
    {
        std::size_t kept = std::min(std::size_t(std::max(from, 0)), list.size());
        for (std::size_t i = kept; i < list.size(); ++i) {
            if (!goes(*list[i])) {
                if (kept != i)
                    list[kept] = std::move(list[i]);
                ++kept;
            } else if (taken) {
                taken->push_back(std::move(list[i]));
            }
        }
        const int gone = int(list.size() - kept);
        list.resize(kept);
        return gone;
    }
};

// The main window's list of managed items as a document, apart from the
// widgets that show it: the selection and its counts, the change generation
// and the save of the state, and the item commands with the one rule that
// enables them. The records are the views': their array holds them with
// their lock (ObjectArray), which the document reaches through the source
// the window gives it (SetSource), or shares with a view that stands alone
// (SetItems). It shows nothing: a command hands each failure, as it arises,
// to the caller's Teller, and the document raises events that the views and
// the window (its status line, its information window) follow. It saves
// itself, through the StateSaver the window handed it, on a cooperative
// thread of its own.
class ItemList : public QObject {
    Q_OBJECT

public:
    enum class Command { Hide, Show, Open, Reveal, Remove, Add };

    // The selection as counted over the records.
    struct Selection {
        int Count = 0;
        int Visible = 0;   // of them, those whose item is visible
        bool AllVisible() const { return Visible == Count; }
        bool AllHidden() const { return Visible == 0; }
    };

    // Hears each failure of a command as it arises, before the next item, and
    // answers whether its action button closed it (a question, Asks, answered
    // Remove).
    using Teller = std::function<bool(const FolderReport &)>;
    // Hears how far a long command has gone, each time it lets the event loop
    // run between two slices: the items gone through, of all it took.
    using Progress = std::function<void(int done, int total)>;
    // Hears an exception an item's operation raised; the command goes on with
    // the next item. Without one the exception passes on.
    void SetFailureHandler(std::function<void(std::exception_ptr)> handler) { mFailureHandler = std::move(handler); }

    ItemList();
    ~ItemList() override;

    // The records: the array given, or the one the source gives when asked
    // (the views', which they may replace); nil until the views have theirs.
    void SetItems(std::shared_ptr<ListedItems> items);
    void SetSource(std::function<std::shared_ptr<ListedItems>()> source);
    std::shared_ptr<ListedItems> Items() const;
    int Count() const;

    // The selection: the records the user selected, kept here for both views
    // by record, so it follows a record through a reorder or into another
    // array of the views. Each edit that changes it counts as a change of the
    // state and raises SelectionChanged once; one that changes nothing raises
    // nothing. Each answers whether it changed the selection.
    bool IsSelected(const DragObjectInterface *record) const { return mSelection.Contains(record); }
    // Changes with every edit of the selection, and differs between the
    // selections of any two documents: what a view works out from the
    // selection holds while the stamp does.
    std::uint64_t SelectionStamp() const { return mSelection.Stamp(); }
    bool SelectedAt(int index) const;
    // The listed records that are selected, in list order.
    std::vector<DragObjectRef> SelectedRecords() const;
    // That record alone.
    bool Select(const DragObjectRef &record);
    // That record too.
    bool Extend(const DragObjectRef &record);
    bool Deselect(const DragObjectInterface *record);
    // Every listed record.
    bool SelectAll();
    bool SelectNone();
    // Exactly these records (a band, the rows of the list, the items added).
    bool SetSelection(const std::vector<DragObjectRef> &records);
    bool SetSelection(SelectionSet records);
    // These records too, as a saved window had them selected: restoring the
    // state is no change of it and raises nothing.
    void RestoreSelection(const std::vector<DragObjectRef> &records);
    // A view removed the record's item: it leaves the selection without an
    // event of its own, as the change of the items is reported.
    void Forget(const DragObjectInterface *record) { mSelection.Remove(record); }

    // The selection, counted in this one place. A count holds until the
    // selection, the list or an answer a record gave of its visibility
    // changes; the commands keep it as they go (countHolds, countChanged), so
    // that the end of a command over a long list does not look at every item
    // again.
    Selection CountSelection() const;
    // How many times the selection was counted item by item: the tests'
    // count of walks.
    static std::uint64_t SelectionWalks();
    // The one rule: Add always; Hide, Open, Reveal and Remove while something
    // is selected and not all of it hidden; Show while something is selected
    // and not all of it visible. The menus also refuse every command while
    // one runs (CommandRunning).
    static bool Enabled(Command command, const Selection &selection);
    bool Enabled(Command command) const { return Enabled(command, CountSelection()); }

    // A command runs from its first step to its last message; none starts
    // inside another. EndCommand is true when the outermost one ended; a save
    // that waited for the command starts then.
    void BeginCommand() { ++mCommandDepth; }
    bool EndCommand();
    bool CommandRunning() const { return mCommandDepth > 0; }

    // Whether the state changed since it was last saved. Only the document
    // counts: a change is marked here, and only a save marks it saved.
    const ChangeGeneration &Changes() const { return mChanges; }
    // Counts a change; the caller asks for the save (RequestSave, Save).
    void MarkChanged() { mChanges = true; }
    // Counts a change of the items themselves (one hidden, shown, added or
    // removed), as against one of a view, the selection or the window: a
    // save that cannot be made loses only those quietly.
    void MarkItemsChanged()
    {
        MarkChanged();
        mItemsChangedAt = mChanges.Current();
    }
    // The items changed since the last save.
    bool ItemsUnsaved() const { return !mChanges.SavedUpTo(mItemsChangedAt); }
    // The listed records whose items this run hid and that are hidden still,
    // in list order (ManagedFolder::HiddenHere).
    std::vector<std::shared_ptr<ManagedFolder>> HiddenHere() const;

    // The saver the window hands over once, as it is made; nil when it goes.
    // Without one nothing is saved.
    void SetSaver(StateSaver *saver) { mSaver = saver; }
    // Asks for the state to be saved soon: kSaveDelay ms after the first
    // request of a burst the state is saved once (Save) if it is still
    // unsaved.
    void RequestSave();
    static constexpr int kSaveDelay = 250;
    // Saves an unsaved state now: on the document's save thread, which takes
    // the saver's lock and hands the record over when the saver may save. A
    // save asked for while one runs or waits for the lock is made once more
    // after it. None is made inside a command: one asked for meanwhile, or one
    // that gave way to a command begun while its record was built, starts
    // once the outermost command has ended.
    void Save();
    static constexpr int kSavePriority = 1;
    static constexpr int kClosingPriority = 10;
    // The window's close step: forgets a save asked for; a save still waiting
    // for the lock is made no more, and one started is waited for when the
    // caller may wait (it holds no lock the save takes) and is not the save's
    // own thread.
    void StopSaving(bool mayWait);
    // The thread of the last save started; nil once it has ended.
    std::shared_ptr<Thread> SaveThread() const { return mSaveThread.lock(); }
    // The changes up to the generation were written: StateSaved.
    void MarkSaved(std::uint64_t generation);
    // Runs the restore of a stored state: what the views report while they
    // take it in is that state, not a change of it.
    void RestoreState(const std::function<void()> &restore);

    // The views report a change: of the items (ItemsChanged; the records no
    // longer listed leave the selection without an event of their own), or of
    // a view's own state (a position, an option, the view shown). Either is a
    // change of the state.
    void NoteViewChange(bool itemsChanged);

    // Hides or shows the selected items (every item when selectedOnly is
    // false) whose visibility differs, each counted as a change right after
    // its rename. The command goes in slices of time (TimeSlices): before
    // each turn of the event loop ItemsChangedAt with the items renamed in
    // the slice, and the progress; at the end ItemsChangedAt with the rest,
    // then ItemsChanged. A record no longer listed after a turn is left as
    // it is, as nothing would record what became of it.
    void Hide(bool selectedOnly, const Teller &tell, const Progress &progress = nullptr);
    void Show(bool selectedOnly, const Teller &tell, const Progress &progress = nullptr);
    // Opens or reveals the selected items in the file manager, silently: what
    // a failure leaves unsaid shows in the item's look (hidden); a missing
    // item and a desktop that did not open or reveal it are always told. An item
    // that failed is redrawn: ItemChanged, then ItemsChanged. Each request
    // waits for the file manager's answer: a switch point.
    void Open(const Teller &tell);
    void Reveal(const Teller &tell);
    // Reveals the entry at index (the container's action on an item).
    void RevealAt(int index, const Teller &tell);
    // Removes the selected entries whose records let them go (a hidden record
    // stays, its refusal told through `tell`; the missing hidden ones go when
    // the user confirms, asked once for all of them after the others were
    // checked, each redrawn first), in slices of time as Hide does, from the
    // last to the first: what leaves
    // in a slice lies after what stays, so its erasure moves nothing else.
    // Before each turn of the event loop the entries let go in the slice
    // leave the list together (Erase) and the selection, count as a change
    // and raise EntriesRemoved once, then the progress; at the end
    // EntriesRemoved(last) when any went, then ItemsChanged. An entry no
    // longer listed when its turn comes is passed over. What left is freed a
    // little at a time between the checks, and what is left of it at the end
    // in slices too. Answers how many entries went.
    int Remove(const Teller &tell, const Progress &progress = nullptr);
    // Makes the entry of the item at index of an add into the list of new
    // entries its caller handed over, or none when it refuses the item
    // (having told why).
    using EntryMaker = std::function<void(int index)>;
    // Adds count items at the end of the list: make is asked for each in
    // turn, and the entries it puts into made (a list of the views' kind)
    // join the list in slices of time, as Remove takes them out. Before each
    // turn of the event loop the entries made in the slice join the list
    // together (Append), count as a change and raise EntriesAdded once, then
    // the progress; at the end EntriesAdded(0, true) when any joined, then
    // ItemsChanged(true). The entries added are the selection when select is
    // true; the one before goes as the command starts, either way (with
    // SelectionChanged when there was one). The entries of a slice join the
    // selection with no event of their own: the views show the selection of
    // the entries they are told of, and ItemsChanged at the end tells the
    // rest. Answers how many joined.
    int Add(int count, ListedItems &made, const EntryMaker &make, bool select, const Progress &progress = nullptr);
    // One record hidden or shown; a code other than Done is told, a failure
    // goes to the failure handler. A command over many records holds their
    // folders open for them all (held).
    void ChangeVisibility(ManagedFolder &record, bool hide, const Teller &tell, HeldFolders *held = nullptr);
    // One record opened or revealed; true when it was. Silent tells only a
    // missing item and a desktop that did not open or reveal it; otherwise
    // every code is told.
    bool AskFileManager(ManagedFolder &record, bool reveal, bool silent, const Teller &tell);

    // What a view does itself with an entry, told through the Teller that the
    // document's owner installed (the window's; none: nothing is told, and a
    // question is answered no). OpenEntry: a double-click or the open key
    // opens a record, showing a hidden one first when the setting asks for
    // it; every failure is told, and after a show or a failure the entry is
    // redrawn, then ItemsChanged. KeepsEntry, asked before a view removes the
    // entry: a hidden record stays, a missing hidden one goes when the user
    // confirms (its entry redrawn first). An entry of another kind answers
    // for itself (DragObjectInterface).
    void SetTeller(Teller tell) { mTeller = std::move(tell); }
    // A desktop that fails to open or reveal an item only after its answer
    // was due (Finder::LateFailure) is told then, as an answer at once would
    // have been: through the installed Teller, or through this one when the
    // list has none or is gone (the window closed meanwhile); not at all once
    // the program quits.
    static void SetTellerWithoutWindow(Teller tell);
    void OpenEntry(ViewItem &item, const DragObjectRef &object, bool key);
    bool KeepsEntry(ViewItem &item, const DragObjectRef &object);
    // One pass over the records that looks for items moved, renamed, back or
    // newly missing on disk: each such record counts as a change, and raises
    // ItemChanged where it stands when found, then ItemsChanged. The records
    // are taken at the start and each is found again when it changed, so a
    // reorder or a removal between two records is no fault. A command begun
    // meanwhile waits for the pass's lock: the pass then stops at the next
    // record and is false, so the command starts at once; the caller's next
    // pass goes on with every listed record not yet looked at. So does a pass
    // whose caller is `stopped` (asked after each record: the window closes),
    // so that the close waits for one record only, however long the list.
    bool Refresh(const std::function<bool()> &stopped = {});

Q_SIGNALS:
    // The items changed as a whole: added, removed, or their looks after a
    // command or a pass. viewsShowIt: the views made the change and show it
    // already; otherwise they are to redraw.
    void ItemsChanged(bool viewsShowIt);
    // One record's look changed: its view item is to redraw.
    void ItemChanged(int index);
    // The same for many records at once, in the order given.
    void ItemsChangedAt(const QList<int> &indexes);
    // Entries left the list (Remove), none before the index from: the views
    // are to show what is left. Last: the command has ended, and what it
    // removed in all is told (from is then 0).
    void EntriesRemoved(int from, bool last);
    // Entries joined the end of the list (Add), from the index from on: the
    // views are to place and show them. Last: the command has ended (from is
    // then 0).
    void EntriesAdded(int from, bool last);
    void SelectionChanged();
    void StateSaved();

private:
    void changeVisibility(bool selectedOnly, bool hide, const Teller &tell, const Progress &progress);
    void askFinder(bool reveal, const Teller &tell);
    std::function<void(FolderResult)> lateTeller(const QString &title, FolderContext context);
    void finderFor(const std::shared_ptr<DragObjectInterface> &object, bool reveal, const Teller &tell);
    std::vector<std::shared_ptr<DragObjectInterface>> objects(bool selectedOnly) const;
    bool listed(const DragObjectInterface *object, int &hint) const;
    struct Leaving;
    void letGo(Leaving &leaving);
    static bool letsGo(ViewItem &item, const std::shared_ptr<DragObjectInterface> &object, const Teller &tell,
                       std::vector<std::shared_ptr<DragObjectInterface>> &asked);
    void takeConfirmed(const std::vector<std::shared_ptr<DragObjectInterface>> &asked, Leaving &leaving);
    static bool confirmed(const std::vector<std::shared_ptr<DragObjectInterface>> &asked, const Teller &tell);
    struct Joining;
    void join(ListedItems &made, Joining &joining);
    QList<int> indexesOf(const std::vector<std::shared_ptr<DragObjectInterface>> &objects) const;
    void failed();
    std::vector<std::weak_ptr<DragObjectInterface>> refreshRecords(const ListedItems &items);
    void tellRefreshed(const DragObjectInterface *record, int &hint);
    void saveTimerFired();
    void saveOnThread(StateSaver &saver);
    bool selectionEdited(bool changed);
    void pruneSelection();
    Selection walkSelection() const;
    // What a count of the selection depends on.
    struct CountedAt {
        std::uint64_t Selection = 0;
        std::uint64_t Visibility = 0;
        std::uint64_t Names = 0;
        const ListedItems *Items = nullptr;
        int Listed = 0;
        bool operator==(const CountedAt &) const = default;
    };
    CountedAt countedAt() const;
    struct Counted {
        Selection Counts;
        CountedAt At;
    };
    mutable std::optional<Counted> mCounted;
    // A command's own change of the records keeps a count it found holding
    // (countHolds before the change): the count is changed by what the
    // command changed, and holds at what the command left (countChanged).
    bool countHolds() const;
    void countChanged(int selected, int visible);

    std::shared_ptr<ListedItems> mItems;
    std::function<std::shared_ptr<ListedItems>()> mSource;
    SelectionSet mSelection;
    // A replaced selection of more records than this is freed on the pool.
    static constexpr std::size_t kSelectionFreedHere = 1024;
    ChangeGeneration mChanges;
    std::uint64_t mItemsChangedAt = 0;   // the change that last changed the items
    int mCommandDepth = 0;
    std::unique_ptr<Timer> mSaveTimer;
    StateSaver *mSaver = nullptr;
    std::weak_ptr<Thread> mSaveThread;
    // One more save after the one running; the running one is to end.
    bool mSaveAgain = false;
    bool mSaveStopped = false;
    // A save waits for the outermost command's end.
    bool mSaveAfterCommand = false;
    // The records a pass that stopped for a command had looked at already.
    std::set<std::weak_ptr<DragObjectInterface>, std::owner_less<>> mRefreshed;
    std::function<void(std::exception_ptr)> mFailureHandler;
    Teller mTeller;
};
