#pragma once

#include <functional>

// A request to end the program that must not wait: a quit signal from outside
// (a logout sends SIGTERM and, soon after, SIGKILL), or Ctrl+Q pressed in an
// alert. Once asked it stays asked for the rest of the run, and everything that
// could hold the quit up looks at it:
//
// - every nested event loop (an alert, a chooser, a colour dialog, a popup
//   menu, a drag, a wait for the desktop's answer) is open as a NestedLoop;
//   asking closes each one as by its cancel answer, innermost first, and one
//   opened afterwards answers cancel at once without showing anything;
// - the launch, from the reading of the data file to the filling of the
//   window with the items read, stops at its next part when Asked and is
//   abandoned: nothing it read is used, nothing is written;
// - a long command (an add, a hide, a show) stops at its next slice when
//   StopsWork, leaving what it did true and writing nothing half-made; the
//   close then saves what it did.
//
// Then the program quits as usual, from the outermost loop, within moments.
// A quit the program asks for itself (the main window closed, a refused
// launch) is no such request: its own questions are still asked.
class QuitRequest {
public:
    // Marks the request. Safe inside a signal handler and on any thread; the
    // nested loops are closed by Ask, on the GUI thread.
    static void Mark() noexcept;
    // Whether the request was made; on any thread.
    static bool Asked() noexcept;
    // On the GUI thread: marks the request and closes every nested loop open.
    static void Ask();
    // A new run of the application starts with no request (each test's
    // application object is one).
    static void Clear() noexcept;
    // Whether long work on the GUI thread stops: a request was made, and the
    // work is not the quit's own.
    static bool StopsWork() noexcept;

    // While it lives, the GUI thread runs work that the quit itself asks for
    // (the hiding of every item at quit, which the user set): it runs to its
    // end, a request made or not.
    class OwnWork {
    public:
        OwnWork();
        ~OwnWork();
        OwnWork(const OwnWork &) = delete;
        OwnWork &operator=(const OwnWork &) = delete;
    };

    // While it lives, a nested loop open on the GUI thread. `cancel` ends it
    // as its cancel answer would; it is called once at most, from Ask, and
    // must only ask the loop to end (the loop returns once the code that
    // asked has returned).
    class NestedLoop {
    public:
        explicit NestedLoop(std::function<void()> cancel);
        ~NestedLoop();
        NestedLoop(const NestedLoop &) = delete;
        NestedLoop &operator=(const NestedLoop &) = delete;

    private:
        friend class QuitRequest;
        std::function<void()> mCancel;
    };
    // How many nested loops are open now.
    static int LoopsOpen();
};
