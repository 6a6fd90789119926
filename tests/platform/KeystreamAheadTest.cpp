// The keystream made ahead on its own thread deciphers as RC4 does, in the
// room it was made in, however the data read differs from the size that was
// expected and however it arrives; it tells a follower how far it has
// deciphered, and a reading given up before it was deciphered ends its thread.

#include "platform/core/Exceptions.h"
#include "platform/core/KeystreamAhead.h"
#include "platform/core/Rc4.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

QByteArray bytesOf(const PageBuffer &buffer)
{
    return QByteArray(buffer.data(), qsizetype(buffer.size()));
}

// `cipher` deciphered by `keystream` in parts of `part` bytes; false when
// `follow` gave it up.
bool decipherInParts(KeystreamAhead &keystream, const QByteArray &cipher, std::size_t part,
                     const std::function<bool(std::size_t)> &follow = {})
{
    keystream.Begin(std::size_t(cipher.size()));
    for (std::size_t at = 0; at < std::size_t(cipher.size()); at += part) {
        if (!keystream.Part(cipher.constData() + at, std::min(part, std::size_t(cipher.size()) - at), follow))
            return false;
    }
    return true;
}
}

TEST(KeystreamAhead, DeciphersAsRc4InTheRoomItWasMadeIn)
{
    constexpr std::size_t kMiB = 1024 * 1024;
    const struct {
        const char *what;
        std::size_t expected, read, part;
    } cases[] = {
        {"nothing", 0, 0, 1},
        {"a few bytes, made while deciphering", 10, 10, 10},
        {"just too little to make ahead", 64 * 1024 - 1, 64 * 1024 - 1, 5000},
        {"made ahead, in one part", 64 * 1024, 64 * 1024, 64 * 1024},
        {"several pieces, the last part short", 5 * kMiB + 7, 5 * kMiB + 7, 2 * kMiB},
        {"small parts", kMiB, kMiB, 100000},
        {"a file that grew after its size was taken", kMiB, kMiB + 12345, 300000},
        {"a file that shrank", 2 * kMiB, 300001, 65536},
        {"a file that was emptied", kMiB, 0, 1},
        {"a file that was small and grew large", 100, 3 * kMiB, kMiB},
        {"more than the address space holds ahead", std::size_t(1) << 47, 100000, 4096},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray cipher = randomBytes(c.read);
        const QByteArray plain = rc4Crypt(cipher);
        KeystreamAhead keystream(kKey, c.expected);
        std::size_t lastTold = 0;
        ASSERT_TRUE(decipherInParts(keystream, cipher, c.part, [&](std::size_t deciphered) {
            EXPECT_EQ(deciphered, std::min(lastTold + c.part, c.read));
            EXPECT_TRUE(std::memcmp(keystream.Text(), plain.constData(), deciphered) == 0);
            lastTold = deciphered;
            return true;
        }));
        EXPECT_EQ(lastTold, c.read);
        const PageBuffer text = keystream.End();
        EXPECT_TRUE(bytesOf(text) == plain);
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

// The follower may give the deciphering up on the way: the text it was told
// of stays where it was, deciphered as far as it was told, since it may still
// be reading it; End hands it over there.
TEST(KeystreamAhead, AFollowerMayGiveTheDecipheringUp)
{
    constexpr std::size_t kSize = 3 * 1024 * 1024 + 5;
    constexpr std::size_t kPart = 1024 * 1024;
    const QByteArray cipher = randomBytes(kSize);
    const QByteArray plain = rc4Crypt(cipher);
    for (const std::size_t giveUpAfter : {std::size_t(0), std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(giveUpAfter);
        KeystreamAhead keystream(kKey, kSize - 1000);   // the last bytes are made after the stream
        std::size_t told = 0;
        std::size_t lastTold = 0;
        const char *place = nullptr;
        EXPECT_FALSE(decipherInParts(keystream, cipher, kPart, [&](std::size_t deciphered) {
            place = keystream.Text();
            lastTold = deciphered;
            return told++ < giveUpAfter;
        }));
        EXPECT_EQ(told, giveUpAfter + 1);
        const PageBuffer text = keystream.End();
        EXPECT_EQ(text.data(), place);
        EXPECT_TRUE(bytesOf(text) == plain.left(qsizetype(lastTold)));
    }
}
