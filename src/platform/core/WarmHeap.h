#pragma once

#include <cstddef>
#include <vector>

// Room in the heap of the calling thread, its pages faulted in at once, for
// the many small pieces that a thread is about to allocate. The heap of a new
// thread starts empty and takes each page from the system as it is first
// touched; faulting them in one call costs far less than a fault at a time.
// The room is allocated, its pages faulted in and given back to the heap,
// one last piece held above it so that the heap does not hand it back to the
// system until the work is done.
class WarmHeap {
public:
    explicit WarmHeap(std::size_t bytes);
    // Lets the heap give back what was not used.
    ~WarmHeap();
    WarmHeap(const WarmHeap &) = delete;
    WarmHeap &operator=(const WarmHeap &) = delete;

private:
    void *mAbove = nullptr;
};
