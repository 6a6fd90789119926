// A command given right after a name was typed acts on the item typed, in
// either view, however it reaches the selection; and the letters typed before
// a key that is no letter lead no later search.
#include "base/IndexedMenu.h"
#include "base/MenuItemNames.h"
#include "folders/ManagedFolder.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/MenuItem.h"
#include "support/ControlEvents.h"
#include "support/MainWindowScene.h"
#include "controls/MetalButton.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/main/CommandTable.h"
#include "windows/main/MainWindow.h"
#include "windows/menu/WindowMenuItem.h"

#include <QApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// A window over the folders alpha, kilo and zulu, shown in one of its views
// (0 icons, 1 list) with alpha selected, under a menu bar that holds the item
// commands.
struct TypingScene : MainWindowScene {
    // The scene keeps its own hold on the bar it gives to the app, so a test can enable the menus
    // and send commands through it directly.
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();

    // The view must be 0 or 1. The bar is handed to the app before the window shows, and the view
    // is chosen and its events handled before the selection is set.
    explicit TypingScene(int view)
    {
        auto menu = MenuItem::Create(QStringLiteral("Items"));
        for (const QString &name : {QString(MenuItemNames::MenuHideItem), QString(MenuItemNames::MenuShowFolder),
                                    QString(MenuItemNames::EditClear)}) {
            auto item = MenuItem::Create(name);
            // The tests find and command the items by these same constants, so Name is set
            // explicitly.
            item->Name = name;
            menu->Append(item);
        }
        bar->Append(menu);
        auto windows = std::make_shared<WindowMenuItem>();
        windows->Name = MenuItemNames::WindowMenu;
        bar->Append(windows);
        app.SetMenuBar(bar);
        AddSaved(
            {disk.Make(QStringLiteral("alpha")), disk.Make(QStringLiteral("kilo")), disk.Make(QStringLiteral("zulu"))});
        w->Show();
        w->FoldersContainer()->SetView(view);
        QApplication::processEvents();
        // Alpha is deliberately the wrong item: a command that still used the selection from
        // before the typing would hide or remove alpha, and the expected names would not match.
        w->Items().SetSelection({item(QStringLiteral("alpha"))->DragObject});
    }
    ~TypingScene() { w->StopWatch(); }

    // Gives null for a name that is not listed. The callers use the result at once, so they may
    // ask only for a folder still in the list.
    DraggableObjectRef item(const QString &name) const
    {
        for (const DraggableObjectRef &listed : ItemsOf(*w))
            if (listed->Name() == name)
                return listed;
        return nullptr;
    }
    // Asks the container which view is in use at each call, so the keys go to the icons for view 0
    // and to the list otherwise.
    RectControl &view() const
    {
        const auto &container = *w->FoldersContainer();
        if (container.View() == 0)
            return *container.theCanvas();
        return *container.theList();
    }
    // The letters held for the views' search.
    QString typing() const { return w->FoldersContainer()->Typing().Letters(); }
    // Takes only the letters a to z in lower case, since the key code is counted from 'a': 'k' is
    // 10 further on, which gives Qt::Key_K.
    void type(const QString &letters)
    {
        for (const QChar c : letters)
            ControlEvents::key(view(), Qt::Key_A + (c.unicode() - 'a'), QString(c));
    }
    void key(int qtKey) { ControlEvents::key(view(), qtKey); }
    // With selectedOnly false it gives every listed name. The names are sorted, so an expectation
    // does not depend on the order in which the window lists its items.
    QStringList names(bool selectedOnly) const
    {
        QStringList names;
        for (const DraggableObjectRef &item : ItemsOf(*w))
            if (!selectedOnly || w->Items().IsSelected(item->DragObject.get()))
                names << item->Name();
        names.sort();
        return names;
    }
    // QDir::Hidden is needed because hiding kilo renames its folder to .kilo, which would
    // otherwise drop out of the result on systems that hide dotted names.
    QStringList onDisk() const { return disk.dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot); }
};

const char *viewName(int view)
{
    return view == 0 ? "icon view" : "list view";
}
}

// The two expectations of a case tell hiding from removing. Hide changes the name on disk but the
// item stays listed as kilo; Remove and its keys take kilo off the list but leave its folder on
// disk.
TEST(TypedCommandsTest, ACommandRightAfterTypingActsOnTheItemTyped)
{
    const QStringList all{"alpha", "kilo", "zulu"};
    const struct {
        const char *what;
        std::function<void(TypingScene &)> command;
        QStringList onDisk;
        QStringList listed;
    } cases[] = {
        {"the Hide button",
         [](TypingScene &s) { ControlEvents::click(*s.w->HideButton(), 45, 12); },
         {".kilo", "alpha", "zulu"},
         all},
        {"Hide of the menu bar",
         [](TypingScene &s) {
             // The menus work out their states between the typing and the command, so this case
             // also shows that doing so does not lose the typed item.
             s.bar->EnableMenuItems();
             s.bar->HandleCommand(MenuItemNames::MenuHideItem);
         },
         {".kilo", "alpha", "zulu"},
         all},
        {"Remove", [](TypingScene &s) { s.w->Commands().Trigger(QStringLiteral("Remove")); }, all, {"alpha", "zulu"}},
        {"the Delete key", [](TypingScene &s) { s.key(Qt::Key_Delete); }, all, {"alpha", "zulu"}},
        {"Backspace", [](TypingScene &s) { s.key(Qt::Key_Backspace); }, all, {"alpha", "zulu"}},
    };
    for (const int view : {0, 1}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in the " + viewName(view));
            // Each command changes the list or the disk, so every round starts with fresh folders
            // and alpha selected again.
            TypingScene s(view);
            s.type(QStringLiteral("ki"));
            c.command(s);
            EXPECT_EQ(s.onDisk(), c.onDisk);
            EXPECT_EQ(s.names(false), c.listed);
            EXPECT_TRUE(s.typing().isEmpty()) << "the command ended the burst";
        }
    }
}

// The menus are enabled for the item typed: with alpha hidden and selected,
// kilo typed is to be hidden and opened, not shown.
TEST(TypedCommandsTest, TheMenusFollowTheItemTyped)
{
    for (const int view : {0, 1}) {
        SCOPED_TRACE(viewName(view));
        TypingScene s(view);
        // Hidden through its record and not by a command, so no menu or button has acted before
        // the letter is typed.
        ListedItems::RecordOf(s.item(QStringLiteral("alpha"))->DragObject)->Hide(true);
        s.w->UpdateInterface();
        s.type(QStringLiteral("k"));
        s.bar->EnableMenuItems();
        EXPECT_TRUE(s.bar->FindItem(MenuItemNames::MenuHideItem)->Enabled());
        EXPECT_FALSE(s.bar->FindItem(MenuItemNames::MenuShowFolder)->Enabled());
        EXPECT_EQ(s.names(true), QStringList{"kilo"});

        // Zulu is expected because the menus' pass ended the burst. Were the k still held, the
        // search would be for "kz".
        s.type(QStringLiteral("z"));
        // An empty menu for the window to fill. The entries are then told apart by Name, so their
        // captions do not matter.
        const MenuItemRef base = MenuItem::Create(QString());
        s.w->FoldersContainer_ConstructContextualMenu(*base, 0, 0);
        QStringList offered;
        for (int i = 0; i < base->Count(); ++i)
            offered << base->Item(i)->Name;
        EXPECT_TRUE(offered.contains(QStringLiteral("HideMenu"))) << offered.join(',').toStdString();
        EXPECT_FALSE(offered.contains(QStringLiteral("ShowMenu")));
        EXPECT_EQ(s.names(true), QStringList{"zulu"});

        // The gear menu's Open, refused for the hidden alpha, is there for kilo.
        s.w->Items().SetSelection({s.item(QStringLiteral("alpha"))->DragObject});
        s.type(QStringLiteral("k"));
        // A lone entry carrying the index of Open is enough to ask the window for its state; no
        // menu has to pop up.
        const IndexedMenuRef open = IndexedMenu::Create(nullptr, MainWindow::kGearOpen);
        s.w->ActionMenu_EnableMenu(*open);
        EXPECT_TRUE(open->Enabled());
        EXPECT_EQ(s.names(true), QStringList{"kilo"});
    }
}

// A key that is no letter ends the burst: a later letter starts a search of
// its own. "za" would choose kilo.
TEST(TypedCommandsTest, LettersTypedBeforeAKeyThatIsNoLetterLeadNoLaterSearch)
{
    // Delete and Backspace also remove zulu, the item just typed, while the other three keys leave
    // the list whole. Alpha survives in all five cases, so one final expectation serves them all.
    const struct {
        const char *what;
        int qtKey;
        QStringList listed;
    } cases[] = {
        {"Delete", Qt::Key_Delete, {"alpha", "kilo"}},         {"Backspace", Qt::Key_Backspace, {"alpha", "kilo"}},
        {"Escape", Qt::Key_Escape, {"alpha", "kilo", "zulu"}}, {"Return", Qt::Key_Return, {"alpha", "kilo", "zulu"}},
        {"Tab", Qt::Key_Tab, {"alpha", "kilo", "zulu"}},
    };
    for (const int view : {0, 1}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in the " + viewName(view));
            TypingScene s(view);
            s.type(QStringLiteral("z"));
            s.key(c.qtKey);
            EXPECT_EQ(s.names(false), c.listed);
            s.type(QStringLiteral("a"));
            EXPECT_EQ(s.names(true), QStringList{"alpha"});
        }
    }
}
