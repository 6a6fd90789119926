// What a screen reader hears of the main window's changes: only what did
// change (the Hide and Show buttons told only when they are enabled or
// disabled, and as that), one word for a hidden item in both views, and an
// add of many items told once.
#include "controls/MetalButton.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "support/AccessibleTree.h"
#include "support/MainWindowScene.h"
#include "AccessibleScene.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"
#include "windows/main/MainWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace AccessibleTree;

namespace {

// What the row of the item reads in the list view, cell by cell.
QStringList listRow(ObjectsList &list, const QString &name)
{
    auto *tree = qobject_cast<QTreeView *>(&list.Widget());
    if (!tree)
        tree = list.Widget().findChild<QTreeView *>();
    QAccessibleTableInterface *table = tree ? Of(*tree)->tableInterface() : nullptr;
    if (!table)
        return {};
    // The tree lays its rows out when it is first drawn or asked where a
    // row lies: a screen reader reads a list that was drawn.
    (void)tree->visualRect(tree->model()->index(0, 0));
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columnCount(); ++column)
            cells << table->cellAt(row, column)->text(QAccessible::Name);
        if (cells.contains(name))
            return cells;
    }
    return {};
}
}

TEST(AccessibleChangesTest, TheCommandButtonsAreToldOnlyWhenTheyAreEnabledOrDisabled)
{
    AccessibleScene scene;
    MetalButton &hide = *scene.w->HideButton();
    MetalButton &show = *scene.w->ShowButton();
    Events events;
    const auto toldOf = [&](MetalButton &button) { return events.Of(QAccessible::StateChanged, &button.Widget()); };

    // Hide becomes available, Show stays greyed: Hide alone is told, as enabled.
    scene.select({QStringLiteral("kilo")});
    ASSERT_TRUE(hide.Enabled());
    ASSERT_FALSE(show.Enabled());
    ASSERT_EQ(toldOf(hide).size(), 1u);
    EXPECT_TRUE(toldOf(hide)[0].changed.disabled);
    EXPECT_FALSE(toldOf(hide)[0].changed.checked);
    EXPECT_TRUE(toldOf(show).empty());

    // Another item, or two: neither button changes, nothing is told.
    events.Clear();
    scene.select({QStringLiteral("zulu")});
    scene.select({QStringLiteral("alpha"), QStringLiteral("zulu")});
    EXPECT_TRUE(toldOf(hide).empty());
    EXPECT_TRUE(toldOf(show).empty());

    // Nothing selected: Hide greyed again, told once.
    events.Clear();
    scene.select({});
    ASSERT_FALSE(hide.Enabled());
    EXPECT_EQ(toldOf(hide).size(), 1u);
    EXPECT_TRUE(toldOf(show).empty());
}

TEST(AccessibleChangesTest, AHiddenItemReadsTheSameWordInBothViews)
{
    AccessibleScene scene;
    ListedItems::RecordOf(scene.record(QStringLiteral("kilo")))->Hide(true);
    scene.w->UpdateInterface();
    QApplication::processEvents();

    QAccessibleInterface *icons = Of(scene.w->FoldersContainer()->theCanvas()->Widget());
    QString iconWord, shownWord;
    for (int i = 0; i < icons->childCount(); ++i) {
        QAccessibleInterface *item = icons->child(i);
        if (item->text(QAccessible::Name) == QStringLiteral("kilo"))
            iconWord = item->text(QAccessible::Description);
        else
            shownWord += item->text(QAccessible::Description);
    }
    EXPECT_FALSE(iconWord.isEmpty());
    EXPECT_TRUE(shownWord.isEmpty()) << "a shown item reads no state: " << shownWord.toStdString();

    scene.w->FoldersContainer()->SetView(1);
    QApplication::processEvents();
    const QStringList row = listRow(*scene.w->FoldersContainer()->theList(), QStringLiteral("kilo"));
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(row.contains(iconWord)) << "the list reads " << row.join(QLatin1Char('|')).toStdString()
                                        << "; the icon view " << iconWord.toStdString();
}

TEST(AccessibleChangesTest, AnAddOfManyItemsInSlicesIsToldOnce)
{
    AccessibleScene scene;
    std::vector<FolderItemRef> files;
    for (int i = 0; i < 300; ++i)
        files.push_back(scene.disk.Make(QStringLiteral("added-%1").arg(i, 3, 10, QLatin1Char('0'))));
    ObjectsCanvas &icons = *scene.w->FoldersContainer()->theCanvas();
    Events events;
    scene.w->AddFolderItems(files, -1, -1);
    ASSERT_TRUE(RunPasses(*scene.w));
    ASSERT_EQ(Of(icons.Widget())->childCount(), 303);
    const auto told = events.Of(QAccessible::ObjectCreated, &icons.Widget());
    EXPECT_EQ(told.size(), 1u);
    // The platform's bridge tells a reorder as one event for each child.
    EXPECT_TRUE(events.Of(QAccessible::ObjectReorder, &icons.Widget()).empty());
}
