/*
 * Decides from the command line and the environment whether the program may start its window, or
 * must print something and exit instead. The overload of Read that takes argc and argv turns them
 * into strings and passes them on with the process environment; the next one judges the arguments
 * alone first, and looks for a display only when they ask for a normal run. The resulting Reading
 * carries an outcome and a text, which Answer prints and turns into an exit code. Nothing is kept
 * between calls.
 */
#include "app/CommandLine.h"

#include "base/Product.h"

#include <QString>
#include <cstddef>
#include <cstdio>

namespace {
// The options of Qt's GUI run-time, which it removes from the command line
// itself: those that take the next argument (or "=value"), and plain switches.
const QLatin1String kQtOptionsWithValue[] = {
    QLatin1String("platform"),        QLatin1String("platformpluginpath"),
    QLatin1String("platformtheme"),   QLatin1String("plugin"),
    QLatin1String("qwindowgeometry"), QLatin1String("qwindowicon"),
    QLatin1String("qwindowtitle"),    QLatin1String("session"),
    QLatin1String("style"),           QLatin1String("stylesheet"),
    QLatin1String("display"),         QLatin1String("geometry"),
    QLatin1String("title"),           QLatin1String("name"),
    QLatin1String("qmljsdebugger"),
};
const QLatin1String kQtSwitches[] = {
    QLatin1String("reverse"), QLatin1String("widgetcount"), QLatin1String("nograb"),
    QLatin1String("dograb"),  QLatin1String("sync"),
};

// Qt accepts its options with one dash or two; the name without either, and
// without an attached "=value".
QString qtOptionName(const QString &argument)
{
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without a "=", indexOf gives -1 and left(-1) returns the whole string, so "--style=fusion"
    // and "-style" both become "style".
    return name.left(name.indexOf(QLatin1Char('=')));
}

// N is deduced from the array, so a name added to either table is searched without a count to
// update. The comparison is exact and case-sensitive.
template <std::size_t N>
bool listed(const QLatin1String (&names)[N], const QString &name)
{
    for (const QLatin1String &known : names)
        if (name == known)
            return true;
    return false;
}

CommandLine::Reading misuse(const QString &what)
{
    return {CommandLine::Outcome::Misuse, QStringLiteral("shadebox: %1\n").arg(what) + CommandLine::Usage()};
}
}

namespace CommandLine {

QString Usage()
{
    return QStringLiteral("Usage: shadebox [options]\n"
                          "Keeps a list of the files and folders you want out of sight, hides them and\n"
                          "shows them again.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     Print this help and exit.\n"
                          "  -v, --version  Print the version and exit.\n"
                          "\n"
                          "Qt's own options (such as -platform, -style and -display) are passed on to Qt.\n"
                          "\n"
                          "Shadebox shows its window in a graphical session: DISPLAY (X11) or\n"
                          "WAYLAND_DISPLAY names it. --help and --version need none.\n");
}

QString NoDisplayText(const QString &reason)
{
    return QStringLiteral("shadebox: needs a graphical session (DISPLAY or WAYLAND_DISPLAY), but %1; see "
                          "'shadebox --help'\n")
        .arg(reason);
}

Reading Read(const QStringList &arguments)
{
    // The first argument that settles the outcome ends the loop: "--help --bogus" prints the help,
    // while "--bogus --help" is a misuse.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-h") || argument == QLatin1String("--help"))
            return {Outcome::Help, Usage()};
        if (argument == QLatin1String("-v") || argument == QLatin1String("--version"))
            return {Outcome::Version,
                    QStringLiteral("%1 %2\n").arg(QLatin1String(Product::kName), Product::ShortVersion())};
        // A lone "-" is refused here as well; "--" passes, is left with an empty name and ends as
        // an unknown option.
        if (!argument.startsWith(QLatin1Char('-')) || argument.size() < 2)
            return misuse(QStringLiteral("unexpected argument '%1'").arg(argument));
        const QString name = qtOptionName(argument);
        if (listed(kQtSwitches, name))
            continue;
        if (!listed(kQtOptionsWithValue, name))
            return misuse(QStringLiteral("unknown option '%1'").arg(argument));
        // The increment steps over the value, so in "-style fusion" the word "fusion" is not
        // judged as an argument of its own. With "-style=fusion" the first test fails and i stays
        // put.
        if (!argument.contains(QLatin1Char('=')) && ++i >= arguments.size())
            return misuse(QStringLiteral("option '%1' needs a value").arg(argument));
    }
    return {};
}

Reading Read(const QStringList &arguments, const QProcessEnvironment &environment)
{
    // The arguments come first so that help, version and misuse are answered even where there is
    // no display.
    Reading reading = Read(arguments);
    if (reading.outcome != Outcome::Run)
        return reading;
    // A variable that is set but empty counts as not set.
    for (const char *named : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (!environment.value(QString::fromLatin1(named)).isEmpty())
            return reading;
    // With none of the variables set, "-platform offscreen" or "-display :0" on the command line
    // is still enough to go on.
    for (const QString &argument : arguments)
        if (argument.startsWith(QLatin1Char('-'))
            && (qtOptionName(argument) == QLatin1String("platform")
                || qtOptionName(argument) == QLatin1String("display")))
            return reading;
    return {Outcome::NoDisplay, NoDisplayText(QStringLiteral("neither is set"))};
}

Reading Read(int argc, char **argv)
{
    QStringList arguments;
    // Starts after argv[0], the program's own name, which would otherwise be refused as an
    // unexpected argument.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return Read(arguments, QProcessEnvironment::systemEnvironment());
}

int Answer(const Reading &reading)
{
    const QByteArray text = reading.text.toLocal8Bit();
    const bool failed = reading.outcome == Outcome::Misuse || reading.outcome == Outcome::NoDisplay;
    // Requested text goes to standard output, where it can be piped; complaints go to standard
    // error.
    std::FILE *stream = failed ? stderr : stdout;
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stream);
    std::fflush(stream);
    if (reading.outcome == Outcome::NoDisplay)
        return kNoDisplayExitCode;
    return failed ? kMisuseExitCode : 0;
}
}
