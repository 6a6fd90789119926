#pragma once

#include "folders/ItemList.h"
#include "platform/core/Object.h"
#include "views/icons/DraggableObject.h"

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

// The items of the views, in drawing order (the last drawn on top), with the
// lock that guards every edit of them: the array holds the records, each
// drawn by its item, and the main window's item list reaches them through it.
// Both views hold the one object, so they show the same items and take the
// same lock; a view given another array takes its lock with it.
class ObjectArray : public Object, public ListedItemsOf<DraggableObject> {
public:
    using ListedItemsOf::ListedItemsOf;

    // Take the entries out in one walk, then number again (Index) those from
    // the first that went: one walk each, however many go. The caller holds
    // Busy.
    int Erase(const std::unordered_set<const DragObjectInterface *> &objects, Taken *taken = nullptr,
              int from = 0) override;
    int EraseItems(const std::unordered_set<const DraggableObject *> &items);

    // The entries the erasures numbered again since the array was made: the
    // measure of their work.
    std::size_t Renumbered() const { return mRenumbered; }
    // The entries the last erasure took out, by address, for a view to let
    // go of them while they live.
    const std::unordered_set<const Object *> &Erased() const { return mErased; }

private:
    template <class Goes>
    int erase(const Goes &goes, Taken *taken, int from);

    std::size_t mRenumbered = 0;
    std::unordered_set<const Object *> mErased;
};

using ObjectArrayRef = std::shared_ptr<ObjectArray>;
