#include "platform/core/Rc4.h"

#include "platform/core/Exceptions.h"

#include <bit>
#include <cstring>
#include <utility>

void Rc4::Init(const QByteArray &key)
{
    if (key.isEmpty() || key.size() > 256)
        throw InvalidArgumentException(QStringLiteral("An RC4 key has 1 to 256 bytes"));
    for (int i = 0; i < 256; ++i)
        mS[std::size_t(i)] = std::uint8_t(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = std::uint8_t(j + mS[std::size_t(i)] + std::uint8_t(key[i % key.size()]));
        std::swap(mS[std::size_t(i)], mS[j]);
    }
    mI = 0;
    mJ = 0;
    mReady = true;
}

QByteArray Rc4::Crypt(const QByteArray &data)
{
    QByteArray out = data;
    Crypt(out.data(), out.size());
    return out;
}

// The state is worked on in locals, so that the loop runs in registers rather
// than through the members. The keystream is gathered eight bytes to a word
// and `put` takes each word at its place, then each byte of the tail: a byte
// written at a time keeps the processor checking each store against the
// state's own, a quarter slower.
template <typename PutWord, typename PutByte>
void Rc4::run(qsizetype size, PutWord putWord, PutByte putByte)
{
    if (!mReady)
        throw UnsupportedOperationException(QStringLiteral("Rc4 used before Init"));
    std::uint8_t *s = mS.data();
    std::uint32_t i = mI, j = mJ;   // kept below 256
    const auto next = [s, &i, &j] {
        i = (i + 1) & 255;
        const std::uint32_t si = s[i];
        j = (j + si) & 255;
        const std::uint32_t sj = s[j];
        s[i] = std::uint8_t(sj);
        s[j] = std::uint8_t(si);
        return s[(si + sj) & 255];
    };
    qsizetype n = 0;
    for (; n + 8 <= size; n += 8) {
        // Spelled out: the compiler leaves a loop of eight as a loop.
        std::uint64_t word = next();
        word |= std::uint64_t(next()) << 8;
        word |= std::uint64_t(next()) << 16;
        word |= std::uint64_t(next()) << 24;
        word |= std::uint64_t(next()) << 32;
        word |= std::uint64_t(next()) << 40;
        word |= std::uint64_t(next()) << 48;
        word |= std::uint64_t(next()) << 56;
        putWord(n, word);
    }
    for (; n < size; ++n)
        putByte(n, next());
    mI = std::uint8_t(i);
    mJ = std::uint8_t(j);
}

// The words are little-endian: the first byte of the stream is the lowest.
static_assert(std::endian::native == std::endian::little, "the keystream is gathered in little-endian words");

void Rc4::Crypt(char *data, qsizetype size)
{
    auto *p = reinterpret_cast<std::uint8_t *>(data);
    run(
        size,
        [p](qsizetype n, std::uint64_t k) {
            std::uint64_t word;
            std::memcpy(&word, p + n, sizeof word);
            word ^= k;
            std::memcpy(p + n, &word, sizeof word);
        },
        [p](qsizetype n, std::uint8_t k) { p[n] ^= k; });
}

void Rc4::Keystream(char *out, qsizetype size)
{
    auto *p = reinterpret_cast<std::uint8_t *>(out);
    run(
        size, [p](qsizetype n, std::uint64_t k) { std::memcpy(p + n, &k, sizeof k); },
        [p](qsizetype n, std::uint8_t k) { p[n] = k; });
}
