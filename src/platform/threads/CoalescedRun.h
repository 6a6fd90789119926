#pragma once

#include <functional>

// A piece of work that never interleaves with itself, such as the rebuild of a
// list: asked for while it runs (from a switch point inside it, or from an
// event it raises), it is remembered and run once more when the running one
// ends, however often it was asked for meanwhile.
class CoalescedRun {
public:
    // Runs the work now, or notes that it must run again when the running one
    // ends (a caller whose requests carry arguments keeps their union itself).
    // True when the work ran here; false when it was only noted.
    bool Run(const std::function<void()> &work);
    bool Running() const { return mRunning; }

private:
    bool mRunning = false;
    bool mAgain = false;
};
