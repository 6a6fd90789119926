/*
 * Counts the processors in this process's affinity once; later changes to the affinity are not
 * seen.
 */
#include "platform/threads/UsableCores.h"

#include <algorithm>
#include <thread>

#include <sched.h>

unsigned UsableCores()
{
    static const unsigned cores = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) == 0)
            return unsigned(std::max(1, CPU_COUNT(&set)));
        // hardware_concurrency may answer 0 when the count is unknown, hence the floor of 1.
        return std::max(1u, std::thread::hardware_concurrency());
    }();
    return cores;
}
