/*
 * Computes one request on its own thread, with the window's generation number telling whether that
 * request is still the newest.
 */
#include "windows/info/FolderInfoThread.h"

#include "platform/threads/CriticalSection.h"

namespace {
class Leaving {
public:
    explicit Leaving(CriticalSection &lock) : mLock(lock) {}
    ~Leaving() { mLock.Leave(); }
    Leaving(const Leaving &) = delete;
    Leaving &operator=(const Leaving &) = delete;

private:
    CriticalSection &mLock;
};
}

FolderInfoThread::FolderInfoThread(std::shared_ptr<InfoWindow> win, InfoRequest request)
    : mInfoWin(std::move(win)), mRequest(std::move(request))
{
}

void FolderInfoThread::Event_Run()
{
    InfoWindow &win = *mInfoWin;
    const CriticalSectionRef processing = win.Processing;
    while (!processing->TryEnter()) {
        if (win.Generation() != mRequest.Generation)
            return;
        win.KillProcessInfo = true;
        Thread::Yield();
    }
    // Made only once the lock is held, so the return above never leaves it.
    Leaving leaving(*processing);
    // Checked again, as a newer request may have come since the loop's last check.
    if (win.Generation() == mRequest.Generation)
        win.ProcessInfo(mRequest);
}
