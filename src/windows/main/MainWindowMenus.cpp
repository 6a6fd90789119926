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
#include "platform/ui/CheckBox.h"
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
    // Keeps only a reference: the window makes this target in gearItem and holds it in
    // mGearTarget, so the target relies on the window for every call.
    explicit GearMenuTarget(MainWindow &w) : mWindow(w) {}
    // The result is dropped without loss, since ActionMenu_Hit returns true whatever the index.
    void MenuHit(IndexedMenu &item) override { mWindow.ActionMenu_Hit(item); }
    // Each item enabled this way has the window count the selection afresh, so its state follows
    // the selection at that moment and not the one the menu was built for.
    void EnableMenu(IndexedMenu &item) override { mWindow.ActionMenu_EnableMenu(item); }

private:
    MainWindow &mWindow;
};

namespace {
// Services that are gone read as no open window. The palette counts as open even when the user
// can't see it; the menu action asks SeenByUser as well before it closes anything.
bool optionsOpen(const AppLinks &links)
{
    const auto services = links.Options.lock();
    return services && services->CurrentOptionsWindow();
}

bool infoOpen(const AppLinks &links)
{
    const auto services = links.Info.lock();
    return services && services->CurrentInfoWindow();
}

QString optionsText(const AppLinks &links)
{
    return optionsOpen(links) ? MenuLocales::kMenuHideViewOptions() : MenuLocales::kMenuShowViewOptions();
}

QString infoText(const AppLinks &links)
{
    return infoOpen(links) ? MenuLocales::kMenuHideInfo() : MenuLocales::kMenuShowInfo();
}

// Null without an application or a menu bar, so callers test the result before they use it.
MenuItemRef barItem(const QString &name)
{
    Application *app = Application::Current();
    ::MenuBar *bar = app ? app->MenuBar() : nullptr;
    return bar ? bar->FindItem(name) : nullptr;
}

// The wording of a command's own contextual item, in singular and plural.
QString contextText(ItemList::Command command)
{
    // Only the Hide and Show rows carry a contextual name, so whatever isn't Hide is worded as
    // Show. Another row given such a name would need its own wording here.
    return command == ItemList::Command::Hide ? MenuLocales::kMenuHideItem() : MenuLocales::kMenuShowFolder();
}

// The name is what FoldersContainer_ContextualMenuAction recognises the item by; the text varies
// with the number of items selected and can't serve for that.
MenuItemRef namedItem(const QString &name, const QString &text)
{
    MenuItemRef item = MenuItem::Create(text);
    item->Name = name;
    return item;
}
}

// Needs mItems in place, and has to run before AddCommandMenuHandlers and before a menu is opened
// or enabled, as those use mCommands without a test.
void MainWindow::makeCommands()
{
    using C = ItemList::Command;
    // A row gives the name to trigger by, the command, its action, its menu-bar item, its gear
    // index and its contextual name. A gear index of -1 keeps Hide and Show out of the gear part
    // of the contextual menu, and an empty contextual name keeps the others out of its first part.
    // The order of the rows is the order of the items in both parts.
    mCommands = std::make_unique<CommandTable>(*mItems,
                                               std::vector<CommandTable::Row>{
                                                   {QStringLiteral("Hide"), C::Hide, [this] { HideItems(true); },
                                                    MenuItemNames::MenuHideItem, -1, QStringLiteral("HideMenu")},
                                                   {QStringLiteral("Show"), C::Show, [this] { ShowFolders(true); },
                                                    MenuItemNames::MenuShowFolder, -1, QStringLiteral("ShowMenu")},
                                                   {QStringLiteral("Open"),
                                                    C::Open,
                                                    [this] { OpenSelected(); },
                                                    MenuItemNames::MenuFileOpenFolder,
                                                    kGearOpen,
                                                    {}},
                                                   {QStringLiteral("Reveal"),
                                                    C::Reveal,
                                                    [this] { RevealSelected(); },
                                                    MenuItemNames::MenuFileRevealFolder,
                                                    kGearReveal,
                                                    {}},
                                                   {QStringLiteral("Remove"),
                                                    C::Remove,
                                                    [this] { RemoveSelected(); },
                                                    MenuItemNames::EditClear,
                                                    kGearRemove,
                                                    {}},
                                                   {QStringLiteral("Add"),
                                                    C::Add,
                                                    [this] { SelectFolderItems(); },
                                                    MenuItemNames::MenuEditAddFolder,
                                                    kGearAdd,
                                                    {}},
                                               },
                                               [this] { CountSelection(); });
}

// Serves the gear menu itself and, through GearMenuTarget, its items in the contextual menu. The
// two floating windows have no row in the table, so their indexes are tried after it.
bool MainWindow::ActionMenu_Hit(IndexedMenu &item)
{
    // Triggered by name, as the toolbar buttons and the menu bar do, so a command has one way in
    // wherever it is chosen.
    if (const CommandTable::Row *row = mCommands->FindGear(item.idx))
        mCommands->Trigger(row->Name);
    else if (item.idx == kGearViewOptions)
        MenuViewShowViewOptions_Action();
    else if (item.idx == kGearInfo)
        MenuFileShowInfo_Action();
    return true;
}

void MainWindow::ActionMenu_EnableMenu(IndexedMenu &item)
{
    // Comes first because Available below judges by mSelection; the count also ends any typing in
    // the views.
    CountSelection();
    // Command items are enabled or disabled and keep their text; the two window items change only
    // their text and are left enabled as they are.
    if (const CommandTable::Row *row = mCommands->FindGear(item.idx))
        item.SetEnabled(mCommands->Available(*row, mSelection));
    else if (item.idx == kGearViewOptions)
        item.SetText(optionsText(mLinks));
    else if (item.idx == kGearInfo)
        item.SetText(infoText(mLinks));
}

// Builds the contextual twin of a gear item. It reads mSelection as it stands, so the caller
// counts the selection first.
std::shared_ptr<IndexedMenu> MainWindow::gearItem(int index)
{
    // Made at the first need and shared by all later items, which carry their own index to tell
    // them apart.
    if (!mGearTarget)
        mGearTarget = std::make_shared<GearMenuTarget>(*this);
    // One item gives form 1, three give form 2. None gives 2 as well, but the menu for an empty
    // selection asks only for items whose text has no number.
    const int form = mSelection.Count == 1 ? 1 : 2;
    QString text;
    switch (index) {
    case kGearViewOptions: text = optionsText(mLinks); break;
    case kGearInfo: text = infoText(mLinks); break;
    case kGearOpen: text = GlobalLocales::GetConstant(MenuLocales::kMenuOpenFolder(), form); break;
    case kGearReveal: text = GlobalLocales::GetConstant(MenuLocales::kMenuRevealFolder(), form); break;
    case kGearAdd: text = MenuLocales::kMenuAddFolder(); break;
    case kGearRemove: text = GlobalLocales::GetConstant(MenuLocales::kMenuRemoveFolder(), form); break;
    default: break;
    }
    auto item = IndexedMenu::Create(mGearTarget, index);
    item->SetText(text);
    // Only indexes with a row are enabled by the rule; the view-options and information items stay
    // as created.
    if (const CommandTable::Row *row = mCommands->FindGear(index))
        item->SetEnabled(mCommands->Available(*row, mSelection));
    return item;
}

bool MainWindow::FoldersContainer_ConstructContextualMenu(MenuItem &base, int, int)
{
    // The counts taken here decide which menu is built, its singular or plural, and what gearItem
    // enables.
    CountSelection();
    const int form = mSelection.Count == 1 ? 1 : 2;
    const auto separator = [] { return MenuItem::Create(QStringLiteral("-")); };
    if (mSelection.Count == 0) {
        // View 0 is the icon view; the list has no places to clean up, so its menu starts with
        // Add.
        if (mFoldersContainer->View() == 0) {
            base.Append(namedItem(QStringLiteral("CleanupMenu"), MenuLocales::kMenuViewCleanup()));
            base.Append(separator());
        }
        base.Append(gearItem(kGearAdd));
        base.Append(separator());
        base.Append(gearItem(kGearViewOptions));
        base.Append(gearItem(kGearInfo));
        return true;
    }
    // The commands of their own first, then those the gear menu words; each
    // only when the rule allows it for this selection.
    for (const CommandTable::Row &row : mCommands->Rows())
        if (!row.ContextItem.isEmpty() && mCommands->Allowed(row, mSelection))
            base.Append(namedItem(row.ContextItem, GlobalLocales::GetConstant(contextText(row.Command), form)));
    base.Append(separator());
    // Add is offered only in the menu for an empty selection. With the present rows this leaves
    // Open, Reveal and Remove, in that order.
    for (const CommandTable::Row &row : mCommands->Rows())
        if (row.GearItem >= 0 && row.Command != ItemList::Command::Add && mCommands->Allowed(row, mSelection))
            base.Append(gearItem(row.GearItem));
    return true;
}

// Handles the items made by namedItem. Those from gearItem are given no name here and reach the
// window through their target instead.
bool MainWindow::FoldersContainer_ContextualMenuAction(MenuItem &hitItem)
{
    // Also holds back Clean Up, which has no row in the table and moves icons directly.
    if (CommandRunning())
        return false;
    if (const CommandTable::Row *row = mCommands->FindContext(hitItem.Name))
        mCommands->Trigger(row->Name);
    else if (hitItem.Name == QLatin1String("CleanupMenu")) {
        mFoldersContainer->theCanvas()->Cleanup(-1);
        MarkChanged();   // the new places are part of the saved state
    }
    return false;
}

// Clean Up and Arrange By place icons: the list has none to place. The icon
// view, while shown, then has its say on them.
void MainWindow::FoldersContainer_EnableMenuItems()
{
    for (const QString &name : {QString(MenuItemNames::ViewArrange), QString(MenuItemNames::ViewCleanup)})
        if (const MenuItemRef item = barItem(name))
            item->SetEnabled(mFoldersContainer->View() == 0);
}

void MainWindow::AddCommandMenuHandlers()
{
    // A command chosen while another runs (from inside its message) waits for
    // nothing: it is refused, as its disabled menu item says.
    for (const CommandTable::Row &row : mCommands->Rows()) {
        // The handler keeps its own copy of the name and looks the command up when chosen, so it
        // holds no reference to the row.
        const QString name = row.Name;
        AddMenuHandler(row.MenuBarItem, [this, name] {
            mCommands->Trigger(name);
            return false;
        });
    }
}

void MainWindow::Event_EnableMenuItems()
{
    CountSelection();
    // Worded anew each time the menus are enabled, since either window may have been opened or
    // closed by other means since.
    if (const MenuItemRef options = barItem(MenuItemNames::MenuViewShowViewOptions))
        options->SetText(optionsText(mLinks));
    if (const MenuItemRef info = barItem(MenuItemNames::MenuFileShowInfo))
        info->SetText(infoText(mLinks));
    if (const MenuItemRef password = barItem(MenuItemNames::MenuFileRequirePassword)) {
        // The menu item mirrors the toolbar's check box, which is consulted only once the window
        // is set up: mInited is tested first.
        password->SetEnabled(mInited && mPasswordCheckBox->Enabled());
        password->SetChecked(PasswordCheck());
    }
    for (const CommandTable::Row &row : mCommands->Rows()) {
        if (row.Command == ItemList::Command::Add)
            continue;   // left enabled, as the menu bar made it
        // Remove is tied to the Edit menu's Clear, so that item too is enabled by the selection. A
        // row whose item isn't in the menu bar is passed over.
        if (const MenuItemRef item = barItem(row.MenuBarItem))
            item->SetEnabled(mCommands->Available(row, mSelection));
    }
}
