// One-byte files whose names give no type (no extension), beside the same
// files named with ".txt", in the same run: their add to a shown main window
// in one go until saved, then Hide All and Show All of them, and the
// program's launch over a data file of them to its first paint, each the
// median of its runs. Only the contents tell the type of a name without one;
// the window leaves that to a worker. The budget of each is 1.3 times the
// same with ".txt", and 50 ms for the longest GUI block.
//
//   bench_no_extension [count] [--runs N]   (default 10000 items, 5 runs)

#include "BenchItems.h"
#include "BenchLaunch.h"
#include "BenchProbe.h"
#include "BenchSupport.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Runtime.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {
struct Names {
    const char *what;
    QString extension;
};
const Names kNames[] = {{"with \".txt\"", QStringLiteral(".txt")}, {"without an extension", QString()}};

struct Options {
    int count = 10000;
    int runs = 5;
};

Options parse(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--runs" && i + 1 < argc)
            options.runs = std::max(1, std::atoi(argv[++i]));
        else
            options.count = std::max(1, std::atoi(argv[i]));
    }
    return options;
}

// A data file of the files, as the program saves it; its copy beside the
// folder is answered, and the path where the program reads it.
QString dataFileOf(const QString &folder, int count, const QString &extension, QString &inPlace)
{
    QDir().mkpath(folder);
    Bench::ItemsWindow window(Bench::MakeItemFiles(folder, count, extension));
    // The types only the contents tell come in after the add: the file holds
    // them, as a program that ran on would save it.
    Bench::Settle(window.Main(), 1000);
    window.Save();
    inPlace = window.DataFilePath();
    const QString copy = folder + QStringLiteral(".data");
    if (!QFile::copy(inPlace, copy))
        throw std::runtime_error("cannot keep the data file");
    return copy;
}

void putInPlace(const QString &copy, const QString &inPlace)
{
    QFile::remove(inPlace);
    if (!QFile::copy(copy, inPlace))
        throw std::runtime_error("cannot put the data file in place");
}

void print(const char *what, const double figures[2], const char *unit, const char *ratio, int count)
{
    std::printf("  %-8s %s %9.1f %s, %s %9.1f %s\n", what, kNames[0].what, figures[0], unit, kNames[1].what, figures[1],
                unit);
    std::printf("  ratio %s %d without an extension against \".txt\": %.2f  (budget 1.3)\n", ratio, count,
                figures[1] / figures[0]);
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        const Options options = parse(argc, argv);
        const auto home = Bench::TemporaryHome();
        Runtime runtime(argc, argv);
        Beep::SetHandlerForTesting([] {});
        const QString base = home->filePath(QStringLiteral("items"));

        // The launches, in turn, over a data file of each.
        // Each window starts without a data file: a copy of the program never
        // saves over a list that another one saved after it started.
        QString inPlace;
        QString copies[2];
        for (int n = 0; n < 2; ++n) {
            if (!inPlace.isEmpty())
                QFile::remove(inPlace);
            copies[n] =
                dataFileOf(base + QStringLiteral("/launch-%1").arg(n), options.count, kNames[n].extension, inPlace);
        }
        std::vector<double> launches[2];
        for (int run = 0; run < options.runs; ++run) {
            for (int n = 0; n < 2; ++n) {
                putInPlace(copies[n], inPlace);
                launches[n].push_back(Bench::TimedLaunch(QString::fromLocal8Bit(Bench::kProgramFile), {}).paint);
            }
        }

        // The adds, in turn, each of new files, so that nothing is known of
        // them yet.
        QFile::remove(inPlace);
        App app;
        app.InitStorage();
        std::vector<double> adds[2], hides[2], shows[2];
        double longest[2] = {0, 0};
        for (int run = 0; run < options.runs; ++run) {
            for (int n = 0; n < 2; ++n) {
                const QString folder = base + QStringLiteral("/add-%1-%2").arg(n).arg(run);
                QDir().mkpath(folder);
                Bench::Waited hidden, shown;
                const Bench::Waited added = Bench::AddThroughWindow(
                    app, Bench::MakeItemFiles(folder, options.count, kNames[n].extension), [&](MainWindow &window) {
                        hidden = Bench::TimeUntilSaved(window, [&] { window.HideItems(false); });
                        shown = Bench::TimeUntilSaved(window, [&] { window.ShowFolders(false); });
                    });
                adds[n].push_back(added.Whole);
                hides[n].push_back(hidden.Whole);
                shows[n].push_back(shown.Whole);
                longest[n] = std::max({longest[n], added.Longest, hidden.Longest, shown.Longest});
            }
        }

        std::printf("%d one-byte files, named %s and %s\n", options.count, kNames[0].what, kNames[1].what);
        const double launch[2] = {Bench::Median(launches[0]), Bench::Median(launches[1])};
        print("launch", launch, "ms", "launch", options.count);
        const double add[2] = {Bench::Median(adds[0]), Bench::Median(adds[1])};
        print("add", add, "ms", "add", options.count);
        const double hide[2] = {Bench::Median(hides[0]), Bench::Median(hides[1])};
        print("hide all", hide, "ms", "hide all", options.count);
        const double show[2] = {Bench::Median(shows[0]), Bench::Median(shows[1])};
        print("show all", show, "ms", "show all", options.count);
        std::printf("  longest GUI block of the commands: %s %.1f ms, %s %.1f ms  (budget 50 ms)\n", kNames[0].what,
                    longest[0], kNames[1].what, longest[1]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
