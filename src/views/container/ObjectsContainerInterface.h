#pragma once

#include "platform/core/Dictionary.h"
#include "views/icons/ObjectArray.h"

#include <memory>
#include <vector>

// How the managed items are reached, whichever view shows them: the icon view,
// the list view and the view container that holds one of each. The item array
// is handed by reference: Objects gives the array object itself, SetObjects
// makes the given object the array. The selection is the document's (an
// ItemList the views share): a view shows it and hands it the user's choices.
//
// Callers that walk the array hold Busy (re-entrant for its owner) meanwhile.
class ObjectsContainerInterface {
public:
    virtual ~ObjectsContainerInterface() = default;

    virtual ObjectArrayRef Objects() = 0;
    // Restores what toDictionary wrote; items under "kObjects" are appended.
    virtual void LoadDictionary(const DictionaryRef &d) = 0;
    virtual void SetObjects(const ObjectArrayRef &objs) = 0;
    virtual void Refresh() = 0;
    virtual int ObjectsCount() = 0;
    // The document whose selection the view shows; nil gives the view one of
    // its own over its array.
    virtual std::shared_ptr<ItemList> Document() const = 0;
    virtual void SetDocument(std::shared_ptr<ItemList> document) = 0;
    virtual int SelCount() = 0;
    // A new list of the selected items, in array order.
    virtual std::vector<DraggableObjectRef> SelObjects() = 0;
    // Deselects every item; true when one was selected. The view raises no
    // event of its own: the document reports the change.
    virtual bool SelectNone() = 0;
    // replace false: the items are appended; true: objs becomes the array.
    virtual void AddObjects(const ObjectArrayRef &objs, bool replace) = 0;
    virtual CriticalSection &Busy() = 0;
    // "kObjects" only when withObjects is true and there are items.
    virtual DictionaryRef toDictionary(bool withObjects) = 0;
    // Removes the selected items; each removal may be refused.
    virtual void RemoveSelected() = 0;
};
