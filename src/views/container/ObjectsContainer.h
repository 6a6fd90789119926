#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/LocalizedStrings.h"
#include "platform/ui/ContainerControl.h"
#include "platform/ui/DragItem.h"
#include "views/container/IconViewEvents.h"
#include "views/container/ObjectsContainerInterface.h"
#include "views/container/TypedSearch.h"

#include <functional>
#include <memory>

class ObjectsCanvas;
class ObjectsList;
class ObjectsScrollCanvas;
class PagePanel;
class ViewSwitchObserver;

// How the main window shows and edits the managed items: the icon view (in its
// scroll pane) on page 0 and the list view on page 1 of a page panel, both over
// one item array with its one lock. The view shown is the current view, to
// which most operations of the items' interface go; additions always go
// through the icon view, which places them, with snapping forced on while the
// list is shown. The events of both views reach the holder as the container's
// own; the two view commands of the View menu switch the views.
//
// Until it has opened there is no current view: every operation of the items'
// interface fails with NilObjectException, but ObjectsCount, which answers 0.
//
// The saved state (toDictionary, LoadDictionary) holds both views' options
// and scroll positions, the items once (never inside a view's section) and the
// page shown. A section that is missing or damaged, or items that cannot be
// read, make the reading fail as a damaged data file: what can still be read
// is restored, then a fatal StoredRecordError reaches the caller.
class ObjectsContainer : public ContainerControl, public ObjectsContainerInterface, public IconViewEvents {
public:
    static constexpr int kWidth = 420;
    static constexpr int kHeight = 420;

    static SHADEBOX_LOCALIZED(ObjectsContainer, kInvalidDataMessage, "Data file is invalid or corrupted.")

    explicit ObjectsContainer(ControlHolder holder = nullptr);
    ~ObjectsContainer() override;

    std::shared_ptr<PagePanel> ViewPanel;
    std::shared_ptr<ObjectsScrollCanvas> objCanvas;
    std::shared_ptr<ObjectsList> objList;
    // The current view; nil until the container has opened.
    std::shared_ptr<ObjectsContainerInterface> mContainer;

    // The page shown: 0 the icon view, 1 the list view. Setting another page
    // switches the views; setting the page shown does nothing. No Change.
    int View() const;
    void SetView(int view);
    // Gives the view shown the keyboard focus of its window (kept for when
    // the window is next activated), as a switch of the views does.
    void FocusView();

    // What follows the switches from now on (the owner's palette); the
    // container does not keep it alive.
    void SetViewSwitchObserver(std::weak_ptr<ViewSwitchObserver> observer)
    {
        mViewSwitchObserver = std::move(observer);
    }

    std::shared_ptr<ObjectsCanvas> theCanvas() const;
    std::shared_ptr<ObjectsList> theList() const { return objList; }

    // Ends a burst of typing in either view now: the letters typed after
    // what is about to act start a search of their own.
    void EndTyping() { mTyping->Settle(); }
    // The letters typed into either view: one burst for both views.
    TypedSearch &Typing() const { return *mTyping; }

    void FireChange(bool flag) { Event_Change(flag); }
    bool FireAcceptDrag(const DragItemRef &item, int x, int y) { return Event_AcceptDrag(item, x, y); }
    bool FireHandleDrop(const DragItemRef &item, int x, int y) { return Event_HandleDrop(item, x, y); }
    bool FireCancelRemove(DraggableObject &obj) { return Event_CancelRemove(obj); }
    bool FireDelete() { return Event_Delete(); }
    void FireDropObject(DragItem &item) { Event_HandleDropObject(item); }
    void FireAction(const DraggableObjectRef &obj) { Event_Action(obj); }

    // The items' interface.
    ObjectArrayRef Objects() override;
    void LoadDictionary(const DictionaryRef &d) override;
    // Both views take the array.
    void SetObjects(const ObjectArrayRef &objs) override;
    void Refresh() override;
    int ObjectsCount() override;
    // Both views show and edit the one document; they share one of their own
    // until they are given another.
    std::shared_ptr<ItemList> Document() const override;
    void SetDocument(std::shared_ptr<ItemList> document) override;
    int SelCount() override;
    std::vector<DraggableObjectRef> SelObjects() override;
    bool SelectNone() override;
    // Through the icon view; with replace both views take the new array.
    void AddObjects(const ObjectArrayRef &objs, bool replace) override;
    CriticalSection &Busy() override;
    // Holds the items' lock while it walks them; "kObjects" (empty when there
    // are no items) only when withObjects is true.
    DictionaryRef toDictionary(bool withObjects) override;
    // The same with the items, as a save writes it: each item's sections
    // that did not change since the last save are the same frozen
    // dictionaries (DraggableObject::StoredForm). The caller only reads it.
    // Between two items the other threads take their turns; when giveWay then
    // answers true, the form is left unfinished and nil is answered.
    DictionaryRef StoredForm(const std::function<bool()> &giveWay = nullptr);
    void RemoveSelected() override;
    // The document took entries out of the array (ItemList::EntriesRemoved):
    // both views follow.
    void EntriesRemoved(int from, bool last);
    // The document added entries at the end of the array
    // (ItemList::EntriesAdded): the icon view places them, snapped while the
    // list shows, so that they find free cells when it is shown again; the
    // list shows their rows.
    void EntriesAdded(int from, bool last);

    // The reader's errors: above 0 nothing; 0 the last-resort alert and below
    // 0 a damaged data file, both raised as StoredRecordError.
    void HandleError(const RuntimeException &e);
    // The message of a damaged data file.
    static QString InvalidDataText();

protected:
    void Open() final;
    void Resized() final;

    // Besides those of IconViewEvents, which come from either view (the
    // drags from the icon view only).
    virtual void Event_Open() {}
    virtual void Event_HandleDropObject(DragItem &item) { (void)item; }
    virtual void Event_EnableMenuItems() {}
    virtual void Event_Action(const DraggableObjectRef &obj) { (void)obj; }

private:
    class Pages;
    class Pane;
    class List;

    std::weak_ptr<ViewSwitchObserver> mViewSwitchObserver;
    std::shared_ptr<TypedSearch> mTyping = std::make_shared<TypedSearch>();

    void ViewPanel_Change();
    void objList_ButtonAction(int row);
    DictionaryRef storedForm(bool withObjects, bool asSaved, const std::function<bool()> &giveWay = nullptr);
    void AddMenuHandlers();
    void EnableMenuItems();
    bool ViewAsList_Action();
    bool ViewAsIcons_Action();
    ObjectsContainerInterface &current() const;
    void loadCanvas(const DictionaryRef &d);
};
