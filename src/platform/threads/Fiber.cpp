#include "platform/threads/Fiber.h"

#include "platform/core/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <cxxabi.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#if SHADEBOX_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

namespace {
// __cxa_get_globals gives the per-thread record that the C++ ABI defines as the
// list of caught exceptions followed by the count of uncaught ones.
void *exceptionGlobals()
{
    return abi::__cxa_get_globals();
}
}

Fiber::Fiber(Entry entry, void *argument, std::size_t stackSize) : mEntry(entry), mArgument(argument)
{
#if SHADEBOX_ASAN
    // AddressSanitizer's red zones make every frame larger.
    stackSize *= 4;
#endif
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    mStackSize = (stackSize + page - 1) / page * page;
    mMappingSize = mStackSize + page;
    mMapping = ::mmap(nullptr, mMappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mMapping == MAP_FAILED) {
        mMapping = nullptr;
        throw std::bad_alloc();
    }
    // Stacks grow downwards: the guard page is the lowest one.
    if (::mprotect(mMapping, page, PROT_NONE) != 0) {
        ::munmap(mMapping, mMappingSize);
        mMapping = nullptr;
        throw std::bad_alloc();
    }
    mStack = static_cast<char *>(mMapping) + page;

    ::getcontext(&mContext);
    mContext.uc_stack.ss_sp = mStack;
    mContext.uc_stack.ss_size = mStackSize;
    mContext.uc_link = nullptr;
    const auto self = reinterpret_cast<std::uintptr_t>(this);
    ::makecontext(&mContext, reinterpret_cast<void (*)()>(&Fiber::trampoline), 2, static_cast<unsigned int>(self >> 32),
                  static_cast<unsigned int>(self & 0xffffffffu));
}

Fiber::~Fiber()
{
    if (!mMapping)
        return;
#if SHADEBOX_ASAN
    // A fiber dropped before it finished leaves its frames poisoned; the next
    // mapping at this address must start clean.
    __asan_unpoison_memory_region(mStack, mStackSize);
#endif
    ::munmap(mMapping, mMappingSize);
}

void Fiber::SwitchIn()
{
    if (mFinished)
        return;
    auto *globals = static_cast<ExceptionState *>(exceptionGlobals());
    mCallerExceptions = *globals;
    *globals = mFiberExceptions;
#if SHADEBOX_ASAN
    __sanitizer_start_switch_fiber(&mCallerFakeStack, mStack, mStackSize);
#endif
    ::swapcontext(&mCaller, &mContext);
#if SHADEBOX_ASAN
    __sanitizer_finish_switch_fiber(mCallerFakeStack, nullptr, nullptr);
#endif
    mFiberExceptions = *globals;
    *globals = mCallerExceptions;
}

void Fiber::SwitchOut()
{
#if SHADEBOX_ASAN
    __sanitizer_start_switch_fiber(&mFiberFakeStack, mCallerStackBottom, mCallerStackSize);
#endif
    ::swapcontext(&mContext, &mCaller);
#if SHADEBOX_ASAN
    __sanitizer_finish_switch_fiber(mFiberFakeStack, &mCallerStackBottom, &mCallerStackSize);
#endif
}

void Fiber::trampoline(unsigned int high, unsigned int low)
{
    auto *self = reinterpret_cast<Fiber *>((static_cast<std::uintptr_t>(high) << 32) | low);
#if SHADEBOX_ASAN
    __sanitizer_finish_switch_fiber(nullptr, &self->mCallerStackBottom, &self->mCallerStackSize);
#endif
    try {
        self->mEntry(self->mArgument);
    } catch (...) {
        // The entry guards everything it runs; nothing may unwind past the
        // bottom of a fiber's stack.
        std::abort();
    }
    self->finish();
}

void Fiber::finish()
{
    mFinished = true;
#if SHADEBOX_ASAN
    // A null save slot tells AddressSanitizer that this stack is gone for good.
    __sanitizer_start_switch_fiber(nullptr, mCallerStackBottom, mCallerStackSize);
#endif
    ::setcontext(&mCaller);
    std::abort();
}
