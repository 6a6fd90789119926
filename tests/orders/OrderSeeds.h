#pragma once

// The seeds of the order tests: SHADEBOX_ORDER_SEED replays one seed,
// SHADEBOX_ORDER_SEEDS sets how many a run tries (a few in the suite, a
// thousand and more in the long run). The seed under test is printed if the
// process dies under it, so that it can be replayed.

#include "platform/threads/ThreadScheduler.h"

#include <cstdint>
#include <vector>

namespace OrderSeeds {
// The seeds this run tries, in order.
std::vector<std::uint64_t> ToTry();

// Puts the scheduler in its seeded mode for the life of the object, and keeps
// the seed where a crash report finds it.
class Scope {
public:
    explicit Scope(std::uint64_t seed);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};
}
