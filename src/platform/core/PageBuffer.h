#pragma once

#include <cstddef>

// Plain bytes in pages of their own, for a large text read, worked on and
// parsed where it lies. A large buffer asks for huge pages, so that filling
// it costs a few page faults rather than one for every 4 KiB.
class PageBuffer {
public:
    PageBuffer() = default;
    ~PageBuffer();
    PageBuffer(PageBuffer &&other) noexcept;
    PageBuffer &operator=(PageBuffer &&other) noexcept;
    PageBuffer(const PageBuffer &) = delete;
    PageBuffer &operator=(const PageBuffer &) = delete;

    char *data() { return mData; }
    const char *data() const { return mData; }
    std::size_t size() const { return mSize; }
    // The bytes that the buffer can hold without moving.
    std::size_t capacity() const { return mMapped; }
    // When the pages of new bytes are faulted in: at once, or as they are
    // first written (for a caller that faults them in on another thread).
    enum class Pages { FaultedIn, AsWritten };
    // Keeps the bytes up to the smaller size; the new bytes are zero. The
    // pages of a large buffer's new bytes are faulted in at once unless asked
    // otherwise. std::bad_alloc when the memory cannot be had.
    void resize(std::size_t size, Pages pages = Pages::FaultedIn);
    // Makes room for `capacity` bytes in all (pages are taken from the system
    // only as they are first written). std::bad_alloc when it cannot be had.
    void reserve(std::size_t capacity);
    // Makes the pages of a large buffer to come ready beforehand, on another
    // thread: a mapping of room for `capacity` bytes, its first `faulted`
    // bytes faulted in, which the next buffer of that size takes.
    static void Prepare(std::size_t capacity, std::size_t faulted);
    // Faults in the pages under `length` bytes from `from`, writable, a huge
    // page's span a call: far cheaper than a fault at every page as they are
    // first written. No byte changes, even one another thread writes
    // meanwhile. The pages must be mapped and writable.
    static void FaultIn(void *from, std::size_t length);

private:
    void release();

    char *mData = nullptr;
    std::size_t mSize = 0;
    std::size_t mTouched = 0;   // bytes below this may have been written
    std::size_t mMapped = 0;
};
