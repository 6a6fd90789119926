#include "platform/files/InstanceLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

InstanceLock::InstanceLock(const QString &path) : mPath(path)
{
    // A link at the lock file's place is refused: the lock is ours alone.
    mFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (mFd < 0) {
        mError = errno;
        return;
    }
    while (::flock(mFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EWOULDBLOCK) {
            mState = State::HeldByOther;
        } else {
            mError = errno;
            mState = State::Failed;
        }
        ::close(mFd);
        mFd = -1;
        return;
    }
    mState = State::Held;
}

InstanceLock::~InstanceLock()
{
    // Closing the last descriptor of the open file releases the lock.
    if (mFd >= 0)
        ::close(mFd);
}
