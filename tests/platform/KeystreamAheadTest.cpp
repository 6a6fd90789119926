// The keystream made ahead on its own thread deciphers as RC4 does, however
// the data read differs from the size that was expected, tells a follower how
// far it has deciphered, and a reading given up before it was deciphered ends
// its thread.

#include "platform/core/Exceptions.h"
#include "platform/core/KeystreamAhead.h"
#include "platform/core/Rc4.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {
const QByteArray kKey("rQzVmkeHtL");

QByteArray randomBytes(std::size_t size)
{
    std::mt19937 random{std::uint32_t(size)};
    QByteArray bytes(qsizetype(size), '\0');
    for (char &c : bytes)
        c = char(random());
    return bytes;
}

QByteArray rc4Crypt(const QByteArray &data)
{
    Rc4 rc4;
    rc4.Init(kKey);
    return rc4.Crypt(data);
}
}

TEST(KeystreamAhead, DeciphersAsRc4AndLeavesACopy)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    const struct {
        const char *what;
        std::size_t expected, read;
    } cases[] = {
        {"nothing", 0, 0},
        {"a few bytes, made while deciphering", 10, 10},
        {"just too little to make ahead", 64 * 1024 - 1, 64 * 1024 - 1},
        {"made ahead", 64 * 1024, 64 * 1024},
        {"several pieces, the last one short", 5 * kMiB + 7, 5 * kMiB + 7},
        {"a file that grew after its size was taken", kMiB, kMiB + 12345},
        {"a file that shrank", kMiB, 300000},
        {"a file that was emptied", kMiB, 0},
        {"a file that was small and grew large", 100, 3 * kMiB},
        {"more than the address space holds ahead", std::size_t(1) << 47, 100000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray cipher = randomBytes(c.read);
        QByteArray data = cipher;
        PageBuffer copy;
        KeystreamAhead keystream(kKey, c.expected);
        keystream.Decipher(data.data(), std::size_t(data.size()), copy);
        const QByteArray plain = rc4Crypt(cipher);
        EXPECT_TRUE(data == plain);
        ASSERT_EQ(copy.size(), c.read);
        EXPECT_TRUE(QByteArray::fromRawData(copy.data(), qsizetype(copy.size())) == plain);
    }
}

TEST(KeystreamAhead, AReadingGivenUpEndsItsThread)
{
    // Destroyed at once, and after the stream was made in full: neither waits
    // for anything but the thread.
    for (const std::size_t expected : {std::size_t(64 * 1024), std::size_t(64 * 1024 * 1024)}) {
        KeystreamAhead keystream(kKey, expected);
    }
    EXPECT_THROW(KeystreamAhead(QByteArray(), 1024 * 1024), InvalidArgumentException);
}

// The follower learns how far the data is deciphered, piece by piece up to
// the whole of it, and may give the deciphering up on the way.
TEST(KeystreamAhead, TheFollowerLearnsEachDecipheredPrefixAndMayGiveUp)
{
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 5;
    const QByteArray cipher = randomBytes(kSize);
    const QByteArray plain = rc4Crypt(cipher);
    // Whatever the thread has made meanwhile, the follower is told twice at
    // least: once the stream made ahead is used, and at the end.
    for (const std::size_t giveUpAfter : {std::size_t(0), std::size_t(1), ~std::size_t(0)}) {
        SCOPED_TRACE(giveUpAfter);
        QByteArray data = cipher;
        PageBuffer copy;
        std::vector<std::size_t> told;
        KeystreamAhead keystream(kKey, kSize - 1000);   // the last bytes are deciphered after the stream
        const bool whole = keystream.Decipher(data.data(), kSize, copy, [&](std::size_t deciphered) {
            EXPECT_TRUE(told.empty() || deciphered > told.back());
            EXPECT_TRUE(std::memcmp(data.constData(), plain.constData(), deciphered) == 0);
            told.push_back(deciphered);
            return told.size() <= giveUpAfter;
        });
        EXPECT_EQ(whole, giveUpAfter == ~std::size_t(0));
        if (whole) {
            EXPECT_EQ(told.back(), kSize);
            EXPECT_TRUE(data == plain);
            EXPECT_EQ(copy.size(), kSize);
        } else {
            EXPECT_EQ(told.size(), giveUpAfter + 1);
            EXPECT_EQ(copy.size(), 0u);
        }
    }
}

// Data that arrives a part at a time is deciphered as far as it has arrived,
// and ends as the same bytes and copy as data deciphered in one call, also
// where the parts stop short of the stream made ahead or go beyond it.
TEST(KeystreamAhead, DataDecipheredInPartsEndsAsInOneCall)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    const struct {
        const char *what;
        std::size_t expected, read, part;
    } cases[] = {
        {"parts of a huge page", 3 * kMiB + 5, 3 * kMiB + 5, 2 * kMiB},
        {"small parts, the last one short", kMiB, kMiB, 100000},
        {"parts beyond the stream made ahead", kMiB, kMiB + 70000, 300000},
        {"parts of a file that shrank", 2 * kMiB, kMiB + 1, 400000},
        {"one part too small to make ahead", 1000, 1000, 1000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray cipher = randomBytes(c.read);
        const QByteArray plain = rc4Crypt(cipher);
        QByteArray data = cipher;
        PageBuffer copy;
        std::size_t lastTold = 0;
        const auto follow = [&](std::size_t deciphered) {
            EXPECT_GT(deciphered, lastTold);
            EXPECT_TRUE(std::memcmp(data.constData(), plain.constData(), deciphered) == 0);
            lastTold = deciphered;
            return true;
        };
        KeystreamAhead keystream(kKey, c.expected);
        for (std::size_t arrived = std::min(c.part, c.read);; arrived = std::min(arrived + c.part, c.read)) {
            ASSERT_TRUE(keystream.DecipherPart(data.data(), arrived, follow));
            const std::size_t madeAhead = c.expected >= 64 * 1024 ? c.expected : 0;
            EXPECT_EQ(lastTold, std::min(arrived, madeAhead));
            if (arrived == c.read)
                break;
        }
        ASSERT_TRUE(keystream.Decipher(data.data(), c.read, copy, follow));
        EXPECT_EQ(lastTold, c.read);
        EXPECT_TRUE(data == plain);
        ASSERT_EQ(copy.size(), c.read);
        EXPECT_TRUE(QByteArray::fromRawData(copy.data(), qsizetype(copy.size())) == plain);
    }
}
