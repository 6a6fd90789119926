// What is done with an entry of the document: opening it, the check before
// it is removed, the removal of the selected ones and the add of new ones.
#include "folders/ItemList.h"

#include "folders/DragObjectInterface.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/TimeSlices.h"

#include <algorithm>
#include <limits>
#include <utility>

// A visible item that simply opened changes nothing in the window.
void ItemList::OpenEntry(ViewItem &item, const DragObjectRef &object, bool key)
{
    ManagedFolder *record = ListedItems::RecordOf(object.get());
    if (!record) {
        key ? object->OpenKey(&item) : object->DoubleClick(&item);
        return;
    }
    bool showAttempted = false;
    const FolderReport report = record->Open(showAttempted, lateTeller(record->FolderTitle(), FolderContext::Opening));
    if (!report && mTeller)
        mTeller(report);
    if (report && !showAttempted)
        return;
    item.UpdateImage();
    Q_EMIT ItemsChanged(false);
}

// Without a Teller to ask, an entry that needs a word stays.
bool ItemList::KeepsEntry(ViewItem &item, const DragObjectRef &object)
{
    ManagedFolder *record = ListedItems::RecordOf(object.get());
    if (!record)
        return object->CancelRemove(&item);
    const FolderReport check = record->RemoveCheck();
    if (check.Ok())
        return false;
    if (check.Asks())
        item.UpdateImage();
    return !(mTeller && mTeller(check)) || !check.Asks();
}

// What a removal let go in its slice and holds until it is freed.
struct ItemList::Leaving {
    std::unordered_set<const DragObjectInterface *> Going;
    std::vector<std::shared_ptr<DragObjectInterface>> Records;
    int From = std::numeric_limits<int>::max();   // the first index of the list that goes
    ListedItems::Taken Gone;
    int Removed = 0;

    void Take(std::shared_ptr<DragObjectInterface> object, int index)
    {
        Going.insert(object.get());
        Records.push_back(std::move(object));
        From = std::min(From, index);
    }
};

// Whether the entry may go now: a visible record goes; a hidden one stays,
// told; a missing hidden one waits in `asked` for the question.
// An entry of another kind answers for itself.
bool ItemList::letsGo(ViewItem &item, const std::shared_ptr<DragObjectInterface> &object, const Teller &tell,
                      std::vector<std::shared_ptr<DragObjectInterface>> &asked)
{
    ManagedFolder *record = ListedItems::RecordOf(object.get());
    if (!record)
        return !object->CancelRemove(&item);
    const FolderReport check = record->RemoveCheck();
    if (check.Asks()) {
        item.UpdateImage();
        asked.push_back(object);
    } else if (!check.Ok() && tell) {
        tell(check);
    }
    return check.Ok();
}

// One question for all the missing hidden records, the first selected named.
bool ItemList::confirmed(const std::vector<std::shared_ptr<DragObjectInterface>> &asked, const Teller &tell)
{
    if (asked.empty() || !tell)
        return false;
    // Checked from the last to the first: the first selected is the last.
    FolderReport question = ListedItems::RecordOf(asked.back().get())->RemoveCheck();
    return tell(question.ForItems(int(asked.size())));
}

// Those confirmed are found in one walk: the erasures of the slices moved
// them from where they stood when checked.
void ItemList::takeConfirmed(const std::vector<std::shared_ptr<DragObjectInterface>> &asked, Leaving &leaving)
{
    std::unordered_set<const DragObjectInterface *> waiting;
    for (const auto &object : asked)
        waiting.insert(object.get());
    const auto items = Items();
    for (int i = 0; items && i < items->Count(); ++i)
        if (waiting.count(items->ObjectPointerAt(i)) > 0)
            leaving.Take(items->ObjectAt(i), i);
}

// The selected records are taken first with where each stands, and each is
// found again from there: an erasure behind it moved nothing before it. The
// checks take half of each slice: the erasure and the views' redraw before
// the turn take about as long again. The entries and records that left are
// freed two for each entry checked, since freeing one costs about what
// checking it does, so a slice stays a slice however many leave in it.
int ItemList::Remove(const Teller &tell, const Progress &progress)
{
    TimeSlices slices(TimeSlices::kSlice / 2);
    std::vector<std::shared_ptr<DragObjectInterface>> list;
    std::vector<int> at;
    if (const auto items = Items()) {
        for (int i = 0; i < items->Count(); ++i)
            if (IsSelected(items->ObjectPointerAt(i))) {
                list.push_back(items->ObjectAt(i));
                at.push_back(i);
            }
    }
    Leaving leaving;
    // The missing hidden records wait for the one question.
    std::vector<std::shared_ptr<DragObjectInterface>> asked;
    // Each check asks whether the item's watch reported a change; what the
    // watches reported is read once for many.
    const FolderChangedNotification::Batch batch;
    const auto total = int(list.size());
    for (int done = 1; done <= total && !slices.Stopped(); ++done) {
        const std::size_t k = list.size() - std::size_t(done);
        auto &object = list[k];
        const auto items = Items();
        const int index = items ? items->IndexOf(object.get(), at[k]) : -1;
        if (index >= 0 && letsGo(*items->ItemAt(index), object, tell, asked))
            leaving.Take(std::move(object), index);
        for (int n = 0; n < 2 && !leaving.Gone.empty(); ++n)
            leaving.Gone.pop_back();
        YieldToOtherThreads();
        if (slices.Due() && done < total) {
            letGo(leaving);
            if (progress)
                progress(done, total);
            slices.Turn();
        }
    }
    if (!slices.Stopped() && confirmed(asked, tell))
        takeConfirmed(asked, leaving);
    letGo(leaving);
    while (!leaving.Gone.empty()) {
        leaving.Gone.pop_back();
        if (slices.Due() && !leaving.Gone.empty()) {
            if (progress)
                progress(total, total);
            slices.Turn();
        }
    }
    if (leaving.Removed > 0)
        Q_EMIT EntriesRemoved(0, true);
    Q_EMIT ItemsChanged(false);
    return leaving.Removed;
}

// The entries of a slice leave together, in one walk from the first of them.
// They and their records go to Gone, whose hold on them is the last once the
// views have let go.
void ItemList::letGo(Leaving &leaving)
{
    if (leaving.Going.empty())
        return;
    int erased = 0;
    if (const auto items = Items()) {
        EnteredSection lock(items->Busy);
        erased = items->Erase(leaving.Going, &leaving.Gone, leaving.From);
    }
    for (const DragObjectInterface *object : leaving.Going)
        mSelection.Remove(object);
    MarkItemsChanged();
    for (auto &record : leaving.Records)
        leaving.Gone.push_back(std::move(record));
    leaving.Records.clear();
    leaving.Going.clear();
    leaving.Removed += erased;
    const int from = std::exchange(leaving.From, std::numeric_limits<int>::max());
    Q_EMIT EntriesRemoved(from, false);
}

// What an add joined to the list so far.
struct ItemList::Joining {
    bool Select = false;
    int Added = 0;
};

// The making takes half of each slice: the entries joining the list and the
// views' placing and redraw of them, before the turn, take about as long
// again. A failure of the making ends the command as its end would, with
// what joined before it.
int ItemList::Add(int count, ListedItems &made, const EntryMaker &make, bool select, const Progress &progress)
{
    TimeSlices slices(TimeSlices::kSlice / 2);
    SetSelection(SelectionSet());
    Joining joining;
    joining.Select = select;
    const auto ended = [this, &joining] {
        if (joining.Added > 0)
            Q_EMIT EntriesAdded(0, true);
    };
    try {
        for (int done = 1; done <= count && !slices.Stopped(); ++done) {
            make(done - 1);
            YieldToOtherThreads();
            if (slices.Due() && done < count) {
                join(made, joining);
                if (progress)
                    progress(done, count);
                slices.Turn();
            }
        }
        join(made, joining);
    } catch (...) {
        ended();
        throw;
    }
    ended();
    Q_EMIT ItemsChanged(true);
    return joining.Added;
}

// The entries of a slice join together, at the end of the list: those listed
// before keep their places and their numbers.
void ItemList::join(ListedItems &made, Joining &joining)
{
    const auto items = Items();
    if (!items || made.Count() == 0)
        return;
    const bool counted = countHolds();
    int from = 0;
    {
        EnteredSection lock(items->Busy);
        from = items->Count();
        items->Append(made);
    }
    const int count = items->Count();
    int selected = 0, visible = 0;
    if (joining.Select)
        for (int i = from; i < count; ++i) {
            const std::shared_ptr<DragObjectInterface> object = items->ObjectAt(i);
            mSelection.Add(object);
            if (counted && IsSelected(object.get())) {
                ++selected;
                visible += object->Visible() ? 1 : 0;
            }
        }
    if (counted)
        countChanged(selected, visible);
    MarkItemsChanged();
    joining.Added += count - from;
    Q_EMIT EntriesAdded(from, false);
}
