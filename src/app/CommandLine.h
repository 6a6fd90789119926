#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// The program's command line. It is read before the GUI starts, so that --help
// and --version answer on a machine without a display and never open a window.
// Qt's own options (-platform, -style, -display, ...) are let through for the
// GUI run-time to take; anything else is a misuse, answered with the usage on
// standard error and exit code 2, as command-line tools do.
namespace CommandLine {
enum class Outcome {
    Run,        // start the program
    Help,       // print the usage on standard output, exit 0
    Version,    // print the name and version on standard output, exit 0
    Misuse,     // print what was wrong and the usage on standard error, exit 2
    NoDisplay   // print that a graphical session is needed on standard error, exit 1
};

struct Reading {
    Outcome outcome = Outcome::Run;
    QString text;   // what to print; empty for Run
};

inline constexpr int kMisuseExitCode = 2;
inline constexpr int kNoDisplayExitCode = 1;

// Reads the arguments that follow the program's name.
Reading Read(const QStringList &arguments);
// The same, and a run that would start the program is answered NoDisplay when
// the environment names no graphical session (DISPLAY, WAYLAND_DISPLAY) and
// no platform is chosen (QT_QPA_PLATFORM, -platform, -display): Qt would end
// the program with its own complaint.
Reading Read(const QStringList &arguments, const QProcessEnvironment &environment);
// The arguments of main in the process's environment.
Reading Read(int argc, char **argv);
// The one line that says a graphical session is needed, and why there is
// none (`reason`, e.g. that no display could be reached).
QString NoDisplayText(const QString &reason);
// The usage text, with the options this program understands.
QString Usage();
// Prints the reading's text where it belongs and gives the exit code.
int Answer(const Reading &reading);
}
