// The buffer a large file is read into: it keeps its bytes when it grows,
// whether it stays in its pages or moves to larger ones, and bytes it takes
// on read as zero, also those it gave up before.

#include "platform/core/PageBuffer.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <vector>
#include <utility>

namespace {
void fill(PageBuffer &buffer)
{
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer.data()[i] = char(i % 251 + 1);
}

// The first `count` bytes are those fill wrote, the rest up to the size zero.
::testing::AssertionResult holdsFilled(const PageBuffer &buffer, std::size_t count)
{
    for (std::size_t i = 0; i < buffer.size(); ++i) {
        const char wanted = i < count ? char(i % 251 + 1) : char(0);
        if (buffer.data()[i] != wanted)
            return ::testing::AssertionFailure() << "byte " << i << " of " << buffer.size();
    }
    return ::testing::AssertionSuccess();
}
}

TEST(PageBuffer, GrowingKeepsTheBytesAndShrinkingGivesUpTheRest)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    const struct {
        const char *what;
        std::size_t first, grown;
    } cases[] = {
        {"from nothing", 0, 100},
        {"within its page", 100, 4000},
        {"into new pages", 4096, 4097},
        {"into huge pages", 3 * kMiB, 9 * kMiB + 5},
        {"within huge pages", 9 * kMiB, 9 * kMiB + 4095},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PageBuffer buffer;
        buffer.resize(c.first);
        ASSERT_EQ(buffer.size(), c.first);
        fill(buffer);
        buffer.resize(c.grown);
        ASSERT_EQ(buffer.size(), c.grown);
        EXPECT_TRUE(holdsFilled(buffer, c.first));

        fill(buffer);
        buffer.resize(c.grown / 2);
        buffer.resize(c.grown);
        EXPECT_TRUE(holdsFilled(buffer, c.grown / 2));
    }
}

TEST(PageBuffer, AMovedBufferTakesItsBytesAlong)
{
    PageBuffer first;
    first.resize(5 * 1024 * 1024);
    fill(first);
    PageBuffer second(std::move(first));
    EXPECT_EQ(first.size(), 0u);
    EXPECT_TRUE(holdsFilled(second, second.size()));
    first = std::move(second);
    EXPECT_EQ(second.data(), nullptr);
    EXPECT_TRUE(holdsFilled(first, 5 * 1024 * 1024));
}

// A large buffer given up leaves its pages for the next one: the next large
// buffer takes them, and still reads as zero wherever it was not written.
TEST(PageBuffer, ALargeBufferTakesTheLastOnesPagesAndReadsAsNew)
{
    // Larger than any buffer before it in this process, so that the pages
    // kept are these.
    constexpr std::size_t kSize = 24 * 1024 * 1024;
    const char *given = nullptr;
    {
        PageBuffer first;
        first.resize(kSize);
        fill(first);
        given = first.data();
    }
    PageBuffer second;
    second.resize(kSize - 4096);
    EXPECT_EQ(second.data(), given) << "the pages given up are taken again";
    EXPECT_TRUE(holdsFilled(second, 0));
    fill(second);
    second.resize(kSize / 2);
    second.resize(kSize);
    EXPECT_TRUE(holdsFilled(second, kSize / 2));

    PageBuffer small;
    small.resize(100);
    EXPECT_TRUE(holdsFilled(small, 0));
}

namespace {
// The share of the bytes whose pages are in memory.
double resident(const char *data, std::size_t size)
{
    std::vector<unsigned char> pages((size + 4095) / 4096);
    if (::mincore(const_cast<char *>(data), size, pages.data()) != 0)
        return -1;
    std::size_t in = 0;
    for (unsigned char page : pages)
        in += page & 1;
    return double(in) / double(pages.size());
}

bool systemFaultsInAtOnce()
{
    void *probe = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    const bool refused = ::madvise(probe, 4096, 23 /* MADV_POPULATE_WRITE */) != 0;
    ::munmap(probe, 4096);
    return !refused;
}
}

// Pages made ready beforehand are those the next buffer of their size takes,
// in memory already and reading as new.
TEST(PageBuffer, ABufferTakesThePagesMadeReadyForIt)
{
    if (!systemFaultsInAtOnce())
        GTEST_SKIP() << "the system faults pages in only as they are touched";
    constexpr std::size_t kSize = 26 * 1024 * 1024;   // larger than any buffer before it
    PageBuffer::Prepare(kSize, kSize / 2);
    PageBuffer buffer;
    buffer.reserve(kSize);
    EXPECT_EQ(resident(buffer.data(), kSize / 2), 1.0);
    buffer.resize(kSize);
    EXPECT_TRUE(holdsFilled(buffer, 0));
}

// A large buffer given back leaves no pages behind for the next one, and
// those kept so far go back too when asked: the process holds none of them
// any more.
TEST(PageBuffer, ABufferGivenBackKeepsNoPages)
{
    constexpr std::size_t kSize = 8 * 1024 * 1024;
    PageBuffer::GiveBackSpares();
    EXPECT_EQ(PageBuffer::SpareBytes(), 0u);
    {
        PageBuffer given;
        given.resize(kSize);
        fill(given);
        given.GiveBack();
        EXPECT_EQ(given.size(), 0u);
        EXPECT_EQ(given.capacity(), 0u);
    }
    EXPECT_EQ(PageBuffer::SpareBytes(), 0u);
    {
        PageBuffer kept;
        kept.resize(kSize);
    }
    EXPECT_GE(PageBuffer::SpareBytes(), kSize) << "a buffer given up is kept: the count above is not blind";
    PageBuffer::GiveBackSpares();
    EXPECT_EQ(PageBuffer::SpareBytes(), 0u);
}
