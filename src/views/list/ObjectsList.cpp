#include "views/list/ObjectsList.h"

#include "platform/core/TextCollation.h"
#include "platform/core/Variant.h"
#include "platform/files/FolderChangedNotification.h"

#include <algorithm>
#include <map>
#include <optional>
#include <typeindex>
#include <unordered_set>
#include <utility>

namespace {
constexpr int kBigRowHeight = 45;
constexpr int kSmallRowHeight = 25;
constexpr int kTextSize = 13;

int sign(double a, double b)
{
    return a == b ? 0 : (a > b ? 1 : -1);
}

// Leaves Initing false again, also when a rebuild fails.
class InitingScope {
public:
    explicit InitingScope(bool &flag) : mFlag(flag), mBefore(std::exchange(flag, true)) {}
    ~InitingScope() { mFlag = mBefore; }

private:
    bool &mFlag;
    bool mBefore;
};
}

ObjectsList::ObjectsList(ControlHolder holder) : ButtonList(holder)
{
    SetHasHeading(true);
    SetScrollBarVertical(true);
    SetTextFont(QStringLiteral("System"));
    ButtonList::SetTextSize(kTextSize);
    SetMultipleSelection(true);
    mDocument.Follow(mObjects);
}

void ObjectsList::SetDocument(std::shared_ptr<ItemList> document)
{
    mDocument.Set(std::move(document), mObjects);
    showDocumentSelection();
}

// The array's lock is made with the array, so the list has its lock from the
// start.
void ObjectsList::Event_ButtonListOpen()
{
    SetShowBigPicture(true);
}

void ObjectsList::SetShowBigPicture(bool value)
{
    mShowBigPicture = value;
    SetDefaultRowHeight(value ? kBigRowHeight : kSmallRowHeight);
    Invalidate(true);
}

void ObjectsList::SetTextSize(int size)
{
    ButtonList::SetTextSize(size);
    Event_ObjectsChange(false);
}

DraggableObjectRef ObjectsList::RowObject(int row) const
{
    return CellTag(row, 0).TryAs<DraggableObject>();
}

// ---- The array -------------------------------------------------------------

// The locks are held through a reference to their array, which may be let go
// of meanwhile.
void ObjectsList::SetObjects(const ObjectArrayRef &items)
{
    const ObjectArrayRef former = mObjects;
    EnteredSection current(former->Busy);
    EnteredSection taken(items->Busy);
    mObjects = items;
    mDocument.Follow(items);
    UpdateList(false);
}

void ObjectsList::AddObjects(const ObjectArrayRef &items, bool replace)
{
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    if (replace) {
        SetObjects(items);
    } else {
        mObjects->Items.insert(mObjects->Items.end(), items->Items.begin(), items->Items.end());
    }
    UpdateList(true);
}

void ObjectsList::AddObject(const DraggableObjectRef &item)
{
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    array->Items.push_back(item);
    UpdateList(true);
}

void ObjectsList::UpdateObjectsIndex()
{
    for (int i = 0; i < ObjectsCount(); ++i)
        mObjects->Items[std::size_t(i)]->Index = i;
}

// The document's selection, in one go: what a caller is handed is the
// selection of one moment, never a mix of two.
std::vector<DraggableObjectRef> ObjectsList::SelObjects()
{
    std::vector<DraggableObjectRef> selected;
    for (const DraggableObjectRef &item : mObjects->Items)
        if (mDocument->IsSelected(item->DragObject.get()))
            selected.push_back(item);
    return selected;
}

// Counted from the document, as the icon view counts: the rows may still
// show a selection that a command has changed since.
int ObjectsList::SelCount()
{
    return int(SelObjects().size());
}

bool ObjectsList::SelectNone()
{
    return mDocument->SelectNone();
}

// ---- Rows ------------------------------------------------------------------

void ObjectsList::Refresh()
{
    UpdateList(false);
}

// A rebuild asked for while one runs (from a switch point in the change it
// reports, or from a pass while the main thread waits for the array's lock)
// runs once after it, never into the same rows; the items changed when any
// request said so.
void ObjectsList::UpdateList(bool itemsChanged)
{
    mItemsChangedAgain = mItemsChangedAgain || itemsChanged;
    mRebuild.Run([this] { rebuild(std::exchange(mItemsChangedAgain, false)); });
}

// The first visible row stays where it was across the rebuild. While it runs
// (Initing) the list's selection changes are not reported. The rows are made
// without a switch point: no other code sees them half made.
void ObjectsList::rebuild(bool itemsChanged)
{
    InitingScope initing(Initing);
    const int top = ScrollPosition();
    DeleteAllRows();
    if (ObjectsCount() > 0) {
        fillRows();
        if (SortedColumn() >= 0)
            Sort();
        selectRowsOfSelectedItems();
    }
    SetScrollPosition(top);
    Event_ObjectsChange(itemsChanged);
}

// The rows join the list in one step, so the view lays itself out once; each
// row asks its item for its texts when it is first shown (RowTexts).
void ObjectsList::fillRows()
{
    std::vector<Variant> tags;
    tags.reserve(mObjects->Items.size());
    for (const DraggableObjectRef &item : mObjects->Items)
        tags.emplace_back(item);
    AddTaggedRows(std::move(tags));
}

std::vector<QString> ObjectsList::RowTexts(int row)
{
    const DraggableObjectRef item = RowObject(row);
    if (!item)
        return {};
    const DictionaryRef data = item->ListData();
    auto cells = std::vector<QString>(std::size_t(ColumnCount()));
    const QString name = Heading(0);
    cells[0] = data->HasKey(name) ? data->Value(name).StringValue() : item->Name();
    for (std::size_t c = 1; c < cells.size(); ++c)
        cells[c] = data->Lookup(Heading(int(c)), QString()).StringValue();
    return cells;
}

void ObjectsList::selectRowsOfSelectedItems()
{
    std::vector<int> rows;
    for (int r = 0; r < ListCount(); ++r) {
        if (const DraggableObjectRef item = RowObject(r); item && mDocument->IsSelected(item->DragObject.get()))
            rows.push_back(r);
    }
    SelectRows(rows);
}

// The document's selection changed elsewhere (the icon view, a command, a
// select-all): the rows follow it without reporting it back.
void ObjectsList::showDocumentSelection()
{
    if (mHanding || ListCount() == 0)
        return;
    InitingScope initing(Initing);
    SetListIndex(-1);
    selectRowsOfSelectedItems();
}

void ObjectsList::Sort()
{
    struct Done {
        ObjectsList &list;
        ~Done()
        {
            list.mSorting = false;
            list.mSortValues.clear();
        }
    } done{*this};
    readSortValues(SortedColumn());
    mSorting = true;
    ButtonList::Sort();
}

// Each row's item is asked once; the sort key of the column is asked once
// for each kind of model, since the heading is the same for every row.
void ObjectsList::readSortValues(int column)
{
    mSortValues.clear();
    if (column < 0 || column >= ColumnCount() || ListCount() < 2)
        return;
    const QString heading = Heading(column);
    std::map<std::type_index, int> keys;
    mSortValues.resize(std::size_t(ListCount()));
    // Each item asks whether its watch reported a change; what the watches
    // reported is read once for all of them.
    const FolderChangedNotification::Batch batch;
    for (int row = 0; row < ListCount(); ++row) {
        const DraggableObjectRef item = RowObject(row);
        if (!item)
            continue;
        const DragObjectInterface &model = *item->DragObject;
        auto key = keys.find(std::type_index(typeid(model)));
        if (key == keys.end())
            key = keys.emplace(std::type_index(typeid(model)), item->SortIndex(heading)).first;
        SortValue &cached = mSortValues[std::size_t(row)];
        cached.known = true;
        cached.value = item->SortData(key->second);
        if (cached.value.type() == Variant::Type::String)
            cached.text = TextCollation::SortKey(cached.value.StringValue());
    }
}

// Numbers and dates compare by value, texts as the desktop orders names
// (TextCollation); any other kind of value leaves the pair to the
// list's comparison of the texts.
bool ObjectsList::CompareRows(int row1, int row2, int column, int &result)
{
    if (column < 0)
        return false;
    std::optional<SortValue> direct1, direct2;
    if (!mSorting) {
        const DraggableObjectRef first = RowObject(row1), second = RowObject(row2);
        if (!first || !second)
            return false;
        const int key = first->SortIndex(Heading(column));
        direct1 = SortValue{true, first->SortData(key), std::nullopt};
        direct2 = SortValue{true, second->SortData(key), std::nullopt};
    }
    const SortValue &a = mSorting ? mSortValues[std::size_t(row1)] : *direct1;
    const SortValue &b = mSorting ? mSortValues[std::size_t(row2)] : *direct2;
    if (!a.known || !b.known)
        return false;
    switch (a.value.type()) {
    case Variant::Type::Int32: result = sign(a.value.Int32Value(), b.value.Int32Value()); return true;
    case Variant::Type::Double: result = sign(a.value.DoubleValue(), b.value.DoubleValue()); return true;
    case Variant::Type::Date:
        result = sign(a.value.DateValue().TotalSeconds, b.value.DateValue().TotalSeconds);
        return true;
    case Variant::Type::String:
        if (a.text && b.text)
            result = std::clamp(a.text->compare(*b.text), -1, 1);
        else
            result = std::clamp(TextCollation::Compare(a.value.StringValue(), b.value.StringValue()), -1, 1);
        return true;
    default: return false;
    }
}

// ---- Selection -------------------------------------------------------------

void ObjectsList::Event_Change()
{
    if (ListCount() > 0 && !Initing)
        HandleChange();
}

void ObjectsList::HandleChange()
{
    std::vector<DragObjectRef> chosen;
    {
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        const int selected = ButtonList::SelCount();   // the rows the user selected
        int found = 0;
        for (int r = ListIndex(); r >= 0 && r < ListCount() && found < selected; ++r) {
            if (Selected(r)) {
                if (const DraggableObjectRef item = RowObject(r))
                    chosen.push_back(item->DragObject);
                ++found;
            }
        }
    }
    InitingScope handing(mHanding);
    mDocument->SetSelection(chosen);
}

// ---- Removing and opening --------------------------------------------------

bool ObjectsList::RemoveObject(const DraggableObjectRef &item, bool rebuild)
{
    if (item->CancelRemove(*mDocument) || Event_CancelRemove(item))
        return false;
    // The item is looked for under the lock: found before a wait for it, its
    // place could have moved.
    const ObjectArrayRef array = mObjects;
    EnteredSection lock(array->Busy);
    if (array->EraseItems({item.get()}) == 0)
        return false;
    mDocument->Forget(item->DragObject.get());
    if (rebuild)
        UpdateList(true);
    return true;
}

// Every item is asked first; those let go then leave the array together, in
// one walk over it however many they are.
int ObjectsList::RemoveObjects(const std::vector<DraggableObjectRef> &items)
{
    std::unordered_set<const DraggableObject *> going;
    for (const DraggableObjectRef &item : items)
        if (!item->CancelRemove(*mDocument) && !Event_CancelRemove(item))
            going.insert(item.get());
    if (going.empty())
        return 0;
    int removed = 0;
    {
        const ObjectArrayRef array = mObjects;
        EnteredSection lock(array->Busy);
        removed = array->EraseItems(going);
        for (const DraggableObject *item : going)
            mDocument->Forget(item->DragObject.get());
    }
    if (removed > 0)
        UpdateList(true);
    return removed;
}

// Shown, the rows of the items that left go in one step: the rows left keep
// their order, sort and selection, so nothing is rebuilt.
void ObjectsList::EntriesRemoved(bool shown)
{
    if (shown) {
        const ObjectArrayRef array = mObjects;
        InitingScope initing(Initing);
        RemoveTaggedRows([&array](const Variant &tag) { return array->Erased().contains(tag.ObjectPointer()); });
        return;
    }
    // Rows of items no longer listed would keep them: the rows go, and are
    // made again from the array once the list is shown, at the row it
    // showed first.
    InitingScope initing(Initing);
    const int top = ScrollPosition();
    DeleteAllRows();
    SetScrollPosition(top);
}

// Rows that do not follow the array (a rebuild still to come) are made again
// from it.
void ObjectsList::EntriesAdded(int from, bool last, bool shown)
{
    if (!shown)
        return;
    if (last) {
        if (SortedColumn() >= 0)
            UpdateList(false);
        return;
    }
    const ObjectArrayRef array = mObjects;
    if (ListCount() != from) {
        UpdateList(false);
        return;
    }
    std::vector<Variant> tags;
    std::vector<int> selected;
    for (std::size_t i = std::size_t(std::max(from, 0)); i < array->Items.size(); ++i) {
        const DraggableObjectRef &item = array->Items[i];
        if (mDocument->IsSelected(item->DragObject.get()))
            selected.push_back(int(i));
        tags.emplace_back(item);
    }
    InitingScope initing(Initing);
    AddTaggedRows(std::move(tags));
    SelectRows(selected);
}

void ObjectsList::RemoveSelected()
{
    RemoveObjects(SelObjects());
}

void ObjectsList::Event_Delete()
{
    if (!Event_ObjectsDelete())
        RemoveSelected();
}

void ObjectsList::Event_DoubleClick(int)
{
    for (const DraggableObjectRef &item : SelObjects())
        item->DoubleClick(*mDocument);
}

bool ObjectsList::Event_DrawButton(int row)
{
    const DraggableObjectRef item = RowObject(row);
    return item && item->DragObject && item->DragObject->Visible();
}

PictureRef ObjectsList::Event_RowIcon(int row)
{
    const DraggableObjectRef item = RowObject(row);
    if (!item)
        return nullptr;
    return ShowBigPicture() ? item->BigIcon() : item->SmallIcon();
}
