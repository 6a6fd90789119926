// The item commands of the main window: hiding, showing, opening, revealing
// and removing, with the counts of the selection that enable them.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "views/container/ObjectsContainer.h"
#include "windows/FolderError.h"
#include "windows/main/CommandScope.h"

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
    EnteredSection busy(*mBusy);
    if (hide)
        mItems->Hide(selectedOnly, teller());
    else
        mItems->Show(selectedOnly, teller());
}

void MainWindow::HideItem(ManagedFolder &record)
{
    mItems->ChangeVisibility(record, true, teller());
}

void MainWindow::ShowFolder(ManagedFolder &record)
{
    mItems->ChangeVisibility(record, false, teller());
}

// Each failure of a command is shown as it arises, before the next item.
ItemList::Teller MainWindow::teller()
{
    return [this](const FolderReport &report) { return Tell(report); };
}

bool MainWindow::Tell(const FolderReport &report)
{
    return !report.Ok() && FolderError(report, this);
}

void MainWindow::TellFailure(const QString &text)
{
    MsgBox(text);
}

void MainWindow::commandEnded()
{
    RequestSave();
    if (std::exchange(mWatchAfterCommand, false))
        Watchit();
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
    return ItemList::Enabled(ItemList::Command::Open, mSelection) && !CommandRunning();
}

void MainWindow::CountSelection()
{
    mSelection = mItems->CountSelection();
}

void MainWindow::OpenSelected()
{
    CommandScope command(*this);
    mItems->Open(teller());
}

bool MainWindow::OpenFolder(ManagedFolder &record, bool silent)
{
    return mItems->AskFileManager(record, false, silent, teller());
}

void MainWindow::RevealSelected()
{
    CommandScope command(*this);
    mItems->Reveal(teller());
}

void MainWindow::RevealObject(const DraggableObjectRef &item)
{
    const auto items = mItems->Items();
    if (item && items)
        mItems->RevealAt(items->IndexOf(item->DragObject.get(), 0), teller());
}

bool MainWindow::RevealFolder(ManagedFolder &record, bool silent)
{
    return mItems->AskFileManager(record, true, silent, teller());
}

void MainWindow::RemoveSelected()
{
    CommandScope command(*this);
    mFoldersContainer->RemoveSelected();
}

void MainWindow::FoldersContainer_Action(const DraggableObjectRef &item)
{
    RevealObject(item);
}
