/*
 * Sets up a main window on saved items so that tests can reach them by name. Construction saves
 * the items before showing the window, then picks the view and clears the selection, and pumps
 * events last so that a test starts from a settled window. The lookups walk the window's list
 * afresh on each call.
 */
#pragma once

#include "folders/ItemList.h"
#include "support/MainWindowScene.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/main/MainWindow.h"

#include <QApplication>
#include <vector>

// The window over alpha, kilo and zulu, shown in the icon view, nothing
// selected.
struct AccessibleScene : MainWindowScene {
    AccessibleScene()
    {
        AddSaved(
            {disk.Make(QStringLiteral("alpha")), disk.Make(QStringLiteral("kilo")), disk.Make(QStringLiteral("zulu"))});
        w->Show();
        w->FoldersContainer()->SetView(0);
        w->Items().SelectNone();
        QApplication::processEvents();
    }
    ~AccessibleScene() { w->StopWatch(); }

    ObjectsCanvas &icons() const { return *w->FoldersContainer()->theCanvas(); }
    DraggableObjectRef item(const QString &name) const
    {
        // Gives the first match in list order, or null when no item has the name, so a caller that
        // dereferences the result needs a listed name.
        for (const DraggableObjectRef &listed : ItemsOf(*w))
            if (listed->Name() == name)
                return listed;
        return nullptr;
    }
    std::vector<QString> selectedNames() const
    {
        std::vector<QString> names;
        for (const DragObjectRef &record : w->Items().SelectedRecords())
            names.push_back(record->Name());
        return names;
    }
    DragObjectRef record(const QString &name) const
    {
        for (const DraggableObjectRef &listed : ItemsOf(*w))
            if (listed->Name() == name)
                return listed->DragObject;
        return nullptr;
    }
    void select(const std::vector<QString> &names)
    {
        std::vector<DragObjectRef> records;
        // Each name must be listed: record() gives null for one that isn't, and that null would go
        // on to SetSelection.
        for (const QString &name : names)
            records.push_back(record(name));
        w->Items().SetSelection(records);
        w->UpdateInterface();
        QApplication::processEvents();
    }
};
