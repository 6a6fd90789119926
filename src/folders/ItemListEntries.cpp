// What is done with an entry of the document: opening it, the check before
// it is removed, and the removal of the selected ones.
#include "folders/ItemList.h"

#include "folders/DragObjectInterface.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/TimeSlices.h"

// A visible item that simply opened changes nothing in the window.
void ItemList::OpenEntry(ViewItem &item, const DragObjectRef &object, bool key)
{
    ManagedFolder *record = ListedItems::RecordOf(object.get());
    if (!record) {
        key ? object->OpenKey(&item) : object->DoubleClick(&item);
        return;
    }
    bool showAttempted = false;
    const FolderReport report = record->Open(showAttempted);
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

// The list is taken first, in list order, so each entry is found from where
// the last one stood. The checks take half of each slice: the erasure and the
// views' redraw before the turn take about as long again.
int ItemList::Remove(const Progress &progress)
{
    TimeSlices slices(TimeSlices::kSlice / 2);
    std::vector<std::shared_ptr<DragObjectInterface>> list = objects(true);
    std::unordered_set<const DragObjectInterface *> going;
    // Each check asks whether the item's watch reported a change; what the
    // watches reported is read once for many.
    const FolderChangedNotification::Batch batch;
    std::size_t sliceStart = 0;
    int hint = 0, removed = 0;
    for (std::size_t k = 0; k < list.size(); ++k) {
        const auto &object = list[k];
        if (listed(object.get(), hint)) {
            const auto items = Items();
            if (!KeepsEntry(*items->ItemAt(hint - 1), object))
                going.insert(object.get());
        }
        YieldToOtherThreads();
        if (slices.Due() && k + 1 < list.size()) {
            removed += letGo(list, sliceStart, k + 1, going, hint);
            sliceStart = k + 1;
            if (progress)
                progress(int(k + 1), int(list.size()));
            slices.Turn();
        }
    }
    removed += letGo(list, sliceStart, list.size(), going, hint);
    Q_EMIT ItemsChanged(false);
    return removed;
}

// The entries of a slice leave together: one walk over the list however
// many they are, and the records are freed here, in their slice, as the
// list's hold on them is the last. The hint moves back by those that stood
// before it, which is all of them.
int ItemList::letGo(std::vector<std::shared_ptr<DragObjectInterface>> &list, std::size_t from, std::size_t until,
                    std::unordered_set<const DragObjectInterface *> &going, int &hint)
{
    if (going.empty())
        return 0;
    int erased = 0;
    if (const auto items = Items()) {
        EnteredSection lock(items->Busy);
        erased = items->Erase(going);
        hint -= erased;
    }
    for (const DragObjectInterface *object : going)
        mSelection.Remove(object);
    MarkChanged();
    for (std::size_t k = from; k < until; ++k)
        if (going.contains(list[k].get()))
            list[k].reset();
    going.clear();
    Q_EMIT EntriesRemoved();
    return erased;
}
