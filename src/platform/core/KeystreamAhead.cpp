#include "platform/core/KeystreamAhead.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <new>
#include <system_error>

namespace {
// Below this the thread would cost more than it saves.
constexpr std::size_t kMadeAhead = 64 * 1024;
// The keystream is made, and followed by the XOR, in pieces of this size, so
// that the XOR finds each piece still in the cache.
constexpr std::size_t kPiece = 64 * 1024;
// What the thread makes known when it could not make the stream at all.
constexpr std::size_t kNothingMade = ~std::size_t(0);

// plain = data ^ stream, into both, a machine word at a time: at -O2 the
// compiler leaves a loop over bytes a byte at a time.
void xorInto(char *__restrict data, char *__restrict stream, std::size_t size)
{
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
        std::uint64_t text, key;
        std::memcpy(&text, data + i, sizeof text);
        std::memcpy(&key, stream + i, sizeof key);
        const std::uint64_t plain = text ^ key;
        std::memcpy(data + i, &plain, sizeof plain);
        std::memcpy(stream + i, &plain, sizeof plain);
    }
    for (; i < size; ++i) {
        const char plain = char(data[i] ^ stream[i]);
        data[i] = plain;
        stream[i] = plain;
    }
}
}

KeystreamAhead::KeystreamAhead(const QByteArray &key, std::size_t expected)
{
    mRc4.Init(key);
    if (expected < kMadeAhead)
        return;
    mExpected = expected;
    try {
        mThread = std::thread([this] { make(); });
    } catch (const std::system_error &) {
        mExpected = 0;   // made while deciphering, then
    }
}

KeystreamAhead::~KeystreamAhead()
{
    stop();
    wipe();
}

// The room is taken here too. Its pages are faulted in by a thread of their
// own, ahead of the stream: a page costs less to fault in than to fill, so the
// stream starts at once rather than after all of them (on a guest they can
// take several milliseconds). Without that thread each page is faulted in as
// the stream first writes it. Without the room nothing is made, and the whole
// stream is made while deciphering.
void KeystreamAhead::make()
{
    try {
        mStream.resize(mExpected, PageBuffer::Pages::AsWritten);
    } catch (const std::bad_alloc &) {
        mStream = PageBuffer();
        mMade.store(kNothingMade, std::memory_order_release);
        mMade.notify_all();
        return;
    }
    std::thread faulting;
    try {
        faulting = std::thread([this] { PageBuffer::FaultIn(mStream.data(), mExpected); });
    } catch (const std::system_error &) {
    }
    for (std::size_t at = 0; at < mExpected && !mStopped.load(std::memory_order_relaxed); at += kPiece) {
        const std::size_t piece = std::min(kPiece, mExpected - at);
        mRc4.Keystream(mStream.data() + at, qsizetype(piece));
        mMade.store(at + piece, std::memory_order_release);
        mMade.notify_all();
    }
    if (faulting.joinable())
        faulting.join();
}

void KeystreamAhead::stop()
{
    mStopped = true;
    if (mThread.joinable())
        mThread.join();
}

void KeystreamAhead::wipe()
{
    if (mStream.size() > 0)
        ::explicit_bzero(mStream.data(), mStream.size());
    mStream = PageBuffer();
}

bool KeystreamAhead::DecipherPart(char *data, std::size_t size, const std::function<bool(std::size_t)> &plain)
{
    const std::size_t ahead = std::min(size, mExpected);
    while (mDeciphered < ahead) {
        mMade.wait(mDeciphered, std::memory_order_acquire);
        const std::size_t made = mMade.load(std::memory_order_acquire);
        if (made == kNothingMade) {
            mExpected = 0;   // the thread made nothing: the stream starts here
            break;
        }
        const std::size_t to = std::min(made, ahead);
        xorInto(data + mDeciphered, mStream.data() + mDeciphered, to - mDeciphered);
        mDeciphered = to;
        if (plain && !plain(mDeciphered))
            return givenUp();
    }
    return true;
}

bool KeystreamAhead::Decipher(char *data, std::size_t size, PageBuffer &copy,
                              const std::function<bool(std::size_t)> &plain)
{
    if (!DecipherPart(data, size, plain))
        return false;
    const std::size_t ahead = mDeciphered;
    stop();   // the thread has made all that is used; its state is ours now
    // What the stream made beyond a file that shrank is wiped; the rest of
    // the bytes goes on with the stream where it stopped.
    if (mStream.size() > ahead)
        ::explicit_bzero(mStream.data() + ahead, mStream.size() - ahead);
    if (size > ahead)
        mRc4.Crypt(data + ahead, qsizetype(size - ahead));
    mStream.resize(size);
    if (size > ahead)
        std::memcpy(mStream.data() + ahead, data + ahead, size - ahead);
    if (plain && size > ahead && !plain(size))
        return givenUp();
    copy = std::move(mStream);
    mStream = PageBuffer();
    mExpected = 0;
    mDeciphered = 0;
    return true;
}

bool KeystreamAhead::givenUp()
{
    stop();
    wipe();
    mExpected = 0;
    mDeciphered = 0;
    return false;
}
