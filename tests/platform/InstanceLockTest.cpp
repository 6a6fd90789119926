#include "platform/files/InstanceLock.h"
#include "platform/net/InstanceChannel.h"
#include "support/DescriptorLimit.h"
#include "support/ProcessThreads.h"
#include "support/Seams.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
struct InstanceLockTest : ::testing::Test {
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.path() + QLatin1Char('/') + name; }
};

// A channel listening at "Shadebox/front" of the test's folder, counting the
// requests it answers.
struct InstanceChannelTest : InstanceLockTest {
    InstanceChannel channel;
    QString socket = path(QStringLiteral("Shadebox/front"));
    int requests = 0;
    void SetUp() override
    {
        int error = -1;
        ASSERT_TRUE(channel.Listen(
            socket, [this] { ++requests; }, error));
    }
};

sockaddr_un unixAddress(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::copy(native.begin(), native.end(), address.sun_path);
    return address;
}

// A socket file that nobody listens at any more.
void leaveStaleSocket(const QString &path)
{
    const sockaddr_un address = unixAddress(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(fd);
}

// Sends bytes to the socket at path as a peer would, and returns all that
// comes back until the channel lets the peer go (or "(kept)" when it does not
// within five seconds).
QByteArray exchange(const QString &path, const QByteArray &bytes)
{
    const sockaddr_un address = unixAddress(path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const timeval wait{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size()) {
        char buffer[256];
        ssize_t got;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, got);
        if (got < 0 && errno == EAGAIN)
            answer += "(kept)";
    }
    ::close(fd);
    return answer;
}

// The value of the call once it has returned, the event loop running meanwhile.
template <typename T>
T answered(std::future<T> &call, int timeoutMs = 10000)
{
    EXPECT_TRUE(
        RunLoopUntil([&] { return call.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, timeoutMs));
    return call.get();
}

// Peers that connect to the socket at path and send nothing, as many as the
// listener's queue takes at once; they close when they go.
struct SilentPeers {
    std::vector<int> fds;
    SilentPeers(const QString &path, int count)
    {
        const sockaddr_un address = unixAddress(path);
        for (int i = 0; i < count; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
                fds.push_back(fd);
            else
                ::close(fd);
        }
    }
    ~SilentPeers() { Close(); }
    SilentPeers(const SilentPeers &) = delete;
    SilentPeers &operator=(const SilentPeers &) = delete;
    void Close()
    {
        for (const int fd : fds)
            ::close(fd);
        fds.clear();
    }
    // The channel has let each of them go.
    bool AllLetGo() const
    {
        return std::all_of(fds.begin(), fds.end(), [](int fd) {
            char byte;
            return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
        });
    }
};

int openDescriptors()
{
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return int(std::distance(begin(fds), end(fds)));
}
}

TEST_F(InstanceLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder)
{
    auto first = std::make_unique<InstanceLock>(path(QStringLiteral("app.lock")));
    ASSERT_TRUE(first->Held());
    EXPECT_EQ(QFileInfo(first->Path()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    const InstanceLock second(path(QStringLiteral("app.lock")));
    EXPECT_EQ(second.Outcome(), InstanceLock::State::HeldByOther);
    EXPECT_EQ(second.Error(), 0);

    first.reset();
    EXPECT_TRUE(InstanceLock(path(QStringLiteral("app.lock"))).Held());
}

TEST_F(InstanceLockTest, AProcessKilledWhileHoldingTheLockLetsGoOfIt)
{
    const QByteArray native = QFile::encodeName(path(QStringLiteral("app.lock")));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const InstanceLock held(QFile::decodeName(native));
        const char c = held.Held() ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(InstanceLock(path(QStringLiteral("app.lock"))).Outcome(), InstanceLock::State::HeldByOther);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(InstanceLock(path(QStringLiteral("app.lock"))).Held());
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST_F(InstanceLockTest, APlaceThatCannotHoldTheLockFailsWithTheSystemsReason)
{
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), path(QStringLiteral("link"))));
    const struct {
        const char *name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"link", ELOOP},   // a link is never followed to a lock elsewhere
        {"missing/app.lock", ENOENT},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceLock lock(path(QString::fromLatin1(c.name)));
        EXPECT_EQ(lock.Outcome(), InstanceLock::State::Failed);
        EXPECT_EQ(lock.Error(), c.error);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere"))));
}

TEST_F(InstanceLockTest, TheChannelBringsTheRunningCopyForwardAndAnswers)
{
    const QString socket = path(QStringLiteral("Shadebox/front"));
    InstanceChannel channel;
    int requests = 0;
    int error = -1;
    ASSERT_TRUE(channel.Listen(
        socket, [&] { ++requests; }, error));
    EXPECT_EQ(QFileInfo(QFileInfo(socket).path()).permissions() & (QFileDevice::ExeGroup | QFileDevice::ExeOther), 0);

    // The asking copy blocks; this one answers from its event loop.
    auto asked = std::async(std::launch::async, [&] { return InstanceChannel::AskToComeForward(socket, 5000); });
    ASSERT_TRUE(
        RunLoopUntil([&] { return asked.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000));
    EXPECT_TRUE(asked.get());
    EXPECT_EQ(requests, 1);
}

TEST_F(InstanceLockTest, TheChannelReplacesAStaleSocketAnswersTheRequestLineAloneAndTakesItsSocketAlong)
{
    const QString socket = path(QStringLiteral("Shadebox/front"));
    QDir(dir.path()).mkdir(QStringLiteral("Shadebox"));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("Shadebox"))).constData(), 0700), 0);
    leaveStaleSocket(socket);
    auto channel = std::make_unique<InstanceChannel>();
    int requests = 0;
    int error = -1;
    ASSERT_TRUE(channel->Listen(
        socket, [&] { ++requests; }, error));
    const struct {
        const char *name;
        QByteArray sent;
        QByteArray answer;
        int requests;
    } cases[] = {
        {"the request", "come-forward\n", "ok\n", 1},
        {"another line", "come-back\n", "", 0},
        {"the request in two lines", "come-\nforward\n", "", 0},
        {"a line that does not end within the limit", QByteArray(100, 'x'), "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        requests = 0;
        auto answered = std::async(std::launch::async, [&] { return exchange(socket, c.sent); });
        ASSERT_TRUE(
            RunLoopUntil([&] { return answered.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                         10000));
        EXPECT_EQ(answered.get(), c.answer);
        EXPECT_EQ(requests, c.requests);
    }
    // A later copy tells by the file whether a copy listens.
    channel.reset();
    EXPECT_FALSE(QFileInfo::exists(socket));
}

TEST_F(InstanceLockTest, TheChannelIsRefusedOutsideAFolderOfTheUsersAlone)
{
    QDir(dir.path()).mkdir(QStringLiteral("Shadebox"));
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("Shadebox"))).constData(), 0755), 0);
    const QString socket = path(QStringLiteral("Shadebox/front"));
    InstanceChannel channel;
    int error = 0;
    EXPECT_FALSE(channel.Listen(
        socket, [] {}, error));
    EXPECT_EQ(error, EACCES);
    EXPECT_FALSE(InstanceChannel::AskToComeForward(socket, 1000));

    // Nobody listening: the ask gives up after its moment of retries.
    EXPECT_FALSE(InstanceChannel::AskToComeForward(path(QStringLiteral("none/front")), 1000));
}

TEST_F(InstanceLockTest, EachDataFolderHasASocketOfItsOwnInTheRuntimeFolder)
{
    // Copies with other data folders (another HOME) share the runtime folder:
    // one must not take over the other's socket.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    ASSERT_TRUE(runtime.startsWith(QLatin1Char('/')));
    const QString first = InstanceChannel::SocketPath(path(QStringLiteral("one")));
    const QString second = InstanceChannel::SocketPath(path(QStringLiteral("two")));
    EXPECT_NE(first, second);
    EXPECT_EQ(first, InstanceChannel::SocketPath(path(QStringLiteral("one"))));
    for (const QString &socket : {first, second})
        EXPECT_EQ(QFileInfo(socket).path(), runtime + QStringLiteral("/Shadebox"));
}

TEST_F(InstanceChannelTest, APeerWhoseLineDoesNotComeWithinASecondIsLetGo)
{
    const struct {
        const char *name;
        QByteArray sent;
    } cases[] = {
        {"nothing", ""},
        {"half a line", "come-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        auto exchanged = std::async(std::launch::async, [&] { return exchange(socket, c.sent); });
        EXPECT_EQ(answered(exchanged), "");   // not "(kept)"
        EXPECT_GE(clock.elapsed(), 900);
        EXPECT_LT(clock.elapsed(), 3000);
    }
    EXPECT_EQ(requests, 0);
}

TEST_F(InstanceChannelTest, AFewPeersAreServedAtATimeAndTheOthersInTurn)
{
    const int before = openDescriptors();
    const SilentPeers peers(socket, 12);
    ASSERT_GT(peers.fds.size(), 6u);
    RunLoopFor(300);
    const int served = openDescriptors() - before - int(peers.fds.size());
    EXPECT_GE(served, 1);
    EXPECT_LE(served, 4);

    // Each waits its turn and is let go a second after it.
    EXPECT_TRUE(RunLoopUntil([&] { return peers.AllLetGo(); }, 8000));

    auto asked = std::async(std::launch::async, [&] { return InstanceChannel::AskToComeForward(socket, 5000); });
    EXPECT_TRUE(answered(asked));
    EXPECT_EQ(requests, 1);
}

// Without a descriptor for the next peer the listener stays readable: the
// channel must not keep trying meanwhile. It serves again once it can.
TEST_F(InstanceChannelTest, WithoutDescriptorsTheChannelRestsInsteadOfSpinning)
{
    SilentPeers peers(socket, 6);
    ASSERT_GT(peers.fds.size(), 2u);
    double spent = 0;
    {
        // The loop is made and run once before the limit: the sanitizer's
        // check of a call on it opens files of its own the first time.
        QEventLoop loop;
        loop.processEvents();
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        const DescriptorLimit limit(1);
        const double before = ThreadProcessorSeconds();
        loop.exec();
        spent = ThreadProcessorSeconds() - before;
    }
    EXPECT_LT(spent, 0.25) << "the channel spun while no descriptor was left";

    peers.Close();
    auto asked = std::async(std::launch::async, [&] { return InstanceChannel::AskToComeForward(socket, 5000); });
    EXPECT_TRUE(answered(asked));
    EXPECT_EQ(requests, 1);
}
