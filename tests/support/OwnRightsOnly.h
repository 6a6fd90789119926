#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

// While it lives, this thread, and the threads it starts meanwhile, meet the
// files' rights as any user does, root too: root's overrides of them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) leave the thread's effective set and
// come back at the end. A file of mode 0 then cannot be read, as for the users
// the program runs as. Active() is false where the thread's set cannot be
// changed.
class OwnRightsOnly {
public:
    OwnRightsOnly()
    {
        mActive = ::syscall(SYS_capget, &mHeader, mKept) == 0;
        if (!mActive)
            return;
        __user_cap_data_struct lowered[2] = {mKept[0], mKept[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        mActive = ::syscall(SYS_capset, &mHeader, lowered) == 0;
    }
    ~OwnRightsOnly()
    {
        if (mActive)
            ::syscall(SYS_capset, &mHeader, mKept);
    }
    OwnRightsOnly(const OwnRightsOnly &) = delete;
    OwnRightsOnly &operator=(const OwnRightsOnly &) = delete;

    bool Active() const { return mActive; }

private:
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mKept[2]{};
    bool mActive = false;
};
