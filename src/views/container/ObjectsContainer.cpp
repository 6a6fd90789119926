#include "views/container/ObjectsContainer.h"

#include "base/MenuItemNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/Window.h"
#include "views/container/ObjectsScrollCanvas.h"
#include "views/container/ViewSwitchObserver.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"

namespace {
void lockAllEdges(RectControl &control)
{
    control.SetLockLeft(true);
    control.SetLockTop(true);
    control.SetLockRight(true);
    control.SetLockBottom(true);
}

// The window the container lies on, through the containers that hold it.
Window *windowOf(const RectControl &control)
{
    const RectControl *c = &control;
    while (!c->Window() && c->Container())
        c = c->Container();
    return c->Window();
}
}

// The page panel: its change of page is the container's view switch.
class ObjectsContainer::Pages : public PagePanel {
public:
    explicit Pages(ObjectsContainer &owner) : PagePanel(&owner, 2), mOwner(owner) {}

protected:
    void Change() override { mOwner.ViewPanel_Change(); }

private:
    ObjectsContainer &mOwner;
};

// The icon pane on page 0: its events are the container's.
class ObjectsContainer::Pane : public ObjectsScrollCanvas {
public:
    Pane(ContainerControl *page, ObjectsContainer &owner) : ObjectsScrollCanvas(page), mOwner(owner) {}

protected:
    void Event_Change(bool flag) override { mOwner.FireChange(flag); }
    bool Event_AcceptDrag(const DragItemRef &item, int x, int y) override { return mOwner.FireAcceptDrag(item, x, y); }
    bool Event_HandleDrop(const DragItemRef &item, int x, int y) override { return mOwner.FireHandleDrop(item, x, y); }
    bool Event_CancelRemove(DraggableObject &obj) override { return mOwner.FireCancelRemove(obj); }
    bool Event_Delete() override { return mOwner.FireDelete(); }

private:
    ObjectsContainer &mOwner;
};

// The list on page 1: its events are the container's.
class ObjectsContainer::List : public ObjectsList {
public:
    List(ContainerControl *page, ObjectsContainer &owner) : ObjectsList(page), mOwner(owner) {}

protected:
    void Event_ObjectsChange(bool itemsChanged) override { mOwner.FireChange(itemsChanged); }
    bool Event_CancelRemove(const DraggableObjectRef &item) override { return mOwner.FireCancelRemove(*item); }
    bool Event_ObjectsDelete() override { return mOwner.FireDelete(); }
    void Event_ButtonAction(int row) override { mOwner.objList_ButtonAction(row); }
    void DropObject(DragItem &item) override { mOwner.FireDropObject(item); }

private:
    ObjectsContainer &mOwner;
};

ObjectsContainer::ObjectsContainer(ControlHolder holder) : ContainerControl(holder)
{
    SetBounds(0, 0, kWidth, kHeight);
    ViewPanel = RectControl::Make<Pages>(*this);
    ViewPanel->SetBounds(0, 0, kWidth, kHeight);
    lockAllEdges(*ViewPanel);
    // The pages get their size before anything is placed on them, so that
    // the controls' locks start from it.
    for (int page = 0; page < ViewPanel->PageCount(); ++page)
        ViewPanel->Page(page)->SetBounds(0, 0, kWidth, kHeight);

    objCanvas = RectControl::Make<Pane>(ViewPanel->Page(0), *this);
    objCanvas->SetBounds(0, 0, kWidth, kHeight);
    lockAllEdges(*objCanvas);

    // One pixel wider than the page on each side: the list's frame lies
    // outside.
    objList = RectControl::Make<List>(ViewPanel->Page(1), *this);
    objList->SetBounds(-1, 0, kWidth + 2, kHeight);
    lockAllEdges(*objList);
    objList->SetDocument(theCanvas()->Document());
    theCanvas()->SetTyping(mTyping);
    objList->SetTyping(mTyping);
}

ObjectsContainer::~ObjectsContainer() = default;

std::shared_ptr<ObjectsCanvas> ObjectsContainer::theCanvas() const
{
    return objCanvas->theCanvas;
}

int ObjectsContainer::View() const
{
    return ViewPanel->Value();
}

void ObjectsContainer::SetView(int view)
{
    if (view != View())
        ViewPanel->SetValue(view);
}

void ObjectsContainer::Open()
{
    mContainer = theCanvas();
    SetView(0);
    // From now on both views hold the one array, and with it its lock.
    objList->SetObjects(theCanvas()->Objects());
    AddMenuHandlers();
    Event_Open();
}

void ObjectsContainer::Resized()
{
    if (objCanvas && View() == 0)
        theCanvas()->Resize();
}

void ObjectsContainer::ViewPanel_Change()
{
    const int view = View();
    if (view == 0) {
        theCanvas()->Resize();
        objCanvas->SetVisible(true);
        mContainer = theCanvas();
    } else {
        objCanvas->SetVisible(false);
        mContainer = objList;
    }
    if (const auto palette = mViewSwitchObserver.lock())
        palette->ViewSwitched(view);
    FocusView();
    Refresh();
}

void ObjectsContainer::FocusView()
{
    if (View() == 0)
        theCanvas()->SetFocus();
    else
        objList->SetFocus();
}

void ObjectsContainer::objList_ButtonAction(int row)
{
    FireAction(objList->CellTag(row, 0).TryAs<DraggableObject>());
}

void ObjectsContainer::AddMenuHandlers()
{
    // The view commands work wherever the focus is in the window.
    const auto asList = [this] { return ViewAsList_Action(); };
    const auto asIcons = [this] { return ViewAsIcons_Action(); };
    if (::Window *window = windowOf(*this)) {
        window->AddMenuHandler(MenuItemNames::ViewAsList, asList);
        window->AddMenuHandler(MenuItemNames::ViewAsIcons, asIcons);
    } else {
        ControlMenuHandlers::Add(*this, MenuItemNames::ViewAsList, asList);
        ControlMenuHandlers::Add(*this, MenuItemNames::ViewAsIcons, asIcons);
    }
    ControlMenuHandlers::SetEnableMenuItems(*this, [this] { EnableMenuItems(); });
    // The list has no Select All of its own: the one selection of both views
    // takes every item. The icon view's own comes first while it shows.
    ControlMenuHandlers::Add(*this, MenuItemNames::EditSelectAll, [this] {
        Document()->SelectAll();
        return false;
    });
    // The commands on the items act on the view shown, wherever the focus lies
    // in the window (a button of the toolbar, nothing yet after a launch).
    if (::Window *window = windowOf(*this))
        ControlMenuHandlers::SetWindowTarget(*window, [weak = weak_from_this(), this]() -> RectControl * {
            if (weak.expired())
                return nullptr;
            return View() == 0 ? static_cast<RectControl *>(theCanvas().get()) : objList.get();
        });
}

void ObjectsContainer::EnableMenuItems()
{
    Application *app = Application::Current();
    if (::MenuBar *bar = app ? app->MenuBar() : nullptr) {
        if (const MenuItemRef icons = bar->FindItem(MenuItemNames::ViewAsIcons)) {
            icons->SetEnabled(true);
            icons->SetChecked(View() == 0);
        }
        if (const MenuItemRef list = bar->FindItem(MenuItemNames::ViewAsList)) {
            list->SetEnabled(true);
            list->SetChecked(View() == 1);
        }
    }
    Event_EnableMenuItems();
}

bool ObjectsContainer::ViewAsList_Action()
{
    SetView(1);
    FireChange(false);
    return false;
}

bool ObjectsContainer::ViewAsIcons_Action()
{
    SetView(0);
    FireChange(false);
    return false;
}

// ---- The items' interface: the current view's --------------------------------

ObjectsContainerInterface &ObjectsContainer::current() const
{
    if (!mContainer)
        throw NilObjectException(QStringLiteral("The view container has not opened"));
    return *mContainer;
}

ObjectArrayRef ObjectsContainer::Objects()
{
    return current().Objects();
}

void ObjectsContainer::SetObjects(const ObjectArrayRef &objs)
{
    ObjectsContainerInterface &shown = current();
    shown.SetObjects(objs);
    // The other view too: the two never hold different arrays.
    if (&shown == objList.get())
        theCanvas()->SetObjects(objs);
    else
        objList->SetObjects(objs);
}

void ObjectsContainer::Refresh()
{
    // The list reads every name at its rebuild; the icon view draws looks made
    // ahead, so a name changed outside is taken up once the event is done.
    if (mContainer == theCanvas())
        theCanvas()->UpdateRenamedLabelsSoon();
    current().Refresh();
    if (!HolderComposites())
        RectControl::Refresh(true);
}

int ObjectsContainer::ObjectsCount()
{
    return mContainer ? mContainer->ObjectsCount() : 0;
}

std::shared_ptr<ItemList> ObjectsContainer::Document() const
{
    return theCanvas()->Document();
}

void ObjectsContainer::SetDocument(std::shared_ptr<ItemList> document)
{
    theCanvas()->SetDocument(document);
    objList->SetDocument(theCanvas()->Document());
    theCanvas()->SetTyping(mTyping);
    objList->SetTyping(mTyping);
}

int ObjectsContainer::SelCount()
{
    return current().SelCount();
}

std::vector<DraggableObjectRef> ObjectsContainer::SelObjects()
{
    return current().SelObjects();
}

bool ObjectsContainer::SelectNone()
{
    return current().SelectNone();
}

void ObjectsContainer::AddObjects(const ObjectArrayRef &objs, bool replace)
{
    current();
    ObjectsCanvas &canvas = *theCanvas();
    // The list has no places: the icon view snaps what it adds meanwhile, so
    // that the items find free cells when it is shown again.
    const bool listShown = View() == 1;
    const bool snap = canvas.SnapToGrid();
    if (listShown)
        canvas.SetSnapToGrid(true);
    try {
        canvas.AddObjects(objs, replace);
    } catch (...) {
        if (listShown)
            canvas.SetSnapToGrid(snap);
        throw;
    }
    if (listShown)
        canvas.SetSnapToGrid(snap);
    if (replace)
        objList->SetObjects(canvas.Objects());
    Refresh();
}

CriticalSection &ObjectsContainer::Busy()
{
    return current().Busy();
}

void ObjectsContainer::RemoveSelected()
{
    current().RemoveSelected();
}

void ObjectsContainer::EntriesRemoved(int from, bool last)
{
    theCanvas()->EntriesRemoved(from, last);
    if (!last)
        objList->EntriesRemoved(View() == 1);
}

void ObjectsContainer::EntriesAdded(int from, bool last)
{
    const bool listShown = View() == 1;
    theCanvas()->EntriesAdded(from, last, listShown);
    objList->EntriesAdded(from, last, listShown);
}
