// The main window's activation, its paint and its closing: the first
// activation may show every item after a moment, later ones look for changes
// on disk; closing may hide every item first and close again 200 ms later,
// then saves and quits; the first paint has what the first add would load
// loaded next.
#include "windows/main/MainWindow.h"

#include "base/Settings.h"
#include "platform/core/QuitRequest.h"
#include "platform/files/FolderChangedNotification.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/Timer.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/ItemIcon.h"
#include "platform/ui/RasterThreadsAhead.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/ApplicationServices.h"

#include <QTimer>
#include <utility>

void MainWindow::Event_Activate()
{
    if (!mFirstOpen) {
        mFirstOpen = true;
        if (mLinks.CurrentSettings().AllVisibleAtOpen)
            mOpenTimer->SetMode(Timer::ModeSingle);
    }
    const auto services = mLinks.Services.lock();
    if (services && services->IsInternalCall())
        services->SetInternalCall(false);
    else
        Watchit();
    EnableControls(true);
    UpdateInterface();
}

namespace {
// What the first add of a run would otherwise do once on the GUI thread, or
// beside it on the same cores, while the user waits: load the type database
// that names the items' kinds (on a thread of its own), make the threads that
// paint the tall views, load the labels' font and read the icon theme. A
// launch that read a data file has started the first three as it read. One
// step at each turn of the event loop: the window has just shown, and a
// click, a key or a paint then is taken between two steps rather than after
// them all. A step posted at once would run in the same turn as the one
// before; a timer of a millisecond lets the events waiting meanwhile go
// first.
void prepareFirstAdd(int step = 0)
{
    constexpr int kOwnSteps = 2;
    constexpr int kTurnMs = 1;
    if (step == 0) {
        FolderItem::LoadTypesAhead();
        RasterThreadsAhead::Start();
    } else if (step == 1) {
        ObjectsCanvas::LoadLabelFont();
    } else if (step - kOwnSteps < ItemIcon::kThemeAheadSteps) {
        ItemIcon::LoadThemeAhead(step - kOwnSteps);
    } else {
        return;
    }
    QTimer::singleShot(kTurnMs, Qt::PreciseTimer, [step] { prepareFirstAdd(step + 1); });
}
}

void MainWindow::Event_Paint(Graphics &g)
{
    ContentBorderWindow::Event_Paint(g);
    if (!mInited)
        return;
    FirstPaintProbe::Painted();
    FolderChangedNotification::StartDeferredWatches();
    // Once a run, right after the window has first shown: the window shows no
    // later for it, and a user's first add comes later still.
    static bool firstAddPrepared = false;
    if (!std::exchange(firstAddPrepared, true))
        QTimer::singleShot(0, [] { prepareFirstAdd(); });
}

void MainWindow::Event_Deactivate()
{
    EnableControls(false);
}

bool MainWindow::Event_CancelClose(bool appQuitting)
{
    mAppQuit = appQuitting;
    // A close asked for from inside an item command (its message open), the
    // close timer's and a mKill's included, comes back once the command has
    // ended: no window closes under a command.
    if (CommandRunning()) {
        mCloseAfterCommand = appQuitting ? kQuitAfterCommand : kCloseAfterCommand;
        return true;
    }
    if (mKill || mLinks.Killed()) {
        // No pass or save outlives the window; once the program is killed it
        // writes nothing.
        StopWatch();
        return false;
    }
    StopWatch();
    // A copy that keeps no list hides nothing more that no list would hold.
    if (mLinks.CurrentSettings().AllInvisibleAtQuit && mKeepsList) {
        // The user's setting: a quit asked for from outside does not stop
        // this hiding as it stops the commands.
        const QuitRequest::OwnWork quitsOwn;
        HideItems(false);
        mCloseTimer->SetMode(Timer::ModeSingle);
        return true;
    }
    return false;
}

void MainWindow::Event_MenuWindowClose()
{
    if (mLinks.Services.expired() || mLinks.Killed())
        return;
    if (Dirty() && mKeepsList)
        SaveAtClose();
    // Also when the close's own save was the one refused.
    if (!mKeepsList)
        offerToShowHiddenHere();
    Application *app = Application::Current();
    if (!mAppQuit && app && !app->Quitting())
        app->Quit();
}

void MainWindow::Event_Moved()
{
    if (mInited && RememberedBounds() != mKeptFrame)
        MarkChanged();
}

void MainWindow::Event_Resized()
{
    Event_Moved();
}

void MainWindow::CloseTimer_Action()
{
    mKill = true;
    Close();
}

// Like the menus, the timer starts no command inside another: it tries again
// after its period.
void MainWindow::OpenTimer_Action()
{
    if (CommandRunning()) {
        mOpenTimer->SetMode(Timer::ModeSingle);
        return;
    }
    ShowFolders(false);
}
