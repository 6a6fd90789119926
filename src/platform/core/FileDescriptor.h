#pragma once

#include <unistd.h>
#include <utility>

// An open file descriptor, closed once when it goes unless released first.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : mFd(fd) {}
    ~FileDescriptor()
    {
        // Never retried: on Linux the descriptor is gone even when close is
        // interrupted, and a second close could end another thread's file.
        if (mFd >= 0)
            ::close(mFd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return mFd; }
    int release() { return std::exchange(mFd, -1); }

private:
    int mFd;
};
