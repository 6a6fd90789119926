/*
 * Runs one body on several threads: the constructor starts the first, which starts the rest, runs
 * the body too and then joins them.
 */
#include "platform/threads/ChainedThreads.h"

#include <system_error>
#include <utility>

ChainedThreads::ChainedThreads(unsigned count, std::function<void()> body, std::function<void(unsigned)> fewer)
    : mBody(std::move(body)), mFewer(std::move(fewer))
{
    if (count == 0)
        return;
    try {
        mFirst = std::thread([this, count] {
            startOthers(count - 1);
            mBody();
            for (std::thread &other : mOthers)
                other.join();
        });
        mStarted = true;
    } catch (const std::system_error &) {
        if (mFewer)
            mFewer(count);
    }
}

ChainedThreads::~ChainedThreads()
{
    Join();
}

void ChainedThreads::Join()
{
    // Not joinable after an earlier Join, a count of 0 or a failed start.
    if (mFirst.joinable())
        mFirst.join();
}

// On the first thread, which alone touches the others.
void ChainedThreads::startOthers(unsigned count)
{
    for (unsigned i = 0; i < count; ++i) {
        try {
            mOthers.emplace_back([this] { mBody(); });
        } catch (const std::system_error &) {
            // For 4 threads count is 3 here; when the second start fails, i is 1 and 2 are
            // reported.
            if (mFewer)
                mFewer(count - i);
            return;
        }
    }
}
