#pragma once

#include "platform/core/PageBuffer.h"
#include "platform/core/Rc4.h"

#include <QByteArray>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

// The RC4 keystream of a key made on a thread of its own, ahead of the data it
// deciphers: the keystream depends on the key alone, so it can be made before
// the data is read, and deciphering is then an XOR. The keystream is kept in
// memory only, and never outlives the deciphering: it is overwritten by the
// deciphered text, or wiped.
class KeystreamAhead {
public:
    // Starts making `expected` bytes of the keystream of `key` (1 to 256
    // bytes; InvalidArgumentException otherwise). Small amounts are made by
    // Begin itself, on its own thread.
    KeystreamAhead(const QByteArray &key, std::size_t expected);
    // Stops the thread and wipes what it made.
    ~KeystreamAhead();
    KeystreamAhead(const KeystreamAhead &) = delete;
    KeystreamAhead &operator=(const KeystreamAhead &) = delete;

    // Deciphers data of `size` bytes that arrives a part at a time in the room
    // the stream is made in, which then becomes the text: the text needs no
    // room of its own. Each part, in order, is XORed over the stream made
    // ahead, waited for as far as it is not made yet; the stream beyond what
    // was expected is made here. Once only: Begin, Part for each part, End.
    // std::bad_alloc when the room cannot be had.
    void Begin(std::size_t size);
    // The text from Begin on, the same place throughout; its bytes are the
    // data's as far as Part has deciphered them.
    char *Text() { return mStream.data(); }
    // The next `count` bytes of the data (at most what Begin was told is
    // left), deciphered into the text. `plain`, when given, learns how many of
    // the text's first bytes are deciphered now (on this thread); when it
    // answers false the deciphering is given up, and the answer is false. The
    // text stays where it is until End hands it over, since whoever was told
    // of it may still be reading it.
    bool Part(const char *bytes, std::size_t count, const std::function<bool(std::size_t)> &plain = {});
    // The text deciphered so far, handed over where it lies, also after a
    // deciphering given up; the stream made beyond it is wiped.
    PageBuffer End();

private:
    void make();
    void stop();
    void wipe();

    Rc4 mRc4;
    PageBuffer mStream;
    std::size_t mExpected = 0;     // made ahead on the thread
    std::size_t mSize = 0;         // the data's, from Begin on
    std::size_t mDeciphered = 0;   // the first bytes deciphered into the text
    std::atomic<std::size_t> mMade{0};
    std::atomic<bool> mStopped{false};
    std::thread mThread;
};
