/*
 * Tests when the weekly update check comes due and what the application does with it. The rule is
 * first tried as a plain function of its inputs; then a real timer is fired under a set clock,
 * with an application that only counts checks. The last tests tie the setting to the timer's mode
 * and run two checks against local servers. The clock and the server defaults outlive a test, so a
 * test that changes them puts them back at its end.
 */
#include "app/App.h"
#include "app/Cron.h"
#include "platform/core/Clock.h"
#include "platform/threads/Timer.h"
#include "support/Seams.h"
#include "update/VersionCheckClass.h"

#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

namespace {
constexpr double kLast = 1.7e9;
constexpr double kWeek = 604800;

TEST(Cron, TheWeeklyRule)
{
    struct Row {
        const char *name;
        double now;
        double last;
        bool automatic;
        bool underWay;
        bool due;
    };
    // The limits are strict: at 1.7e9 + 604800 the check is not yet due, one second later it is. A
    // last check that lies in the future is accepted up to 86400 seconds ahead; from 86401 on, a
    // check is due at once instead of waiting for that time to pass. A last time of 0 counts as
    // never checked.
    const std::vector<Row> rows{
        {"exactly a week", kLast + kWeek, kLast, true, false, false},
        {"a second more", kLast + kWeek + 1, kLast, true, false, true},
        {"never checked", kLast, 0, true, false, true},
        {"a check under way", kLast + 10 * kWeek, kLast, true, true, false},
        {"automatic checks off", kLast + 10 * kWeek, kLast, false, false, false},
        {"last check a day ahead", kLast, kLast + 86400, true, false, false},
        {"last check over a day ahead", kLast, kLast + 86401, true, false, true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(Cron::CheckIsDue(row.now, row.last, row.automatic, row.underWay), row.due) << row.name;
}

// The application object with its checks counted instead of started.
class CountingApp : public App {
public:
    int Checks = 0;
    bool LastBackground = false;
    // Leaves updateCheckinProgress alone, so a counted check does not hold off the next firing; a
    // test raises the flag itself.
    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator>, bool background) override
    {
        ++Checks;
        LastBackground = background;
    }
};

class CronFiringTest : public ::testing::Test {
protected:
    CountingApp app;
    void SetUp() override
    {
        app.checktimer = std::make_shared<Cron>(app.Link());
        app.checktimer->SetPeriod(1);
        app.lastupdatecheck.TotalSeconds = kLast;
        app.autocheckforupdates = true;
    }
    void TearDown() override { Clock::SetNowForTesting({}); }

    // Lets the timer fire once at the given time; true when a check started.
    bool fireAt(double now)
    {
        // Checks is counted over the whole test, not for one firing: once a check has started,
        // later calls return true, so firings expected to start nothing must come first.
        Clock::SetNowForTesting([now] { return now; });
        app.checktimer->SetMode(Timer::ModeSingle);
        EXPECT_TRUE(RunLoopUntil([&] { return app.checktimer->GetMode() == Timer::ModeOff; }));
        // The thread that starts a check runs at the scheduler's next turn.
        return RunLoopUntil([&] { return app.Checks > 0; }, 300);
    }
};
}

TEST_F(CronFiringTest, AFiringAWeekAndASecondAfterTheLastCheckStartsABackgroundCheck)
{
    EXPECT_FALSE(fireAt(kLast + kWeek));
    EXPECT_TRUE(fireAt(kLast + kWeek + 1));
    EXPECT_EQ(app.Checks, 1);
    EXPECT_TRUE(app.LastBackground);
}

TEST_F(CronFiringTest, NothingStartsWhileACheckIsUnderWayOrChecksAreOff)
{
    // Two weeks on, time alone would make a check due, so each refusal here comes from the one
    // flag set against it.
    app.updateCheckinProgress = true;
    EXPECT_FALSE(fireAt(kLast + 2 * kWeek));
    app.updateCheckinProgress = false;
    app.autocheckforupdates = false;
    EXPECT_FALSE(fireAt(kLast + 2 * kWeek));
}

TEST(AppUpdateCheck, TheSettingAndTheTimerChangeTogether)
{
    App app;
    app.checktimer = std::make_shared<Cron>(app.Link());
    app.SetAutoCheckForUpdates(true);
    EXPECT_TRUE(app.autocheckforupdates);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeMultiple);
    app.SetAutoCheckForUpdates(false);
    EXPECT_FALSE(app.autocheckforupdates);
    EXPECT_EQ(app.checktimer->GetMode(), Timer::ModeOff);
}

TEST(AppUpdateCheck, TheUpdateServerIsTheMakersHostUnlessSetOtherwise)
{
    App app;
    EXPECT_EQ(VersionCheckClass::Defaults().host, QStringLiteral("www.tessary.com"));
    EXPECT_EQ(VersionCheckClass::Defaults().port, 80);
    EXPECT_EQ(VersionCheckClass::Defaults().timeout, 45000);
    EXPECT_EQ(app.Language(), QStringLiteral("English"));
}

TEST(AppUpdateCheck, CheckForUpdatesReportsARefusedConnectionAndTheFlagClearsWithTheLastCheck)
{
    App app;
    DialogScript dialogs;
    Clock::SetNowForTesting([] { return kLast; });
    const VersionCheckClass::Server saved = VersionCheckClass::Defaults();
    QTcpServer closed, silent;
    closed.listen(QHostAddress::LocalHost, 0);
    silent.listen(QHostAddress::LocalHost, 0);
    closed.close();

    // The menu's check is refused at once while a weekly check waits on a
    // server that never answers.
    VersionCheckClass::Defaults().host = QStringLiteral("127.0.0.1");
    VersionCheckClass::Defaults().port = closed.serverPort();
    app.AppCheckUpdatesAction();
    VersionCheckClass::Defaults().port = silent.serverPort();
    VersionCheckClass::Defaults().timeout = 300;
    app.CheckVersion(nullptr, true);

    // Turns true only if a message is shown while the flag is up, which proves that the refused
    // check did not clear it for the one still waiting on its timeout.
    bool inProgressAtMessage = false;
    dialogs.OnShow = [&] { inProgressAtMessage = app.updateCheckinProgress; };
    ASSERT_TRUE(RunLoopUntil([&] { return !app.updateCheckinProgress; }));
    EXPECT_EQ(dialogs.Messages(), QStringList{QStringLiteral("An error occurred while opening connection.")});
    EXPECT_TRUE(inProgressAtMessage);
    EXPECT_EQ(app.lastupdatecheck.TotalSeconds, kLast);

    VersionCheckClass::Defaults() = saved;
    Clock::SetNowForTesting({});
}
