#pragma once

// The application object with the program's menu bar and commands, as the main
// routine sets them up, with the seams of the windows that other parts of the
// program build (preferences, update check) recorded.

#include "app/App.h"
#include "base/DBCModule.h"
#include "app/MainMenu.h"
#include "app/MainRoutine.h"
#include "windows/menu/MenuWindow.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/System.h"
#include "support/Seams.h"

#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

class MenuTestApp : public App {
public:
    QStringList Calls;
    void ShowPrefs(int pane) override
    {
        Calls << QStringLiteral("ShowPrefs %1").arg(pane);
        App::ShowPrefs(pane);
    }
    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) override
    {
        Calls
            << QStringLiteral("CheckVersion %1 %2").arg(notificator ? "object" : "nil", background ? "true" : "false");
    }
};

// A document-like window whose handlers and enabling are the test's.
class TestMenuWindow : public MenuWindow {
public:
    explicit TestMenuWindow(const QString &title = QStringLiteral("Test window"))
    {
        SetTitle(title);
        SetBounds(QRect(100, 100, 300, 200));
        AddMenuHandler(QStringLiteral("FileClose"), [this] { return FileClose(); });
    }
    std::function<void()> Enabling;
    QStringList Closes;

protected:
    void Event_EnableMenuItems() override
    {
        if (Enabling)
            Enabling();
    }
    void Event_MenuWindowClose() override { Closes << QStringLiteral("closed"); }
};

struct MenuFixture : ::testing::Test {
    DialogScript dialogs;
    Watchdog watchdog;
    QStringList urls;
    bool browserStarts = true;   // the answer of every page opened
    MenuTestApp app;

    void SetUp() override
    {
        DBCModule::LogExceptionsToConsole = false;
        System::SetShowURLHandlerForTesting([this](const QString &url) {
            urls << url;
            return browserStarts;
        });
        app.SetMenuBar(MainMenu::Instance(), QStringLiteral("Shadebox"));
        AddApplicationMenuHandlers();
    }
    void TearDown() override
    {
        System::SetShowURLHandlerForTesting({});
        DBCModule::LogExceptionsToConsole = false;
    }

    MenuBar &Bar() { return *app.MenuBar(); }
    MenuItemRef Item(const char *name) { return Bar().FindItem(QLatin1String(name)); }

    // Opens the menu as the user would (its enabling pass runs) and closes it.
    void Open(const char *menuName)
    {
        QMenu &menu = Item(menuName)->QtMenu();
        menu.popup(QPoint(0, 0));
        QCoreApplication::processEvents();
        menu.hide();
    }
    // Chooses an item of a menu, after opening that menu.
    void Choose(const char *menuName, const char *itemName)
    {
        Open(menuName);
        MenuItemRef item = Item(itemName);
        ASSERT_TRUE(item);
        ASSERT_TRUE(item->Enabled()) << itemName;
        item->QtAction().trigger();
    }
    template <class W = TestMenuWindow, class... Args>
    std::shared_ptr<W> ShowWindow(Args &&...args)
    {
        auto w = Window::Make<W>(std::forward<Args>(args)...);
        w->Show();
        RunLoopUntil([&] { return QApplication::activeWindow() == w->Widget(); }, 2000);
        return w;
    }
};
