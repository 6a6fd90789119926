// The buffer a large file is read into: it keeps its bytes when it grows,
// whether it stays in its pages or moves to larger ones, and bytes it takes
// on read as zero, also those it gave up before.

#include "platform/core/PageBuffer.h"

#include <gtest/gtest.h>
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
