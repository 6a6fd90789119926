#include "platform/core/Rc4.h"

#include "platform/core/Exceptions.h"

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
// than through the members. `put` takes each keystream byte at its place.
template <typename Put>
void Rc4::run(qsizetype size, Put put)
{
    if (!mReady)
        throw UnsupportedOperationException(QStringLiteral("Rc4 used before Init"));
    std::uint8_t *s = mS.data();
    std::uint8_t i = mI, j = mJ;
    for (qsizetype n = 0; n < size; ++n) {
        i = std::uint8_t(i + 1);
        const std::uint8_t si = s[i];
        j = std::uint8_t(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        put(n, s[std::uint8_t(si + sj)]);
    }
    mI = i;
    mJ = j;
}

void Rc4::Crypt(char *data, qsizetype size)
{
    auto *p = reinterpret_cast<std::uint8_t *>(data);
    run(size, [p](qsizetype n, std::uint8_t k) { p[n] ^= k; });
}

void Rc4::Keystream(char *out, qsizetype size)
{
    auto *p = reinterpret_cast<std::uint8_t *>(out);
    run(size, [p](qsizetype n, std::uint8_t k) { p[n] = k; });
}
