// The main window's menus: the gear menu's choices and enabling, the
// contextual menu of the item container and the menu-bar commands, all
// enabled by the one selection rule.
#include "windows/main/MainWindow.h"

#include "base/GlobalLocales.h"
#include "base/IndexedMenu.h"
#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "base/MenuTarget.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/viewoptions/ViewOptionsWindow.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

// Stands for the gear menu's items where the contextual menu shows them:
// choosing and enabling go to the window with the gear item's index.
class GearMenuTarget : public MenuTarget {
public:
    explicit GearMenuTarget(MainWindow &w) : mWindow(w) {}
    void MenuHit(IndexedMenu &item) override { mWindow.ActionMenu_Hit(item); }
    void EnableMenu(IndexedMenu &item) override { mWindow.ActionMenu_EnableMenu(item); }

private:
    MainWindow &mWindow;
};

namespace {
bool optionsOpen()
{
    ViewOptionsWindowServices *services = ViewOptionsWindowServices::Current();
    return services && services->CurrentOptionsWindow();
}

std::shared_ptr<InfoWindow> infoWindow()
{
    InfoWindowServices *services = InfoWindowServices::Current();
    return services ? services->CurrentInfoWindow() : nullptr;
}

QString optionsText()
{
    return optionsOpen() ? MenuLocales::kMenuHideViewOptions() : MenuLocales::kMenuShowViewOptions();
}

QString infoText()
{
    return infoWindow() ? MenuLocales::kMenuHideInfo() : MenuLocales::kMenuShowInfo();
}

MenuItemRef barItem(const QString &name)
{
    Application *app = Application::Current();
    ::MenuBar *bar = app ? app->MenuBar() : nullptr;
    return bar ? bar->FindItem(name) : nullptr;
}

MenuItemRef namedItem(const QString &name, const QString &text)
{
    MenuItemRef item = MenuItem::Create(text);
    item->Name = name;
    return item;
}
}

bool MainWindow::ActionMenu_Hit(IndexedMenu &item)
{
    switch (item.idx) {
    case kGearViewOptions: MenuViewShowViewOptions_Action(); break;
    case kGearInfo: MenuFileShowInfo_Action(); break;
    case kGearOpen: OpenSelected(); break;
    case kGearReveal: RevealSelected(); break;
    case kGearAdd: SelectFolderItems(); break;
    case kGearRemove: RemoveSelected(); break;
    default: break;
    }
    return true;
}

void MainWindow::ActionMenu_EnableMenu(IndexedMenu &item)
{
    switch (item.idx) {
    case kGearViewOptions: item.SetText(optionsText()); break;
    case kGearInfo: item.SetText(infoText()); break;
    case kGearOpen:
    case kGearReveal:
    case kGearRemove: item.SetEnabled(SelectionRule()); break;
    default: break;
    }
}

std::shared_ptr<IndexedMenu> MainWindow::gearItem(int index)
{
    if (!mGearTarget)
        mGearTarget = std::make_shared<GearMenuTarget>(*this);
    const int form = SelCount == 1 ? 1 : 2;
    QString text;
    switch (index) {
    case kGearViewOptions: text = optionsText(); break;
    case kGearInfo: text = infoText(); break;
    case kGearOpen: text = GlobalLocales::GetConstant(MenuLocales::kMenuOpenFolder(), form); break;
    case kGearReveal: text = GlobalLocales::GetConstant(MenuLocales::kMenuRevealFolder(), form); break;
    case kGearAdd: text = MenuLocales::kMenuAddFolder(); break;
    case kGearRemove: text = GlobalLocales::GetConstant(MenuLocales::kMenuRemoveFolder(), form); break;
    default: break;
    }
    auto item = IndexedMenu::Create(mGearTarget, index);
    item->SetText(text);
    if (index == kGearOpen || index == kGearReveal || index == kGearRemove)
        item->SetEnabled(SelectionRule());
    return item;
}

bool MainWindow::FoldersContainer_ConstructContextualMenu(MenuItem &base, int, int)
{
    CountSelection();
    const int form = SelCount == 1 ? 1 : 2;
    const auto separator = [] { return MenuItem::Create(QStringLiteral("-")); };
    if (SelCount == 0) {
        if (FoldersContainer->View() == 0) {
            base.Append(namedItem(QStringLiteral("CleanupMenu"), MenuLocales::kMenuViewCleanup()));
            base.Append(separator());
        }
        base.Append(gearItem(kGearAdd));
        base.Append(separator());
        base.Append(gearItem(kGearViewOptions));
        base.Append(gearItem(kGearInfo));
        return true;
    }
    if (!AllSelectionInvisible())
        base.Append(namedItem(QStringLiteral("HideMenu"),
                              GlobalLocales::GetConstant(MenuLocales::kMenuHideItem(), form)));
    if (!AllSelectionVisible())
        base.Append(namedItem(QStringLiteral("ShowMenu"),
                              GlobalLocales::GetConstant(MenuLocales::kMenuShowFolder(), form)));
    base.Append(separator());
    if (!AllSelectionInvisible()) {
        base.Append(gearItem(kGearOpen));
        base.Append(gearItem(kGearReveal));
        base.Append(gearItem(kGearRemove));
    }
    return true;
}

bool MainWindow::FoldersContainer_ContextualMenuAction(MenuItem &hitItem)
{
    if (CommandRunning())
        return false;
    if (hitItem.Name == QLatin1String("ShowMenu"))
        ShowFolders(true);
    else if (hitItem.Name == QLatin1String("HideMenu"))
        HideItems(true);
    else if (hitItem.Name == QLatin1String("CleanupMenu")) {
        FoldersContainer->theCanvas()->Cleanup(-1);
        Dirty = true;   // the new places are part of the saved state
    }
    return false;
}

void MainWindow::FoldersContainer_EnableMenuItems()
{
    if (const MenuItemRef arrange = barItem(MenuItemNames::ViewArrange))
        arrange->SetEnabled(FoldersContainer->View() == 0);
}

void MainWindow::AddCommandMenuHandlers()
{
    // A command chosen while another runs (from inside its message) waits for
    // nothing: it is refused, as its disabled menu item says.
    const auto command = [this](void (MainWindow::*run)()) {
        return [this, run] {
            if (!CommandRunning())
                (this->*run)();
            return false;
        };
    };
    AddMenuHandler(MenuItemNames::MenuFileOpenFolder, command(&MainWindow::OpenSelected));
    AddMenuHandler(MenuItemNames::MenuFileRevealFolder, command(&MainWindow::RevealSelected));
    AddMenuHandler(MenuItemNames::EditClear, command(&MainWindow::RemoveSelected));
    AddMenuHandler(MenuItemNames::MenuEditAddFolder, command(&MainWindow::SelectFolderItems));
    AddMenuHandler(MenuItemNames::MenuHideItem, [this] {
        if (!CommandRunning())
            HideItems(true);
        return false;
    });
    AddMenuHandler(MenuItemNames::MenuShowFolder, [this] {
        if (!CommandRunning())
            ShowFolders(true);
        return false;
    });
}

void MainWindow::Event_EnableMenuItems()
{
    CountSelection();
    if (const MenuItemRef options = barItem(MenuItemNames::MenuViewShowViewOptions))
        options->SetText(optionsText());
    if (const MenuItemRef info = barItem(MenuItemNames::MenuFileShowInfo))
        info->SetText(infoText());
    for (const QString &name : {QString(MenuItemNames::MenuFileOpenFolder), QString(MenuItemNames::MenuFileRevealFolder),
                                QString(MenuItemNames::EditClear)}) {
        if (const MenuItemRef item = barItem(name))
            item->SetEnabled(SelectionRule());
    }
    if (SelCount > 0 && !CommandRunning()) {
        if (const MenuItemRef hide = barItem(MenuItemNames::MenuHideItem))
            hide->SetEnabled(!AllSelectionInvisible());
        if (const MenuItemRef show = barItem(MenuItemNames::MenuShowFolder))
            show->SetEnabled(!AllSelectionVisible());
    }
}
