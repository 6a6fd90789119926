// The inputs that once found a fault in a fuzzer of bench/fuzz/, kept below
// tests/app/fuzz/ in a folder named after the fuzzer: each is replayed through
// a whole launch under the sanitizers of the test build, the data file's texts
// as the data file, the preferences' bytes as the preferences file, the main
// window shown in both views and the preferences window opened. Whatever the
// file held, the launch ends and its windows stand on the screen.

#include "BothViews.h"
#include "LaunchSupport.h"

#include "windows/prefs/PrefsWindow.h"

#include <QCoreApplication>
#include <QDirIterator>

using namespace LaunchSupport;

namespace {
struct Corpus {
    const char *folder;
    bool preferences;   // else a data file's text
};

const Corpus kCorpora[] = {{"window_state", false}, {"data_file", false}, {"preferences", true}};

QStringList inputsOf(const char *folder)
{
    QStringList inputs;
    QDirIterator it(QStringLiteral(SHADEBOX_TEST_DATA "/fuzz/") + QString::fromLatin1(folder), QDir::Files);
    while (it.hasNext())
        inputs << it.next();
    inputs.sort();
    return inputs;
}

// The window lies on the one screen of the test, within its available area.
void expectOnScreen(const Window &w, const QString &input)
{
    const QRect area(0, 25, 1440, 875);
    EXPECT_TRUE(area.contains(FrameOf(w)))
        << input.toStdString() << ": " << w.Left() << "," << w.Top() << " " << w.Width() << "x" << w.Height();
}

struct FuzzRegressionTest : LaunchTest {};
}

TEST_F(FuzzRegressionTest, EveryInputThatFoundAFaultLaunchesAndPlacesItsWindowsOnTheScreen)
{
    int replayed = 0;
    for (const Corpus &corpus : kCorpora) {
        for (const QString &input : inputsOf(corpus.folder)) {
            SCOPED_TRACE(input.toStdString());
            TestEnvironment::ResetFolders();
            const QByteArray bytes = ReadBytes(input);
            if (corpus.preferences)
                WriteBytes(PrefsPath(), bytes);
            else
                WriteBytes(DataPath(), Encipher(bytes));
            LaunchedApp app;
            app.WhenOpen = [&](LaunchedApp &a) {
                ShowInBothViews(*a.mWin());
                expectOnScreen(*a.mWin(), input);
                a.ShowPrefs(-1);
                QCoreApplication::processEvents();
                ASSERT_TRUE(a.mPrefsWin);
                expectOnScreen(*a.mPrefsWin, input);
            };
            app.Run();
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0) << "no input found below " SHADEBOX_TEST_DATA "/fuzz";
}
