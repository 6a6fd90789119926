#include "platform/core/QuitRequest.h"

#include "platform/core/Guard.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {
// Lock-free, so that a signal handler may set it.
std::atomic<bool> gAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// How deep the GUI thread is in the quit's own work.
int gOwnWork = 0;

// The nested loops open on the GUI thread, outermost first.
std::vector<QuitRequest::NestedLoop *> &openLoops()
{
    static std::vector<QuitRequest::NestedLoop *> loops;
    return loops;
}
}

void QuitRequest::Mark() noexcept
{
    gAsked.store(true, std::memory_order_relaxed);
}

bool QuitRequest::Asked() noexcept
{
    return gAsked.load(std::memory_order_relaxed);
}

void QuitRequest::Clear() noexcept
{
    gAsked.store(false, std::memory_order_relaxed);
}

bool QuitRequest::StopsWork() noexcept
{
    return Asked() && gOwnWork == 0;
}

QuitRequest::OwnWork::OwnWork()
{
    ++gOwnWork;
}

QuitRequest::OwnWork::~OwnWork()
{
    --gOwnWork;
}

void QuitRequest::Ask()
{
    Mark();
    // Innermost first; a loop that a cancel closes leaves the list itself
    // only once it has returned, so each is taken off before its cancel runs.
    while (!openLoops().empty()) {
        NestedLoop *loop = openLoops().back();
        openLoops().pop_back();
        const std::function<void()> cancel = std::move(loop->mCancel);
        loop->mCancel = nullptr;
        if (cancel)
            Guard::Run(cancel);
    }
}

int QuitRequest::LoopsOpen()
{
    return int(openLoops().size());
}

QuitRequest::NestedLoop::NestedLoop(std::function<void()> cancel) : mCancel(std::move(cancel))
{
    openLoops().push_back(this);
}

QuitRequest::NestedLoop::~NestedLoop()
{
    auto &loops = openLoops();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
}
