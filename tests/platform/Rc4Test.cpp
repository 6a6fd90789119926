#include "platform/core/Exceptions.h"
#include "platform/core/Rc4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace {
QByteArray rc4Crypt(const QByteArray &key, const QByteArray &data)
{
    Rc4 rc4;
    rc4.Init(key);
    return rc4.Crypt(data);
}

// The cipher as published, a byte at a time, to hold the word-wise one to.
QByteArray referenceStream(const QByteArray &key, int size)
{
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 255;
        std::swap(s[i], s[j]);
    }
    QByteArray out(size, '\0');
    for (int n = 0, i = 0, j = 0; n < size; ++n) {
        i = (i + 1) & 255;
        j = (j + s[i]) & 255;
        std::swap(s[i], s[j]);
        out[n] = char(s[(s[i] + s[j]) & 255]);
    }
    return out;
}
}

TEST(Rc4, MatchesPublishedVectors)
{
    struct Case {
        const char *key;
        const char *plain;
        const char *cipherHex;
    };
    const Case cases[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(rc4Crypt(c.key, c.plain).toHex(), QByteArray(c.cipherHex)) << c.key;
}

TEST(Rc4, KeystreamOfRfc6229StartsAtFirstByte)
{
    // RFC 6229, 40-bit key 0x0102030405, keystream at offset 0.
    const QByteArray key = QByteArray::fromHex("0102030405");
    EXPECT_EQ(rc4Crypt(key, QByteArray(16, '\0')).toHex(), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
    // The keystream given on its own, in two calls that go on from each other.
    Rc4 rc4;
    rc4.Init(key);
    QByteArray stream(16, 'x');
    rc4.Keystream(stream.data(), 5);
    rc4.Keystream(stream.data() + 5, 11);
    EXPECT_EQ(stream.toHex(), QByteArray("b2396305f03dc027ccc3524a0a1118a8"));
}

TEST(Rc4, DecipheringIsEncipheringAndStreamContinues)
{
    const QByteArray text("some text that runs over several calls");
    const QByteArray once = rc4Crypt("rQzVmkeHtL", text);
    EXPECT_EQ(rc4Crypt("rQzVmkeHtL", once), text);

    Rc4 split;
    split.Init("rQzVmkeHtL");
    QByteArray joined = split.Crypt(text.left(10));
    joined += split.Crypt(text.mid(10));
    EXPECT_EQ(joined, once);
}

TEST(Rc4, RefusesUnusableKeysAndUseBeforeInit)
{
    Rc4 rc4;
    EXPECT_THROW(rc4.Crypt("x"), UnsupportedOperationException);
    char stream[4];
    EXPECT_THROW(rc4.Keystream(stream, 4), UnsupportedOperationException);
    EXPECT_THROW(rc4.Init(QByteArray()), InvalidArgumentException);
    EXPECT_THROW(rc4.Init(QByteArray(257, 'k')), InvalidArgumentException);
}

// The stream comes a word at a time and the rest a byte at a time: pieces of
// every length around a word's, at every offset, give the same stream.
TEST(Rc4, PiecesOfAnyLengthGiveThePublishedStream)
{
    const QByteArray key("rQzVmkeHtL");
    const QByteArray expected = referenceStream(key, 4096);
    for (const int piece : {1, 3, 7, 8, 9, 15, 16, 17, 64, 1000, 4096}) {
        Rc4 stream, cipher;
        stream.Init(key);
        cipher.Init(key);
        QByteArray made(expected.size(), '\0');
        QByteArray text(expected.size(), 'x');
        for (int at = 0; at < made.size(); at += piece) {
            const int size = std::min(piece, int(made.size()) - at);
            stream.Keystream(made.data() + at, size);
            cipher.Crypt(text.data() + at, size);
        }
        EXPECT_EQ(made, expected) << piece;
        for (int n = 0; n < text.size(); ++n)
            text[n] = char(text[n] ^ 'x');
        EXPECT_EQ(text, expected) << piece;
    }
}
