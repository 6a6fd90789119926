/*
 * Two process-wide maps keyed by Qt widget, one of control handlers and one of window targets,
 * decide who takes part in enabling and in commands. focusChain turns them into one list for the
 * front window: HandleCommand walks it forwards until a handler answers true, EnableMenuItems
 * walks it backwards. The pass is started by the top-level menus' aboutToShow, connected in
 * watchMenus, and by ShortcutWatch's application event filter. Arranging the bar and adding it to
 * a window both go through watchMenus, which must therefore bear repeated calls.
 */
#include "platform/ui/MenuBar.h"

#include "platform/ui/ApplicationMenuItem.h"
#include "platform/ui/Application.h"
#include "platform/ui/PrefsMenuItem.h"
#include "platform/ui/QuitMenuItem.h"
#include "platform/core/Guard.h"
#include "platform/ui/RectControl.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>
#include <map>
#include <vector>

namespace {
// focusChain hands out pointers to these entries. Nodes of a std::map stay in place when others
// are added, so such a pointer lasts until the control's widget is destroyed.
struct ControlEntry {
    std::map<QString, std::function<bool()>> handlers;
    std::function<void()> enabler;
};

std::map<const QWidget *, ControlEntry> &controlEntries()
{
    static std::map<const QWidget *, ControlEntry> entries;
    return entries;
}

ControlEntry &entryFor(RectControl &control)
{
    QWidget *widget = &control.Widget();
    auto &entries = controlEntries();
    auto it = entries.find(widget);
    if (it == entries.end()) {
        it = entries.emplace(widget, ControlEntry{}).first;
        // The pointer serves only as a key here, since the widget is already being destroyed.
        // Without the erasure, a later widget at the same address would inherit these handlers.
        QObject::connect(widget, &QObject::destroyed, [widget] { controlEntries().erase(widget); });
    }
    return it->second;
}

std::map<const QWidget *, std::function<RectControl *()>> &windowTargets()
{
    static std::map<const QWidget *, std::function<RectControl *()>> targets;
    return targets;
}

// The controls with handlers from a widget up to its window, innermost first,
// each once.
void addHolders(QWidget *from, const QWidget *window, std::vector<ControlEntry *> &chain)
{
    auto &entries = controlEntries();
    // The walk stops short of the window's own widget. Looking through chain first matters when
    // focus and target share holders: with the focus in a field inside a panel that is also the
    // target, the second call finds the panel listed and the chain stays field, panel.
    for (QWidget *w = from; w && w != window; w = w->parentWidget()) {
        auto it = entries.find(w);
        if (it != entries.end() && std::find(chain.begin(), chain.end(), &it->second) == chain.end())
            chain.push_back(&it->second);
    }
}

// The controls that take part in menu commands: the focused one and those that
// hold it, innermost first, as long as the focus lies in the front window;
// then the window's target and those that hold it, wherever the focus is.
std::vector<ControlEntry *> focusChain(Window *front)
{
    std::vector<ControlEntry *> chain;
    if (!front)
        return chain;
    const QWidget *window = front->Widget();
    QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == window)
        addHolders(focus, window, chain);
    const auto target = windowTargets().find(window);
    if (target != windowTargets().end() && target->second)
        if (RectControl *control = target->second(); control && control->WidgetIfAlive())
            addHolders(control->WidgetIfAlive(), window, chain);
    return chain;
}

// Visits an item before the items it holds, and leaves out the menu passed in. The walk goes by
// index over the live menus, so visit must not move items.
void forEachItem(const MenuItem &menu, const std::function<void(MenuItem &)> &visit)
{
    for (int i = 0; i < menu.Count(); ++i) {
        const MenuItemRef item = menu.Item(i);
        visit(*item);
        forEachItem(*item, visit);
    }
}

// Unlike forEachItem, this begins with the menu passed in and passes over items that hold nothing.
void forEachMenu(MenuItem &menu, const std::function<void(MenuItem &)> &visit)
{
    visit(menu);
    for (int i = 0; i < menu.Count(); ++i) {
        const MenuItemRef item = menu.Item(i);
        if (item->Count() > 0)
            forEachMenu(*item, visit);
    }
}
}

// Runs the enabling pass just before Qt looks a shortcut of the bar up, so the
// lookup sees the commands enabled as the menus would show them.
class MenuBar::ShortcutWatch : public QObject {
public:
    // The application object must exist before a bar is made. Qt drops the filter when this object
    // is destroyed.
    explicit ShortcutWatch(MenuBar &bar) : mBar(bar) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Qt marks keys of the number pad with an extra modifier that a written shortcut
            // lacks. With it removed, Ctrl+5 typed there equals a shortcut of Ctrl+5.
            const int combination = key->keyCombination().toCombined() & ~int(Qt::KeypadModifier);
            if (mBar.holdsShortcut(combination))
                Guard::Run([this] { mBar.EnableMenuItems(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    MenuBar &mBar;
};

MenuBar::MenuBar() : mWatch(std::make_unique<ShortcutWatch>(*this)) {}

MenuBar::~MenuBar() = default;

MenuItemRef MenuBar::FindItem(const QString &name) const
{
    MenuItemRef found;
    // An item is compared before its contents, so a menu wins over a command of the same name
    // inside it. An empty name finds the first unnamed item.
    std::function<bool(const MenuItem &)> search = [&](const MenuItem &menu) {
        for (int i = 0; i < menu.Count(); ++i) {
            const MenuItemRef item = menu.Item(i);
            if (item->Name == name) {
                found = item;
                return true;
            }
            if (search(*item))
                return true;
        }
        return false;
    };
    search(*this);
    return found;
}

bool MenuBar::holdsShortcut(int keyCombination) const
{
    bool held = false;
    forEachItem(*this, [&](MenuItem &item) {
        const QKeySequence shortcut = item.QtAction().shortcut();
        // The key event carries a single combination, so sequences of several steps are passed
        // over, as are items without a shortcut, whose count is 0.
        if (shortcut.count() == 1 && shortcut[0].toCombined() == keyCombination)
            held = true;
    });
    return held;
}

void MenuBar::EnableMenuItems()
{
    // Starting again from AutoEnable discards what the previous pass left, so a handler that no
    // longer takes part has no lasting effect.
    forEachItem(*this, [](MenuItem &item) { item.SetEnabled(item.AutoEnable); });
    forEachMenu(*this, [](MenuItem &menu) { menu.EnableItems(); });

    Application *app = Application::Current();
    if (!app)
        return;
    app->EnableMenuItems();
    Window *front = app->FrontWindow();
    if (!front)
        return;
    front->EnableMenuItems();
    std::vector<ControlEntry *> chain = focusChain(front);
    // For a chain of field, panel, target the enablers run as target, panel, field.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->enabler)
            (*it)->enabler();
}

bool MenuBar::Route(MenuItem &item)
{
    return HandleCommand(item.Name);
}

bool MenuBar::HandleCommand(const QString &itemName)
{
    // Unnamed items stop here, before the window and the application are asked about an empty
    // name.
    if (itemName.isEmpty())
        return false;
    Application *app = Application::Current();
    if (!app)
        return false;
    Window *front = app->FrontWindow();
    // The chain is built once, before the first handler runs, so a handler that moves the focus
    // and answers false doesn't change who is asked next.
    for (ControlEntry *entry : focusChain(front)) {
        auto it = entry->handlers.find(itemName);
        if (it != entry->handlers.end() && it->second())
            return true;
    }
    // A window that a control's handler closed is no longer the front window.
    front = app->FrontWindow();
    if (front && front->HandleMenuCommand(itemName))
        return true;
    return app->HandleMenuCommand(itemName);
}

void MenuBar::PlaceApplicationItems(const QString &applicationName)
{
    if (mApplicationMenu)
        return;
    // Items are collected first and moved afterwards, because Append takes an item out of its old
    // menu and would shift the indexes forEachItem is walking.
    std::vector<MenuItemRef> apple, prefs, quit;
    forEachItem(*this, [&](MenuItem &item) {
        const MenuItemRef ref = std::static_pointer_cast<MenuItem>(item.shared_from_this());
        if (dynamic_cast<ApplicationMenuItem *>(&item))
            apple.push_back(ref);
        else if (dynamic_cast<PrefsMenuItem *>(&item))
            prefs.push_back(ref);
        else if (dynamic_cast<QuitMenuItem *>(&item))
            quit.push_back(ref);
    });
    mApplicationMenu = MenuItem::Create(applicationName);
    mApplicationMenu->Name = QStringLiteral("ApplicationMenu");
    Insert(0, mApplicationMenu);
    for (const auto &group : {apple, prefs})
        for (const MenuItemRef &item : group)
            mApplicationMenu->Append(item);
    // Each Quit item brings its own separator, and without one no separator is added. Two
    // application items, one Preferences item and one Quit give five entries, the fourth being the
    // separator.
    for (const MenuItemRef &item : quit) {
        auto separator = MenuItem::Create(QStringLiteral("-"));
        mApplicationMenu->Append(separator);
        mApplicationMenu->Append(item);
    }
    watchMenus();
}

void MenuBar::MakeSubmenu(MenuItem &item)
{
    // Creating the Qt menu attaches it to the item's action, which is what makes Qt draw a
    // submenu. watchMenus does this only for nested items that already hold something.
    item.QtMenu();
}

// Letters are dealt out afresh in bar order on every call, so a changed title or order is taken
// up. File, Edit, Format get F, E and o, since the F of Format is taken whatever its case. A title
// with no free letter gets a null QChar, which clears its mnemonic.
void MenuBar::giveMnemonics()
{
    QString taken;
    for (int i = 0; i < Count(); ++i) {
        const MenuItemRef menu = Item(i);
        QChar letter;
        for (const QChar c : menu->Text()) {
            const QChar folded = c.toCaseFolded();
            if (c.isLetterOrNumber() && !taken.contains(folded)) {
                letter = c;
                taken += folded;
                break;
            }
        }
        menu->SetMnemonic(letter);
    }
}

void MenuBar::watchMenus()
{
    giveMnemonics();
    // QtMenu connects the menu's own EnableItems to aboutToShow when it creates the menu. Having
    // it made first puts the bar's pass after that connection, and Qt calls slots in the order
    // they were connected.
    forEachMenu(*this, [](MenuItem &menu) { menu.QtMenu(); });
    for (int i = 0; i < Count(); ++i) {
        QMenu &menu = Item(i)->QtMenu();
        // The property marks a menu already connected; otherwise each further window taking the
        // bar would add one more pass per opening.
        if (menu.property("shadeboxBarPass").toBool())
            continue;
        menu.setProperty("shadeboxBarPass", true);
        QObject::connect(&menu, &QMenu::aboutToShow, &menu, [this] { Guard::Run([this] { EnableMenuItems(); }); });
    }
}

void MenuBar::AddMenusTo(QMenuBar &bar)
{
    watchMenus();
    for (int i = 0; i < Count(); ++i)
        bar.addAction(&Item(i)->QtAction());
}

// The top-level actions suffice: Qt counts a shortcut inside a menu as belonging to the widgets
// that hold the menu's action.
void MenuBar::AddShortcutsTo(QWidget &window)
{
    watchMenus();
    for (int i = 0; i < Count(); ++i)
        window.addAction(&Item(i)->QtAction());
}

// A second handler for the same control and name replaces the first.
void ControlMenuHandlers::Add(RectControl &control, const QString &itemName, std::function<bool()> handler)
{
    entryFor(control).handlers[itemName] = std::move(handler);
}

// An empty handler takes the control out of the enabling pass, which skips it.
void ControlMenuHandlers::SetEnableMenuItems(RectControl &control, std::function<void()> handler)
{
    entryFor(control).enabler = std::move(handler);
}

void ControlMenuHandlers::SetWindowTarget(Window &window, std::function<RectControl *()> target)
{
    QWidget *widget = window.Widget();
    auto &targets = windowTargets();
    // Only the first target of a window connects the cleanup; later calls just replace the
    // function.
    if (!targets.contains(widget))
        QObject::connect(widget, &QObject::destroyed, [widget] { windowTargets().erase(widget); });
    targets[widget] = std::move(target);
}
