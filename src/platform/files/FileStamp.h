#pragma once

#include <QString>
#include <cstdint>

struct stat;

// What tells one state of a file from another: the file itself (device and
// inode, so that a file renamed over it is another one), its size and the
// times of its last change. A file whose stamp is unchanged is taken to hold
// what it held: the program replaces its files whole, by a rename, so that a
// new version is always another file; a change in place within one tick of
// the file system's clock may keep the stamp.
struct FileStamp {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    std::int64_t Size = -1;
    std::int64_t Modified = 0;   // nanoseconds
    std::int64_t Changed = 0;    // nanoseconds, status included

    // The stamp of an open file, or of the file at `path` (following links);
    // an unknown stamp when it cannot be looked at.
    static FileStamp Of(const struct stat &st);
    static FileStamp Of(const QString &path);

    // Whether the stamp names a file at all.
    bool Known() const { return Size >= 0; }
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
