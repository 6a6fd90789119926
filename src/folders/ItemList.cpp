#include "folders/ItemList.h"

#include "folders/ManagedFolder.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/HeldFolders.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/ui/Application.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/TimeSlices.h"
#include "platform/threads/Timer.h"

#include <QPointer>
#include <atomic>
#include <unordered_set>
#include <utility>

ManagedFolder *ListedItems::RecordOf(DragObjectInterface *object)
{
    return dynamic_cast<ManagedFolder *>(object);
}

std::shared_ptr<ManagedFolder> ListedItems::RecordOf(const std::shared_ptr<DragObjectInterface> &object)
{
    return std::dynamic_pointer_cast<ManagedFolder>(object);
}

ManagedFolder *ListedItems::RecordAt(int index) const
{
    return RecordOf(ObjectPointerAt(index));
}

int ListedItems::IndexOf(const DragObjectInterface *object, int hint) const
{
    // Forward from the hint, then the part before it: a walk over the list
    // finds each next item at once.
    const int count = Count();
    const int from = hint >= 0 && hint < count ? hint : 0;
    for (int i = from; i < count; ++i)
        if (ObjectPointerAt(i) == object)
            return i;
    for (int i = 0; i < from; ++i)
        if (ObjectPointerAt(i) == object)
            return i;
    return -1;
}

ItemList::ItemList() = default;
ItemList::~ItemList() = default;

void ItemList::SetItems(std::shared_ptr<ListedItems> items)
{
    mItems = std::move(items);
    mSource = nullptr;
    pruneSelection();
}

void ItemList::SetSource(std::function<std::shared_ptr<ListedItems>()> source)
{
    mSource = std::move(source);
    mItems = nullptr;
}

std::shared_ptr<ListedItems> ItemList::Items() const
{
    return mSource ? mSource() : mItems;
}

int ItemList::Count() const
{
    const auto items = Items();
    return items ? items->Count() : 0;
}

bool ItemList::SelectedAt(int index) const
{
    const auto items = Items();
    return items && index >= 0 && index < items->Count() && IsSelected(items->ObjectPointerAt(index));
}

std::vector<DragObjectRef> ItemList::SelectedRecords() const
{
    return objects(true);
}

bool ItemList::selectionEdited(bool changed)
{
    if (changed) {
        MarkChanged();
        Q_EMIT SelectionChanged();
    }
    return changed;
}

bool ItemList::Select(const DragObjectRef &record)
{
    return SetSelection({record});
}

bool ItemList::Extend(const DragObjectRef &record)
{
    return selectionEdited(mSelection.Add(record));
}

bool ItemList::Deselect(const DragObjectInterface *record)
{
    return selectionEdited(mSelection.Remove(record));
}

bool ItemList::SelectAll()
{
    bool changed = false;
    const auto items = Items();
    for (int i = 0; items && i < items->Count(); ++i)
        changed = mSelection.Add(items->ObjectAt(i)) || changed;
    return selectionEdited(changed);
}

bool ItemList::SelectNone()
{
    return selectionEdited(mSelection.Clear());
}

// The new selection is made apart and compared with the one it replaces: an
// add of many items selects them all, and a long selection replaced is freed
// on the pool.
bool ItemList::SetSelection(const std::vector<DragObjectRef> &records)
{
    SelectionSet wanted;
    wanted.Reserve(records.size());
    for (const DragObjectRef &record : records)
        wanted.Add(record);
    return SetSelection(std::move(wanted));
}

bool ItemList::SetSelection(SelectionSet records)
{
    const bool changed = !records.SameAs(mSelection);
    SelectionSet replaced = std::exchange(mSelection, std::move(records));
    // A click's selection is freed here sooner than handed over.
    if (replaced.Size() > kSelectionFreedHere)
        BackgroundPool::Release(std::move(replaced));
    return selectionEdited(changed);
}

void ItemList::RestoreSelection(const std::vector<DragObjectRef> &records)
{
    for (const DragObjectRef &record : records)
        mSelection.Add(record);
}

// A record the views no longer list is selected no more. Silent: the change
// of the items that removed it is reported.
void ItemList::pruneSelection()
{
    if (mSelection.Empty())
        return;
    const auto items = Items();
    // Mostly every selected record is still listed (an add selects what it
    // adds): counting them asks no set of the listed ones to be made. An
    // entry of a freed record at a listed one's address counts too: it
    // selects nothing.
    std::size_t selectedListed = 0;
    for (int i = 0; items && i < items->Count(); ++i)
        selectedListed += mSelection.HasEntry(items->ObjectPointerAt(i)) ? 1 : 0;
    if (selectedListed == mSelection.Size())
        return;
    std::unordered_set<const DragObjectInterface *> listed;
    for (int i = 0; items && i < items->Count(); ++i)
        listed.insert(items->ObjectPointerAt(i));
    mSelection.KeepOnly([&listed](const DragObjectInterface *record) { return listed.contains(record); });
}

ItemList::Selection ItemList::CountSelection() const
{
    if (countHolds())
        return mCounted->Counts;
    const Selection counted = walkSelection();
    // Taken after the walk: the answers the walk had are its own.
    mCounted = Counted{counted, countedAt()};
    return counted;
}

namespace {
std::atomic<std::uint64_t> gSelectionWalks{0};
}

std::uint64_t ItemList::SelectionWalks()
{
    return gSelectionWalks.load();
}

// Each item asks whether its watch reported a change; what the watches
// reported is read once for a whole selection (every item, after Select All).
ItemList::Selection ItemList::walkSelection() const
{
    ++gSelectionWalks;
    const FolderChangedNotification::Batch batch;
    Selection selection;
    const auto items = Items();
    for (int i = 0; items && i < items->Count(); ++i) {
        DragObjectInterface *object = items->ObjectPointerAt(i);
        if (!IsSelected(object))
            continue;
        ++selection.Count;
        if (object && object->Visible())
            ++selection.Visible;
    }
    return selection;
}

ItemList::CountedAt ItemList::countedAt() const
{
    const auto items = Items();
    return {mSelection.Stamp(), ManagedFolder::VisibilityChanges(), FolderItem::NamesChanged(), items.get(),
            items ? items->Count() : 0};
}

// An empty selection counts nothing, whatever the list holds.
bool ItemList::countHolds() const
{
    const CountedAt now = countedAt();
    if (mCounted && mCounted->At == now)
        return true;
    if (!mSelection.Empty())
        return false;
    mCounted = Counted{{}, now};
    return true;
}

void ItemList::countChanged(int selected, int visible)
{
    mCounted->Counts.Count += selected;
    mCounted->Counts.Visible += visible;
    mCounted->At = countedAt();
}

bool ItemList::Enabled(Command command, const Selection &selection)
{
    switch (command) {
    case Command::Add: return true;
    case Command::Show: return selection.Count > 0 && !selection.AllVisible();
    case Command::Hide:
    case Command::Open:
    case Command::Reveal:
    case Command::Remove: return selection.Count > 0 && !selection.AllHidden();
    }
    return false;
}

void ItemList::RestoreState(const std::function<void()> &restore)
{
    const bool changedBefore = mChanges;
    restore();
    if (!changedBefore)
        mChanges = false;
}

void ItemList::MarkSaved(std::uint64_t generation)
{
    mChanges.MarkSaved(generation);
    Q_EMIT StateSaved();
}

void ItemList::NoteViewChange(bool itemsChanged)
{
    if (itemsChanged)
        MarkItemsChanged();
    else
        MarkChanged();
    if (itemsChanged) {
        pruneSelection();
        Q_EMIT ItemsChanged(true);
    }
}

std::vector<std::shared_ptr<DragObjectInterface>> ItemList::objects(bool selectedOnly) const
{
    std::vector<std::shared_ptr<DragObjectInterface>> list;
    const auto items = Items();
    if (!items)
        return list;
    list.reserve(std::size_t(items->Count()));
    for (int i = 0; i < items->Count(); ++i)
        if (std::shared_ptr<DragObjectInterface> object = items->ObjectAt(i); !selectedOnly || IsSelected(object.get()))
            list.push_back(std::move(object));
    return list;
}

void ItemList::failed()
{
    if (!mFailureHandler)
        throw;
    mFailureHandler(std::current_exception());
}

void ItemList::Hide(bool selectedOnly, const Teller &tell, const Progress &progress)
{
    changeVisibility(selectedOnly, true, tell, progress);
}

void ItemList::Show(bool selectedOnly, const Teller &tell, const Progress &progress)
{
    changeVisibility(selectedOnly, false, tell, progress);
}

// The list is taken first: a message shown on the way or a turn of the event
// loop cannot change which items the command goes through. A quit asked for
// meanwhile (TimeSlices::Stopped) stops it after the item at hand, as the
// add and the removal stop: what it did is counted, and the close saves it. The command tells
// the views of every item it renamed, so the watches' reports of those
// renames are not delivered.
void ItemList::changeVisibility(bool selectedOnly, bool hide, const Teller &tell, const Progress &progress)
{
    // Taking the list of a long command is part of its first slice. The
    // renames take half of each slice: the views' redraw of the items renamed
    // in it, before the turn, takes about as long again.
    TimeSlices slices(TimeSlices::kSlice / 2);
    const std::vector<std::shared_ptr<DragObjectInterface>> list = objects(selectedOnly);
    std::vector<std::shared_ptr<DragObjectInterface>> changed;
    const FolderChangedNotification::Batch batch(FolderChangedNotification::Batch::Renames::Told);
    HeldFolders held;
    int hint = 0;
    for (std::size_t k = 0; k < list.size() && !slices.Stopped(); ++k) {
        const auto &object = list[k];
        ManagedFolder *record = ListedItems::RecordOf(object.get());
        if (record && record->Visible() == hide && listed(object.get(), hint)) {
            const bool selected = IsSelected(object.get());
            const bool counted = countHolds();
            ChangeVisibility(*record, hide, tell, &held);
            // A failure may have been told in a message, the event loop
            // running under it: the count is then made again.
            if (counted && record->Visible() != hide)
                countChanged(0, selected ? (hide ? -1 : 1) : 0);
            else if (counted)
                mCounted.reset();
            // Counted right after the rename, showing as much as hiding, so
            // nothing that fails later can lose it.
            MarkChanged();
            changed.push_back(object);
        }
        YieldToOtherThreads();
        if (slices.Due() && k + 1 < list.size()) {
            Q_EMIT ItemsChangedAt(indexesOf(std::exchange(changed, {})));
            if (progress)
                progress(int(k + 1), int(list.size()));
            slices.Turn();
        }
    }
    Q_EMIT ItemsChangedAt(indexesOf(changed));
    Q_EMIT ItemsChanged(false);
    if (hide)
        MarkChanged();
    // A long command ends in a slice of its own: the window's interface,
    // which follows as it ends, counts every item selected.
    if (slices.Due())
        slices.Turn();
}

// The record is still listed; looked for from where the last one stood, so a
// walk over the list finds each next record at once.
bool ItemList::listed(const DragObjectInterface *object, int &hint) const
{
    const auto items = Items();
    const int at = items ? items->IndexOf(object, hint) : -1;
    if (at >= 0)
        hint = at + 1;
    return at >= 0;
}

// Where the objects stand now, in their order: a message shown on the way may
// have removed some, which are left out.
QList<int> ItemList::indexesOf(const std::vector<std::shared_ptr<DragObjectInterface>> &objects) const
{
    QList<int> indexes;
    const auto items = Items();
    int at = 0;
    for (const auto &object : objects)
        if (items && (at = items->IndexOf(object.get(), at)) >= 0)
            indexes.push_back(at);
        else
            at = 0;
    return indexes;
}

void ItemList::Open(const Teller &tell)
{
    askFinder(false, tell);
}

void ItemList::Reveal(const Teller &tell)
{
    askFinder(true, tell);
}

// Each request waits for the desktop's answer: a quit asked for meanwhile
// asks nothing more of it.
void ItemList::askFinder(bool reveal, const Teller &tell)
{
    for (const auto &object : objects(true)) {
        if (QuitRequest::StopsWork())
            return;
        finderFor(object, reveal, tell);
        YieldToOtherThreads();
    }
}

void ItemList::RevealAt(int index, const Teller &tell)
{
    if (const auto items = Items(); items && index >= 0 && index < items->Count())
        finderFor(items->ObjectAt(index), true, tell);
}

// What a silent request leaves unsaid shows in the item's look. The record
// noted what it found (missing, hidden): the item is redrawn, where it stands
// after the wait for the file manager.
void ItemList::finderFor(const std::shared_ptr<DragObjectInterface> &object, bool reveal, const Teller &tell)
{
    ManagedFolder *record = ListedItems::RecordOf(object.get());
    if (!record || AskFileManager(*record, reveal, true, tell))
        return;
    if (const auto items = Items()) {
        if (const int at = items->IndexOf(object.get(), 0); at >= 0)
            Q_EMIT ItemChanged(at);
    }
    Q_EMIT ItemsChanged(false);
}

void ItemList::ChangeVisibility(ManagedFolder &record, bool hide, const Teller &tell, HeldFolders *held)
{
    try {
        const FolderResult code = hide ? record.Hide(false, held) : record.Show(false, held);
        // Counted before it is told: a save made under the message keeps it.
        MarkItemsChanged();
        if (code != FolderResult::Done && tell)
            tell(FolderReport(code, record.FolderTitle(), hide ? FolderContext::Hiding : FolderContext::Showing)
                     .WithError(code == FolderResult::Unexpected ? record.RenameError() : 0)
                     .WithPlace(code == FolderResult::OtherLeftRenamed ? record.OtherLeftAt() : QString()));
    } catch (...) {
        MarkItemsChanged();
        failed();
    }
}

std::vector<std::shared_ptr<ManagedFolder>> ItemList::HiddenHere() const
{
    std::vector<std::shared_ptr<ManagedFolder>> hidden;
    const auto items = Items();
    for (int i = 0; items && i < items->Count(); ++i)
        if (std::shared_ptr<ManagedFolder> record = ListedItems::RecordOf(items->ObjectAt(i));
            record && record->HiddenHere())
            hidden.push_back(std::move(record));
    return hidden;
}

namespace {
ItemList::Teller &tellerWithoutWindow()
{
    static ItemList::Teller tell;
    return tell;
}
}

void ItemList::SetTellerWithoutWindow(Teller tell)
{
    tellerWithoutWindow() = std::move(tell);
}

std::function<void(FolderResult)> ItemList::lateTeller(const QString &title, FolderContext context)
{
    return [list = QPointer<ItemList>(this), title, context](FolderResult code) {
        if (const Application *app = Application::Current(); app && (app->Quitting() || app->HasQuit()))
            return;
        const FolderReport report(code, title, context);
        if (list && list->mTeller)
            list->mTeller(report);
        else if (tellerWithoutWindow())
            tellerWithoutWindow()(report);
    };
}

bool ItemList::AskFileManager(ManagedFolder &record, bool reveal, bool silent, const Teller &tell)
{
    const FolderContext context = reveal ? FolderContext::Revealing : FolderContext::Opening;
    auto late = lateTeller(record.FolderTitle(), context);
    const FolderResult code = reveal ? record.RevealInFinder(std::move(late)) : record.OpenInFinder(std::move(late));
    if (code == FolderResult::Done)
        return true;
    const bool told = !silent || code == FolderResult::Missing || code == FolderResult::NoFileManager
        || code == FolderResult::NotOpened || code == FolderResult::NoApplication;
    if (told && tell)
        tell(FolderReport(code, record.FolderTitle(), context));
    return false;
}

// The listed records, but those a pass that stopped for a command looked at
// already; they are looked at whatever happens to the list meanwhile (a
// record removed since is passed over).
std::vector<std::weak_ptr<DragObjectInterface>> ItemList::refreshRecords(const ListedItems &items)
{
    std::vector<std::weak_ptr<DragObjectInterface>> records;
    records.reserve(std::size_t(items.Count()));
    for (int i = 0; i < items.Count(); ++i)
        if (std::weak_ptr<DragObjectInterface> record = items.ObjectAt(i); !mRefreshed.contains(record))
            records.push_back(std::move(record));
    return records;
}

// A changed record is told where it stands now: the other threads may have
// reordered the items since the pass took them.
void ItemList::tellRefreshed(const DragObjectInterface *record, int &hint)
{
    MarkChanged();
    const auto items = Items();
    if (const int at = items ? items->IndexOf(record, hint) : -1; at >= 0) {
        hint = at + 1;
        Q_EMIT ItemChanged(at);
    }
}

bool ItemList::Refresh(const std::function<bool()> &stopped)
{
    const auto items = Items();
    if (!items)
        return true;
    const std::vector<std::weak_ptr<DragObjectInterface>> records = refreshRecords(*items);
    bool changed = false;
    bool whole = true;
    int hint = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        const std::shared_ptr<DragObjectInterface> object = records[k].lock();
        ManagedFolder *record = object ? ListedItems::RecordOf(object.get()) : nullptr;
        if (record && record->RefreshFolder()) {
            changed = true;
            tellRefreshed(object.get(), hint);
        }
        // Each record's change is whole and told before the others get a turn.
        YieldToOtherThreads();
        if ((CommandRunning() || (stopped && stopped())) && k + 1 < records.size()) {
            mRefreshed.insert(records.begin(), records.begin() + std::ptrdiff_t(k + 1));
            whole = false;
            break;
        }
    }
    if (whole)
        mRefreshed.clear();
    if (changed)
        Q_EMIT ItemsChanged(false);
    return whole;
}
