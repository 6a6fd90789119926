#pragma once

#include <cstddef>
#include <thread>

// Room on the calling thread's heap, its pages put in place ahead of a burst
// of small allocations. Each page a heap grows into costs a fault when it is
// first written, and each small page an entry in the processor's translation
// cache; on a virtual machine both can cost more than the work that writes
// the page. A launch that builds thousands of small objects pays that on
// every page it grows into.
//
// Prepare grows the heap by about `bytes` in one block and has the block's
// pages put in place at once, in huge pages where the system gives them, then
// frees the block: the allocations that follow on this thread are carved out
// of pages that are there already. It follows malloc's own rules: a block
// that large once freed raises the size from which malloc maps blocks apart
// and the free room it keeps at the heap's top, as any large block freed
// would. Nothing but where memory comes from changes; it does nothing when
// malloc would map the block apart all the same.
namespace HeapRoom {
void Prepare(std::size_t bytes);

// Gives back to the system the pages of every thread's heap that are free
// now: room made ready and left unused, and what a burst of work freed (a
// launch's reading). For the end of such a burst, when the process is to
// stay as it is for a while; the next burst makes its room again. Nothing
// under a heap that is not malloc's.
void GiveBack();

// Has malloc merge each small block with its free neighbours as it is freed,
// rather than keep it on a quick list until some large allocation merges
// every block on those lists in one go. A command over tens of thousands of
// items frees as many small blocks (the pool frees some of the GUI thread's),
// and the next large allocation of the GUI thread, whatever it was for, then
// held it up for 20 to 30 ms. Merged as they are freed, the blocks cost their
// merge on the thread that frees them, a few at a time. Each thread's cache
// of a few blocks of each size stays as it is. For the program's start,
// while it runs one thread.
void MergeFreedBlocksAtOnce();

// The same room, with its pages put in place by a thread of its own while the
// caller goes on: the caller's first allocations may fault a page in before
// the thread gets there, and later ones do not. Putting pages in place changes
// no byte, so the caller may use the room meanwhile. The thread has ended
// once the object is gone.
class Ahead {
public:
    explicit Ahead(std::size_t bytes);
    ~Ahead();
    Ahead(const Ahead &) = delete;
    Ahead &operator=(const Ahead &) = delete;

private:
    std::thread mThread;
};
}
