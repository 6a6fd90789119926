// The item commands of the main window: hiding, showing, opening, revealing
// and removing, with the counts of the selection that enable them.
#include "windows/main/MainWindow.h"

#include "base/Quorda_Error_Handling.h"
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

namespace {
template <typename Operation>
void changeVisibility(MainWindow &window, ManagedFolder &record, Operation operation)
{
    try {
        const FolderResult code = operation();
        if (code != FolderResult::Done)
            window.Tell(FolderReport(code, record.FolderTitle()));
    } catch (...) {
        Quorda_Error_Handling::CatchAndHandleTheError(std::current_exception());
    }
}
}

void MainWindow::HideItem(ManagedFolder &record)
{
    changeVisibility(*this, record, [&record] { return record.Hide(false); });
}

void MainWindow::ShowFolder(ManagedFolder &record)
{
    changeVisibility(*this, record, [&record] { return record.Show(false); });
}

// Each failure of a command is shown as it arises, before the next item.
ItemList::Teller MainWindow::teller()
{
    return [this](const FolderReport &report) { Tell(report); };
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

namespace {
// The answer of opening or revealing: the code's message unless silent. What
// a silent command leaves unsaid shows in the item's look (missing, hidden);
// a file manager that did not answer shows nowhere, so it is always said.
bool finderResult(MainWindow &window, ManagedFolder &record, FolderResult code, FolderContext context, bool silent)
{
    if (code == FolderResult::Done)
        return true;
    if (!silent || code == FolderResult::NoFileManager)
        window.Tell(FolderReport(code, record.FolderTitle(), context));
    return false;
}
}

void MainWindow::OpenSelected()
{
    CommandScope command(*this);
    mItems->Open(teller());
}

bool MainWindow::OpenFolder(ManagedFolder &record, bool silent)
{
    return finderResult(*this, record, record.OpenInFinder(), FolderContext::Opening, silent);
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
    return finderResult(*this, record, record.RevealInFinder(), FolderContext::Revealing, silent);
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
