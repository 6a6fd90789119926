#pragma once

#include "platform/core/Dictionary.h"
#include "platform/core/Exceptions.h"
#include "platform/threads/CoalescedRun.h"
#include "platform/threads/CriticalSection.h"
#include "views/container/ObjectsContainerInterface.h"
#include "views/icons/ObjectArray.h"
#include "views/icons/ViewDocument.h"
#include "views/list/ButtonList.h"

#include <QCollatorSortKey>
#include <memory>
#include <optional>
#include <vector>

// The list view of the managed items: one row per item of the array it shares
// with the icon view, the item's icon and name in the first column and its
// status with a reveal button (visible items only) in the last, sortable by a
// click on a heading. A row asks its item for its texts when it is first
// shown or read, once per rebuild. The selection is the document's
// (Document), the one of both views: the list hands the user's row selection
// to it, and selects its rows from it at every rebuild and whenever it
// changes otherwise. Removing asks the item's model and then
// Event_CancelRemove; a double click opens the selected items.
//
// Locking: the array's lock (Busy, the lock of the array object that the icon
// view holds too) is taken by SetObjects, AddObjects, AddObject, the removal
// step of RemoveObject and RemoveObjects, and HandleChange, always through a
// scope, so a failure never leaves it held. UpdateList and Refresh take no
// lock themselves.
//
// Events raised (see FSGradientListbox for the naming): Event_CancelRemove
// before an item is removed (true keeps it); Event_ObjectsDelete when the user
// asks to delete the selection (true: handled, else the list removes it);
// Event_ObjectsChange(itemsChanged) after a rebuild, with true when items were
// added or removed, and with false after a change of the text size (the
// document reports the selection). The reveal button's Event_ButtonAction and the files dropped
// (DropObject) are left to the list's owner.
//
// The saved state (toDictionary, LoadDictionary) holds the display options,
// the sort and the scroll position, and the items when asked for.
class ObjectsList : public ButtonList, public ObjectsContainerInterface {
public:
    explicit ObjectsList(ControlHolder holder = nullptr);

    ObjectArrayRef mObjects = std::make_shared<ObjectArray>();
    bool Initing = false;
    bool mShowBigPicture = false;

    bool ShowBigPicture() const { return mShowBigPicture; }
    // Big icons in 45-pixel rows, or small icons in 25-pixel rows.
    void SetShowBigPicture(bool value);

    ObjectArrayRef Objects() override { return mObjects; }
    // Takes the array (and with it its lock) and rebuilds the rows.
    void SetObjects(const ObjectArrayRef &items) override;
    void LoadDictionary(const DictionaryRef &d) override;
    void UpdateList(bool itemsChanged);
    void RemoveSelected() override;
    int RemoveObjects(const std::vector<DraggableObjectRef> &items);
    std::vector<DraggableObjectRef> SelObjects() override;
    bool RemoveObject(const DraggableObjectRef &item, bool rebuild);
    // The document took entries out of the array (ItemList::Remove): shown,
    // the list takes their rows out, raising nothing; hidden, it lets go of
    // every row until it is shown again.
    void EntriesRemoved(bool shown);
    // The document added entries at the end of the array, from the index
    // from on (ItemList::Add). Shown, the list appends their rows in one step
    // and selects those the document selected, raising nothing; a sorted
    // list is sorted once the command has ended (last). Hidden, it makes its
    // rows again when it is shown.
    void EntriesAdded(int from, bool last, bool shown);
    void UpdateObjectsIndex();
    void Refresh() override;
    void HandleError(const RuntimeException &error);
    int ObjectsCount() override { return int(mObjects->Items.size()); }
    // The number of selected items, as the document counts them.
    int SelCount() override;
    std::shared_ptr<ItemList> Document() const override { return mDocument.Get(); }
    void SetDocument(std::shared_ptr<ItemList> document) override;
    // Hands the selected rows' records to the document.
    void HandleChange();
    bool SelectNone() override;
    // Appends the items, or with replace takes their array (SetObjects); then
    // rebuilds and reports the items changed.
    void AddObjects(const ObjectArrayRef &items, bool replace) override;
    CriticalSection &Busy() override { return mObjects->Busy; }
    DictionaryRef toDictionary(bool withItems) override;
    void AddObject(const DraggableObjectRef &item);
    // Sets the rows' text size (saved with the list) and raises
    // Event_ObjectsChange(false); the caller redraws.
    void SetTextSize(int size);
    DraggableObjectRef RowObject(int row) const;
    // Sorts the rows; each row's sort value is asked of its item once a sort.
    void Sort() override;

protected:
    void Event_Delete() final;
    bool CompareRows(int row1, int row2, int column, int &result) final;
    void Event_DoubleClick(int modifier) final;
    bool Event_DrawButton(int row) final;
    PictureRef Event_RowIcon(int row) final;
    // The item's texts, asked when the row is first shown.
    std::vector<QString> RowTexts(int row) final;
    void Event_Change() final;
    void Event_ButtonListOpen() final;

    virtual bool Event_CancelRemove(const DraggableObjectRef &item)
    {
        (void)item;
        return false;
    }
    virtual bool Event_ObjectsDelete() { return false; }
    virtual void Event_ObjectsChange(bool itemsChanged) { (void)itemsChanged; }

private:
    // A row's sort value, with the collation key of a text, read once a sort;
    // a row without an item has none and compares by its text.
    struct SortValue {
        bool known = false;
        Variant value;
        std::optional<QCollatorSortKey> text;
    };
    void readSortValues(int column);

    void rebuild(bool itemsChanged);
    void fillRows();
    void selectRowsOfSelectedItems();
    void showDocumentSelection();
    void readOptions(const DictionaryRef &d);
    void readObjects(const DictionaryRef &d);
    void readScroll(const DictionaryRef &d);

    // The rows' sort values by row, kept for one sort.
    std::vector<SortValue> mSortValues;
    bool mSorting = false;
    CoalescedRun mRebuild;
    bool mItemsChangedAgain = false;
    // The list hands its rows to the document: the change it hears back is its own.
    bool mHanding = false;
    ViewDocument mDocument{[this] { showDocumentSelection(); }};
};
