// What a view does itself with an entry of the document: opening it, and the
// check before the view removes it.
#include "folders/ItemList.h"

#include "folders/DragObjectInterface.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"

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
