#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

// The published RC4 stream cipher: the key schedule, then a keystream XORed
// with the data from its first byte. Enciphering and deciphering are the same
// operation. It keeps a file format readable; it keeps nothing secret.
class Rc4 {
public:
    // Sets up a fresh state from the key (1 to 256 bytes; InvalidArgumentException
    // otherwise).
    void Init(const QByteArray &key);
    // Passes the data through the keystream, which goes on from where the last
    // call stopped. UnsupportedOperationException before Init.
    QByteArray Crypt(const QByteArray &data);
    // The same in place, over a plain buffer of bytes.
    void Crypt(char *data, qsizetype size);
    // The next `size` bytes of the keystream itself, which depends on the key
    // alone: what Crypt would XOR with the data. Deciphering is then an XOR
    // that may come later, or on another thread.
    void Keystream(char *out, qsizetype size);

private:
    template <typename PutWord, typename PutByte>
    void run(qsizetype size, PutWord putWord, PutByte putByte);

    std::array<std::uint8_t, 256> mS{};
    std::uint8_t mI = 0;
    std::uint8_t mJ = 0;
    bool mReady = false;
};
