#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <iterator>
#include <thread>
#include <time.h>

// The threads of this process, as the system lists them.
inline std::size_t ThreadsOfProcess()
{
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::size_t(std::distance(begin(tasks), end(tasks)));
}

// The threads of this process once there are `count` or fewer, or after a
// second: a thread joined a moment ago may still be listed until the system
// has put it away.
inline std::size_t ThreadsOnceDownTo(std::size_t count)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    std::size_t threads = ThreadsOfProcess();
    while (threads > count && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        threads = ThreadsOfProcess();
    }
    return threads;
}

// The processor time the calling thread has had, in seconds.
inline double ThreadProcessorSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}
