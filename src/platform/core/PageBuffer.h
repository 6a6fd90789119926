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
    // Gives back to the system the large mappings kept for the next large
    // buffer (see PageBuffer.cpp), once no large text is to be read for a
    // while: their pages count as the process's until the system wants them.
    static void GiveBackSpares();
    // The bytes of the mappings kept so.
    static std::size_t SpareBytes();
    // Empties the buffer and gives its pages back to the system at once, a
    // large one's too (none is kept for the next buffer): for a buffer whose
    // like is not read again soon.
    void GiveBack();

private:
    void release(bool keep = true);

    char *mData = nullptr;
    std::size_t mSize = 0;
    std::size_t mTouched = 0;   // bytes below this may have been written
    std::size_t mMapped = 0;
};
