#pragma once

#include "platform/core/PageBuffer.h"

#include <cstddef>

// Memory handed out in order from one mapping and given back all at once, for
// the many small pieces of a parse that all end with it: they cost a few page
// faults on huge pages instead of one for every page of a growing heap.
class ParseArena {
public:
    // Room for `capacity` bytes; none when it cannot be had.
    explicit ParseArena(std::size_t capacity);
    // The pages go back to the system: none is kept for the next large
    // buffer, which would hold them resident meanwhile.
    ~ParseArena();
    ParseArena(const ParseArena &) = delete;
    ParseArena &operator=(const ParseArena &) = delete;

    // `size` bytes aligned as malloc aligns them; nil when the room is spent.
    void *Allocate(std::size_t size);
    bool Holds(const void *memory) const;
    // How much is handed out; Rewind takes back all that was handed out since
    // it was `used`, to be handed out again.
    std::size_t Used() const { return mUsed; }
    void Rewind(std::size_t used);
    // Faults in the pages of the room's first `bytes` at once, ahead of the
    // parse that will write them.
    void FaultIn(std::size_t bytes);

private:
    PageBuffer mPages;
    std::size_t mUsed = 0;
};
