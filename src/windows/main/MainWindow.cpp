#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "base/Settings.h"
#include "controls/DoubleButtonClass.h"
#include "platform/graphics/Screen.h"
#include "platform/threads/Timer.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Application.h"
#include "storage/WindowSet.h"
#include "views/container/ObjectsContainer.h"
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
    SetTopBorder(kTopBorder);
    SetBottomBorder(kBottomBorder);
    SetRoundBottom(true);
    makeToolbar();
    FoldersContainer = RectControl::Make<MainContainer>(this, *this);
    FoldersContainer->SetBounds(0, kTopBorder, kDesignedWidth, kDesignedHeight - kTopBorder - kBottomBorder);
    FoldersContainer->SetLockLeft(true);
    FoldersContainer->SetLockTop(true);
    FoldersContainer->SetLockRight(true);
    FoldersContainer->SetLockBottom(true);
    makeStatusLine();
    makeMessageCanvas();
    // Setting up the icon view's options reported changes: the first save
    // writes the data file even when the user changed nothing.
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
    AddMenuHandler(MenuItemNames::MenuFileShowInfo, [this] { return MenuFileShowInfo_Action(); });
    AddMenuHandler(MenuItemNames::MenuViewShowViewOptions, [this] { return MenuViewShowViewOptions_Action(); });
    AddCommandMenuHandlers();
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
    // The switch shows the restored view; its action waits for Inited.
    ViewButton->SetValue(FoldersContainer->View());
    UpdateInterface();
    if (Settings::Current().InfoWinOpen)
        OpenInfoWin();
    if (Settings::Current().OptionsWinOpen)
        OpenOptionsWin();
    Inited = true;
}

int MainWindow::ObjectsCount() const
{
    return FoldersContainer->ObjectsCount();
}

bool MainWindow::SaveWinSet()
{
    EnteredSection busy(*Busy);

    // Only the changes made before the record is built count as saved.
    const auto generation = Dirty.Current();
    fillWinSet();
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

void MainWindow::SaveWinSetInBackground()
{
    EnteredSection busy(*Busy);

    const auto generation = Dirty.Current();
    fillWinSet();
    mSaveHandedOver = generation;
    const std::weak_ptr<MainWindow> self = std::static_pointer_cast<MainWindow>(shared_from_this());
    try {
        ApplicationServices::Get().SaveDataInBackground(*this, [self, generation](bool saved) {
            // A failed write leaves the state unsaved: the next pass tries again.
            if (const auto window = self.lock(); window && saved)
                window->Dirty.MarkSaved(generation);
            else if (window)
                window->mSaveHandedOver = 0;
        });
    } catch (...) {
        mSaveHandedOver = 0;
        Dirty = true;
        throw;
    }
}

bool MainWindow::SaveHandedOver() const
{
    return Dirty && mSaveHandedOver == Dirty.Current();
}

void MainWindow::fillWinSet()
{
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
}

void MainWindow::SetPasswordCheck(bool ticked)
{
    // The box raises its Action only when its value changes.
    PasswordCheckBox->SetValue(ticked);
}

bool MainWindow::PasswordCheck() const
{
    return PasswordCheckBox->Value();
}

void MainWindow::PasswordCheck_Action()
{
    if (!Inited)
        return;
    if (PasswordCheck()) {
        Window::Make<EnterPasswordWindow>(*this)->Show();
    } else if (ApplicationServices *services = ApplicationServices::Current()) {
        services->KeepPassword(QString());
    }
    Dirty = true;
}
