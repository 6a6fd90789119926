/*
 * Builds the Window menu and keeps it in step with the open windows. The constructor lays down
 * five fixed items. AddWindowToMenu then hangs handlers for a window on the zoom and minimise
 * items and appends an item of the window's own. Each handler added for a window is recorded with
 * its item in WindowHandlerMap, and RemoveWindowFromMenu works from that record to take the same
 * handlers out again.
 */
#include "windows/menu/WindowMenuItem.h"

#include "base/MenuItemNames.h"
#include "windows/menu/BringAllToFrontMenuHandler.h"
#include "base/DBCModule.h"
#include "windows/menu/MinimizeWindowMenuHandler.h"
#include "windows/menu/NotifyingMenuItem.h"
#include "windows/menu/WindowListMenuHandler.h"
#include "windows/menu/ZoomWindowMenuHandler.h"
#include "platform/ui/Window.h"

namespace {
std::shared_ptr<NotifyingMenuItem> makeItem(const QString &name, const QString &caption)
{
    auto item = std::make_shared<NotifyingMenuItem>(caption);
    item->Name = name;
    return item;
}
}

WindowMenuItem::WindowMenuItem()
{
    DBCModule::Guarded(QStringLiteral("WindowMenuItem.Constructor"), [&] {
        WindowHandlerMap.clear();
        Append(makeItem(MenuItemNames::WindowZoomWindow, kZoomWindow()));
        auto minimize = makeItem(MenuItemNames::WindowMinimizeWindow, kMinimizeWindow());
        minimize->SetKeyboardShortcut(QStringLiteral("Cmd+M"));
        Append(minimize);
        Append(makeItem(QStringLiteral("WindowSeparator1"), QStringLiteral("-")));
        auto front = makeItem(MenuItemNames::WindowBringAllToFront, kBringAllToFront());
        Append(front);
        // This handler is tied to no window and is not recorded in WindowHandlerMap, so it stays
        // when windows leave.
        front->AddHandler(std::make_shared<BringAllToFrontMenuHandler>());
        Append(makeItem(QStringLiteral("WindowSeparator3"), QStringLiteral("-")));
        // Zoom, minimise, separator, bring to front, separator: the first window's own item
        // therefore lands at index 5.
        DBCModule::Ensure(Count() == 5);
    });
}

std::shared_ptr<NotifyingMenuItem> WindowMenuItem::child(const QString &name, const QString &location) const
{
    std::shared_ptr<NotifyingMenuItem> found;
    DBCModule::Guarded(location, [&] {
        // Ends at the first match. An item with the right name but another type casts to null, and
        // the search goes on past it.
        for (int i = 0; i < Count() && !found; ++i) {
            const MenuItemRef item = Item(i);
            if (item->Name == name)
                found = std::dynamic_pointer_cast<NotifyingMenuItem>(item);
        }
        DBCModule::Ensure(found != nullptr);
    });
    return found;
}

std::shared_ptr<NotifyingMenuItem> WindowMenuItem::WindowZoomWindow() const
{
    return child(MenuItemNames::WindowZoomWindow, QStringLiteral("WindowMenuitem.ZoomWindow"));
}

std::shared_ptr<NotifyingMenuItem> WindowMenuItem::WindowMinimizeWindow() const
{
    return child(MenuItemNames::WindowMinimizeWindow, QStringLiteral("WindowMenuItem.MinimizeWindow"));
}

std::shared_ptr<NotifyingMenuItem> WindowMenuItem::WindowBringAllToFront() const
{
    return child(MenuItemNames::WindowBringAllToFront, QStringLiteral("WindowMenuItem.WindowBringAllToFront"));
}

// The pointer leads into the vector's storage, so it holds only until an entry is added to
// WindowHandlerMap or erased from it. Null means that the window is not registered.
WindowMenuItem::HandlerEntries *WindowMenuItem::entriesOf(const Window *w)
{
    for (auto &entry : WindowHandlerMap)
        if (entry.first == w)
            return &entry.second;
    return nullptr;
}

bool WindowMenuItem::IsRegistered(const Window *w) const
{
    for (const auto &entry : WindowHandlerMap)
        if (entry.first == w)
            return true;
    return false;
}

void WindowMenuItem::AddWindowToMenu(Window *w)
{
    DBCModule::Guarded(QStringLiteral("WindowMenuItem.AddWindowToMenu"), [&] {
        DBCModule::Require(w != nullptr);
        // A second registration would give the window two items of its own and double handlers on
        // the shared ones.
        if (IsRegistered(w))
            return;
        // Goes in before any handler, because record looks the entry up through entriesOf and uses
        // the result unchecked.
        WindowHandlerMap.emplace_back(w, HandlerEntries{});
        // Later steps may fail; what was done before stays, as the map does.
        auto record = [this, w](const std::shared_ptr<NotifyingMenuItem> &item,
                                const std::shared_ptr<MenuHandler> &handler) {
            item->AddHandler(handler);
            entriesOf(w)->emplace_back(item, handler);
        };
        record(WindowZoomWindow(), std::make_shared<ZoomWindowMenuHandler>(w));
        record(WindowMinimizeWindow(), std::make_shared<MinimizeWindowMenuHandler>(w));

        auto own = std::make_shared<NotifyingMenuItem>(this);
        // RemoveWindowFromMenu finds the item by this name, so both places must build it with
        // ItemName. The title would not serve: it can change, and two windows can share one.
        own->Name = ItemName(*w);
        own->SetText(Caption(w->Title()));
        Append(own);
        record(own, std::make_shared<WindowListMenuHandler>(w));
    });
}

void WindowMenuItem::RemoveWindowFromMenu(Window *w)
{
    DBCModule::Guarded(QStringLiteral("WindowMenuItem.RemoveWindowFromMenu"), [&] {
        DBCModule::Require(w != nullptr);
        HandlerEntries *entries = entriesOf(w);
        if (!entries)
            return;
        const QString name = ItemName(*w);
        for (int i = 0; i < Count(); ++i) {
            if (Item(i)->Name == name) {
                // Removal shifts the later items down by one, so the loop stops here instead of
                // going on with a stale index.
                Remove(i);
                break;
            }
        }
        // The entries share ownership of their items, so the window's own item still exists here
        // although it has left the menu.
        for (const auto &[item, handler] : *entries)
            item->RemoveHandler(handler);
        entries->clear();
        // Erased last, since entries points into this map and would dangle afterwards.
        std::erase_if(WindowHandlerMap, [w](const auto &entry) { return entry.first == w; });
    });
}

int WindowMenuItem::MenuIndex(const NotifyingMenuItem *item) const
{
    const MenuItem *wanted = item;
    const MenuItem *holder = this;
    // Null asks for this menu's own place: the search moves one level up, to the parent's items,
    // and a menu without a parent has no place.
    if (!item) {
        wanted = this;
        holder = Parent();
        if (!holder)
            return -1;
    }
    for (int i = 0; i < holder->Count(); ++i)
        if (holder->Item(i).get() == wanted)
            return i;
    return -1;
}

QString WindowMenuItem::ItemName(const Window &w)
{
    return QStringLiteral("Window") + QString::number(w.ReferenceNumber());
}

QString WindowMenuItem::Caption(const QString &title)
{
    // Counts UTF-16 units, not visible characters: where units 31 and 32 of a title form one
    // emoji, the cut leaves its first half, and the caption ends up 30 units long.
    QString caption = title.left(31);
    // Never half of a character that takes two UTF-16 units.
    if (!caption.isEmpty() && caption.back().isHighSurrogate())
        caption.chop(1);
    return caption;
}
