// Room made ahead on a thread's heap is where that thread's next small
// allocations land, in pages already there: writing them faults no page in.

#include "platform/core/HeapRoom.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

bool kernelPopulates()
{
    constexpr std::size_t kLength = 4096;
    void *probe = ::mmap(nullptr, kLength, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe == MAP_FAILED)
        return false;
    const bool populates = ::madvise(probe, kLength, MADV_POPULATE_WRITE) == 0;
    ::munmap(probe, kLength);
    return populates;
}

long threadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

enum class Room { None, Made, MadeAhead };

// In a child process (one thread, its heap pages shared with this process
// until written): the faults taken while about 4 MB of small blocks are taken
// and written, with room made before or not. Room made ahead is taken once
// its thread has ended.
long faultsOfSmallBlocks(Room room)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        if (room == Room::Made)
            HeapRoom::Prepare(8 << 20);
        if (room == Room::MadeAhead) {
            const HeapRoom::Ahead ahead(8 << 20);
        }
        std::vector<char *> blocks(40000);
        const long before = threadFaults();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            blocks[i] = new char[96];
            blocks[i][0] = blocks[i][95] = char(i);
        }
        const long faults = threadFaults() - before;
        const bool written = ::write(pipeEnds[1], &faults, sizeof faults) == ssize_t(sizeof faults);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    long faults = -1;
    if (child < 0 || ::read(pipeEnds[0], &faults, sizeof faults) != ssize_t(sizeof faults))
        faults = -1;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return faults;
}
}

TEST(HeapRoom, SmallBlocksTakenAfterwardsFaultNoPagesIn)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own heap";
#endif
    if (!kernelPopulates())
        GTEST_SKIP() << "this kernel cannot put pages in place ahead";
    // A few stray pages aside, whichever thread put the pages in place.
    for (const Room room : {Room::Made, Room::MadeAhead}) {
        const long withRoom = faultsOfSmallBlocks(room);
        EXPECT_GE(withRoom, 0) << int(room);
        EXPECT_LT(withRoom, 150) << int(room);
    }
    // Without the room the same blocks fault in a page every 4 KB, fresh or
    // copied from this process: the count above is not blind.
    EXPECT_GT(faultsOfSmallBlocks(Room::None), 500);
}
