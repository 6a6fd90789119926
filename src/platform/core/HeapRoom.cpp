#include "platform/core/HeapRoom.h"

#include "platform/core/AddressSanitizer.h"
#include "platform/core/PageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>
#include <system_error>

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
// malloc's to make, and its blocks are not laid out as malloc's.
#if SHADEBOX_ASAN
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif

// The whole pages inside [from, to).
struct Pages {
    std::uintptr_t from = 0;
    std::uintptr_t to = 0;
};

Pages wholePages(std::uintptr_t from, std::uintptr_t to)
{
    from = (from + kPage - 1) & ~(kPage - 1);
    to &= ~(kPage - 1);
    return to > from ? Pages{from, to} : Pages{};
}

bool empty(const Pages &pages)
{
    return pages.to <= pages.from;
}

void askForHugePages(const Pages &pages)
{
    ::madvise(reinterpret_cast<void *>(pages.from), pages.to - pages.from, MADV_HUGEPAGE);
}

// Faulted in writable, no byte changed (PageBuffer::FaultIn).
void populate(const Pages &pages)
{
    PageBuffer::FaultIn(reinterpret_cast<void *>(pages.from), pages.to - pages.from);
}

// Whether malloc mapped the block apart rather than carving it out of a
// heap: glibc marks it so in the size word it keeps before every block. (The
// process's count of such blocks would not tell: other threads map and unmap
// theirs meanwhile.)
bool mappedApart(const void *block)
{
    constexpr std::size_t kIsMapped = 2;
    // The word lies before what malloc handed out: hidden from the compiler,
    // which would take it for a read outside the block.
    const char *at = static_cast<const char *>(block);
    asm("" : "+r"(at));
    std::size_t size = 0;
    std::memcpy(&size, at - sizeof size, sizeof size);
    return (size & kIsMapped) != 0;
}

// Grows the heap by about `bytes` in one block, hands the block's whole pages
// to `use` while it is taken (none of them was written yet), then frees it;
// nothing is handed over when malloc maps the block apart.
template <typename Use>
void makeRoom(std::size_t bytes, Use use)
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
    const std::size_t size = bytes - kSlack;
    void *block = std::malloc(size);
    if (!block)
        return;
    // Still mapped apart (malloc's rules were set by hand): its pages would
    // go back with it.
    if (!mappedApart(block)) {
        const auto at = reinterpret_cast<std::uintptr_t>(block);
        if (const Pages pages = wholePages(at, at + size); !empty(pages))
            use(pages);
    }
    std::free(block);
}
}

void HeapRoom::Prepare(std::size_t bytes)
{
    makeRoom(bytes, [](const Pages &pages) {
        askForHugePages(pages);
        populate(pages);
    });
}

// malloc keeps freed room at the top of each heap up to a size its own rules
// set (a large block freed, as Prepare frees one, raises it to tens of
// megabytes) and the pages of free blocks inside it: trimming gives both back.
void HeapRoom::GiveBack()
{
    if (kOwnHeap)
        ::malloc_trim(0);
}

void HeapRoom::MergeFreedBlocksAtOnce()
{
    if (kOwnHeap)
        ::mallopt(M_MXFAST, 0);
}

// The block is free again when the thread populates it: it lies at the top
// of the caller's heap, where malloc keeps it (see above). Should the heap
// shrink meanwhile after all, populating pages no longer there fails and
// does nothing.
HeapRoom::Ahead::Ahead(std::size_t bytes)
{
    Pages room;
    makeRoom(bytes, [&](const Pages &pages) { room = pages; });
    if (empty(room))
        return;
    // Asked for here, so that a page the caller faults in first is a huge one.
    askForHugePages(room);
    try {
        mThread = std::thread([room] { populate(room); });
    } catch (const std::system_error &) {
        populate(room);
    }
}

HeapRoom::Ahead::~Ahead()
{
    if (mThread.joinable())
        mThread.join();
}
