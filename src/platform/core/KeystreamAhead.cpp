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

// text ^= data, a machine word at a time: at -O2 the compiler leaves a loop
// over bytes a byte at a time.
void xorInto(char *__restrict text, const char *__restrict data, std::size_t size)
{
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= size; i += sizeof(std::uint64_t)) {
        std::uint64_t stream, cipher;
        std::memcpy(&stream, text + i, sizeof stream);
        std::memcpy(&cipher, data + i, sizeof cipher);
        stream ^= cipher;
        std::memcpy(text + i, &stream, sizeof stream);
    }
    for (; i < size; ++i)
        text[i] = char(text[i] ^ data[i]);
}
}

// The room is taken here, its pages to come as they are first written: its
// pages are faulted in by a thread of their own, ahead of the stream, since a
// page costs less to fault in than to fill, so the stream starts at once
// rather than after all of them (on a guest they can take several
// milliseconds). Without the room nothing is made ahead, and the whole stream
// is made by Begin.
KeystreamAhead::KeystreamAhead(const QByteArray &key, std::size_t expected)
{
    mRc4.Init(key);
    if (expected < kMadeAhead)
        return;
    try {
        mStream.resize(expected, PageBuffer::Pages::AsWritten);
        mExpected = expected;
        mThread = std::thread([this] { make(); });
    } catch (const std::bad_alloc &) {
        mStream = PageBuffer();
        mExpected = 0;
    } catch (const std::system_error &) {
        mExpected = 0;   // made by Begin, then
    }
}

KeystreamAhead::~KeystreamAhead()
{
    stop();
    wipe();
}

void KeystreamAhead::make()
{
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
    mStream.GiveBack();
}

// More than was made ahead: the thread stops where it is (its state is ours
// then), and the rest of the stream is made here.
void KeystreamAhead::Begin(std::size_t size)
{
    mSize = size;
    if (size <= mExpected)
        return;
    stop();
    const std::size_t made = mMade.load(std::memory_order_acquire);
    mStream.resize(size);
    mRc4.Keystream(mStream.data() + made, qsizetype(size - made));
    mExpected = size;
    mMade.store(size, std::memory_order_release);
}

bool KeystreamAhead::Part(const char *bytes, std::size_t count, const std::function<bool(std::size_t)> &plain)
{
    count = std::min(count, mSize - mDeciphered);
    const std::size_t to = mDeciphered + count;
    for (std::size_t made; (made = mMade.load(std::memory_order_acquire)) < to;)
        mMade.wait(made, std::memory_order_acquire);
    xorInto(mStream.data() + mDeciphered, bytes, count);
    mDeciphered = to;
    if (plain && !plain(mDeciphered)) {
        stop();   // nothing more is made; the text stays for End
        return false;
    }
    return true;
}

PageBuffer KeystreamAhead::End()
{
    stop();   // the thread has made all that is used; its state is ours now
    if (mStream.size() > mDeciphered)
        ::explicit_bzero(mStream.data() + mDeciphered, mStream.size() - mDeciphered);
    mStream.resize(mDeciphered);
    PageBuffer text = std::move(mStream);
    mStream = PageBuffer();
    mExpected = mSize = mDeciphered = 0;
    return text;
}
