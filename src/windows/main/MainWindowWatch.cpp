// The main window's watch pass: the container's change handler, the start of a
// pass, the pass itself, the redraw of a selected item whose folder changed,
// and the close step that waits for a pass.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/ui/MessageDialog.h"
#include "views/container/ObjectsContainer.h"
#include "windows/ApplicationServices.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/main/WatchFolders.h"

void MainWindow::FoldersContainer_Change(bool itemsChanged)
{
    // The container reports its own opening before the window holds it.
    if (!mFoldersContainer) {
        Dirty() = true;
        return;
    }
    mItems->NoteViewChange(itemsChanged);
    if (itemsChanged)
        Watchit();
    else
        UpdateInterface();
}

void MainWindow::Watchit()
{
    // A pass that runs or waits for the lock takes the request with it: it runs
    // once more when it ends, so no change waits for the next activation.
    if (const auto thread = wfRef.lock(); thread && thread->State() != ThreadState::NotRunning) {
        mWatchAgain = true;
        return;
    }
    mWatchAgain = false;
    wfRef = WatchFolders::Start(std::static_pointer_cast<MainWindow>(shared_from_this()));
}

void MainWindow::WatchFolders()
{
    if (mLinks.Killed())
        return;
    // While a save is on its way, the pass watches the items meanwhile.
    if (Dirty() && !SaveHandedOver()) {
        SaveWinSetInBackground();
        return;
    }
    // A pass that gave way to a command goes on once the command has ended;
    // until then none starts.
    if (!mItems->Refresh()) {
        mWatchAgain = false;
        mWatchAfterCommand = true;
    }
}

// The watch tells the records in the order their items changed, which for a
// command over the list is the list's order: the search starts where the last
// record was found, so a Hide All finds each next record at once.
void MainWindow::FolderChanged(ManagedFolder &record)
{
    if (const std::shared_ptr<ListedItems> items = mItems->Items()) {
        const int at = items->IndexOf(&record, mFolderChangedHint);
        if (at >= 0) {
            mFolderChangedHint = at + 1;
            if (mItems->SelectedAt(at)) {
                items->ItemAt(at)->UpdateImage();
                mFoldersContainer->Refresh();
            }
        }
    }
    UpdateInfoWindow();
    // The reports of a whole list arrive at once: the other threads (a watch
    // pass) take their turns between them.
    YieldToOtherThreads();
}

void MainWindow::UpdateInfoWindow()
{
    const auto services = mLinks.Info.lock();
    if (const auto info = services ? services->CurrentInfoWindow() : nullptr)
        info->UpdateInfo();
}

void MainWindow::RefreshContainer()
{
    mFoldersContainer->Refresh();
}

// A pass that cannot run while the caller waits is not waited for: the caller
// runs on the pass's own stack (a close inside a message the pass shows), or
// holds a lock the pass needs. Its further rounds are dropped, and the close's
// own save follows.
void MainWindow::StopWatch()
{
    mWatchAgain = false;
    const auto thread = wfRef.lock();
    if (!thread || thread->State() == ThreadState::NotRunning)
        return;
    thread->Kill = true;
    if (Thread::Current() == thread || mBusy->HeldByCaller() || mFoldersContainer->Busy().HeldByCaller())
        return;
    thread->Priority = WatchFolders::kClosingPriority;
    while (thread->State() != ThreadState::NotRunning) {
        // A request made by the pass itself is dropped too: the close saves.
        mWatchAgain = false;
        YieldToOtherThreads();
    }
}

void MainWindow::SaveAtClose()
{
    while (!SaveWinSet()) {
        MessageDialog ask;
        ask.IconKind = MessageDialog::Icon::Caution;
        ask.Message = kNotSavedMessage();
        ask.Explanation = kNotSavedExplanation();
        // Quitting is the default: a dialog answered without the user (a
        // logout) never keeps the program trying.
        ask.ActionButton.Caption = kQuitWithoutSaving();
        ask.AlternateActionButton.Caption = kTryAgain();
        ask.AlternateActionButton.Visible = true;
        if (ask.ShowModal() != MessageDialog::Answer::Alternate)
            return;
    }
}
