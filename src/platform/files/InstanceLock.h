#pragma once

#include <QString>

// The hold of one running copy of the program on its data folder: an exclusive
// lock (flock) on a lock file there, taken when the object is made and kept
// while it lives. The kernel lets go of it when the process ends in any way,
// a crash or SIGKILL included, so no lock outlives its copy.
class InstanceLock {
public:
    enum class State {
        Held,          // this copy holds the lock
        HeldByOther,   // another running copy holds it
        Failed,        // the lock file cannot be opened or locked (Error)
    };

    // Opens (making it, owner-only) the lock file at path and tries to lock
    // it without waiting.
    explicit InstanceLock(const QString &path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    State Outcome() const { return mState; }
    bool Held() const { return mState == State::Held; }
    // The errno of a failure; 0 otherwise.
    int Error() const { return mError; }
    QString Path() const { return mPath; }

private:
    QString mPath;
    int mFd = -1;
    State mState = State::Failed;
    int mError = 0;
};
