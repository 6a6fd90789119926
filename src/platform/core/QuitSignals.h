#pragma once

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>

class QSocketNotifier;

// The requests to end that reach a process from outside: SIGTERM (a service
// manager, kill), SIGINT (Ctrl+C in a terminal) and SIGHUP (the terminal went
// away). While the object lives, each of them runs the given quit from the
// event loop, never inside the signal handler: the handler only marks the
// request (QuitRequest, which the long steps of other threads look at) and
// writes a byte to a pipe that the loop watches. The loop that reads it (a
// nested one too) closes every nested loop as cancelled (QuitRequest::Ask)
// before the quit. One object at a time; it puts the earlier handlers back
// when it goes.
class QuitSignals {
public:
    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals();
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

    void readPipe();

    std::function<void()> mQuit;
    int mPipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> mNotifier;
    struct sigaction mEarlier[std::size(kSignals)] = {};
};
