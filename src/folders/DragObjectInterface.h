#pragma once

#include "platform/core/Dictionary.h"
#include "platform/graphics/Picture.h"
#include "platform/core/Variant.h"

#include <QString>
#include <memory>

class ViewItem;

// What the icon view and the list view ask of the model behind each of their
// items: its name, pictures, drag data, sort values, list row, stored form,
// whether it may be removed, what opening it does, and whether it is visible.
// The calling view item passes itself where an operation takes one. Opening
// and removing go through the view's document (ItemList::OpenEntry,
// ItemList::KeepsEntry), which does them itself for a managed record.
class DragObjectInterface {
public:
    virtual ~DragObjectInterface() = default;

    virtual QString Name() = 0;
    virtual DictionaryRef DragData() = 0;
    // The picture for an area of width x height pixels.
    virtual PictureRef Picture(int width, int height) = 0;
    virtual void SetName(const QString &value) = 0;
    virtual void SetPicture(const PictureRef &value) = 0;
    virtual void SetDragData(const DictionaryRef &value) = 0;
    // The value by which views order items on the sort key `index`; an empty
    // Variant for a key the model has no value for.
    virtual Variant SortData(int index) = 0;
    virtual DictionaryRef toDictionary() = 0;
    // The stored form as a save writes it: the same entries, but parts that
    // did not change since the last call may be the same frozen dictionaries
    // (Dictionary::Freeze), so the save encodes only what changed. The caller
    // only reads it.
    virtual DictionaryRef StoredForm() { return toDictionary(); }
    // True when the item must stay in the window.
    virtual bool CancelRemove(ViewItem *item)
    {
        (void)item;
        return false;
    }
    virtual void OpenKey(ViewItem *item) { (void)item; }
    // The texts of the item's list row, keyed by column heading.
    virtual DictionaryRef ListData() = 0;
    // The sort key whose label is `label`.
    virtual int SortIndex(const QString &label) = 0;
    virtual PictureRef SmallIcon() = 0;
    virtual PictureRef BigIcon() = 0;
    virtual void DoubleClick(ViewItem *item) { (void)item; }
    virtual bool Visible() = 0;
};

using DragObjectRef = std::shared_ptr<DragObjectInterface>;
