#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "storage/WindowSet.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/ApplicationServices.h"
#include "windows/password/EnterPasswordWindow.h"

#include <QRect>

namespace {
// The window's container: every change of the items or of a view is a change
// of the window's state.
class MainContainer : public ObjectsContainer {
public:
    MainContainer(::Window *holder, MainWindow &owner) : ObjectsContainer(holder), mOwner(owner) {}

protected:
    void Event_Change(bool itemsChanged) override { mOwner.FoldersContainer_Change(itemsChanged); }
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

MainWindow::MainWindow() : Busy(std::make_shared<CriticalSection>())
{
    SetTitle(QStringLiteral("Shadebox"));
    SetMinWidth(kDesignedWidth);
    SetMinHeight(kMinimumHeight);
    SetMaxWidth(kMaximumSize);
    SetMaxHeight(kMaximumSize);

    // Centred on the main screen's usable area.
    const Screen main = Screen::At(0);
    SetBounds(QRect(main.AvailableLeft + (main.AvailableWidth - kDesignedWidth) / 2,
                    main.AvailableTop + (main.AvailableHeight - kDesignedHeight) / 2,
                    kDesignedWidth, kDesignedHeight));
    FoldersContainer = RectControl::Make<MainContainer>(this, *this);
    FoldersContainer->SetBounds(0, 0, kDesignedWidth, kDesignedHeight);
    FoldersContainer->SetLockLeft(true);
    FoldersContainer->SetLockTop(true);
    FoldersContainer->SetLockRight(true);
    FoldersContainer->SetLockBottom(true);
    // Several items may be selected in the icon view.
    FoldersContainer->theCanvas()->SelectionType = 1;
    // Opening the container made the list take the array: nothing changed yet.
    Dirty = false;
    AddMenuHandlers();
    MainWindowServices::SetCurrent(this);
}

MainWindow::~MainWindow()
{
    if (MainWindowServices::Current() == this)
        MainWindowServices::SetCurrent(nullptr);
}

void MainWindow::AddMenuHandlers()
{
    AddMenuHandler(MenuItemNames::FileClose, [this] { return FileClose(); });
    AddCommandMenuHandlers();
}

bool MainWindow::Event_CancelClose(bool appQuitting)
{
    ApplicationServices *services = ApplicationServices::Current();
    if (services && services->Killed())
        return false;
    // A close asked for from inside an item command (its message open) comes
    // back once the command has ended.
    if (CommandRunning()) {
        mCloseAfterCommand = appQuitting ? kQuitAfterCommand : kCloseAfterCommand;
        return true;
    }
    StopWatch();
    return false;
}

void MainWindow::Event_MenuWindowClose()
{
    ApplicationServices *services = ApplicationServices::Current();
    Application *app = Application::Current();
    if (services && !services->Killed() && Dirty)
        SaveAtClose();
    if (services && !services->Killed() && !app->Quitting())
        app->Quit();
}

void MainWindow::InitWin(const std::shared_ptr<WindowSet> &ws)
{
    if (ws) {
        WinSet = ws;
        ApplicationServices::Get().ValidateWindowPosition(*this, ws->Left, ws->Top, ws->Width, ws->Height);
        if (ws->ObjectsContainerDictionary) {
            // What the container reports while it restores itself is the
            // stored state, not a change of it.
            const bool dirty = Dirty;
            FoldersContainer->LoadDictionary(ws->ObjectsContainerDictionary);
            Dirty = dirty;
        }
    }
    WinSet = nullptr;
    // The status line and the reopening of the information window and the
    // view-options palette join here with those windows.
    Inited = true;
}

int MainWindow::ObjectsCount() const
{
    return FoldersContainer->ObjectsCount();
}

bool MainWindow::SaveWinSet()
{
    Busy->Enter();
    struct Leave {
        CriticalSection &lock;
        ~Leave() { lock.Leave(); }
    } leave{*Busy};

    // Only the changes made before the record is built count as saved.
    const auto generation = Dirty.Current();
    if (!WinSet)
        WinSet = std::make_shared<WindowSet>();
    WinSet->Password = Password;
    WinSet->ObjectsContainerDictionary = FoldersContainer->toDictionary(true);
    WinSet->HowManyObjects = ObjectsCount();
    WinSet->ShowInfo = ShowInfo;
    WinSet->Left = Left();
    WinSet->Top = Top();
    WinSet->Width = Width();
    WinSet->Height = Height();

    bool saved = false;
    try {
        saved = ApplicationServices::Get().SaveData(*this);
    } catch (...) {
        Dirty = true;
        throw;
    }
    // A failure leaves the state unsaved, also for a caller that cleared it.
    if (saved)
        Dirty.MarkSaved(generation);
    else
        Dirty = true;
    return saved;
}

void MainWindow::SetPasswordCheck(bool ticked)
{
    // A check box raises its Action only when its value changes.
    if (ticked == mPasswordCheck)
        return;
    mPasswordCheck = ticked;
    PasswordCheck_Action();
}

void MainWindow::PasswordCheck_Action()
{
    if (!Inited)
        return;
    if (mPasswordCheck) {
        Window::Make<EnterPasswordWindow>(*this)->Show();
    } else if (ApplicationServices *services = ApplicationServices::Current()) {
        services->KeepPassword(QString());
    }
    Dirty = true;
}
