#pragma once

#include "platform/core/PageBuffer.h"
#include "platform/core/Rc4.h"

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

// The RC4 keystream of a key made on a thread of its own, ahead of the data it
// deciphers: the keystream depends on the key alone, so it can be made while
// the data is still being read, and deciphering is then an XOR. The keystream
// is kept in memory only, and never outlives the deciphering: it is overwritten
// by the deciphered text, or wiped.
class KeystreamAhead {
public:
    // Starts making `expected` bytes of the keystream of `key` (1 to 256
    // bytes; InvalidArgumentException otherwise). Small amounts are made by
    // Decipher itself, on its own thread.
    KeystreamAhead(const QByteArray &key, std::size_t expected);
    // Stops the thread and wipes what it made, when Decipher did not run.
    ~KeystreamAhead();
    KeystreamAhead(const KeystreamAhead &) = delete;
    KeystreamAhead &operator=(const KeystreamAhead &) = delete;

    // Deciphers `data` where it lies, XORed with the keystream as far as it is
    // made meanwhile; data beyond the expected size goes on with the stream
    // here. `copy` becomes a second copy of the deciphered bytes. Once only.
    // `plain`, when given, learns how many of the first bytes are deciphered
    // each time more of them are (on this thread); they are not written again.
    // When it answers false the deciphering is given up: the stream is wiped,
    // the data left half deciphered and the copy empty, and the answer is
    // false.
    bool Decipher(char *data, std::size_t size, PageBuffer &copy, const std::function<bool(std::size_t)> &plain = {});
    // Deciphers the first `size` bytes of `data` as far as the stream made
    // ahead reaches, waiting for it, for data that arrives a part at a time:
    // each call goes on where the last ended, and Decipher then ends the
    // deciphering. `plain` as for Decipher; false when it gave up.
    bool DecipherPart(char *data, std::size_t size, const std::function<bool(std::size_t)> &plain = {});

private:
    void make();
    void stop();
    void wipe();
    bool givenUp();

    Rc4 mRc4;
    PageBuffer mStream;
    std::size_t mExpected = 0;
    std::size_t mDeciphered = 0;   // the first bytes XORed with the stream made ahead
    std::atomic<std::size_t> mMade{0};
    std::atomic<bool> mStopped{false};
    std::thread mThread;
};
