/*
 * Sends each yield to the installed handler or the scheduler, unless the calling thread has opted
 * out.
 */
#include "platform/threads/CooperativeYield.h"

#include "platform/threads/Thread.h"

#include <utility>

namespace {
std::function<void()> &handlerSlot()
{
    // Built on first use, so it is ready even during static initialisation elsewhere.
    static std::function<void()> handler;
    return handler;
}

thread_local bool tNeverYield = false;
}

void NeverYieldOnThisThread()
{
    tNeverYield = true;
}

void YieldToOtherThreads()
{
    if (tNeverYield)
        return;
    if (const auto &handler = handlerSlot())
        handler();
    else
        Thread::Yield();
}

std::function<void()> SetYieldHandler(std::function<void()> handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}
