/*
 * Runs the update check over a loopback socket against a server that plays back scripted bytes,
 * and verifies which outcome the check reports and how soon. A check subclass writes its outcomes
 * into an object shared with the test, so they can be read after the check is gone. Most tests
 * start a check through runCheck, which turns the event loop until the check is released; the last
 * one keeps its check alive to look at the settings it filled in.
 */
#include "UpdateTestSupport.h"

#include "support/Seams.h"
#include "update/CheckSocket.h"
#include "update/VersionCheckClass.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace UpdateTestSupport;

namespace {
// The codes as doError receives them: a valid reply without a newer version also ends there, with
// 0.
constexpr int kNoUpdate = 0;
constexpr int kRefused = 1;
// Also expected when the server closes before the reply is whole, not just when time runs out.
constexpr int kTimedOut = -1;
constexpr int kUpdate = 1000;   // stands for doUpdateAvailable in the tables

// Held by shared pointer from both sides, since the check may be destroyed before the test reads
// the results. The time stays -1 until a first outcome arrives.
struct Outcomes {
    std::vector<int> codes;
    qint64 milliseconds = -1;
    QString title, notes, url;
};

// A check with the program's identity that records its outcomes and the time
// of the first since it started.
class RecordingCheck : public VersionCheckClass {
public:
    // The version 500 set here is what the served versions are measured against. An empty host, a
    // port of 0 or a timeout of 0 counts as unset and is replaced by the defaults in
    // CheckForUpdate.
    RecordingCheck(std::shared_ptr<Outcomes> outcomes, int port, int timeout) : mOutcomes(std::move(outcomes))
    {
        siteHost = QStringLiteral("127.0.0.1");
        sitePort = port;
        siteTimeout = timeout;
        productName = QStringLiteral("Shadebox");
        productVersion = QStringLiteral("500");
        productLocalization = QStringLiteral("English");
        productTag = QStringLiteral("Shadebox");
        mClock.start();
    }

protected:
    void doUpdateAvailable() override
    {
        record(kUpdate);
        mOutcomes->title = updateTitle;
        mOutcomes->notes = updateText;
        mOutcomes->url = updateURL;
    }
    void doError(int code) override { record(code); }

private:
    void record(int code)
    {
        // Only the first outcome sets the time, but later ones are still appended, so a check that
        // reports twice fails the tests' size check.
        if (mOutcomes->codes.empty())
            mOutcomes->milliseconds = mClock.elapsed();
        mOutcomes->codes.push_back(code);
    }
    std::shared_ptr<Outcomes> mOutcomes;
    QElapsedTimer mClock;
};

// Runs one check against the port until the check has been let go, which
// means no further outcome can come.
std::shared_ptr<Outcomes> runCheck(int port, int timeout)
{
    auto outcomes = std::make_shared<Outcomes>();
    // Watches the check without keeping it alive. The inner block drops the test's own reference,
    // so expiry means that whatever kept the check running has let go too.
    std::weak_ptr<RecordingCheck> released;
    {
        auto check = std::make_shared<RecordingCheck>(outcomes, port, timeout);
        released = check;
        check->CheckForUpdate();
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(RunLoopUntil([&] { return released.expired(); }, 15000)) << "the check was never let go";
    return outcomes;
}

// One step: the bytes, no delay, and whether the server then closes the connection.
Script once(const QByteArray &bytes, bool close = false)
{
    return {{bytes, 0, close}};
}

// One step per byte, each with the same gap in milliseconds, and no close: 100 bytes with a gap of
// 100 take about 10 seconds.
Script trickle(const QByteArray &bytes, int gap)
{
    Script script;
    for (char c : bytes)
        script.push_back({QByteArray(1, c), gap, false});
    return script;
}

// The headers come without their last line end; the separator supplies it and the blank line.
// Nothing is added to them, so a row can state a wrong length or none.
QByteArray withHeaders(const QByteArray &headers, const QByteArray &body)
{
    return headers + "\r\n\r\n" + body;
}
}

TEST(CheckSocket, EachScriptedReplyEndsInOneOutcomeInTime)
{
    const QByteArray file = VersionsFile("500");
    const QByteArray length = QByteArray::number(file.size());
    const QByteArray reply = Reply(file);
    struct Row {
        const char *name;
        Script script;
        int timeout;
        int outcome;
        // Bounds in milliseconds on the first outcome: the lower one shows that a timeout was
        // waited for, the upper one that the check did not hang.
        qint64 atLeast;
        qint64 below;
    };
    // 1000 and 6 would come out the other way round if versions were compared as text. The body of
    // 262144 bytes is the largest accepted, and a stated length of 262145 is refused. The trailing
    // bytes offer version 900, so "no update" shows that they are not read. The silent server runs
    // into its timeout of 300 less 10 for timer slack. The trickling one sends a byte every 100,
    // within that timeout, yet must be ended between 890 and 3000, so steady progress cannot
    // prolong a check without limit.
    const std::vector<Row> rows{
        {"510", once(Reply(VersionsFile("510"))), 5000, kUpdate, 0, 2000},
        {"500", once(reply), 5000, kNoUpdate, 0, 2000},
        {"1000", once(Reply(VersionsFile("1000"))), 5000, kUpdate, 0, 2000},
        {"6", once(Reply(VersionsFile("6"))), 5000, kNoUpdate, 0, 2000},
        {"reply then close", once(Reply(VersionsFile("510")), true), 5000, kUpdate, 0, 2000},
        {"largest body, then close", once(Reply(file + QByteArray(262144 - file.size(), ' ')), true), 5000, kNoUpdate,
         0, 3000},
        {"Content-Length:N", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length:" + length, file)), 5000, kNoUpdate, 0,
         2000},
        {"lower-case name", once(withHeaders("HTTP/1.1 200 OK\r\ncontent-length: " + length, file)), 5000, kNoUpdate, 0,
         2000},
        {"split inside the header line",
         {{reply.left(25), 0, false}, {reply.mid(25, 20), 30, false}, {reply.mid(45), 30, false}},
         5000,
         kNoUpdate,
         0,
         2000},
        {"trailing bytes", once(reply + "<shadebox><english><lastversion>900"), 5000, kNoUpdate, 0, 2000},
        {"no length", once(withHeaders("HTTP/1.1 200 OK", file)), 5000, kRefused, 0, 2000},
        {"length 0", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length: 0", file)), 5000, kRefused, 0, 2000},
        {"length abc", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length: abc", file)), 5000, kRefused, 0, 2000},
        {"negative length", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length: -5", file)), 5000, kRefused, 0, 2000},
        {"length 2^31", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length: 2147483648", file)), 5000, kRefused, 0,
         2000},
        {"length over the cap", once(withHeaders("HTTP/1.1 200 OK\r\nContent-Length: 262145", file)), 5000, kRefused, 0,
         2000},
        {"endless header", once("HTTP/1.1 200 OK\r\n" + QByteArray(20000, 'x')), 5000, kRefused, 0, 2000},
        {"chunked", once(withHeaders("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked", "5\r\nhello\r\n0\r\n\r\n")), 5000,
         kRefused, 0, 2000},
        {"404 with a body", once(withHeaders("HTTP/1.1 404 Not Found\r\nContent-Length: " + length, file)), 5000,
         kRefused, 0, 2000},
        {"not a versions file", once(Reply("<html>Welcome</html>")), 5000, kRefused, 0, 2000},
        {"close mid-reply", once(reply.left(reply.size() - 10), true), 5000, kTimedOut, 0, 2000},
        {"close before the header ends", once("HTTP/1.1 200 OK\r\n", true), 5000, kTimedOut, 0, 2000},
        {"silent server", {}, 300, kTimedOut, 290, 2000},
        {"one byte every 100 ms", trickle(reply, 100), 300, kTimedOut, 890, 3000},
    };
    for (const Row &row : rows) {
        ScriptedServer server(row.script);
        const auto outcomes = runCheck(server.Port(), row.timeout);
        // ASSERT, since front() on an empty vector is undefined; a failure here ends the whole
        // table, not just the row.
        ASSERT_EQ(outcomes->codes.size(), 1u) << row.name;
        EXPECT_EQ(outcomes->codes.front(), row.outcome) << row.name;
        EXPECT_GE(outcomes->milliseconds, row.atLeast) << row.name;
        EXPECT_LT(outcomes->milliseconds, row.below) << row.name;
    }
}

TEST(CheckSocket, TheRequestIsTheFourLinesAndNothingElse)
{
    ScriptedServer server(once(Reply(VersionsFile("500"))));
    runCheck(server.Port(), 5000);
    ASSERT_EQ(server.Requests.size(), 1);
    // Compared as a whole, so an added header, a changed order or a port after the host fails the
    // test.
    EXPECT_EQ(server.Requests.front(),
              QByteArray("GET /version_checking/versions.txt HTTP/1.1\r\n"
                         "Host: 127.0.0.1\r\n"
                         "User-Agent: Shadebox/500 (English)\r\n"
                         "\r\n"));
}

TEST(CheckSocket, ARefusedConnectionEndsWithItsNumberAtOnce)
{
    const auto outcomes = runCheck(ClosedPort(), 5000);
    ASSERT_EQ(outcomes->codes.size(), 1u);
    // The refusal comes through with its own number instead of the timeout code, well before the
    // 5000 ms are up.
    EXPECT_EQ(outcomes->codes.front(), 101);
    EXPECT_LT(outcomes->milliseconds, 2000);
}

TEST(CheckSocket, MarkupAndInvalidBytesFromTheServerArriveAsPlainText)
{
    ScriptedServer server(
        once(Reply(VersionsFile("510", "<b>Shadebox</b> <script>x()</script>", "Fixes\r\n\x1b[2J\xff\xfe done"))));
    const auto outcomes = runCheck(server.Port(), 5000);
    ASSERT_EQ(outcomes->codes, std::vector<int>{kUpdate});
    EXPECT_EQ(outcomes->title, QStringLiteral("<b>Shadebox</b> <script>x()</script>"));
    // The CRLF becomes one line feed, the escape character goes while its printable rest "[2J"
    // stays, and the two bytes that are not UTF-8 become one replacement character each.
    EXPECT_EQ(outcomes->notes, QStringLiteral("Fixes\n[2J") + QChar(0xFFFD) + QChar(0xFFFD) + QStringLiteral(" done"));
    EXPECT_EQ(outcomes->url, QStringLiteral("https://www.tessary.com/shadebox/download/"));
}

TEST(CheckSocket, EmptyServerSettingsTakeTheDefaults)
{
    ScriptedServer server(once(Reply(VersionsFile("500"))));
    // Has to be in place before CheckForUpdate, which copies the defaults into the check; the
    // timeout of 5000 expected below is this helper's default argument.
    AimedAtLoopback aimed(server.Port());
    auto outcomes = std::make_shared<Outcomes>();
    auto check = std::make_shared<RecordingCheck>(outcomes, 0, 0);
    check->siteHost.clear();
    check->CheckForUpdate();
    EXPECT_EQ(check->siteHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(check->sitePort, server.Port());
    EXPECT_EQ(check->siteAddress, QStringLiteral("version_checking/versions.txt"));
    EXPECT_EQ(check->siteTimeout, 5000);
    // The test itself holds the check, so it waits for an outcome here and not for the release.
    ASSERT_TRUE(RunLoopUntil([&] { return !outcomes->codes.empty(); }));
    EXPECT_EQ(outcomes->codes, std::vector<int>{kNoUpdate});
}
