// The item commands of the main window: hiding, showing, opening, revealing
// and removing, with the counts of the selection that enable them.
#include "windows/main/MainWindow.h"

#include "base/Quorda_Error_Handling.h"
#include "folders/FoldersManagement.h"
#include "folders/ManagedFolder.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/Application.h"
#include "views/container/ObjectsContainer.h"

namespace {
ManagedFolder *recordOf(const DraggableObjectRef &item)
{
    return item ? dynamic_cast<ManagedFolder *>(item->DragObject.get()) : nullptr;
}
}

// Marks an item command as running for its whole length, messages included:
// the menus disable the commands meanwhile, so none starts inside another.
class CommandScope {
public:
    explicit CommandScope(MainWindow &w) : mWindow(w) { ++mWindow.mCommandDepth; }
    ~CommandScope()
    {
        if (--mWindow.mCommandDepth == 0)
            mWindow.commandEnded();
    }
    CommandScope(const CommandScope &) = delete;
    CommandScope &operator=(const CommandScope &) = delete;

private:
    MainWindow &mWindow;
};

void MainWindow::HideItems(bool selectedOnly)
{
    changeItems(selectedOnly, true);
}

void MainWindow::ShowFolders(bool selectedOnly)
{
    changeItems(selectedOnly, false);
}

void MainWindow::changeItems(bool selectedOnly, bool hide)
{
    CommandScope command(*this);
    EnteredSection busy(*Busy);
    const std::vector<DraggableObjectRef> list =
        selectedOnly ? FoldersContainer->SelObjects() : FoldersContainer->Objects()->Items;
    for (const DraggableObjectRef &item : list) {
        ManagedFolder *record = recordOf(item);
        if (record && record->Visible() == hide) {
            if (hide)
                HideItem(*record);
            else
                ShowFolder(*record);
            // Counted right after the rename, showing as much as hiding, so
            // nothing that fails later can lose it.
            Dirty = true;
            item->UpdateImage();
        }
        YieldToOtherThreads();
    }
    FoldersContainer->Refresh();
    UpdateInterface();
    if (hide)
        Dirty = true;
}

namespace {
template <typename Operation>
void changeVisibility(ManagedFolder &record, Operation operation)
{
    try {
        const FolderResult code = operation();
        if (code != FolderResult::Done)
            FoldersManagement::FolderError(record.FolderTitle(), code, FolderContext::Other);
    } catch (...) {
        Quorda_Error_Handling::CatchAndHandleTheError(std::current_exception());
    }
}
}

void MainWindow::HideItem(ManagedFolder &record)
{
    changeVisibility(record, [&record] { return record.Hide(false); });
}

void MainWindow::ShowFolder(ManagedFolder &record)
{
    changeVisibility(record, [&record] { return record.Show(false); });
}

void MainWindow::commandEnded()
{
    const auto request = std::exchange(mCloseAfterCommand, kNoCloseAfterCommand);
    if (request == kQuitAfterCommand) {
        if (Application *app = Application::Current())
            app->Quit();
    } else if (request == kCloseAfterCommand) {
        Close();
    }
}

bool MainWindow::SelectionRule() const
{
    return SelCount > 0 && !AllSelectionInvisible() && !CommandRunning();
}

void MainWindow::CountSelection()
{
    const std::vector<DraggableObjectRef> sel = FoldersContainer->SelObjects();
    SelCount = int(sel.size());
    // With nothing selected the visible count keeps its last value: the
    // selection tests are asked only while something is selected.
    if (SelCount == 0)
        return;
    SelVisibleCount = 0;
    for (const DraggableObjectRef &item : sel) {
        if (ManagedFolder *record = recordOf(item); record && record->Visible())
            ++SelVisibleCount;
    }
}

namespace {
// The answer of opening or revealing: the code's message unless silent. What
// a silent command leaves unsaid shows in the item's look (missing, hidden);
// a file manager that did not answer shows nowhere, so it is always said.
bool finderResult(ManagedFolder &record, FolderResult code, FolderContext context, bool silent)
{
    if (code == FolderResult::Done)
        return true;
    if (!silent || code == FolderResult::NoFileManager)
        FoldersManagement::FolderError(record.FolderTitle(), code, context);
    return false;
}
}

void MainWindow::OpenSelected()
{
    CommandScope command(*this);
    for (const DraggableObjectRef &item : FoldersContainer->SelObjects()) {
        ManagedFolder *record = recordOf(item);
        if (record && !OpenFolder(*record, true))
            redrawFailed(item);
        YieldToOtherThreads();
    }
}

bool MainWindow::OpenFolder(ManagedFolder &record, bool silent)
{
    return finderResult(record, record.OpenInFinder(), FolderContext::Opening, silent);
}

void MainWindow::redrawFailed(const DraggableObjectRef &item)
{
    // The record noted what it found (missing, hidden): the item, the view and
    // the information window show it.
    item->UpdateImage();
    FoldersContainer->Refresh();
    UpdateInfoWindow();
}

void MainWindow::RevealSelected()
{
    CommandScope command(*this);
    for (const DraggableObjectRef &item : FoldersContainer->SelObjects()) {
        RevealObject(item);
        YieldToOtherThreads();
    }
}

void MainWindow::RevealObject(const DraggableObjectRef &item)
{
    ManagedFolder *record = recordOf(item);
    if (record && !RevealFolder(*record, true))
        redrawFailed(item);
}

bool MainWindow::RevealFolder(ManagedFolder &record, bool silent)
{
    return finderResult(record, record.RevealInFinder(), FolderContext::Revealing, silent);
}

void MainWindow::RemoveSelected()
{
    CommandScope command(*this);
    FoldersContainer->RemoveSelected();
}

void MainWindow::FoldersContainer_Action(const DraggableObjectRef &item)
{
    RevealObject(item);
}
