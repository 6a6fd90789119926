// The main window's prompt saves: what a command changed on disk is written to
// the data file within a moment, so a program that ends abruptly (killed, a
// logout) leaves a data file that tells where the items are.
#include "windows/main/MainWindow.h"

#include "platform/threads/Timer.h"
#include "platform/ui/Application.h"
#include "windows/ApplicationServices.h"

void MainWindow::RequestSave()
{
    mItems->RequestSave();
}

void MainWindow::scheduleSave()
{
    if (!mSaveTimer) {
        mSaveTimer = std::make_unique<Timer>();
        mSaveTimer->SetPeriod(kSaveDelay);
        mSaveTimer->SetActionHandler([this] { SaveTimer_Action(); });
    }
    // A request while one waits joins it: a burst of commands is one save.
    if (mSaveTimer->GetMode() == Timer::ModeOff)
        mSaveTimer->SetMode(Timer::ModeSingle);
}

// The save is made by a watch pass, which saves an unsaved state first and
// takes turns with the other passes and the window's lock. Once the window
// closes, its close saves instead.
void MainWindow::SaveTimer_Action()
{
    const Application *app = Application::Current();
    if (!mInited || !IsOpen() || mKill || mLinks.Killed() || (app && app->Quitting()))
        return;
    if (Dirty())
        Watchit();
}
