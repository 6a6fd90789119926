#include "ThreadTesting.h"
#include "support/FakeOpener.h"

#include "platform/files/Finder.h"
#include "platform/threads/CooperativeWait.h"
#include "platform/ui/System.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

namespace {
using namespace std::chrono_literals;

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// A file manager of the test's own on the bus: it notes the items it is
// asked to show and answers as told.
class FileManager : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    enum class Answer { Shown, Refused, Never };
    Answer Answers = Answer::Shown;
    QStringList Shown;

public Q_SLOTS:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        (void)startupId;
        Shown += uris;
        if (Answers == Answer::Refused)
            sendErrorReply(QDBusError::Failed, QStringLiteral("Refused"));
        else if (Answers == Answer::Never)
            setDelayedReply(true);
    }
};

// A session bus of the test's own: a dbus-daemon that starts no services,
// so only what the test puts on it answers.
class PrivateBus {
public:
    PrivateBus()
    {
        QFile config(mDir.filePath(QStringLiteral("bus.conf")));
        config.open(QIODevice::WriteOnly);
        config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                     " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                     "<busconfig><type>session</type><listen>unix:dir="
                     + QFile::encodeName(mDir.path())
                     + "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                       "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                       "<allow own=\"*\"/></policy></busconfig>\n");
        config.close();
        mDaemon.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (mDaemon.waitForStarted(5000) && mDaemon.waitForReadyRead(5000))
            Address = QString::fromUtf8(mDaemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        QDBusConnection::disconnectFromBus(kService);
        mDaemon.kill();
        mDaemon.waitForFinished(5000);
    }

    // Puts the file manager on the bus, or takes it off.
    bool Serve(FileManager &manager)
    {
        QDBusConnection bus = QDBusConnection::connectToBus(Address, kService);
        return bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                  QDBusConnection::ExportAllSlots)
            && bus.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }
    bool Withdraw()
    {
        return QDBusConnection(kService).unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    QString Address;

private:
    static inline const QString kService = QStringLiteral("test-file-manager");
    QTemporaryDir mDir;
    QProcess mDaemon;
};

class FileManagerRequests : public ThreadFixture {
protected:
    QString Item(const QString &name)
    {
        const QString path = mDir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    QTemporaryDir mDir;
};
}

TEST_F(FileManagerRequests, TheOpenersExitStatusIsTheAnswer)
{
    const QString item = Item(QStringLiteral("Report 1.pdf"));
    // xdg-open: 1 bad arguments, 2 no such file, 3 a tool missing, 4 the action failed.
    using Opened = Finder::Opened;
    const struct {
        int status;
        Opened answer;
    } cases[] = {{0, Opened::Done},
                 {1, Opened::Failed},
                 {2, Opened::Failed},
                 {3, Opened::NoApplication},
                 {4, Opened::NoApplication}};
    for (const auto &c : cases) {
        FakeOpener opener(c.status);
        EXPECT_EQ(Finder::Open(item), c.answer) << c.status;
        EXPECT_EQ(opener.Arguments(), QStringList{fileUrl(item)}) << c.status;
    }
}

TEST_F(FileManagerRequests, WithoutAnOpenerNothingAnswers)
{
    FakeOpener opener;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(mDir.path()));
    const Finder::Opened answer = Finder::Open(Item(QStringLiteral("a.txt")));
    qputenv("PATH", path);
    EXPECT_EQ(answer, Finder::Opened::Failed);
    EXPECT_TRUE(opener.Arguments().isEmpty());
}

// A web page goes to the same opener as an item, given its address as it is;
// a page no browser could show (no opener, no browser set, one that failed) is
// no success.
TEST_F(FileManagerRequests, AWebPageIsShownOnlyWhenTheOpenerSucceeds)
{
    const QString page = QStringLiteral("https://www.tessary.com/shadebox/help/");
    const struct {
        int status;
        bool shown;
    } cases[] = {{0, true}, {1, false}, {3, false}, {4, false}};
    for (const auto &c : cases) {
        FakeOpener opener(c.status);
        EXPECT_EQ(System::ShowURL(page), c.shown) << c.status;
        EXPECT_EQ(opener.Arguments(), QStringList{page}) << c.status;
    }

    FakeOpener opener;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(mDir.path()));
    const bool shown = System::ShowURL(page);
    qputenv("PATH", path);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(opener.Arguments().isEmpty());
}

// An opener that runs the application in its own place ends only when the
// user quits it: once the answer is due it has taken the request. Meanwhile
// the event loop and the other threads go on.
TEST_F(FileManagerRequests, AnOpenerStillAtItWhenTheAnswerIsDueHasTakenTheRequest)
{
    FakeOpener opener(std::nullopt);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(50);
    int turns = 0;
    const ThreadRef other = StartThread([&turns] {
        for (;;) {
            ++turns;
            Thread::Current()->Sleep(50);
        }
    });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(Finder::Open(Item(QStringLiteral("a.txt"))), Finder::Opened::Done);
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_LT(clock.elapsed(), 6000);
    EXPECT_GT(ticks, 10);
    EXPECT_GT(turns, 10);
    other->Kill();
}

TEST_F(FileManagerRequests, RevealingAsksTheFileManagerElseOpensTheFolder)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_FALSE(bus.Address.isEmpty());
    FileManager manager;
    ASSERT_TRUE(bus.Serve(manager));
    const QString item = Item(QStringLiteral("it's here.txt"));
    const QStringList folder{fileUrl(mDir.path())};
    const struct {
        std::optional<FileManager::Answer> manager;   // none: no file manager on the bus
        int opener;
        bool answered;
        QStringList opened;
    } cases[] = {
        {FileManager::Answer::Shown, 4, true, {}},
        {FileManager::Answer::Refused, 0, true, folder},
        {FileManager::Answer::Refused, 4, false, folder},
        {FileManager::Answer::Never, 4, false, folder},
        {std::nullopt, 0, true, folder},
        {std::nullopt, 4, false, folder},
    };
    bool served = true;
    for (const auto &c : cases) {
        const int at = int(&c - cases);
        FakeOpener opener(c.opener, bus.Address);
        manager.Shown.clear();
        if (c.manager) {
            manager.Answers = *c.manager;
        } else if (std::exchange(served, false)) {
            ASSERT_TRUE(bus.Withdraw());
        }
        EXPECT_EQ(Finder::Reveal(item), c.answered) << at;
        EXPECT_EQ(manager.Shown, c.manager ? QStringList{fileUrl(item)} : QStringList()) << at;
        EXPECT_EQ(opener.Arguments(), c.opened) << at;
    }
}

TEST_F(FileManagerRequests, AWaitOnAThreadSleepsInTurnsUntilItsAnswer)
{
    bool answered = false;
    std::optional<bool> waited;
    const ThreadRef waiter = StartThread([&] { waited = WaitCooperatively([&answered] { return answered; }, 5s); });
    QTimer::singleShot(100, [&answered] { answered = true; });
    ASSERT_TRUE(RunEventsUntil([&waited] { return waited.has_value(); }));
    EXPECT_TRUE(*waited);

    waited.reset();
    StartThread([&] { waited = WaitCooperatively([] { return false; }, 100ms); });
    ASSERT_TRUE(RunEventsUntil([&waited] { return waited.has_value(); }));
    EXPECT_FALSE(*waited);
}

#include "FileManagerRequestsTest.moc"
