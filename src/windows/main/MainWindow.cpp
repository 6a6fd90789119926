#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "platform/core/Collection.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "storage/WindowSet.h"
#include "windows/ApplicationServices.h"
#include "windows/password/EnterPasswordWindow.h"

#include <QRect>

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
    AddMenuHandlers();
}

void MainWindow::AddMenuHandlers()
{
    AddMenuHandler(MenuItemNames::FileClose, [this] { return FileClose(); });
}

void MainWindow::Event_MenuWindowClose()
{
    ApplicationServices *services = ApplicationServices::Current();
    Application *app = Application::Current();
    if (services && !services->Killed() && !app->Quitting())
        app->Quit();
}

void MainWindow::InitWin(const std::shared_ptr<WindowSet> &ws)
{
    if (ws) {
        WinSet = ws;
        ApplicationServices::Get().ValidateWindowPosition(*this, ws->Left, ws->Top, ws->Width, ws->Height);
        if (ws->ObjectsContainerDictionary)
            mContainerDictionary = ws->ObjectsContainerDictionary;
    }
    WinSet = nullptr;
    // The view switch, the status line and the reopening of the information
    // window and the view-options palette join here with the views and those
    // windows.
    Inited = true;
}

int MainWindow::ObjectsCount() const
{
    const auto objects = mContainerDictionary->Lookup(QStringLiteral("kObjects"), Variant()).TryAs<Collection>();
    return objects ? objects->Count() : 0;
}

bool MainWindow::SaveWinSet()
{
    Busy->Enter();
    struct Leave {
        CriticalSection &lock;
        ~Leave() { lock.Leave(); }
    } leave{*Busy};

    if (!WinSet)
        WinSet = std::make_shared<WindowSet>();
    WinSet->Password = Password;
    WinSet->HowManyObjects = ObjectsCount();
    WinSet->ShowInfo = ShowInfo;
    WinSet->Left = Left();
    WinSet->Top = Top();
    WinSet->Width = Width();
    WinSet->Height = Height();
    WinSet->ObjectsContainerDictionary = mContainerDictionary;

    bool saved = false;
    try {
        saved = ApplicationServices::Get().SaveData(*this);
    } catch (...) {
        Dirty = true;
        throw;
    }
    if (!saved)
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
