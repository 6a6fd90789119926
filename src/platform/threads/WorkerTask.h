#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <utility>

// Blocking work (a folder walk, anything longer than a frame) on a worker
// thread of the pool, while its caller on the GUI thread waits in turns, so the
// windows keep answering and their progress wheels keep turning.
//
// The work gets plain data and a stop token, never a widget, a record or a
// cooperative lock. Its result comes back to the GUI thread only through a
// queued call; the caller reads it there once the wait ends.
//
// The caller waits in turns: a cooperative thread sleeps (other fibers and the
// event loop run) and wakes when the result arrives; the main context gives the
// fibers a turn and takes the queued result itself. `cancelled` is asked before
// the work starts and after every turn: once it answers true, the worker is asked
// to stop, its result is dropped and the wait answers false. A caller that is
// killed while it waits stops its worker the same way.
class WorkerTask {
public:
    // The work returns what runs on the GUI thread with its result.
    using Work = std::function<std::function<void()>(std::stop_token)>;

    // True once the worker's result was delivered; false when called off, or
    // once a quit is asked for (QuitRequest). A failure of the work is thrown
    // again here.
    static bool Await(Work work, const std::function<bool()> &cancelled = {});

    // Runs on each worker before its work, while set: tests hold a worker there
    // to see what its caller does meanwhile. Set and cleared while no worker runs.
    static void SetStartHookForTesting(std::function<void()> hook);

    // The value the work computed; none when called off.
    template <typename T>
    static std::optional<T> Compute(std::function<T(std::stop_token)> work, const std::function<bool()> &cancelled = {})
    {
        auto slot = std::make_shared<std::optional<T>>();
        const bool delivered = Await(
            [work = std::move(work), slot](std::stop_token stop) {
                T value = work(stop);
                return std::function<void()>([slot, value = std::move(value)] { *slot = value; });
            },
            cancelled);
        if (!delivered)
            return std::nullopt;
        return std::move(*slot);
    }
};
