#include "platform/core/PageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHugePage = 2 * 1024 * 1024;
// From this many new bytes on, their pages are faulted in at once.
constexpr std::size_t kPopulated = 64 * 1024;
// The most faulted in by one call: small pages take about a microsecond each,
// during which the process's map is held.
constexpr std::size_t kPopulateStep = 256 * 1024;

std::size_t roundUp(std::size_t size, std::size_t unit)
{
    return (size + unit - 1) / unit * unit;
}

// Anonymous pages (zero until written). From a huge page on, the mapping
// starts on a huge page's edge and asks for huge pages (the caller rounds its
// length to whole huge pages); without them it still works, in small pages.
//
// A huge mapping keeps one small page of its own just below that edge, and
// writes it at once. The system can fault pages in under a lock of the
// mapping's alone only once the mapping has been written to; the first fault
// takes the process's map instead, and a huge page's first fault zeroes 2 MiB
// under it (several milliseconds on a guest), while every thread that maps
// something (the GUI's start loads several libraries) waits. The small page
// makes that first fault a cheap one.
char *map(std::size_t length)
{
    const bool huge = length >= kHugePage;
    const std::size_t asked = huge ? length + kHugePage + kPage : length;
    void *at = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        throw std::bad_alloc();
    if (!huge)
        return static_cast<char *>(at);
    const auto start = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t aligned = roundUp(start + kPage, kHugePage);
    const std::uintptr_t head = aligned - kPage;
    if (head > start)
        ::munmap(at, head - start);
    if (const std::size_t tail = asked - (aligned - start) - length; tail > 0)
        ::munmap(reinterpret_cast<void *>(aligned + length), tail);
    *reinterpret_cast<volatile char *>(head) = 0;
    // The small page lies in no whole huge page of the mapping: it stays small.
    ::madvise(reinterpret_cast<void *>(head), length + kPage, MADV_HUGEPAGE);
    return reinterpret_cast<char *>(aligned);
}

// Gives back a mapping that map() made, its small page below included.
void unmap(char *data, std::size_t length)
{
    if (length >= kHugePage)
        ::munmap(data - kPage, length + kPage);
    else
        ::munmap(data, length);
}

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// The pages of bytes [from, to) about to be written, faulted in at once.
void populate(char *data, std::size_t from, std::size_t to)
{
    if (to > from)
        PageBuffer::FaultIn(data + from, to - from);
}

// Large mappings given up are kept, a few, for the next large buffer: their
// pages stay in place unless the system needs them (MADV_FREE), so a second
// read of a large file does not fault them in again. Their bytes are stale.
class Spares {
public:
    static Spares &Instance()
    {
        static Spares spares;
        return spares;
    }

    // A kept mapping of at least `length` bytes, the smallest that fits;
    // nil when none does. `length` becomes the mapping's length.
    char *Take(std::size_t &length)
    {
        const std::lock_guard lock(mMutex);
        Kept *best = nullptr;
        for (Kept &kept : mKept)
            if (kept.data && kept.length >= length && (!best || kept.length < best->length))
                best = &kept;
        if (!best)
            return nullptr;
        length = best->length;
        return std::exchange(best->data, nullptr);
    }

    // Whether a kept mapping of at least `length` bytes is there.
    bool Holds(std::size_t length)
    {
        const std::lock_guard lock(mMutex);
        for (const Kept &kept : mKept)
            if (kept.data && kept.length >= length)
                return true;
        return false;
    }

    // Keeps the mapping in place of the smallest kept one, or unmaps it.
    // Pages given up may go back to the system when it needs them; pages
    // made ready stay.
    void Give(char *data, std::size_t length, bool givenUp = true)
    {
        if (givenUp)
            ::madvise(data, length, MADV_FREE);
        const std::lock_guard lock(mMutex);
        Kept *smallest = &mKept[0];
        for (Kept &kept : mKept)
            if (!kept.data || kept.length < smallest->length)
                smallest = &kept;
        if (smallest->data && smallest->length >= length) {
            unmap(data, length);
            return;
        }
        if (smallest->data)
            unmap(smallest->data, smallest->length);
        *smallest = {data, length};
    }

    std::size_t Bytes()
    {
        const std::lock_guard lock(mMutex);
        std::size_t bytes = 0;
        for (const Kept &kept : mKept)
            bytes += kept.data ? kept.length : 0;
        return bytes;
    }

    // Unmaps every kept mapping.
    void Drop()
    {
        const std::lock_guard lock(mMutex);
        for (Kept &kept : mKept)
            if (kept.data)
                unmap(std::exchange(kept.data, nullptr), std::exchange(kept.length, 0));
    }

private:
    struct Kept {
        char *data = nullptr;
        std::size_t length = 0;
    };
    std::mutex mMutex;
    Kept mKept[3];
};
}

PageBuffer::~PageBuffer()
{
    release();
}

PageBuffer::PageBuffer(PageBuffer &&other) noexcept
    : mData(std::exchange(other.mData, nullptr)), mSize(std::exchange(other.mSize, 0)),
      mTouched(std::exchange(other.mTouched, 0)), mMapped(std::exchange(other.mMapped, 0))
{
}

PageBuffer &PageBuffer::operator=(PageBuffer &&other) noexcept
{
    if (this != &other) {
        release();
        mData = std::exchange(other.mData, nullptr);
        mSize = std::exchange(other.mSize, 0);
        mTouched = std::exchange(other.mTouched, 0);
        mMapped = std::exchange(other.mMapped, 0);
    }
    return *this;
}

void PageBuffer::resize(std::size_t size, Pages pages)
{
    reserve(size);
    // Bytes given up and taken again read as zero, as the pages never
    // written to are.
    if (size > mSize && mTouched > mSize)
        std::memset(mData + mSize, 0, std::min(size, mTouched) - mSize);
    if (pages == Pages::FaultedIn && size > mTouched && size - mTouched >= kPopulated)
        populate(mData, mTouched, size);
    mSize = size;
    mTouched = std::max(mTouched, size);
}

void PageBuffer::FaultIn(void *from, std::size_t length)
{
    const auto first = reinterpret_cast<std::uintptr_t>(from) / kPage * kPage;
    const std::uintptr_t end = roundUp(reinterpret_cast<std::uintptr_t>(from) + length, kPage);
    // A huge page at a time. Its first byte is written to (adding zero, which
    // changes nothing even where another thread writes): that fault takes a
    // lock of its own mapping's only, and where the system gives huge pages it
    // puts the whole huge page in place, by far the costliest step. The rest
    // is then asked of the system, which holds the process's map meanwhile: a
    // thread that maps something (the GUI's start loads several libraries)
    // waits for it. Where the span is in small pages that takes a while, so it
    // is asked for in a few calls, between which such a thread gets its turn.
    // A system that refuses the call faults the pages one by one as they are
    // written.
    for (std::uintptr_t at = first; at < end;) {
        const std::uintptr_t next = std::min(end, (at + kHugePage) / kHugePage * kHugePage);
        __atomic_fetch_or(reinterpret_cast<char *>(at), char(0), __ATOMIC_RELAXED);
        for (std::uintptr_t step = at; step < next; step += kPopulateStep)
            ::madvise(reinterpret_cast<void *>(step), std::min(kPopulateStep, next - step), MADV_POPULATE_WRITE);
        at = next;
    }
}

void PageBuffer::GiveBackSpares()
{
    Spares::Instance().Drop();
}

std::size_t PageBuffer::SpareBytes()
{
    return Spares::Instance().Bytes();
}

void PageBuffer::GiveBack()
{
    release(false);
}

namespace {
std::size_t mappedLength(std::size_t capacity)
{
    return roundUp(capacity, capacity >= kHugePage ? kHugePage : kPage);
}
}

void PageBuffer::Prepare(std::size_t capacity, std::size_t faulted)
{
    const std::size_t length = mappedLength(capacity);
    if (length < 2 * kHugePage || Spares::Instance().Holds(length))
        return;   // too small to keep, or pages given up are there already
    char *data = nullptr;
    try {
        data = map(length);
    } catch (const std::bad_alloc &) {
        return;   // made when it is needed, then
    }
    populate(data, 0, std::min(faulted, length));
    Spares::Instance().Give(data, length, false);
}

void PageBuffer::reserve(std::size_t capacity)
{
    if (capacity <= mMapped)
        return;
    std::size_t length = mappedLength(capacity);
    char *grown = length >= 2 * kHugePage ? Spares::Instance().Take(length) : nullptr;
    const bool stale = grown != nullptr;
    if (!grown)
        grown = map(length);
    if (mSize > 0)
        std::memcpy(grown, mData, mSize);
    const std::size_t size = mSize;
    release();
    mData = grown;
    mSize = size;
    mTouched = stale ? length : size;
    mMapped = length;
}

void PageBuffer::release(bool keep)
{
    if (mData && keep && mMapped >= 2 * kHugePage)
        Spares::Instance().Give(mData, mMapped);
    else if (mData)
        unmap(mData, mMapped);
    mData = nullptr;
    mSize = 0;
    mTouched = 0;
    mMapped = 0;
}
