// Ctrl+W and Escape close the window the user works in: Info, View Options,
// Preferences, About and Credits each close themselves, and the main window
// stays open.
#include "LaunchSupport.h"

#include "windows/about/CreditsWin.h"
#include "windows/about/TessaryAbout.h"
#include "windows/info/InfoWindow.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace LaunchSupport;

namespace {
using CloseKeysTest = PlacedWindowsLaunchTest;

// As X11 reports them: Ctrl+W carries its control character as its text.
struct CloseKey {
    const char *name;
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers held;
};
const CloseKey kKeys[] = {{"Ctrl+W", Qt::Key_W, QString(QChar(0x17)), Qt::ControlModifier},
                          {"Escape", Qt::Key_Escape, QString(QChar(0x1b)), Qt::NoModifier}};

// Each window the keys close, opened as the program opens it.
struct Opened {
    const char *name;
    std::function<std::shared_ptr<Window>(LaunchedApp &)> open;
};
const Opened kWindows[] = {
    {"Info",
     [](LaunchedApp &a) -> std::shared_ptr<Window> {
         a.mWin()->MenuFileShowInfo_Action();
         return a.mInfoWin;
     }},
    {"View Options",
     [](LaunchedApp &a) -> std::shared_ptr<Window> {
         a.mWin()->MenuViewShowViewOptions_Action();
         return a.mOptionsWin;
     }},
    {"Preferences",
     [](LaunchedApp &a) -> std::shared_ptr<Window> {
         a.ShowPrefs(0);
         return a.mPrefsWin;
     }},
    {"About",
     [](LaunchedApp &a) -> std::shared_ptr<Window> {
         const auto about = TessaryAbout::Instance(a.Links());
         about->Show();
         return about;
     }},
    // Shown without its own event loop, so that the test goes on while it is up.
    {"Credits",
     [](LaunchedApp &) -> std::shared_ptr<Window> {
         const auto credits = CreditsWin::Instance();
         credits->Show();
         return credits;
     }},
};

bool active(const Window &w)
{
    return RunLoopUntil([&] { return QApplication::activeWindow() == w.Widget(); }, 3000);
}

// The key as the user presses it: to the focused control of the active window.
void press(const Window &w, const CloseKey &k)
{
    QWidget *focus = QApplication::focusWidget();
    QWidget *target = focus && focus->window() == w.Widget() ? focus : w.Widget();
    QTest::sendKeyEvent(QTest::Press, target, k.key, k.text, k.held);
    QTest::sendKeyEvent(QTest::Release, target, k.key, k.text, k.held);
    RunLoopFor(20);
}
}

TEST_F(CloseKeysTest, EachKeyClosesTheActiveWindowAndLeavesTheMainWindowOpen)
{
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow *main = a.mWin();
        ASSERT_TRUE(main && main->Visible());
        for (const Opened &opened : kWindows) {
            for (const CloseKey &k : kKeys) {
                const std::string what = std::string(k.name) + " in " + opened.name;
                const std::shared_ptr<Window> w = opened.open(a);
                ASSERT_TRUE(w) << what;
                ASSERT_TRUE(active(*w)) << what << ": the window is not active";
                press(*w, k);
                EXPECT_FALSE(w->IsOpen()) << what << " left the window open";
                ASSERT_TRUE(main->IsOpen()) << what << " closed the main window";
                ASSERT_FALSE(a.Quitting() || a.HasQuit()) << what << " quit the program";
                if (w->IsOpen())
                    w->Close();
            }
        }

        // The main window itself: Escape leaves it open (its File > Close,
        // Ctrl+W, is the menu's, tested with the menu bar).
        main->Show();
        ASSERT_TRUE(active(*main));
        press(*main, kKeys[1]);
        EXPECT_TRUE(main->IsOpen()) << "Escape closed the main window";
    };
    app.Run();
    EXPECT_FALSE(watchdog.Fired);
}
