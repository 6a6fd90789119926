#include "platform/threads/CoalescedRun.h"

bool CoalescedRun::Run(const std::function<void()> &work)
{
    if (mRunning) {
        mAgain = true;
        return false;
    }
    // Cleared on every way out, a failure's included, so a later request runs.
    struct Running {
        CoalescedRun &run;
        explicit Running(CoalescedRun &r) : run(r) { run.mRunning = true; }
        ~Running()
        {
            run.mRunning = false;
            run.mAgain = false;
        }
    } running(*this);
    do {
        mAgain = false;
        work();
    } while (mAgain);
    return true;
}
