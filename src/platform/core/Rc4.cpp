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
    if (!mReady)
        throw UnsupportedOperationException(QStringLiteral("Rc4.Crypt before Init"));
    QByteArray out(data.size(), Qt::Uninitialized);
    for (qsizetype n = 0; n < data.size(); ++n) {
        mI = std::uint8_t(mI + 1);
        mJ = std::uint8_t(mJ + mS[mI]);
        std::swap(mS[mI], mS[mJ]);
        const std::uint8_t k = mS[std::uint8_t(mS[mI] + mS[mJ])];
        out[n] = char(std::uint8_t(data[n]) ^ k);
    }
    return out;
}
