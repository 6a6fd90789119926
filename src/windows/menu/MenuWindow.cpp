/*
 * Ties a window's stay in the Window menu to its life: opening registers it, closing or
 * destruction takes it out. The menu's handlers hold bare window pointers, so a registration must
 * not outlast its window. The hooks for subclasses run after the menu has been changed.
 */
#include "windows/menu/MenuWindow.h"

#include "base/MenuItemNames.h"
#include "base/DBCModule.h"
#include "windows/menu/WindowMenuItem.h"
#include "platform/ui/Application.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MenuBar.h"

MenuWindow::MenuWindow(Kind kind) : Window(kind)
{
    ShowMenuBar(true);
}

MenuWindow::~MenuWindow()
{
    // A window let go without closing (the application ended with it open)
    // leaves no handler behind that points to it.
    if (auto menu = mRegisteredIn.lock()) {
        // An exception that escaped a destructor would end the program, so a failed removal is
        // dropped here.
        try {
            menu->RemoveWindowFromMenu(this);
        } catch (...) {
        }
    }
}

std::shared_ptr<WindowMenuItem> MenuWindow::windowMenu()
{
    Application *app = Application::Current();
    if (!app || !app->MenuBar())
        return nullptr;
    auto menu = std::dynamic_pointer_cast<WindowMenuItem>(app->MenuBar()->FindItem(MenuItemNames::WindowMenu));
    if (!menu)
        throw NilObjectException(QStringLiteral("The menu bar has no Window menu"));
    return menu;
}

void MenuWindow::Event_Open()
{
    DBCModule::Guarded(QStringLiteral("MenuWindow.Open"), [this] {
        if (auto menu = windowMenu()) {
            menu->AddWindowToMenu(this);
            // Set only after the registration went through, and weak so that a window does not
            // keep the menu alive.
            mRegisteredIn = menu;
        }
        Event_MenuWindowOpen();
    });
}

void MenuWindow::Event_Close()
{
    if (auto menu = windowMenu()) {
        menu->RemoveWindowFromMenu(this);
        // With the reference gone, the destructor does not try a second removal.
        mRegisteredIn.reset();
    }
    Event_MenuWindowClose();
}

bool MenuWindow::FileClose()
{
    Close();
    return true;
}
