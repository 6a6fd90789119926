/*
 * Writes the new bytes to a temporary file beside the old one and swaps it in by a rename. The
 * constructor creates the file, Append adds parts in order, and a single Commit ends the work. The
 * descriptor and the temporary name record what is still to be cleaned up: each is emptied once it
 * is done with, and the destructor clears whatever remains.
 */
#include "platform/files/FileReplacement.h"

#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
[[noreturn]] void fail(const QString &what, const QString &path, int error)
{
    throw IOException(QStringLiteral("%1 %2: %3").arg(what, path, SystemErrorText(error)), error);
}
}

FileReplacement::FileReplacement(const QString &path) : mPath(path)
{
    const QFileInfo info(path);
    mFolder = info.absolutePath();
    FileIO::MakeFolders(mFolder);
    QByteArray pattern =
        QFile::encodeName(mFolder + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The call writes the chosen name over the X's in pattern, so mTemporary is set only after it
    // succeeds and a failure leaves nothing to unlink.
    mFd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (mFd < 0)
        fail(QStringLiteral("Can't create a file in"), mFolder, errno);
    mTemporary = pattern;
    if (::fchmod(mFd, 0600) != 0) {
        const int error = errno;
        discard();   // a constructor that throws leaves no destructor to call
        fail(QStringLiteral("Can't set the permissions of"), QFile::decodeName(pattern), error);
    }
}

FileReplacement::~FileReplacement()
{
    discard();
}

void FileReplacement::discard()
{
    if (mFd >= 0)
        ::close(std::exchange(mFd, -1));
    if (!mTemporary.isEmpty())
        ::unlink(std::exchange(mTemporary, QByteArray()).constData());
}

// Each part is handed to the disk at once (without waiting for it), so that
// the flush at the end has little left to wait for.
void FileReplacement::Append(const char *bytes, std::size_t size)
{
    // With 4096 bytes already written, a part of 100 covers offsets 4096 to 4195.
    const std::size_t from = mWritten;
    for (std::size_t left = size; left > 0;) {
        const ssize_t n = ::write(mFd, bytes, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Can't write"), QFile::decodeName(mTemporary), errno);
        }
        bytes += n;
        left -= std::size_t(n);
        mWritten += std::size_t(n);
    }
    // A length of zero would mean up to the end of the file, so an empty part skips the call.
    if (size > 0)
        ::sync_file_range(mFd, off64_t(from), off64_t(size), SYNC_FILE_RANGE_WRITE);   // a hint only
}

void FileReplacement::Commit()
{
    const QString temporary = QFile::decodeName(mTemporary);
    if (::fsync(mFd) != 0)
        fail(QStringLiteral("Can't flush"), temporary, errno);
    // The descriptor is given up before the result is known, so discard never closes it a second
    // time.
    if (::close(std::exchange(mFd, -1)) != 0)
        fail(QStringLiteral("Can't close"), temporary, errno);
    if (::rename(mTemporary.constData(), QFile::encodeName(QFileInfo(mPath).absoluteFilePath()).constData()) != 0)
        fail(QStringLiteral("Can't replace"), mPath, errno);
    mTemporary.clear();
    const int folder = ::open(QFile::encodeName(mFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);   // best effort: the rename itself has happened
        ::close(folder);
    }
}
