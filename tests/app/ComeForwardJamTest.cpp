// A client of the same user that opens connection after connection to the
// running copy's come-forward channel and sends nothing: the copy's saves
// still get their descriptors, and the copy does not spin meanwhile.

#include "LaunchSupport.h"

#include "platform/net/InstanceChannel.h"
#include "support/DescriptorLimit.h"
#include "support/ProcessThreads.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>

using namespace LaunchSupport;

namespace {
// A process that connects to the socket again and again, keeping every
// connection, until it is stopped. It is forked from a process with threads,
// so it runs system calls alone.
class Jammer {
public:
    explicit Jammer(const QString &socket)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = QFile::encodeName(socket);
        std::copy(native.begin(), native.end(), address.sun_path);
        int stop[2];
        if (::pipe(stop) != 0)
            return;
        mPid = ::fork();
        if (mPid == 0) {
            ::close(stop[1]);
            jam(address, stop[0]);
        }
        ::close(stop[0]);
        mStop = stop[1];
    }
    ~Jammer()
    {
        if (mPid <= 0)
            return;
        ::close(mStop);
        ::waitpid(mPid, nullptr, 0);
    }
    Jammer(const Jammer &) = delete;
    Jammer &operator=(const Jammer &) = delete;
    bool Running() const { return mPid > 0; }

private:
    [[noreturn]] static void jam(const sockaddr_un &address, int stop)
    {
        constexpr int kMostConnections = 600;
        const timespec pause{0, 1000000};
        for (int held = 0;;) {
            pollfd stopped{stop, POLLIN, 0};
            if (::poll(&stopped, 1, 0) > 0)
                ::_exit(0);
            const int fd = held < kMostConnections ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0) : -1;
            if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                ++held;
            else if (fd >= 0)
                ::close(fd);
            ::nanosleep(&pause, nullptr);
        }
    }

    pid_t mPid = -1;
    int mStop = -1;
};
}

TEST_F(LaunchTest, ASilentClientThatJamsTheChannelLeavesTheSavesTheirDescriptorsAndTheProgramIdle)
{
    ConsoleCapture console;
    LaunchedApp app;
    int saves = 0;
    bool prefsSaved = false;
    app.WhenOpen = [&](LaunchedApp &a) {
        const Jammer jammer(InstanceChannel::SocketPath(QFileInfo(DataPath()).path()));
        ASSERT_TRUE(jammer.Running());
        // As many descriptors left as a program at the usual limit has to spare.
        const DescriptorLimit limit(48);
        RunLoopFor(300);   // the jam takes hold
        const double before = ThreadProcessorSeconds();
        RunLoopFor(1000);
        EXPECT_LT(ThreadProcessorSeconds() - before, 0.25) << "the program spun while the channel was jammed";

        for (int i = 0; i < 3; ++i)
            saves += a.mWin()->SaveWinSet() ? 1 : 0;
        prefsSaved = a.SaveAppPrefs(a.GetPrefsFile());
    };
    app.Run();

    EXPECT_EQ(saves, 3) << console.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(prefsSaved);
    EXPECT_TRUE(dialogs.Messages().isEmpty()) << dialogs.Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ReadDataFile());
}
