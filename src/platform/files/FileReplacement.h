#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

// A file replaced in one step by new bytes that come a part at a time: they go
// to a new owner-only (0600) file beside it, ".<name>.XXXXXX", whose parts
// start on their way to the disk as soon as they are written; Commit flushes
// it and renames it over the old file. Until then the old file is as it was,
// and a replacement that ends without Commit removes its new file. Failures
// raise IOException with the system's reason.
class FileReplacement {
public:
    // Makes the missing folders (as FileIO::MakeFolders does) and the new file.
    explicit FileReplacement(const QString &path);
    ~FileReplacement();
    FileReplacement(const FileReplacement &) = delete;
    FileReplacement &operator=(const FileReplacement &) = delete;

    void Append(const char *bytes, std::size_t size);
    // Flushes the new file to the disk and renames it over the old one; the
    // folder is flushed too, as far as it can be.
    void Commit();

private:
    void discard();

    QString mPath;
    QString mFolder;
    QByteArray mTemporary;   // the new file, until it is renamed
    int mFd = -1;
    std::size_t mWritten = 0;
};
