/*
 * Runs version checks against a scripted local server or a closed port and compares what comes
 * out: message boxes, the results window, notificator calls and the state left in the services.
 * Apart from direct calls to Error, a check is started through CheckVersion or a background thread
 * and ends on the run loop, so the tests pump the loop until UnderWay is back at 0.
 * AimedAtLoopback has to be in place when a check starts. The results window runs a loop of its
 * own, so a WhenShown hook must be set up first to inspect and close it.
 */
#include "UpdateTestSupport.h"

#include "base/VCLocales.h"
#include "platform/core/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/ReadOnlyTextField.h"
#include "platform/ui/StaticText.h"
#include "support/Seams.h"
#include "support/ServicesApp.h"
#include "update/BgVersionCheckThread.h"
#include "update/VersionCheckResultsWD.h"
#include "update/myVersionCheck.h"

#include <gtest/gtest.h>

using namespace UpdateTestSupport;

namespace {
// A whole number, so LastCheck can be compared exactly and prints as 1800000000 without rounding.
constexpr double kNow = 1.8e9;

class MyVersionCheckTest : public ::testing::Test {
protected:
    ServicesApp app;
    // Built from app's links, so it has to be declared after app.
    FakeServices services{app.Links()};
    DialogScript dialogs;

    void SetUp() override
    {
        Clock::SetNowForTesting([] { return kNow; });
    }
    void TearDown() override { Clock::SetNowForTesting({}); }

    // Starts a check as the application does and runs until it has ended.
    void check(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background)
    {
        // The wait below relies on UnderWay being raised before this call returns, since a count
        // still at 0 would already satisfy it.
        services.CheckVersion(std::move(notificator), background);
        // A failed ASSERT leaves only this helper; the calling test goes on to its own
        // expectations.
        ASSERT_TRUE(RunLoopUntil([&] { return services.UnderWay == 0; }));
    }
};
}

TEST_F(MyVersionCheckTest, EveryCodeShowsItsMessageInABoxWithOneOKButton)
{
    struct Row {
        int code;
        const char *message;
        const char *explanation;
    };
    // Only code 0 carries an explanation. The last two rows have no message of their own, so the
    // number is put into the text: -7 gives "unknown error. (-7)".
    const std::vector<Row> rows{
        {-1, "An error occurred during connection.", ""},
        {0, "No new software update is available.", "You have the latest available version of Shadebox."},
        {1, "An error occurred: remote version file error.", ""},
        {100, "An error occurred: no network is available.", ""},
        {101, "An error occurred while opening connection.", ""},
        {103, "An error occurred: server not found.", ""},
        {104, "connection dropped.", ""},
        {105, "unknown error. (105)", ""},
        {-7, "unknown error. (-7)", ""},
    };
    for (const Row &row : rows) {
        dialogs.Shown.clear();
        // No notificator and not in the background is the combination in which an outcome is shown
        // as a box.
        myVersionCheck(services.Links(), nullptr, false).Error(row.code);
        // Must stop the test when nothing was shown, because front() on an empty list is
        // undefined.
        ASSERT_EQ(dialogs.Shown.size(), 1u) << row.code;
        const MessageDialog &box = dialogs.Shown.front();
        EXPECT_EQ(box.Message, QString::fromUtf8(row.message)) << row.code;
        EXPECT_EQ(box.Explanation, QString::fromUtf8(row.explanation)) << row.code;
        EXPECT_EQ(box.ActionButton.Caption, QStringLiteral("OK"));
        EXPECT_FALSE(box.CancelButton.Visible);
        EXPECT_FALSE(box.AlternateActionButton.Visible);
    }
}

TEST_F(MyVersionCheckTest, TheCheckCarriesTheProductsIdentity)
{
    const myVersionCheck check(services.Links(), nullptr, true);
    EXPECT_EQ(check.productName, QStringLiteral("Shadebox"));
    // The version is a whole number as text. The servers below offer 500 for "nothing new" and 510
    // or 520 for an update.
    EXPECT_EQ(check.productVersion, QStringLiteral("500"));
    EXPECT_EQ(check.productLocalization, QStringLiteral("English"));
    EXPECT_EQ(check.productTag, QStringLiteral("Shadebox"));
    EXPECT_TRUE(check.Background);
    EXPECT_EQ(check.Notificator, nullptr);
}

TEST_F(MyVersionCheckTest, AFailureShowsOneBoxFromTheMenuAndNothingInTheBackground)
{
    AimedAtLoopback aimed(ClosedPort());
    check(nullptr, true);
    EXPECT_TRUE(dialogs.Shown.empty());
    // The time is stored even though the check failed and showed nothing.
    EXPECT_EQ(services.LastCheck, kNow);
    EXPECT_FALSE(services.InProgress);

    // The port is still the closed one, so only the background flag differs from the first check.
    // The silent check left no box, so the list must hold exactly this one.
    check(nullptr, false);
    EXPECT_EQ(dialogs.Messages(), QStringList{QStringLiteral("An error occurred while opening connection.")});
    EXPECT_FALSE(services.InProgress);
}

TEST_F(MyVersionCheckTest, ANotificatorGetsTheCodeAndNoBoxIsShown)
{
    ScriptedServer server({{Reply(VersionsFile("500")), 0, false}});
    AimedAtLoopback aimed(server.Port());
    auto notificator = std::make_shared<RecordingNotificator>();
    check(notificator, false);
    // Finding nothing new has no event of its own: it arrives as Error with code 0.
    EXPECT_EQ(notificator->Events, QStringList{QStringLiteral("Error")});
    EXPECT_EQ(notificator->Codes, std::vector<int>{0});
    EXPECT_TRUE(dialogs.Shown.empty());
    EXPECT_EQ(services.LastCheck, kNow);
}

TEST_F(MyVersionCheckTest, AFoundUpdateShowsTheResultsWindowBeforeTheNotificatorHears)
{
    // The angle brackets must come through as plain text, and the CR LF in the notes must reach
    // the window as a single LF.
    ScriptedServer server({{Reply(VersionsFile("510", "Shadebox 5.1 <new>", "Notes\r\nmore")), 0, false}});
    AimedAtLoopback aimed(server.Port());
    auto notificator = std::make_shared<RecordingNotificator>();
    QStringList seen;
    // Values are copied into seen while the window is open, because the event count and InProgress
    // change once it closes.
    WhenShown later([] { return OpenWindow<VersionCheckResultsWD>(); },
                    [&] {
                        auto *window = OpenWindow<VersionCheckResultsWD>();
                        seen << window->TitleText->Text() << window->UpdateText->Text() << window->updateURL()
                             << QString::number(notificator->Events.size()) << QString::number(services.InProgress)
                             << QString::number(services.LastCheck, 'f', 0);
                        // Ends the window's loop; until then the check stays under way and the
                        // wait in check() cannot finish.
                        window->VersChecResWDcancBTN->Push();
                    });
    check(notificator, false);
    ASSERT_TRUE(later.Ran);
    // The last three entries give the order: the notificator has heard nothing, the check is still
    // in progress, but its time is already stored.
    EXPECT_EQ(seen,
              (QStringList{"Shadebox 5.1 <new>", "Notes\nmore", "https://www.tessary.com/shadebox/download/", "0", "1",
                           "1800000000"}));
    EXPECT_EQ(notificator->Events, QStringList{QStringLiteral("UpdateAvailable")});
    // Code 0 comes with UpdateAvailable as it does with Error for no update, so only the event
    // name tells the two apart.
    EXPECT_EQ(notificator->Codes, std::vector<int>{0});
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(MyVersionCheckTest, ABackgroundCheckThatFindsAnUpdateShowsTheResultsWindowToo)
{
    ScriptedServer server({{Reply(VersionsFile("510")), 0, false}});
    AimedAtLoopback aimed(server.Port());
    WhenShown later([] { return OpenWindow<VersionCheckResultsWD>(); },
                    [] { OpenWindow<VersionCheckResultsWD>()->VersChecResWDcancBTN->Push(); });
    auto thread = std::make_shared<BgVersionCheckThread>(services.Links().Checker);
    thread->Run();
    // Started is tested too, because UnderWay is also 0 before the thread has got the check going.
    ASSERT_TRUE(RunLoopUntil([&] { return services.Started == 1 && services.UnderWay == 0; }));
    EXPECT_TRUE(later.Ran);
    EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(MyVersionCheckTest, ASecondUpdateWhileTheWindowIsOpenTakesItOverWithoutAnotherLoop)
{
    ScriptedServer first({{Reply(VersionsFile("510", "First")), 0, false}});
    ScriptedServer second({{Reply(VersionsFile("520", "Second")), 0, false}});
    auto firstNews = std::make_shared<RecordingNotificator>();
    auto secondNews = std::make_shared<RecordingNotificator>();
    {
        // The aim lasts only for this call, so the check must have taken its address by the time
        // CheckVersion returns. The second check can then be aimed at the other server.
        AimedAtLoopback aimed(first.Port());
        services.CheckVersion(firstNews, false);
    }
    QStringList seen;
    WhenShown later([] { return OpenWindow<VersionCheckResultsWD>(); },
                    [&] {
                        {
                            AimedAtLoopback aimed(second.Port());
                            services.CheckVersion(secondNews, false);
                        }
                        // The second outcome comes while the first window's loop runs.
                        RunLoopUntil([&] { return !secondNews->Events.isEmpty(); });
                        auto *window = OpenWindow<VersionCheckResultsWD>();
                        seen << window->TitleText->Text() << secondNews->Events.join(',') << firstNews->Events.join(',')
                             << QString::number(services.InProgress);
                        window->VersChecResWDcancBTN->Push();
                    });
    // UnderWay reaches 0 only when both checks have ended, the second of them having been started
    // inside the first one's window loop.
    ASSERT_TRUE(RunLoopUntil([&] { return services.UnderWay == 0; }, 8000));
    // The open window now shows the second update and the second notificator has heard, while the
    // first still waits for the window to close.
    EXPECT_EQ(seen, (QStringList{"Second", "UpdateAvailable", "", "1"}));
    EXPECT_EQ(firstNews->Events, QStringList{QStringLiteral("UpdateAvailable")});
    EXPECT_FALSE(services.InProgress);
}
