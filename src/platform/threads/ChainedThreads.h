#pragma once

#include <functional>
#include <thread>
#include <vector>

// A few threads running one body, started one after the other by the first of
// them, so that the thread that makes them pays for starting one thread only
// and goes on at once. The first joins the others once its own body has
// returned; joining it joins them all. The body must return by itself.
class ChainedThreads {
public:
    // Starts `count` threads running `body`. `fewer`, when given, learns how
    // many of them could not be started, on the thread that tried.
    ChainedThreads(unsigned count, std::function<void()> body, std::function<void(unsigned)> fewer = {});
    // Joins them.
    ~ChainedThreads();
    ChainedThreads(const ChainedThreads &) = delete;
    ChainedThreads &operator=(const ChainedThreads &) = delete;

    // Whether the first thread was started: the body runs on one thread at
    // least.
    bool Started() const { return mStarted; }
    // Waits until every thread has ended.
    void Join();

private:
    void startOthers(unsigned count);

    std::function<void()> mBody;
    std::function<void(unsigned)> mFewer;
    bool mStarted = false;
    std::vector<std::thread> mOthers;   // started by the first, and joined by it
    std::thread mFirst;                 // last: it starts once the rest is in place
};
