// Room made ahead on a thread's heap is where that thread's next small
// allocations land, in pages already there: writing them faults no page in.

#include "platform/core/AddressSanitizer.h"
#include "platform/core/HeapRoom.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <latch>
#include <thread>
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

// The faults this thread takes while about 4 MB of small blocks are taken
// and written.
long faultsWritingSmallBlocks()
{
    std::vector<char *> blocks(40000);
    const long before = threadFaults();
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        blocks[i] = new char[96];
        blocks[i][0] = blocks[i][95] = char(i);
    }
    return threadFaults() - before;
}

// What `count` returns in a child process (its heap pages shared with this
// process until written); -1 when it could not tell.
template <typename Count>
long inChild(Count count)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        const long counted = count();
        const bool written = ::write(pipeEnds[1], &counted, sizeof counted) == ssize_t(sizeof counted);
        ::_exit(written ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    long counted = -1;
    if (child < 0 || ::read(pipeEnds[0], &counted, sizeof counted) != ssize_t(sizeof counted))
        counted = -1;
    ::close(pipeEnds[0]);
    if (child > 0)
        ::waitpid(child, nullptr, 0);
    return counted;
}

enum class Room { None, Made, MadeAhead, GivenBack };

// With room made before or not; room made ahead is taken once its thread has
// ended; room given back is made and given back before.
long faultsOfSmallBlocks(Room room)
{
    return inChild([room] {
        if (room == Room::Made)
            HeapRoom::Prepare(8 << 20);
        if (room == Room::MadeAhead) {
            const HeapRoom::Ahead ahead(8 << 20);
        }
        if (room == Room::GivenBack) {
            HeapRoom::Prepare(8 << 20);
            HeapRoom::GiveBack();
        }
        return faultsWritingSmallBlocks();
    });
}

// Several threads make room at the same moment, as a reading's workers do,
// each on its own heap while the others map and unmap their large blocks:
// the most faults any of them then takes.
long mostFaultsOfThreadsMakingRoomTogether()
{
    return inChild([] {
        constexpr int kThreads = 4;
        std::latch start(kThreads + 1);
        std::atomic<long> most = 0;
        std::atomic<bool> done = false;
        // Another thread keeps taking and giving back a block that malloc maps
        // apart, as the launch's other threads do.
        std::thread mapping([&] {
            start.arrive_and_wait();
            while (!done) {
                void *large = std::malloc(std::size_t(64) << 20);
                asm volatile("" : : "r"(large) : "memory");
                std::free(large);
            }
        });
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&] {
                start.arrive_and_wait();
                HeapRoom::Prepare(8 << 20);
                const long faults = faultsWritingSmallBlocks();
                for (long seen = most; faults > seen && !most.compare_exchange_weak(seen, faults);) {}
            });
        for (std::thread &thread : threads)
            thread.join();
        done = true;
        mapping.join();
        return most.load();
    });
}
}

TEST(HeapRoom, SmallBlocksTakenAfterwardsFaultNoPagesIn)
{
#if SHADEBOX_ASAN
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

// Room given back, and what was freed in the heap, is the system's again:
// the same blocks fault their pages in as they do without room.
TEST(HeapRoom, RoomGivenBackIsTheSystemsAgain)
{
#if SHADEBOX_ASAN
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own heap";
#endif
    if (!kernelPopulates())
        GTEST_SKIP() << "this kernel cannot put pages in place ahead";
    EXPECT_GT(faultsOfSmallBlocks(Room::GivenBack), 500);
}

TEST(HeapRoom, ThreadsMakingRoomTogetherEachHaveTheirs)
{
#if SHADEBOX_ASAN
    GTEST_SKIP() << "the address sanitizer's allocator keeps its own heap";
#endif
    if (!kernelPopulates())
        GTEST_SKIP() << "this kernel cannot put pages in place ahead";
    // A few rounds: the moments at which the threads meet vary.
    for (int round = 0; round < 3; ++round) {
        const long most = mostFaultsOfThreadsMakingRoomTogether();
        EXPECT_GE(most, 0) << round;
        EXPECT_LT(most, 150) << round;
    }
}
