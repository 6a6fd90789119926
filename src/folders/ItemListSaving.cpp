// The document's save: what a command changed on disk is written to the data
// file within a moment, so a program that ends abruptly (killed, a logout)
// leaves a data file that tells where the items are. The request and its timer
// are the document's, and so is the save: on a cooperative thread below the
// main thread's priority, which builds the record between the other threads'
// turns while the event loop goes on.
#include "folders/ItemList.h"

#include "folders/StateSaver.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/Thread.h"
#include "platform/threads/Timer.h"

#include <utility>

// A request while one waits joins it: a burst of commands is one save.
void ItemList::RequestSave()
{
    if (!mSaveTimer) {
        mSaveTimer = std::make_unique<Timer>();
        mSaveTimer->SetPeriod(kSaveDelay);
        mSaveTimer->SetActionHandler([this] { saveTimerFired(); });
    }
    if (mSaveTimer->GetMode() == Timer::ModeOff)
        mSaveTimer->SetMode(Timer::ModeSingle);
}

void ItemList::saveTimerFired()
{
    if (mChanges)
        Save();
}

// The thread holds the saver, which holds the document, to its end.
void ItemList::Save()
{
    if (!mChanges || !mSaver)
        return;
    if (CommandRunning()) {
        mSaveAfterCommand = true;
        return;
    }
    if (const auto running = mSaveThread.lock(); running && running->State() != ThreadState::NotRunning) {
        mSaveAgain = true;
        return;
    }
    mSaveAgain = false;
    mSaveStopped = false;
    auto thread = std::make_shared<Thread>([this, saver = mSaver->HeldForSave()] {
        do {
            const CriticalSectionRef lock = saver->SaveLock();
            EnteredSection held(*lock);
            // The window closed while the save waited for the lock.
            if (mSaveStopped)
                return;
            saveOnThread(*saver);
        } while (std::exchange(mSaveAgain, false) && !mSaveStopped);
    });
    thread->Priority = kSavePriority;
    mSaveThread = thread;
    thread->Run();
}

// Under the saver's lock. A command that holds no lock (an open) may have
// begun while the save waited, or begin while the record is built: the save
// gives way to it.
void ItemList::saveOnThread(StateSaver &saver)
{
    if (!mChanges || !saver.MaySave())
        return;
    if (CommandRunning() || !saver.SaveInBackground())
        mSaveAfterCommand = true;
}

bool ItemList::EndCommand()
{
    if (--mCommandDepth > 0)
        return false;
    if (std::exchange(mSaveAfterCommand, false))
        Save();
    return true;
}

// Like the watch pass's: a save that cannot run while the caller waits is
// not waited for; the close's own save follows.
void ItemList::StopSaving(bool mayWait)
{
    mSaveAgain = false;
    mSaveAfterCommand = false;
    const auto thread = mSaveThread.lock();
    if (!thread || thread->State() == ThreadState::NotRunning)
        return;
    mSaveStopped = true;
    if (!mayWait || Thread::Current() == thread)
        return;
    thread->Priority = kClosingPriority;
    while (thread->State() != ThreadState::NotRunning) {
        // A request made by the save itself is dropped too: the close saves.
        mSaveAgain = false;
        YieldToOtherThreads();
    }
}
