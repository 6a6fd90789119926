#pragma once

#include <QString>
#include <QStringList>

// The program's command line. It is read before the GUI starts, so that --help
// and --version answer on a machine without a display and never open a window.
// Qt's own options (-platform, -style, -display, ...) are let through for the
// GUI run-time to take; anything else is a misuse, answered with the usage on
// standard error and exit code 2, as command-line tools do.
namespace CommandLine {
enum class Outcome {
    Run,       // start the program
    Help,      // print the usage on standard output, exit 0
    Version,   // print the name and version on standard output, exit 0
    Misuse     // print what was wrong and the usage on standard error, exit 2
};

struct Reading {
    Outcome outcome = Outcome::Run;
    QString text;   // what to print; empty for Run
};

inline constexpr int kMisuseExitCode = 2;

// Reads the arguments that follow the program's name.
Reading Read(const QStringList &arguments);
Reading Read(int argc, char **argv);
// The usage text, with the options this program understands.
QString Usage();
// Prints the reading's text where it belongs and gives the exit code.
int Answer(const Reading &reading);
}
