/*
 * Chooses the seeds of a run and has the current one ready to print if the process dies. A Scope
 * formats the message in advance into one static buffer and seeds the scheduler, so that a fatal
 * signal or the sanitizer's death callback has only to write it out. With a single buffer and
 * flag, scopes must not overlap.
 */
#include "OrderSeeds.h"
#include "platform/core/AddressSanitizer.h"

#include <QByteArray>
#include <QtGlobal>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#if SHADEBOX_ASAN
#include <sanitizer/common_interface_defs.h>
#define SHADEBOX_ORDER_SANITIZER 1
#endif

namespace {
constexpr int kSuiteSeeds = 12;
volatile std::sig_atomic_t gActive = 0;
char gLine[96];

void printSeed()
{
    if (!gActive)
        return;
    const ssize_t written = ::write(STDERR_FILENO, gLine, std::strlen(gLine));
    (void)written;
}

void onFatalSignal(int signal)
{
    printSeed();
    // With the default action back, the raise ends the process by the same signal instead of
    // coming here again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installReporters()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
#ifdef SHADEBOX_ORDER_SANITIZER
    __sanitizer_set_death_callback(&printSeed);
#endif
}
}

namespace OrderSeeds {
std::vector<std::uint64_t> ToTry()
{
    bool ok = false;
    const qulonglong replay = qEnvironmentVariable("SHADEBOX_ORDER_SEED").toULongLong(&ok);
    if (ok)
        return {replay};
    const int wanted = qEnvironmentVariableIntValue("SHADEBOX_ORDER_SEEDS", &ok);
    const int count = ok && wanted > 0 ? wanted : kSuiteSeeds;
    std::vector<std::uint64_t> seeds;
    // Fixed multiples, the same on each run: 7919, 15838, 23757 and so on.
    for (int i = 1; i <= count; ++i)
        seeds.push_back(std::uint64_t(i) * 7919u);
    return seeds;
}

Scope::Scope(std::uint64_t seed)
{
    installReporters();
    std::snprintf(gLine, sizeof gLine, "\nThe order under seed %llu failed: replay with SHADEBOX_ORDER_SEED=%llu\n",
                  static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
    // Set after the line is complete, so no half-written text is printed.
    gActive = 1;
    ThreadScheduler::Instance().SetSeedForTesting(seed);
}

Scope::~Scope()
{
    ThreadScheduler::Instance().SetSeedForTesting(std::nullopt);
    gActive = 0;
}
}
