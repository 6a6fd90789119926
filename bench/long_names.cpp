// Long names against short ones: 2,000 folders whose names are 250
// characters long, then the same number with names of 5 characters, each
// added to a shown main window in one go (the add, the paint of the window
// with them and the save that follows) and then launched to the first paint
// of the window with them. The short names are the floor: the ratio lines
// say how much longer the long names take (target: 2 at most).
//
// Each set is added by a process of its own (this program with --add), in a
// home of its own, so that the second set meets neither the first's memory
// nor its fonts' caches; the launches are the program itself over that home.
//
//   bench_long_names [count] [--runs N]   (default 2000, 5 launches each)

#include "BenchSupport.h"
#include "app/App.h"
#include "folders/ItemList.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFile.h"
#include "windows/main/MainWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QWidget>
#include <cstdio>
#include <stdexcept>

namespace {
// A name of that length, unique by its number, made of words as a long
// document title is: the label breaks it between words.
QString nameOf(int number, int length)
{
    const QString unique = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    if (length <= unique.size() + 1)
        return QStringLiteral("n") + unique;
    static const QString words = QStringLiteral(
        "Quarterly report of the northern region with every appendix, the minutes of the meetings and the "
        "letters that came after them, kept together for the auditors of the next year ");
    QString name = unique + QLatin1Char(' ');
    while (name.size() < length)
        name += words;
    return name.left(length).trimmed();
}

std::vector<FolderItemRef> makeFolders(const QString &where, int count, int length)
{
    std::vector<FolderItemRef> folders;
    for (int i = 0; i < count; ++i) {
        const QString path = where + QLatin1Char('/') + nameOf(i, length);
        if (!QDir().mkpath(path))
            throw std::runtime_error("cannot make the folders");
        folders.push_back(FolderItem::FromPath(path));
    }
    return folders;
}

// The child's part: the folders added to a shown window, painted and saved;
// prints the seconds that took.
int addProcess(int argc, char **argv, int count, int length)
{
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    const QString items = QDir::homePath() + QStringLiteral("/items");
    const std::vector<FolderItemRef> folders = makeFolders(items, count, length);
    App app;
    app.InitStorage();
    const auto window = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    window->InitWin(nullptr);
    window->Show();
    QApplication::processEvents();
    const auto start = Bench::Clock::now();
    window->AddFolderItems(folders, -1, -1);
    window->Widget()->repaint();
    if (!window->SaveWinSet())
        throw std::runtime_error("the data file was not written");
    const double seconds = Bench::SecondsSince(start);
    if (window->ObjectsCount() != count)
        throw std::runtime_error("the main window did not take every item");
    app.SavePrefs();
    app.Kill = true;
    window->Close();
    std::printf("added %.4f\n", seconds);
    return 0;
}

// The milliseconds from a launch of the program, in the home this process
// has, to the end of its first paint.
double timedLaunch()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHADEBOX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    const long long start = FirstPaintProbe::MonotonicNanoseconds();
    child.start(QString::fromLocal8Bit(Bench::kProgramFile), {});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error("a launch failed: " + child.readAllStandardError().toStdString());
    for (const QByteArray &line : child.readAllStandardOutput().split('\n'))
        if (line.startsWith("first-paint "))
            return double(line.mid(12).toLongLong() - start) / 1e6;
    throw std::runtime_error("a launch ended without painting");
}

struct Figures {
    double added = 0;      // seconds
    double launched = 0;   // milliseconds, the median
};

Figures measureSet(const QString &self, int count, int length, int runs)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/shadebox-names-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString home = dir.filePath(QStringLiteral("home"));
    Bench::UseTemporaryHome(home);
    Figures figures;
    const QList<QByteArray> added =
        Bench::ChildFigures(self, {QStringLiteral("--add"), QString::number(count), QString::number(length)});
    figures.added = added.value(1).toDouble();
    std::vector<double> launches;
    for (int run = 0; run < runs; ++run)
        launches.push_back(timedLaunch());
    figures.launched = Bench::Median(launches);
    return figures;
}

int measure(int argc, char **argv)
{
    int count = 2000, runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            count = std::atoi(argv[i]);
    }
    QCoreApplication application(argc, argv);
    const QString self = QCoreApplication::applicationFilePath();
    const Figures longNames = measureSet(self, count, 250, runs);
    const Figures shortNames = measureSet(self, count, 5, runs);
    std::printf("%d folders, added to a shown window (paint and save included), then launched (median of %d)\n", count,
                runs);
    std::printf("  250-character names: add %7.3f s   launch to first paint %8.1f ms\n", longNames.added,
                longNames.launched);
    std::printf("  5-character names:   add %7.3f s   launch to first paint %8.1f ms\n", shortNames.added,
                shortNames.launched);
    std::printf("  ratio add long names: %.2f  (target 2 at most)\n", longNames.added / shortNames.added);
    std::printf("  ratio launch long names: %.2f  (target 2 at most)\n", longNames.launched / shortNames.launched);
    return 0;
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        if (argc == 4 && QByteArray(argv[1]) == "--add")
            return addProcess(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]));
        return measure(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
