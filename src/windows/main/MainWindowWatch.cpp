// The main window's watch pass: the container's change handler, the start of a
// pass, the pass itself, the redraw of an item whose folder changed, and the
// close step that waits for a pass and for the item list's save.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/TimeSlices.h"
#include "platform/ui/MessageDialog.h"
#include "views/container/ObjectsContainer.h"
#include "windows/ApplicationServices.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/main/WatchFolders.h"

#include <QTimer>

void MainWindow::FoldersContainer_Change(bool itemsChanged)
{
    // The container reports its own opening before the window holds it.
    if (!mFoldersContainer) {
        mItems->MarkChanged();
        return;
    }
    mItems->NoteViewChange(itemsChanged);
    // Added or removed items are saved at once.
    if (itemsChanged)
        mItems->Save();
    else
        UpdateInterface();
}

void MainWindow::Watchit()
{
    startPass();
}

// A pass that runs or waits for the lock takes the request with it: it runs
// once more when it ends, so no change waits for the next activation.
void MainWindow::startPass()
{
    if (const auto thread = wfRef.lock(); thread && thread->State() != ThreadState::NotRunning) {
        mWatchAgain = true;
        return;
    }
    mWatchAgain = false;
    wfRef = WatchFolders::Start(std::static_pointer_cast<MainWindow>(shared_from_this()));
}

// A look stopped by a command goes on with the rest of the items once the
// command has ended. What the look found, and whatever else is unsaved, the
// item list saves once the pass has let go of the lock. A pass the close
// stops (StopWatch) ends at the next record: the close saves.
void MainWindow::WatchFolders()
{
    const auto stopped = [this] {
        const auto pass = wfRef.lock();
        return mLinks.Killed() || (pass && pass->Kill);
    };
    if (stopped())
        return;
    if (!mItems->Refresh(stopped)) {
        if (!stopped())
            giveWayToCommand();
        return;
    }
    if (Dirty())
        mItems->Save();
}

// A pass that gave way to a command goes on once the command has ended; until
// then none starts.
void MainWindow::giveWayToCommand()
{
    mWatchAgain = false;
    mWatchAfterCommand = true;
}

// The watch tells the records of one delivery together once it has told them
// all: a command over the whole list is reported as one burst, redrawn and
// followed by the information window once. A record is only noted here, by
// its address, and found again then; one removed meanwhile is passed over.
// Those told while a burst goes on are redrawn with its rest.
void MainWindow::FolderChanged(ManagedFolder &record)
{
    mChangedRecords.push_back(&record);
    if (mChangedRecords.size() > 1 || mBurstGoesOn)
        return;
    const std::weak_ptr<MainWindow> self = std::static_pointer_cast<MainWindow>(shared_from_this());
    FolderChangedNotification::AfterDelivery([self] {
        const auto window = self.lock();
        if (!window)
            return;
        // A big burst begins on a turn of its own: the delivery has taken its
        // time already, and the burst's first slice reads the folders.
        if (window->mChangedRecords.size() > kIndexedBurst)
            window->goOnWithBurst();
        else
            window->takeChangedFolders();
    });
}

// A big burst (another program renamed thousands of the items) is redrawn in
// slices of time: what is left once a slice has lasted its time is redrawn on
// the next turn of the event loop, before the records told since, so that
// the window paints in between. The items of a burst's records are found
// again with each folder read once for the whole burst (FolderIndex): each
// record renamed outside is looked for by its inode in its folder. What reads
// the records between two slices (a paint, a sort, a command) finds them with
// the same folders read.
void MainWindow::takeChangedFolders()
{
    mBurstGoesOn = false;
    const std::vector<const DragObjectInterface *> records = std::exchange(mChangedRecords, {});
    if (!mBurstFolders)
        mBurstFolders = std::make_unique<FolderIndex>();
    const std::size_t redrawn = redrawChanged(records);
    if (redrawn < records.size()) {
        mChangedRecords.insert(mChangedRecords.begin(), records.begin() + std::ptrdiff_t(redrawn), records.end());
        goOnWithBurst();
    } else {
        dropBurstFolders();
    }
    UpdateInfoWindow();
    // The other threads (a watch pass) take their turn after each slice.
    YieldToOtherThreads();
}

// The folders read serve the watch's deliveries already on their way too (a
// delivery that lasted its time tells the rest on the next turn): they are
// dropped once the event loop has turned with no burst going on.
void MainWindow::dropBurstFolders()
{
    const std::weak_ptr<MainWindow> self = std::static_pointer_cast<MainWindow>(shared_from_this());
    QTimer::singleShot(0, [self] {
        if (const auto window = self.lock(); window && !window->mBurstGoesOn && window->mChangedRecords.empty()) {
            window->mBurstFolders.reset();
            window->mBurstPlaces.reset();
        }
    });
}

// The rest goes on from a timer, not from a call posted to the event loop:
// posted calls run back to back with the paint and the watch's deliveries,
// with no timer firing between two slices.
void MainWindow::goOnWithBurst()
{
    mBurstGoesOn = true;
    const std::weak_ptr<MainWindow> self = std::static_pointer_cast<MainWindow>(shared_from_this());
    QTimer::singleShot(1, Qt::PreciseTimer, [self] {
        if (const auto window = self.lock(); window && window->mBurstGoesOn)
            window->takeChangedFolders();
    });
}

// The watch tells the records in the order their items changed, which for a
// command over the list is the list's order: the search starts where the last
// record was found, so a Hide All finds each next record at once. A big burst
// may come in another order (after the watch's queue overflowed it tells
// every record): its records are found through an index of the list made
// once a slice, as the list may change between slices. Every record told is
// drawn anew, selected or not: its name or its look may have changed, and
// what the record now holds is part of the state to save. The records
// redrawn, from the first: at least one, the rest once the slice is over.
std::size_t MainWindow::redrawChanged(const std::vector<const DragObjectInterface *> &records)
{
    const std::shared_ptr<ListedItems> items = mItems->Items();
    if (!items)
        return records.size();
    // Each record drawn asks whether its watch reported a change since:
    // what the watches reported is read once for the slice.
    const FolderChangedNotification::Batch batch;
    const std::function<int(const DragObjectInterface *)> where = placesOf(*items, records.size());
    // The redraws take half of each slice, the paint after them as long
    // again. A slice that had to index the list anew begins after that walk,
    // so that each slice redraws its share whatever the length of the list.
    TimeSlices slice(TimeSlices::kSlice / 2);
    bool indexed = false;
    bool redraw = false;
    std::size_t k = 0;
    for (; k < records.size() && (k == 0 || !slice.Due()); ++k) {
        const DragObjectInterface *record = records[k];
        const int at = where(record);
        if (!indexed && mBurstPlaces && mBurstPlaces->MadeThisSlice()) {
            indexed = true;
            slice = TimeSlices(TimeSlices::kSlice / 2);
        }
        if (at < 0) {
            if (mChangedUnplaced)
                mChangedUnplaced->push_back(record);
            continue;
        }
        items->ItemAt(at)->UpdateImage();
        redraw = true;
    }
    if (redraw) {
        mItems->MarkChanged();
        mFoldersContainer->Refresh();
    }
    return k;
}

// Where each record of a slice stands: searched from the last one found for
// a few, looked up for many in an index of the list kept for the burst.
std::function<int(const DragObjectInterface *)> MainWindow::placesOf(const ListedItems &items, std::size_t burst)
{
    if (burst <= kIndexedBurst) {
        return [this, &items](const DragObjectInterface *record) {
            const int at = items.IndexOf(record, mFolderChangedHint);
            if (at >= 0)
                mFolderChangedHint = at + 1;
            return at;
        };
    }
    if (!mBurstPlaces)
        mBurstPlaces = std::make_unique<ListedPlaces>();
    mBurstPlaces->NewSlice();
    return [places = mBurstPlaces.get(), &items](const DragObjectInterface *record) {
        return places->Find(items, record);
    };
}

void MainWindow::UpdateInfoWindow()
{
    const auto services = mLinks.Info.lock();
    if (const auto info = services ? services->CurrentInfoWindow() : nullptr)
        info->UpdateInfo();
}

// A pass or a save that cannot run while the caller waits is not waited for:
// the caller runs on its own stack (a close inside a message it shows), or
// holds a lock it needs. Its further rounds are dropped, and the close's own
// save follows. The pass goes first: the save it asks for at its end is
// dropped too.
void MainWindow::StopWatch()
{
    const bool mayWait = !mBusy->HeldByCaller() && !mFoldersContainer->Busy().HeldByCaller();
    stopPass(mayWait);
    mItems->StopSaving(mayWait);
}

void MainWindow::stopPass(bool mayWait)
{
    mWatchAgain = false;
    const auto thread = wfRef.lock();
    if (!thread || thread->State() == ThreadState::NotRunning)
        return;
    thread->Kill = true;
    if (!mayWait || Thread::Current() == thread)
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
    // Nothing the user would miss, or a list that no try can keep: the
    // failure was told as it arose. Asked to quit from outside, the program
    // tries once: the failure went to standard error, and nobody may be
    // there to answer.
    while (!SaveWinSet() && mKeepsList && mItems->ItemsUnsaved() && !QuitRequest::Asked()) {
        MessageDialog ask;
        ask.IconKind = MessageDialog::Icon::Caution;
        ask.Message = kNotSavedMessage();
        ask.Explanation = kNotSavedExplanation();
        // Trying again is the default, and Escape's answer: only a deliberate
        // choice loses the record. A logout that cannot wait ends the program
        // by its own time-out.
        ask.ActionButton.Caption = kTryAgain();
        ask.AlternateActionButton.Caption = kQuitWithoutSaving();
        ask.AlternateActionButton.Visible = true;
        if (ask.ShowModal() == MessageDialog::Answer::Alternate)
            return;
    }
}
