#pragma once

#include "platform/files/FileStamp.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>

class PageBuffer;

// Whole-file reading and writing for the program's own stored files. Failures
// raise IOException with the system's reason.
namespace FileIO {
// The file's bytes; IOException when it cannot be opened or read, when it is
// larger than maxSize bytes (EFBIG), or when it is no regular file (EINVAL: a
// folder, a pipe or a device, refused without waiting for it).
QByteArray ReadAll(const QString &path, qint64 maxSize);
// The same into `bytes`, for a text worked on where it lies; answers the stamp
// the file had when it was opened.
FileStamp ReadInto(const QString &path, qint64 maxSize, PageBuffer &bytes);
// The file read a part at a time, for bytes worked on as they arrive, with no
// room for the whole of them: `sized` learns the size the file had when it was
// opened, then `arrived` gets each part in order, in room of the reading's own
// that the next part takes again. Either may throw to give the reading up. The
// file must keep its size meanwhile: one that grows or shrinks while it is
// read raises IOException with EAGAIN, to be read again whole.
FileStamp ReadInParts(const QString &path, qint64 maxSize, const std::function<void(std::size_t)> &sized,
                      const std::function<void(const char *, std::size_t)> &arrived);
// The file opened for reading after ReadAll's checks (the same failures); the
// caller reads it and closes the descriptor.
int OpenToRead(const QString &path, qint64 maxSize);

// Makes the folder and its missing parents; the folders it makes are owner-only
// (0700). Existing folders are left as they are.
void MakeFolders(const QString &path);

// Replaces the file in one step: the bytes go to a new owner-only (0600) file in
// the same folder, are flushed to the disk and the new file is renamed over the
// old one. Missing folders are made as MakeFolders does. On failure the old file
// is left as it was and the temporary file is removed.
void WriteAtomically(const QString &path, const QByteArray &bytes);

// Removes what saves of the file left behind when the program ended during
// them: the regular files ".<name>.XXXXXX" beside it, as WriteAtomically names
// its temporary files. Nothing else is touched.
void RemoveLeftovers(const QString &path);

// Clears the immutable and append-only flags (the file's "locked" state) when
// they are set. False when they are set and could not be cleared.
bool Unlock(const QString &path);
}
