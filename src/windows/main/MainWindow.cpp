#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "base/WindowPlacement.h"
#include "base/Quorda_Error_Handling.h"
#include "base/Settings.h"
#include "controls/DoubleButtonClass.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/BackgroundPool.h"
#include "platform/threads/Timer.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Application.h"
#include "storage/WindowSet.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/ApplicationServices.h"
#include "windows/FolderError.h"
#include "windows/password/EnterPasswordWindow.h"

#include <QRect>
#include <cerrno>
#include <new>

namespace {
// The window's container: every change of the items or of a view is a change
// of the window's state.
class MainContainer : public ObjectsContainer {
public:
    MainContainer(::Window *holder, MainWindow &owner) : ObjectsContainer(holder), mOwner(owner) {}

protected:
    void Event_Change(bool itemsChanged) override { mOwner.FoldersContainer_Change(itemsChanged); }
    void Event_Open() override { mOwner.FoldersContainer_Open(*this); }
    bool Event_AcceptDrag(const DragItemRef &drag, int x, int y) override
    {
        return mOwner.FoldersContainer_AcceptDrag(drag, x, y);
    }
    bool Event_HandleDrop(const DragItemRef &drag, int x, int y) override
    {
        return mOwner.FoldersContainer_HandleDrop(drag, x, y);
    }
    void Event_HandleDropObject(DragItem &item) override { mOwner.FoldersContainer_HandleDropObject(item); }
    void Event_Action(const DraggableObjectRef &item) override { mOwner.FoldersContainer_Action(item); }
    void Event_EnableMenuItems() override { mOwner.FoldersContainer_EnableMenuItems(); }
    // The delete key removes the selection as the Remove command does.
    bool Event_Delete() override
    {
        mOwner.RemoveSelected();
        return true;
    }
    bool ConstructContextualMenu(MenuItem &base, int x, int y) override
    {
        return mOwner.FoldersContainer_ConstructContextualMenu(base, x, y);
    }
    bool ContextualMenuAction(MenuItem &hitItem) override
    {
        return mOwner.FoldersContainer_ContextualMenuAction(hitItem);
    }

private:
    MainWindow &mOwner;
};
}

MainWindow::MainWindow(AppLinks links, std::shared_ptr<ItemList> items)
    : mLinks(std::move(links)), mItems(std::move(items)), mItemsContext(std::make_unique<QObject>()),
      mBusy(std::make_shared<CriticalSection>())
{
    SetTitle(QStringLiteral("Shadebox"));
    SetMinWidth(kDesignedWidth);
    SetMinHeight(kMinimumHeight);
    SetMaxWidth(kMaximumSize);
    SetMaxHeight(kMaximumSize);

    // Centred on the main screen's usable area.
    SetBounds(QRect(0, 0, kDesignedWidth, kDesignedHeight));
    WindowPlacement::CentreOnScreen(*this, 0);
    SetTopBorder(kTopBorder);
    SetBottomBorder(kBottomBorder);
    SetRoundBottom(true);
    makeCommands();
    makeToolbar();
    mFoldersContainer = RectControl::Make<MainContainer>(this, *this);
    mFoldersContainer->SetBounds(0, kTopBorder, kDesignedWidth, kDesignedHeight - kTopBorder - kBottomBorder);
    mFoldersContainer->SetLockLeft(true);
    mFoldersContainer->SetLockTop(true);
    mFoldersContainer->SetLockRight(true);
    mFoldersContainer->SetLockBottom(true);
    makeStatusLine();
    makeMessageCanvas();
    // Setting up the icon view's options reported changes: the first save
    // writes the data file even when the user changed nothing.
    AddMenuHandlers();
    observeItems();
    MainWindowServices::SetCurrent(this);
}

// The views keep the records; the window follows the document's events.
void MainWindow::observeItems()
{
    mItems->SetSource([this]() -> std::shared_ptr<ListedItems> {
        const auto canvas = mFoldersContainer ? mFoldersContainer->theCanvas() : nullptr;
        return canvas ? canvas->Objects() : nullptr;
    });
    mFoldersContainer->SetDocument(mItems);
    mItems->SetFailureHandler(
        [](std::exception_ptr failure) { Quorda_Error_Handling::CatchAndHandleTheError(failure); });
    // What the views do themselves (opening an item, removing one) is told
    // over this window as the commands are.
    mItems->SetTeller(teller());
    // A desktop's late failure for an item of a window closed since is told
    // over no window.
    ItemList::SetTellerWithoutWindow(
        [](const FolderReport &report) { return !report.Ok() && FolderError(report, nullptr); });
    // The list saves the state of this window.
    mItems->SetSaver(this);
    const QObject *context = mItemsContext.get();
    QObject::connect(mItems.get(), &ItemList::ItemChanged, context, [this](int index) {
        if (const auto items = mItems->Items())
            items->ItemAt(index)->UpdateImage();
    });
    QObject::connect(mItems.get(), &ItemList::ItemsChangedAt, context, [this](const QList<int> &indexes) {
        // Each item drawn anew asks whether its watch reported a change; what
        // the watches reported is read once for all of them.
        const FolderChangedNotification::Batch batch;
        if (const auto items = mItems->Items())
            for (const int index : indexes)
                items->ItemAt(index)->UpdateImage();
    });
    QObject::connect(mItems.get(), &ItemList::EntriesRemoved, context,
                     [this](int from, bool last) { mFoldersContainer->EntriesRemoved(from, last); });
    QObject::connect(mItems.get(), &ItemList::EntriesAdded, context, [this](int from, bool last) {
        mFoldersContainer->EntriesAdded(from, last);
        // The interface follows as the add ends; the message of an empty
        // list goes with its first entries, not over them.
        if (ObjectsCount() > 0)
            mMessageCanvas->SetVisible(false);
    });
    QObject::connect(mItems.get(), &ItemList::ItemsChanged, context, [this](bool viewsShowIt) {
        if (!viewsShowIt)
            mFoldersContainer->Refresh();
        UpdateInterface();
    });
    QObject::connect(mItems.get(), &ItemList::SelectionChanged, context, [this] { UpdateInterface(); });
}

MainWindow::~MainWindow()
{
    // The list may outlive the window: nothing of the window stays with it.
    mItemsContext.reset();
    mItems->SetSource(nullptr);
    mFoldersContainer->SetDocument(mItems);
    mItems->SetFailureHandler(nullptr);
    mItems->SetTeller(nullptr);
    mItems->SetSaver(nullptr);
    if (MainWindowServices::Current() == this)
        MainWindowServices::SetCurrent(nullptr);
}

void MainWindow::AddMenuHandlers()
{
    AddMenuHandler(MenuItemNames::FileClose, [this] { return FileClose(); });
    AddMenuHandler(MenuItemNames::MenuFileShowInfo, [this] { return MenuFileShowInfo_Action(); });
    AddMenuHandler(MenuItemNames::MenuViewShowViewOptions, [this] { return MenuViewShowViewOptions_Action(); });
    // The command is a click on the box, with all that a click does.
    AddMenuHandler(MenuItemNames::MenuFileRequirePassword, [this] {
        mPasswordCheckBox->Push();
        return true;
    });
    AddCommandMenuHandlers();
}

void MainWindow::InitWin(const std::shared_ptr<WindowSet> &ws)
{
    if (ws) {
        mWinSet = ws;
        mLinks.RequireServices()->ValidateWindowPosition(*this, ws->Left, ws->Top, ws->Width, ws->Height);
        if (ws->ObjectsContainerDictionary) {
            // The items' watches are made once the window has shown them; what
            // the container reports while it restores itself is the stored
            // state, not a change of it.
            const FolderChangedNotification::Deferral watchesAfterFirstPaint;
            mItems->RestoreState([&] { mFoldersContainer->LoadDictionary(ws->ObjectsContainerDictionary); });
            // The window now holds what the data file holds (the changes its
            // opening reported before included): a quit that finds it so
            // writes nothing.
            mItems->MarkSaved(Dirty().Current());
        }
    }
    mWinSet = nullptr;
    // The switch shows the restored view; its action waits for mInited.
    mViewButton->SetValue(mFoldersContainer->View());
    UpdateInterface();
    mPalettesAwaitShow = true;
    if (Visible())
        OpenRestoredPalettes();
    mKeptFrame = RememberedBounds();
    // The keys (arrows, typed search) go to the items from the first
    // activation on, not to the first control that takes the focus.
    mFoldersContainer->FocusView();
    mInited = true;
}

void MainWindow::OpenRestoredPalettes()
{
    if (!mPalettesAwaitShow || !Visible())
        return;
    mPalettesAwaitShow = false;
    const Settings settings = mLinks.CurrentSettings();
    if (settings.InfoWinOpen)
        OpenInfoWin();
    if (settings.OptionsWinOpen)
        OpenOptionsWin();
    // The keys go to the items again, not to a palette's first control.
    if (settings.InfoWinOpen || settings.OptionsWinOpen)
        Show();
}

int MainWindow::ObjectsCount() const
{
    return mFoldersContainer->ObjectsCount();
}

bool MainWindow::SaveWinSet()
{
    EnteredSection busy(*mBusy);

    // Only the changes made before the record is built count as saved.
    const auto generation = Dirty().Current();
    if (bool failed = false; !fillWinSetForSave(nullptr, failed)) {
        mItems->MarkChanged();
        return false;
    }
    // A failure leaves the state unsaved, also one saved before: the file may
    // no longer hold it.
    bool saved = false;
    try {
        saved = mLinks.RequireServices()->SaveData(*this);
    } catch (...) {
        mItems->MarkChanged();
        throw;
    }
    if (saved)
        mItems->MarkSaved(generation);
    else
        mItems->MarkChanged();
    return saved;
}

bool MainWindow::SaveWinSetInBackground()
{
    EnteredSection busy(*mBusy);

    const auto generation = Dirty().Current();
    // The record is built between the other threads' turns; a command begun
    // meanwhile goes first, and the item list saves once it has ended.
    bool failed = false;
    if (!fillWinSetForSave([this] { return CommandRunning(); }, failed)) {
        if (failed)
            mItems->MarkChanged();
        return false;
    }
    mSaveHandedOver = generation;
    const std::weak_ptr<MainWindow> self = std::static_pointer_cast<MainWindow>(shared_from_this());
    try {
        mLinks.RequireServices()->SaveDataInBackground(*this, [self, generation](bool saved) {
            // A failed write leaves the state unsaved: the next save tries again.
            if (const auto window = self.lock(); window && saved)
                window->mItems->MarkSaved(generation);
            else if (window)
                window->mSaveHandedOver = 0;
        });
    } catch (...) {
        mSaveHandedOver = 0;
        mItems->MarkChanged();
        throw;
    }
    return true;
}

bool MainWindow::SaveHandedOver() const
{
    return Dirty() && mSaveHandedOver == Dirty().Current();
}

bool MainWindow::fillWinSetForSave(const std::function<bool()> &giveWay, bool &failed)
{
    failed = false;
    QString cause;
    try {
        return fillWinSet(giveWay);
    } catch (const IOException &e) {
        cause = e.Message;
    } catch (const OutOfMemoryException &e) {
        cause = e.Message.isEmpty() ? SystemErrorText(ENOMEM) : e.Message;
    } catch (const std::bad_alloc &) {
        cause = SystemErrorText(ENOMEM);
    }
    failed = true;
    mLinks.RequireServices()->SaveFailed(cause);
    return false;
}

bool MainWindow::fillWinSet(const std::function<bool()> &giveWay)
{
    DictionaryRef items = mFoldersContainer->StoredForm(giveWay);
    if (!items)
        return false;
    if (!mWinSet)
        mWinSet = std::make_shared<WindowSet>();
    mWinSet->Password = mPassword;
    // The form saved last is let go of elsewhere: freeing a record of every
    // item would hold the window up.
    BackgroundPool::Release(std::exchange(mWinSet->ObjectsContainerDictionary, std::move(items)));
    mWinSet->HowManyObjects = ObjectsCount();
    mWinSet->ShowInfo = mShowInfo;
    const QRect frame = RememberedBounds();
    mKeptFrame = frame;
    mWinSet->Left = frame.left();
    mWinSet->Top = frame.top();
    mWinSet->Width = frame.width();
    mWinSet->Height = frame.height();
    return true;
}

void MainWindow::SetPasswordCheck(bool ticked)
{
    // The box raises its Action only when its value changes.
    mPasswordCheckBox->SetValue(ticked);
}

bool MainWindow::PasswordCheck() const
{
    return mPasswordCheckBox->Value();
}

void MainWindow::PasswordCheck_Action()
{
    if (!mInited)
        return;
    if (PasswordCheck()) {
        Window::Make<EnterPasswordWindow>(*this)->Show();
    } else if (const auto services = mLinks.Services.lock()) {
        services->KeepPassword(QString());
    }
    mItems->MarkChanged();
}
