#include "platform/core/HeapRoom.h"

#include "platform/core/PageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>

namespace {
constexpr std::uintptr_t kPage = 4096;
// Above malloc's own floor for mapping blocks apart, at most its ceiling
// (beyond it a freed block no longer changes its rules).
constexpr std::size_t kSmallest = 1 << 20;
constexpr std::size_t kLargest = 32 << 20;
// What the block leaves of `bytes`: the room malloc keeps at the top of the
// heap beside it.
constexpr std::size_t kSlack = 64 << 10;
// The address sanitizer's allocator keeps its own heap: there is no room of
// malloc's to make, and malloc's statistics, never set up then, must not be
// read from several threads at once.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif

// The whole pages inside [from, to), faulted in writable without writing
// them, after asking for huge pages: none of them was written yet.
void populate(std::uintptr_t from, std::uintptr_t to)
{
    from = (from + kPage - 1) & ~(kPage - 1);
    to &= ~(kPage - 1);
    if (to <= from)
        return;
    void *start = reinterpret_cast<void *>(from);
    ::madvise(start, to - from, MADV_HUGEPAGE);
    PageBuffer::FaultIn(start, to - from);
}
}

void HeapRoom::Prepare(std::size_t bytes)
{
    if (!kOwnHeap || bytes < kSmallest)
        return;
    bytes = std::min(bytes, kLargest);
    // Mapped apart and freed unwritten: from now on malloc takes a block of
    // this size from the heap (and keeps twice as much free at its top).
    void *mapped = std::malloc(bytes);
    // Not a pair the compiler may leave out: the point is malloc's reaction.
    asm volatile("" : : "r"(mapped) : "memory");
    std::free(mapped);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    const std::size_t size = bytes - kSlack;
    void *block = std::malloc(size);
    if (!block)
        return;
    // Still mapped apart (malloc's rules were set by hand): its pages would
    // go back with it. (Another thread's blocks mapped or unmapped meanwhile
    // can only cost a populating for nothing.)
    if (mallinfo2().hblkhd == mappedBefore) {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        populate(at, at + size);
    }
    std::free(block);
}
