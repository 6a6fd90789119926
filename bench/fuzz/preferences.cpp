// A libFuzzer target over the preferences file: each input is a file's bytes,
// put where the program keeps its preferences. The application object reads
// it as a launch does (App::ReadAppPrefs), loads the preferences window at
// the remembered pane and places a window at each remembered frame, then
// writes its settings back as a quit does. A file it writes, it must read
// again: a written file that does not read, or reads back other settings, is
// a finding, as a crash, a sanitizer's report or an input that takes more
// than its time or its memory is.
//
//   cmake --build build-fuzz --target fuzz_preferences
//   TMPDIR=/dev/shm build-fuzz/bench/fuzz_preferences -rss_limit_mb=1024 -timeout=5 -max_total_time=300 CORPUS
//
// Each input is written to a file, and written again synced as a quit writes
// it: on a disk the syncs took nine tenths of the time, on a memory file
// system (the temporary folder there) nothing.
//
// With SHADEBOX_FUZZ_SEEDS set to a folder, the first run writes its seeds
// there: the file of a first run, one with every setting changed, and one
// that holds an older version's section beside this one's.

#include "BenchSupport.h"
#include "app/App.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/Beep.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "storage/QuordaPrefs.h"
#include "windows/prefs/PrefsWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Made once and never put away: libFuzzer ends the process from inside its
// loop, where no window may be closed any more.
Runtime *gRuntime = nullptr;
App *gApp = nullptr;

// A place of each process's own: the jobs of one run fuzz side by side.
QString fuzzPlace()
{
    return QDir::tempPath() + QStringLiteral("/shadebox-fuzz-preferences-%1").arg(QCoreApplication::applicationPid());
}

FolderItemRef prefsFile()
{
    return FolderItem::FromPath(fuzzPlace() + QStringLiteral("/Preferences"));
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const FolderItemRef file = prefsFile();
    QFile::remove(file->NativePath());
    gApp->SaveAppPrefs(file);
    writeFile(QDir(folder).filePath(QStringLiteral("first-run")), readFile(file->NativePath()));
    gApp->InfoWinLeft = 120;
    gApp->InfoWinTop = -40;
    gApp->InfoWinWidth = 320;
    gApp->InfoWinHeight = 480;
    gApp->OptionsWinLeft = 900;
    gApp->PrefsWinPane = 1;
    gApp->lastupdatecheck = Date(1700000000.5);
    gApp->AllVisibleAtOpen = true;
    gApp->SaveAppPrefs(file);
    writeFile(QDir(folder).filePath(QStringLiteral("changed")), readFile(file->NativePath()));
    {
        QuordaPrefs older(file, QStringLiteral("100"));
        older.setValue(QStringLiteral("KeyLaunchedTimes"), 7);
        older.setValue(QStringLiteral("KeyOfAnotherVersion"), QStringLiteral("text"));
        older.writeToFile();
    }
    writeFile(QDir(folder).filePath(QStringLiteral("two-versions")), readFile(file->NativePath()));
}

// What a written file must give back.
bool readsBack(const App &app)
{
    try {
        const QuordaPrefs stored(prefsFile(), QStringLiteral("101"));
        return stored.getIntValue(QStringLiteral("KeyInfoWinWidth")) == app.InfoWinWidth
            && stored.getIntValue(QStringLiteral("KeyPrefsWinPane")) == app.PrefsWinPane
            && stored.getDblValue(QStringLiteral("KeyLastUpdateCheck")) == app.lastupdatecheck.TotalSeconds;
    } catch (const UnsupportedFormatException &) {
        return false;
    }
}
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Bench::StartLikeTheProgram();
    QDir().mkpath(fuzzPlace() + QStringLiteral("/home"));
    Bench::UseTemporaryHome(fuzzPlace() + QStringLiteral("/home"));
    gRuntime = new Runtime(*argc, *argv);
    Beep::SetHandlerForTesting([] {});
    MessageDialog::SetResponderForTesting([](const MessageDialog &) { return MessageDialog::Answer::Action; });
    gApp = new App();
    if (const QString seeds = qEnvironmentVariable("SHADEBOX_FUZZ_SEEDS"); !seeds.isEmpty())
        writeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FolderItemRef file = prefsFile();
    // A damaged file is kept beside the new one: the last input's goes, so
    // that each input's is kept under the same name.
    QFile::remove(file->NativePath() + QStringLiteral(".damaged"));
    writeFile(file->NativePath(), QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    static_cast<Settings &>(*gApp) = Settings();
    gApp->ReadAppPrefs(file);

    // Each remembered frame placed as its window places it.
    Window window;
    gApp->ValidateWindowPosition(window, gApp->InfoWinLeft, gApp->InfoWinTop, gApp->InfoWinWidth, gApp->InfoWinHeight);
    gApp->ValidateWindowPosition(window, gApp->OptionsWinLeft, gApp->OptionsWinTop, 200, 300);
    // The preferences window is made once and loaded anew from each file, as
    // it does when it opens (its widgets cost more than the rest).
    if (const std::shared_ptr<PrefsWindow> prefs = gApp->mPrefsWin) {
        prefs->inited = false;
        prefs->InitWithPane(gApp->PrefsWinPane);
    } else {
        gApp->ShowPrefs(-1);
    }
    settle();

    // A file the program writes, it reads again.
    if (gApp->SaveAppPrefs(file) && !readsBack(*gApp))
        std::abort();
    return 0;
}
