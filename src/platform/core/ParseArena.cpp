/*
 * Hands out pieces of one reserved mapping by moving a single offset, mUsed, which Allocate raises
 * and Rewind lowers.
 */
#include "platform/core/ParseArena.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {
constexpr std::size_t kAlignment = alignof(std::max_align_t);
}

ParseArena::ParseArena(std::size_t capacity)
{
    try {
        mPages.reserve(capacity);   // untouched pages cost nothing until written
    } catch (const std::bad_alloc &) {
        // Without the room every piece comes from the heap.
    }
}

ParseArena::~ParseArena()
{
    mPages.GiveBack();
}

void *ParseArena::Allocate(std::size_t size)
{
    // With 16-byte alignment, 20 becomes 32; a size near the maximum wraps to a smaller one,
    // caught by rounded < size.
    const std::size_t rounded = (size + kAlignment - 1) / kAlignment * kAlignment;
    // mUsed never exceeds the capacity, so this subtraction cannot wrap.
    if (rounded < size || rounded > mPages.capacity() - mUsed)
        return nullptr;
    void *memory = mPages.data() + mUsed;
    mUsed += rounded;
    return memory;
}

bool ParseArena::Holds(const void *memory) const
{
    const auto at = reinterpret_cast<std::uintptr_t>(memory);
    const auto start = reinterpret_cast<std::uintptr_t>(mPages.data());
    return mPages.capacity() > 0 && at >= start && at < start + mPages.capacity();
}

void ParseArena::Rewind(std::size_t used)
{
    // A mark beyond mUsed changes nothing, so Rewind never moves forward.
    mUsed = std::min(used, mUsed);
}

void ParseArena::FaultIn(std::size_t bytes)
{
    bytes = std::min(bytes, mPages.capacity());
    if (bytes > 0)
        PageBuffer::FaultIn(mPages.data(), bytes);
}
