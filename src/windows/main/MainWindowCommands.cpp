// The item commands of the main window: hiding, showing, opening, revealing
// and removing, with the counts of the selection that enable them.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "views/container/ObjectsContainer.h"
#include "windows/FolderError.h"
#include "windows/main/CommandProgress.h"
#include "windows/main/CommandReports.h"
#include "windows/main/CommandScope.h"

void MainWindow::HideItems(bool selectedOnly)
{
    changeItems(selectedOnly, true);
}

void MainWindow::ShowFolders(bool selectedOnly)
{
    changeItems(selectedOnly, false);
}

// What the command met is told once it has gone through its items, still
// inside it, and after its progress has left the status line.
void MainWindow::changeItems(bool selectedOnly, bool hide)
{
    CommandScope command(*this);
    EnteredSection busy(*mBusy);
    CommandReports reports(*this);
    {
        CommandProgress progress(*this, hide ? CommandProgress::Verb::Hiding : CommandProgress::Verb::Showing);
        if (hide)
            mItems->Hide(selectedOnly, reports.Teller(), progress.Reporter());
        else
            mItems->Show(selectedOnly, reports.Teller(), progress.Reporter());
    }
    reports.Tell();
}

void MainWindow::HideItem(ManagedFolder &record)
{
    mItems->ChangeVisibility(record, true, teller());
}

void MainWindow::ShowFolder(ManagedFolder &record)
{
    mItems->ChangeVisibility(record, false, teller());
}

// The failure of a command on one item is shown as it arises.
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
    mStatusAfterCommand = true;
    if (std::exchange(mInterfaceAfterCommand, false))
        UpdateInterface();
    announceStatusAfterCommand();
    RequestSave();
    if (std::exchange(mWatchAfterCommand, false))
        startPass();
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

void MainWindow::settleTyping()
{
    if (mFoldersContainer)
        mFoldersContainer->EndTyping();
}

void MainWindow::CountSelection()
{
    settleTyping();
    mSelection = mItems->CountSelection();
}

void MainWindow::OpenSelected()
{
    CommandScope command(*this);
    CommandReports reports(*this);
    mItems->Open(reports.Teller());
    reports.Tell();
}

bool MainWindow::OpenFolder(ManagedFolder &record, bool silent)
{
    return mItems->AskFileManager(record, false, silent, teller());
}

void MainWindow::RevealSelected()
{
    CommandScope command(*this);
    CommandReports reports(*this);
    mItems->Reveal(reports.Teller());
    reports.Tell();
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

// The missing hidden items are asked about in one question once the others
// are checked, and the hidden ones that stay are told in one message at the
// end, as a command's failures are. Items removed are saved at once, as items
// added are.
void MainWindow::RemoveSelected()
{
    CommandScope command(*this);
    EnteredSection busy(*mBusy);
    CommandReports reports(*this);
    int removed = 0;
    {
        CommandProgress progress(*this, CommandProgress::Verb::Removing);
        removed = mItems->Remove(reports.Teller(), progress.Reporter());
    }
    if (removed > 0)
        mItems->Save();
    reports.Tell();
}

void MainWindow::FoldersContainer_Action(const DraggableObjectRef &item)
{
    RevealObject(item);
}
