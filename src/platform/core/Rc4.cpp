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
// than through the members.
void Rc4::Crypt(char *data, qsizetype size)
{
    if (!mReady)
        throw UnsupportedOperationException(QStringLiteral("Rc4.Crypt before Init"));
    std::uint8_t *s = mS.data();
    std::uint8_t i = mI, j = mJ;
    auto *p = reinterpret_cast<std::uint8_t *>(data);
    for (qsizetype n = 0; n < size; ++n) {
        i = std::uint8_t(i + 1);
        const std::uint8_t si = s[i];
        j = std::uint8_t(j + si);
        const std::uint8_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        p[n] ^= s[std::uint8_t(si + sj)];
    }
    mI = i;
    mJ = j;
}
