#include "platform/core/QuitSignals.h"

#include "platform/core/Guard.h"
#include "platform/core/QuitRequest.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t gWriteEnd = -1;

// Only async-signal-safe calls here: the request marked, so that a long
// step on any thread stops at once, and one write, errno kept for the code
// the signal interrupted.
void onSignal(int)
{
    const int saved = errno;
    QuitRequest::Mark();
    const char byte = 1;
    if (gWriteEnd >= 0) [[maybe_unused]]
        const ssize_t n = ::write(gWriteEnd, &byte, 1);
    errno = saved;
}
}

QuitSignals::QuitSignals(std::function<void()> quit) : mQuit(std::move(quit))
{
    if (::pipe2(mPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;   // without the pipe the signals keep their usual effect
    gWriteEnd = mPipe[1];
    mNotifier = std::make_unique<QSocketNotifier>(mPipe[0], QSocketNotifier::Read);
    QObject::connect(mNotifier.get(), &QSocketNotifier::activated, [this] { readPipe(); });

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &mEarlier[i]);
}

QuitSignals::~QuitSignals()
{
    if (mPipe[0] < 0)
        return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &mEarlier[i], nullptr);
    gWriteEnd = -1;
    mNotifier.reset();
    ::close(mPipe[0]);
    ::close(mPipe[1]);
}

void QuitSignals::readPipe()
{
    char bytes[64];
    while (::read(mPipe[0], bytes, sizeof bytes) > 0) {}
    // Whatever alert or chooser is open is closed as cancelled first: the
    // quit then runs as the user's own would, the command under that alert
    // ending first.
    Guard::Run([this] {
        QuitRequest::Ask();
        mQuit();
    });
}
