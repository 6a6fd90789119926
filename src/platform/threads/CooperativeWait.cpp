/*
 * Polls a condition every 10 ms until it holds, the limit passes or a quit is requested, by
 * sleeping on a thread or by a nested event loop on the main context.
 */
#include "platform/threads/CooperativeWait.h"

#include "platform/core/QuitRequest.h"
#include "platform/threads/Thread.h"

#include <QEventLoop>
#include <QTimer>

namespace {
// How often `done` is asked.
constexpr int kTurnMs = 10;

using Clock = std::chrono::steady_clock;

void waitOnThread(Thread &me, const std::function<bool()> &done, Clock::time_point until)
{
    while (!done() && Clock::now() < until && !QuitRequest::Asked())
        me.Sleep(kTurnMs);
}

void waitOnMainContext(const std::function<bool()> &done, Clock::time_point until)
{
    QEventLoop loop;
    QTimer turns;
    turns.setInterval(kTurnMs);
    QObject::connect(&turns, &QTimer::timeout, &loop, [&] {
        if (done() || Clock::now() >= until)
            loop.quit();
    });
    turns.start();
    // Quitting a loop that has not started does nothing, so an earlier request must be caught
    // here.
    if (QuitRequest::Asked())
        return;
    const QuitRequest::NestedLoop open([&loop] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
}

bool WaitCooperatively(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    if (done())
        return true;
    const Clock::time_point until = Clock::now() + limit;
    if (const auto me = Thread::Current())
        waitOnThread(*me, done, until);
    else
        waitOnMainContext(done, until);
    // Asked once more, so `done` must keep answering true once it has.
    return done();
}
