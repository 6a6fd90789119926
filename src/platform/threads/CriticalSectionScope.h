#pragma once

#include "platform/threads/CriticalSection.h"

#include <memory>

// Holds a lock for the life of the object, so that a step that fails still
// gives the lock back. It keeps the lock object alive meanwhile, also when its
// holder lets go of it.
class CriticalSectionScope {
public:
    explicit CriticalSectionScope(CriticalSectionRef lock) : mLock(std::move(lock)) { mLock->Enter(); }
    ~CriticalSectionScope() { mLock->Leave(); }
    CriticalSectionScope(const CriticalSectionScope &) = delete;
    CriticalSectionScope &operator=(const CriticalSectionScope &) = delete;

private:
    CriticalSectionRef mLock;
};
