#include "ThreadTesting.h"
#include "support/FakeOpener.h"

#include "platform/files/Finder.h"
#include "platform/threads/CooperativeWait.h"
#include "platform/ui/Application.h"
#include "platform/ui/System.h"

#include <QCoreApplication>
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
#include <QScopeGuard>
#include <QUrl>
#include <vector>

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

// The program's child processes, ended ones not yet reaped among them.
QStringList children()
{
    QStringList found;
    const QString parent = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QString line = QString::fromLatin1(stat.readAll());
        const QStringList fields = line.mid(line.lastIndexOf(QLatin1Char(')')) + 2).split(QLatin1Char(' '));
        if (fields.size() > 1 && fields[1] == parent)
            found << pid;
    }
    found.sort();
    return found;
}

// Some openers try one program after another and fail only after the answer
// was due: the request was taken as done, and the failure is heard when it
// comes, answered as it would have been at once. An opener that succeeds
// late is not heard. Either way its process is gone once it ended.
TEST_F(FileManagerRequests, AFailureAfterTheAnswerWasDueIsHeardWhenItComes)
{
    Finder::SetAnswerTimeForTesting(300ms);
    const auto restore = qScopeGuard([] { Finder::SetAnswerTimeForTesting(std::nullopt); });
    using Opened = Finder::Opened;
    const QString item = Item(QStringLiteral("Report 1.pdf"));
    const QString page = QStringLiteral("https://www.tessary.com/shadebox/help/");
    enum class Asked { Open, Reveal, WebPage };
    const struct {
        Asked asked;
        int status;
        std::optional<Opened> heard;
    } cases[] = {
        {Asked::Open, 3, Opened::NoApplication}, {Asked::Open, 1, Opened::Failed},
        {Asked::Open, 0, std::nullopt},          {Asked::Reveal, 4, Opened::NoApplication},
        {Asked::Reveal, 0, std::nullopt},        {Asked::WebPage, 4, Opened::NoApplication},
        {Asked::WebPage, 2, Opened::Failed},     {Asked::WebPage, 0, std::nullopt},
    };
    for (const auto &c : cases) {
        const int at = int(&c - cases);
        const QStringList before = children();
        const auto processes = QCoreApplication::instance()->findChildren<QProcess *>().size();
        FakeOpener opener;
        opener.SetStatus(c.status, 900ms);
        std::vector<Opened> heard;
        const auto late = [&heard](Opened answer) { heard.push_back(answer); };
        bool answered = false;
        if (c.asked == Asked::Open)
            answered = Finder::Open(item, late) == Opened::Done;
        else if (c.asked == Asked::Reveal)
            answered = Finder::Reveal(item, late);
        else
            answered = Finder::OpenWebPage(page, late) == Opened::Done;
        EXPECT_TRUE(answered) << at;
        EXPECT_TRUE(heard.empty()) << at;
        EXPECT_TRUE(RunEventsUntil([&before] { return children() == before; }, 3000)) << at;
        RunEventsFor(100);
        EXPECT_EQ(heard, c.heard ? std::vector<Opened>{*c.heard} : std::vector<Opened>()) << at;
        EXPECT_EQ(QCoreApplication::instance()->findChildren<QProcess *>().size(), processes) << at;
    }
}

// The same at the desktop's own pace: the answer is due after three seconds,
// the opener fails after four.
TEST_F(FileManagerRequests, AnOpenerFailingAfterFourSecondsIsHeard)
{
    FakeOpener opener;
    opener.SetStatus(4, 4000ms);
    std::optional<Finder::Opened> heard;
    EXPECT_EQ(Finder::Open(Item(QStringLiteral("a.txt")), [&heard](Finder::Opened answer) { heard = answer; }),
              Finder::Opened::Done);
    EXPECT_FALSE(heard);
    ASSERT_TRUE(RunEventsUntil([&heard] { return heard.has_value(); }, 4000));
    EXPECT_EQ(*heard, Finder::Opened::NoApplication);
}

// Once the program quits nobody is left to be told of a late failure.
TEST_F(FileManagerRequests, ALateFailureIsNotToldOnceTheProgramHasQuit)
{
    Finder::SetAnswerTimeForTesting(200ms);
    const auto restore = qScopeGuard([] { Finder::SetAnswerTimeForTesting(std::nullopt); });
    const QStringList before = children();
    FakeOpener opener;
    opener.SetStatus(4, 600ms);
    Application app;
    bool told = false;
    EXPECT_TRUE(System::ShowURL(QStringLiteral("https://www.tessary.com/"), [&told] { told = true; }));
    app.Quit();
    ASSERT_TRUE(app.HasQuit());
    EXPECT_TRUE(RunEventsUntil([&before] { return children() == before; }, 3000));
    RunEventsFor(100);
    EXPECT_FALSE(told);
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
