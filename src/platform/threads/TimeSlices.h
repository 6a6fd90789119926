#pragma once

#include <chrono>
#include <functional>

// A long command on the GUI thread cut into slices of time, so that the
// window keeps painting and its timers keep firing while it runs. The
// command asks Due after each whole item: once the slice has lasted kSlice,
// it shows how far it went and gives the event loop its Turn before the
// next slice. On the main context that turn holds the user's input back, as
// a wait does (CooperativeWait), so that no command starts inside the one
// that runs; a cooperative thread sleeps a moment instead, which lets the
// loop run.
//
// Either way a turn is a switch point (see README.md in this folder): the
// command finds each next item again, and takes its list at its start.
//
// A quit request (QuitRequest) stops the command: it asks Stopped after each
// whole item and, once it answers true, ends as it would at its last item,
// with every item it changed counted. The quit's own work (the hiding of
// every item at quit) runs to its end. The input held back may hold a quit
// too: each turn on the main context runs the watch the user interface
// sets (SetTurnWatch), which asks for the quit when it sees the keys held.
class TimeSlices {
public:
    using Clock = std::chrono::steady_clock;
    // Short enough that a slice and the paint after it stay well under what
    // a user notices as a block.
    static constexpr std::chrono::milliseconds kSlice{20};

    explicit TimeSlices(std::chrono::milliseconds slice = kSlice);
    // The slice is over.
    bool Due() const { return Clock::now() - mSliceStart >= mSlice; }
    // The event loop's turn; the next slice begins after it.
    void Turn();
    // A quit was asked for: the command goes no further.
    bool Stopped() const;
    // What every turn on the main context runs after the event loop's;
    // empty for none.
    static void SetTurnWatch(std::function<void()> watch);

private:
    std::chrono::milliseconds mSlice;
    Clock::time_point mSliceStart;
};
