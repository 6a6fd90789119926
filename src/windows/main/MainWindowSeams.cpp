// The item commands and the watch pass the lifecycle calls. Until they are in
// place: showing and hiding rename each item quietly, and there is no pass to
// start or stop.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/DraggableObject.h"
#include "views/icons/ObjectsCanvas.h"

void MainWindow::Watchit() {}

void MainWindow::StopWatch() {}

void MainWindow::HideItems(bool selectedOnly)
{
    const auto items = selectedOnly ? FoldersContainer->SelObjects() : FoldersContainer->theCanvas()->Objects()->Items;
    for (const DraggableObjectRef &item : items)
        if (const auto model = std::dynamic_pointer_cast<ManagedFolder>(item->DragObject); model && model->FolderVisible())
            model->Hide(true);
    Dirty = true;
    UpdateInterface();
}

void MainWindow::ShowFolders(bool selectedOnly)
{
    const auto items = selectedOnly ? FoldersContainer->SelObjects() : FoldersContainer->theCanvas()->Objects()->Items;
    for (const DraggableObjectRef &item : items)
        if (const auto model = std::dynamic_pointer_cast<ManagedFolder>(item->DragObject); model && !model->FolderVisible())
            model->Show(true);
    UpdateInterface();
}
