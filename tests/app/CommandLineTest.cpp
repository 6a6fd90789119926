// The command line: what the reader makes of each argument list, and the built
// program answering --help, --version and a misuse without a display and
// without opening a window.

#include "app/CommandLine.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using CommandLine::Outcome;

// Each row goes through Read on its own, and both halves of the result are checked: the outcome
// exactly, the text by a fragment it must contain. Wording around a fragment can change without
// breaking a row, while the two version rows give the whole line with its line break.
TEST(CommandLine, ReadsEachArgumentList)
{
    const struct {
        QStringList arguments;
        Outcome outcome;
        const char *mentions;   // in the printed text; empty: nothing printed
    } cases[] = {
        {{}, Outcome::Run, ""},
        {{"--help"}, Outcome::Help, "Usage: shadebox [options]"},
        {{"-h"}, Outcome::Help, "--version"},
        {{"--version"}, Outcome::Version, "Shadebox " SHADEBOX_VERSION "\n"},
        {{"-v"}, Outcome::Version, "Shadebox " SHADEBOX_VERSION "\n"},
        // The first answer wins, so a misuse after --help still prints the help.
        {{"--help", "--bogus"}, Outcome::Help, "Usage:"},
        {{"--bogus"}, Outcome::Misuse, "shadebox: unknown option '--bogus'\nUsage:"},
        {{"-x", "--help"}, Outcome::Misuse, "unknown option '-x'"},
        {{"somefile"}, Outcome::Misuse, "unexpected argument 'somefile'"},
        {{"-"}, Outcome::Misuse, "unexpected argument '-'"},
        // Qt's own options pass, with their values, in either spelling.
        {{"-platform", "offscreen"}, Outcome::Run, ""},
        {{"--platform", "offscreen", "-reverse"}, Outcome::Run, ""},
        {{"-style=fusion", "--widgetcount"}, Outcome::Run, ""},
        {{"-platform"}, Outcome::Misuse, "option '-platform' needs a value"},
        // A value is not read as an option of its own.
        {{"-title", "--help"}, Outcome::Run, ""},
        {{"-platformx", "offscreen"}, Outcome::Misuse, "unknown option '-platformx'"},
    };
    for (const auto &c : cases) {
        const CommandLine::Reading reading = CommandLine::Read(c.arguments);
        // Every string contains the empty string, so a row that expects no output needs the
        // isEmpty check below; the search alone would pass on any text.
        const QString expected = QString::fromUtf8(c.mentions);
        EXPECT_EQ(reading.outcome, c.outcome) << c.arguments.join(QLatin1Char(' ')).toStdString();
        if (expected.isEmpty())
            EXPECT_TRUE(reading.text.isEmpty()) << reading.text.toStdString();
        else
            EXPECT_TRUE(reading.text.contains(expected)) << reading.text.toStdString();
    }
}

namespace {
// What one finished run left behind. The two streams stay apart so that a test can tell an answer
// on standard output from a complaint on standard error. runProgram fills the members by position,
// so their order matters.
struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The built program with no display at all (or only `display`): a window it
// tried to open would end it with Qt's complaint instead of the answer.
ProgramRun runProgram(const QStringList &arguments, const QString &display = {})
{
    QProcess program;
    // The child keeps the rest of the test's environment and loses only the variables that could
    // lead it to a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too, because a platform named there is enough for Outcome::Run, as a
    // later test shows.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    // With no display given, the variable stays unset instead of being set to an empty text.
    if (!display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SHADEBOX_PROGRAM), arguments);
    // A program still running after 30 seconds is killed, and the second wait collects it. A
    // killed process does not count as a normal exit, so the expectation below reports the hang.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    return {program.exitCode(), program.readAllStandardOutput(), program.readAllStandardError()};
}
}

TEST(CommandLine, WithoutAGraphicalSessionTheProgramSaysSoInOneLineAndEndsWithStatusOne)
{
    // A display number that no server serves here.
    int unused = 4242;
    // An X server keeps its socket under this name. If X4242 exists, X4243 is tried, and so on up
    // to the first number without a file.
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused)))
        ++unused;
    const struct {
        const char *what;
        QString display;
        const char *reason;
    } cases[] = {
        {"nothing names a display", QString(), "but neither is set;"},
        {"a display that cannot be reached", QStringLiteral(":%1").arg(unused), "display"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = runProgram({}, c.display);
        EXPECT_EQ(run.exitCode, CommandLine::kNoDisplayExitCode);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        // One line break in all, together with the check below that the text ends with one, means
        // exactly one line.
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.err.startsWith("shadebox: needs a graphical session (DISPLAY or WAYLAND_DISPLAY), but "))
            << run.err.constData();
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.constData();
        EXPECT_TRUE(run.err.endsWith("; see 'shadebox --help'\n")) << run.err.constData();
        // Qt's own message about a platform it can't start suggests reinstalling the application.
        // Its absence shows that the program answered before Qt could.
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.constData();
    }
}

TEST(CommandLine, ANamedPlatformOrDisplayLetsTheRunGoOnToQt)
{
    // The environments are handed to Read as values, so the rows neither depend on the variables
    // of the test process nor change them. This one stays empty.
    QProcessEnvironment none;
    QProcessEnvironment wayland;
    wayland.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
    QProcessEnvironment platform;
    platform.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The last two rows have no display either, yet give Version and Misuse: a missing display
    // only replaces an outcome that would have been Run.
    const struct {
        QStringList arguments;
        QProcessEnvironment environment;
        Outcome outcome;
    } cases[] = {
        {{}, none, Outcome::NoDisplay},         {{}, wayland, Outcome::Run},
        {{}, platform, Outcome::Run},           {{"-platform", "offscreen"}, none, Outcome::Run},
        {{"--display=:5"}, none, Outcome::Run}, {{"--version"}, none, Outcome::Version},
        {{"--bogus"}, none, Outcome::Misuse},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommandLine::Read(c.arguments, c.environment).outcome, c.outcome)
            << c.arguments.join(QLatin1Char(' ')).toStdString();
}

TEST(CommandLine, TheProgramAnswersHelpAndVersionWithoutAWindow)
{
    const ProgramRun help = runProgram({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    // Compared with the whole of Usage(), so the help can be reworded without touching this test,
    // but nothing may be printed around it.
    EXPECT_EQ(help.out, CommandLine::Usage().toUtf8());
    EXPECT_TRUE(help.err.isEmpty()) << help.err.constData();

    const ProgramRun version = runProgram({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QByteArray("Shadebox " SHADEBOX_VERSION "\n"));
    EXPECT_TRUE(version.err.isEmpty()) << version.err.constData();
}

TEST(CommandLine, TheProgramAnswersAnUnknownOptionWithTheUsageOnStandardError)
{
    const ProgramRun run = runProgram({QStringLiteral("--no-such-option")});
    EXPECT_EQ(run.exitCode, CommandLine::kMisuseExitCode);
    // The usage follows a misuse on standard error only, so a script that reads the output gets
    // nothing it could take for a result.
    EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
    EXPECT_TRUE(run.err.startsWith("shadebox: unknown option '--no-such-option'\n")) << run.err.constData();
    EXPECT_TRUE(run.err.endsWith(CommandLine::Usage().toUtf8()));
}
