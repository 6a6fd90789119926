// The main window as a screen reader reads it: every control it draws has a
// name, a role and its states; the icon view is a list of its items, and
// tells where the focus and the selection went; the status line tells its
// changes.
#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "platform/ui/StaticText.h"
#include "support/AccessibleTree.h"
#include "support/ControlEvents.h"
#include "support/MainWindowScene.h"
#include "AccessibleScene.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/MainWindow.h"

#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

using namespace AccessibleTree;

namespace {

// A leaf the program paints itself: a widget of no class but Qt's plain one.
bool drawnLeaf(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    return object && iface->childCount() == 0 && object->metaObject() == &QWidget::staticMetaObject;
}
}

TEST(MainWindowAccessibleTest, EveryControlTheWindowDrawsHasANameARoleAndItsStates)
{
    AccessibleScene scene;
    MainWindow &w = *scene.w;
    const QStringList mute = Mute(w.Widget(), drawnLeaf);
    EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();

    // Nothing is selected: Hide and Show are greyed, and read so.
    ASSERT_FALSE(w.HideButton()->Enabled());
    for (const auto &[button, name] :
         {std::pair{w.HideButton(), QStringLiteral("Hide")}, std::pair{w.ShowButton(), QStringLiteral("Show")}}) {
        QAccessibleInterface *iface = Of(button->Widget());
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(iface->text(QAccessible::Name), name);
        EXPECT_TRUE(iface->state().disabled) << name.toStdString();
    }
    w.Items().SetSelection({scene.item(QStringLiteral("kilo"))->DragObject});
    QApplication::processEvents();
    ASSERT_TRUE(w.HideButton()->Enabled());
    EXPECT_FALSE(Of(w.HideButton()->Widget())->state().disabled);

    QAccessibleInterface *gear = Of(w.ActionMenu()->Widget());
    EXPECT_EQ(gear->role(), QAccessible::ButtonMenu);
    EXPECT_EQ(gear->text(QAccessible::Name), QStringLiteral("Commands"));

    // The view switch: two choices, the icon view's checked.
    QAccessibleInterface *views = Of(w.ViewButton()->Widget());
    EXPECT_FALSE(views->text(QAccessible::Name).isEmpty());
    ASSERT_EQ(ChildNames(views), (QStringList{QStringLiteral("As Icons"), QStringLiteral("As List")}));
    EXPECT_EQ(views->child(0)->role(), QAccessible::RadioButton);
    EXPECT_TRUE(views->child(0)->state().checked);
    EXPECT_FALSE(views->child(1)->state().checked);
}

TEST(MainWindowAccessibleTest, TheIconViewIsAListOfItsItemsWithTheirSelection)
{
    AccessibleScene scene;
    QAccessibleInterface *list = Of(scene.icons().Widget());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_FALSE(list->text(QAccessible::Name).isEmpty());
    QStringList names = ChildNames(list);
    names.sort();
    ASSERT_EQ(names, (QStringList{QStringLiteral("alpha"), QStringLiteral("kilo"), QStringLiteral("zulu")}));

    scene.w->Items().SetSelection({scene.item(QStringLiteral("kilo"))->DragObject});
    QApplication::processEvents();
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        EXPECT_EQ(child->role(), QAccessible::ListItem);
        EXPECT_TRUE(child->state().selectable);
        EXPECT_EQ(child->state().selected, child->text(QAccessible::Name) == QStringLiteral("kilo"))
            << child->text(QAccessible::Name).toStdString();
    }
}

TEST(MainWindowAccessibleTest, AnArrowTellsTheItemItReachedAsTheFocusAndTheSelection)
{
    AccessibleScene scene;
    ObjectsCanvas &icons = scene.icons();
    scene.w->Items().SetSelection({scene.item(QStringLiteral("alpha"))->DragObject});
    scene.w->Widget()->activateWindow();
    icons.SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(icons.Widget().hasFocus());
    QAccessibleInterface *list = Of(icons.Widget());
    ASSERT_TRUE(list->focusChild());
    EXPECT_EQ(list->focusChild()->text(QAccessible::Name), QStringLiteral("alpha"));

    Events events;
    ControlEvents::key(icons, Qt::Key_Right);
    QApplication::processEvents();
    const std::vector<QString> selected = scene.selectedNames();
    ASSERT_EQ(selected.size(), 1u);
    ASSERT_NE(selected[0], QStringLiteral("alpha"));   // the arrow moved
    const auto focus = events.Of(QAccessible::Focus, &icons.Widget());
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back().name, selected[0]);
    EXPECT_EQ(list->child(focus.back().child)->text(QAccessible::Name), selected[0]);
    EXPECT_TRUE(list->child(focus.back().child)->state().selected);
    EXPECT_TRUE(list->child(focus.back().child)->state().focused);
    const auto selection = events.Of(QAccessible::Selection, &icons.Widget());
    ASSERT_FALSE(selection.empty());
    EXPECT_EQ(selection.back().name, selected[0]);
}

TEST(MainWindowAccessibleTest, TheStatusLineIsReadAsOneAndTellsEachChange)
{
    AccessibleScene scene;
    StaticText &status = *scene.w->InfoText();
    QAccessibleInterface *iface = Of(status.Widget());
    EXPECT_EQ(iface->role(), QAccessible::StatusBar);

    Events events;
    scene.w->Items().SetSelection({scene.item(QStringLiteral("zulu"))->DragObject});
    scene.w->UpdateInterface();
    QApplication::processEvents();
    ASSERT_FALSE(status.Text().isEmpty());
    EXPECT_EQ(iface->text(QAccessible::Name), status.Text());
    const auto told = events.Of(QAccessible::NameChanged, &status.Widget());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back().name, status.Text());
}

// A screen reader hears the status line's new text, and the text it stands at
// as a command ends (the command's answer, changed or not, once), but nothing
// while the program is in the background.
TEST(MainWindowAccessibleTest, TheStatusLineAnnouncesItsNewTextAndTheAnswerOfACommand)
{
    AccessibleScene scene;
    MainWindow &w = *scene.w;
    QApplication::setActiveWindow(w.Widget());
    QApplication::processEvents();
    const QString all = QStringLiteral("3 of 3 selected");

    Events events;
    w.Items().SelectAll();
    w.UpdateInterface();
    w.UpdateInterface();
    EXPECT_EQ(events.Notices(), QStringList{all});

    events.Clear();
    w.HideItems(true);
    QApplication::processEvents();
    ASSERT_TRUE(scene.disk.dir.exists(QStringLiteral(".kilo")));
    EXPECT_EQ(w.InfoText()->Text(), all);
    EXPECT_EQ(events.Notices(), QStringList{all});

    events.Clear();
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    ASSERT_FALSE(QApplication::activeWindow());
    w.ShowFolders(true);
    w.Items().SelectNone();
    w.UpdateInterface();
    QApplication::processEvents();
    ASSERT_TRUE(scene.disk.dir.exists(QStringLiteral("kilo")));
    EXPECT_EQ(w.InfoText()->Text(), QStringLiteral("3 items"));
    EXPECT_TRUE(events.Notices().isEmpty());
}

// The switch reads as a group of two choices; reached by the keyboard, the
// checked choice takes the focus after the group, so that a screen reader
// says which view is on, whichever it is.
TEST(MainWindowAccessibleTest, TheViewSwitchSaysWhichViewIsOnAsItTakesTheFocus)
{
    AccessibleScene scene;
    MainWindow &w = *scene.w;
    DoubleButtonClass &views = *w.ViewButton();
    QAccessibleInterface *group = Of(views.Widget());
    QApplication::setActiveWindow(w.Widget());
    QApplication::processEvents();

    for (const auto &[view, name] :
         {std::pair{0, QStringLiteral("As Icons")}, std::pair{1, QStringLiteral("As List")}}) {
        // A switch of view puts the focus in the view.
        w.FoldersContainer()->SetView(view);
        QApplication::processEvents();
        ASSERT_FALSE(views.Widget().hasFocus());

        Events events;
        views.SetFocus();
        QApplication::processEvents();
        ASSERT_TRUE(views.Widget().hasFocus());
        const auto reached = events.Of(QAccessible::Focus, &views.Widget());
        ASSERT_FALSE(reached.empty()) << name.toStdString();
        EXPECT_EQ(reached.back().name, name);
        QAccessibleInterface *focused = group->child(reached.back().child);
        ASSERT_TRUE(focused) << name.toStdString();
        EXPECT_EQ(focused->role(), QAccessible::RadioButton);
        EXPECT_TRUE(focused->state().checked) << name.toStdString();
        EXPECT_TRUE(focused->state().focused) << name.toStdString();
        EXPECT_FALSE(group->child(1 - view)->state().checked) << name.toStdString();
    }
}
