/*
 * Takes the room in pieces of kPiece bytes, faults each in, and frees them together once mAbove is
 * allocated.
 */
#include "platform/core/WarmHeap.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {
constexpr std::size_t kPage = 4096;
// Pieces below the size that the heap would map on their own.
constexpr std::size_t kPiece = 64 * 1024;

void populate(void *piece)
{
    // Rounded inwards to whole pages, sparing neighbouring memory: a piece at 0x10010 gives
    // 0x11000 to 0x20000.
    const auto start = (reinterpret_cast<std::uintptr_t>(piece) + kPage - 1) / kPage * kPage;
    const auto end = (reinterpret_cast<std::uintptr_t>(piece) + kPiece) / kPage * kPage;
    if (end > start)
        ::madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);   // refused: faulted as used
}
}

WarmHeap::WarmHeap(std::size_t bytes)
{
    std::vector<void *> pieces;
    pieces.reserve(bytes / kPiece);
    for (std::size_t taken = 0; taken + kPiece <= bytes; taken += kPiece) {
        void *piece = std::malloc(kPiece);
        if (!piece)
            break;
        populate(piece);
        pieces.push_back(piece);
    }
    if (!pieces.empty())
        mAbove = std::malloc(1);
    // Freed only now: freed inside the loop, one piece could be handed out again and again.
    for (void *piece : pieces)
        std::free(piece);
}

WarmHeap::~WarmHeap()
{
    std::free(mAbove);
}
