// Times the program's launch over crafted damaged or hostile data files
// beside the same launch over the sound file they were made from, in the
// same run: until the launch answers (its main window's first paint, or the
// refusal it writes on standard error before its dialog) and the peak of its
// resident memory. The sound file holds COUNT item records (default 100,
// about a megabyte) of mixed kinds, added and saved by the program's own
// paths beforehand (BenchItems.h); each damaged one is that file changed:
//
//   a hundred thousand attributes on its root element (1.1 MB more), the
//   same where only the full XML reader reads (a carriage return), entities
//   declared in the document type and referred to ten thousand times, a
//   hundred thousand elements nested in a text, two hundred thousand side by
//   side, a byte that is no UTF-8 far into the file, the hundred thousand
//   attributes and an entity referred to a hundred thousand times in UTF-7
//   and in IBM037 (EBCDIC), whose bytes show no markup; and in the file's place
//   a file past the bound (sparse), a folder, a pipe, a link to /dev/zero.
//
// Each launch is a process of its own, started by a child of this benchmark
// that reports the launch's time and the peak of its only child (a refused
// launch waits on its dialog: it is ended once it has answered). The runs
// take turns; the medians are compared: a "ratio" line for each file, its
// time against the sound launch's, with the difference in memory.
//
//   bench_damaged_files [count] [--runs N] [--program PATH] [--keep]
//   (--launch PROGRAM is its child's mode)

#include "BenchFloors.h"
#include "BenchItems.h"
#include "BenchLaunch.h"
#include "BenchSupport.h"
#include "app/App.h"
#include "platform/ui/Beep.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/Runtime.h"
#include "storage/DataFileBounds.h"
#include "storage/EncryptedXmlFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr int kDefaultRuns = 3;
// A launch that has not answered by then is ended and told as such.
constexpr int kLongestLaunchMs = 300000;

// The child's mode: one launch of `program`, timed from its start until it
// paints or writes its refusal, ended then; prints the milliseconds, the
// launch's peak in KiB and what it answered.
int launchOnce(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QString program = QString::fromLocal8Bit(argv[2]);
    QProcess launch;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SHADEBOX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    launch.setProcessEnvironment(environment);
    const long long start = FirstPaintProbe::MonotonicNanoseconds();
    launch.start(program, {});
    if (!launch.waitForStarted())
        throw std::runtime_error("the program did not start");
    QByteArray out, err, answer;
    double answeredMs = -1;
    QElapsedTimer waited;
    waited.start();
    while (answeredMs < 0 && waited.elapsed() < kLongestLaunchMs) {
        launch.waitForReadyRead(5);
        out += launch.readAllStandardOutput();
        err += launch.readAllStandardError();
        if (const qsizetype at = out.indexOf("first-paint "); at >= 0 && out.indexOf('\n', at) > at) {
            answeredMs = double(out.mid(at + 12, out.indexOf('\n', at) - at - 12).toLongLong() - start) / 1e6;
            answer = "painted";
        } else if (const qsizetype refused = err.indexOf("Shadebox: ");
                   refused >= 0 && err.indexOf('\n', refused) > refused) {
            answeredMs = double(FirstPaintProbe::MonotonicNanoseconds() - start) / 1e6;
            answer = err.mid(refused, err.indexOf('\n', refused) - refused);
        } else if (launch.state() == QProcess::NotRunning) {
            break;
        }
    }
    if (answeredMs < 0)
        answer = "no answer";
    // A refusal waits on its dialog, and a launch that has painted is ending.
    if (answer != "painted")
        launch.kill();
    launch.waitForFinished(-1);
    struct rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    std::printf("%.3f %ld %s\n", answeredMs, usage.ru_maxrss, answer.replace('\n', ' ').constData());
    return 0;
}

struct Launch {
    double Ms = 0;
    double PeakMb = 0;
    QByteArray Answer;
};

Launch timedLaunch(const QString &self, const QString &program)
{
    QProcess child;
    child.start(self, {QStringLiteral("--launch"), program});
    if (!child.waitForFinished(kLongestLaunchMs + 60000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        throw std::runtime_error("a launch's timing failed: " + child.readAllStandardError().toStdString());
    const QByteArray line = child.readAllStandardOutput().trimmed();
    const QList<QByteArray> words = line.split(' ');
    if (words.size() < 3)
        throw std::runtime_error("a launch's timing printed nothing");
    return {words[0].toDouble(), words[1].toDouble() / 1024, line.mid(words[0].size() + words[1].size() + 2)};
}

// What stands in the data file's place goes, never what a link leads to.
void clearPlace(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

void saveText(const QString &path, const QByteArray &text)
{
    if (!EncryptedXmlFile::SaveTextTo(path, text))
        throw std::runtime_error("a crafted file was not written");
}

QByteArray inserted(QByteArray text, const QByteArray &before, const QByteArray &piece)
{
    const qsizetype at = text.indexOf(before);
    if (at < 0)
        throw std::runtime_error("the sound text lacks what a crafted one changes");
    return text.insert(at, piece);
}

QByteArray attributes(int count)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text;
}

// The text with its declaration naming `encoding` instead, as the parser
// reads it before it turns to that encoding.
QByteArray declared(const QByteArray &encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

// The text (ASCII, its declaration left out) in UTF-7, each markup
// character written as a base64 run.
QByteArray inUtf7(const QByteArray &body)
{
    QByteArray text = declared("UTF-7");
    text.reserve(body.size() * 2);
    for (const char c : body) {
        switch (c) {
        case '<': text += "+ADw-"; break;
        case '>': text += "+AD4-"; break;
        case '"': text += "+ACI-"; break;
        case '[': text += "+AFs-"; break;
        case ']': text += "+AF0-"; break;
        case '&': text += "+ACY-"; break;
        case '+': text += "+-"; break;
        default: text += c;
        }
    }
    return text;
}

QByteArray inIbm037(const QByteArray &body)
{
    QStringEncoder encode("IBM037");
    if (!encode.isValid())
        throw std::runtime_error("Qt decodes no IBM037 here");
    return declared("IBM037") + QByteArray(encode(QString::fromUtf8(body)));
}

struct Crafted {
    const char *What;
    std::function<void(const QString &path)> Make;
};

std::vector<Crafted> craftedFiles(const QByteArray &sound)
{
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const auto text = [](const QByteArray &bytes) { return [bytes](const QString &path) { saveText(path, bytes); }; };
    QByteArray notUtf8 = sound;
    notUtf8[std::min<qsizetype>(2580, notUtf8.size() - 20)] = '\xFF';
    const QByteArray body = sound.mid(head.size() - 1);
    const QByteArray wide = inserted(body, " version=\"1.1\"", attributes(100000));
    const QByteArray entities =
        inserted(inserted(body, "</xmldict>", "<e>" + QByteArray("&e;").repeated(100000) + "</e>"), "<xmldict",
                 "<!DOCTYPE xmldict [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>\n");
    return {
        {"a hundred thousand attributes on the root", text(inserted(sound, " version=\"1.1\"", attributes(100000)))},
        {"the same where the full reader reads",
         text(inserted(QByteArray(sound).replace(head, head.chopped(1) + "\r\n"), " version=\"1.1\"",
                       attributes(100000)))},
        {"an entity referred to ten thousand times",
         text(inserted(inserted(sound, "</xmldict>", "<e>" + QByteArray("&e;").repeated(10000) + "</e>"), "<xmldict",
                       "<!DOCTYPE xmldict [<!ENTITY e \"" + QByteArray(4000, 'x') + "\">]>\n"))},
        {"a hundred thousand elements nested", text(inserted(sound, "</xmldict>", QByteArray("<e>").repeated(100000)))},
        {"two hundred thousand elements side by side",
         text(inserted(sound, "</xmldict>", QByteArray("<e/>").repeated(200000)))},
        {"a byte that is no UTF-8 far on", text(notUtf8)},
        {"UTF-7, a hundred thousand attributes on the root", text(inUtf7(wide))},
        {"UTF-7, an entity referred to a hundred thousand times", text(inUtf7(entities))},
        {"IBM037, a hundred thousand attributes on the root", text(inIbm037(wide))},
        {"IBM037, an entity referred to a hundred thousand times", text(inIbm037(entities))},
        {"a file past the bound",
         [](const QString &path) {
             QFile sparse(path);
             if (!sparse.open(QIODevice::WriteOnly) || !sparse.resize(DataFileBounds::MaxFileSize() + 1))
                 throw std::runtime_error("no sparse file");
         }},
        {"a folder", [](const QString &path) { QDir().mkpath(path); }},
        {"a pipe",
         [](const QString &path) {
             if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
                 throw std::runtime_error("no pipe");
         }},
        {"a link to /dev/zero",
         [](const QString &path) {
             if (!QFile::link(QStringLiteral("/dev/zero"), path))
                 throw std::runtime_error("no link");
         }},
    };
}

double medianOf(const std::vector<Launch> &launches, double Launch::*figure)
{
    std::vector<double> values;
    for (const Launch &launch : launches)
        values.push_back(launch.*figure);
    return Bench::Median(values);
}

int measure(int argc, char **argv)
{
    const Bench::LaunchOptions options = Bench::ParseLaunchOptions(argc, argv, 100, kDefaultRuns);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/shadebox-damaged-XXXXXX"));
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    dir.setAutoRemove(!options.keep);
    const QString home = dir.filePath(QStringLiteral("home"));
    Bench::UseTemporaryHome(home);
    QDir().mkpath(home + QStringLiteral("/items"));
    Runtime runtime(argc, argv);
    Beep::SetHandlerForTesting([] {});
    QString path;
    {
        Bench::ItemsWindow window(home + QStringLiteral("/items"), options.count);
        window.Save();
        path = window.DataFilePath();
    }
    const QByteArray sound = Bench::DecipheredFile(path);
    const QString self = QCoreApplication::applicationFilePath();
    const std::vector<Crafted> crafted = craftedFiles(sound);
    std::vector<Launch> soundLaunches;
    std::vector<std::vector<Launch>> craftedLaunches(crafted.size());
    std::vector<qint64> sizes(crafted.size());
    for (int run = 0; run < options.runs; ++run) {
        clearPlace(path);
        saveText(path, sound);
        soundLaunches.push_back(timedLaunch(self, options.program));
        for (std::size_t i = 0; i < crafted.size(); ++i) {
            clearPlace(path);
            crafted[i].Make(path);
            sizes[i] = QFileInfo(path).isFile() ? QFileInfo(path).size() : 0;
            craftedLaunches[i].push_back(timedLaunch(self, options.program));
        }
    }
    clearPlace(path);
    saveText(path, sound);

    const double soundMs = medianOf(soundLaunches, &Launch::Ms), soundMb = medianOf(soundLaunches, &Launch::PeakMb);
    std::printf("%d records of mixed kinds, %.2f MB; median of %d launches each\n", options.count,
                double(sound.size()) / 1e6, options.runs);
    std::printf("  the sound file: %s in %.1f ms, peak %.1f MB\n", soundLaunches.back().Answer.constData(), soundMs,
                soundMb);
    for (std::size_t i = 0; i < crafted.size(); ++i) {
        const double ms = medianOf(craftedLaunches[i], &Launch::Ms), mb = medianOf(craftedLaunches[i], &Launch::PeakMb);
        std::printf("  %s (%.2f MB): %.1f ms, peak %.1f MB\n    %s\n", crafted[i].What, double(sizes[i]) / 1e6, ms, mb,
                    craftedLaunches[i].back().Answer.constData());
        std::printf("  ratio %s: %.2f  (%+.1f ms, %+.1f MB)\n", crafted[i].What, ms / soundMs, ms - soundMs,
                    mb - soundMb);
    }
    if (options.keep)
        std::printf("  kept: HOME=%s\n", qPrintable(home));
    return 0;
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    try {
        if (argc == 3 && QByteArray(argv[1]) == "--launch")
            return launchOnce(argc, argv);
        return measure(argc, argv);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
