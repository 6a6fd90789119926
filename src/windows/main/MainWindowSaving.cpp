// The main window's prompt saves: what a command changed on disk is written to
// the data file within a moment, so a program that ends abruptly (killed, a
// logout) leaves a data file that tells where the items are. The item list
// keeps the request and its timer and makes the save on a thread of its own;
// the window hands it the record of its state (StateSaver).
#include "windows/main/MainWindow.h"

#include "platform/ui/Application.h"
#include "windows/ApplicationServices.h"

void MainWindow::RequestSave()
{
    mItems->RequestSave();
}

std::shared_ptr<StateSaver> MainWindow::HeldForSave()
{
    return std::static_pointer_cast<MainWindow>(shared_from_this());
}

// Before InitWin the window holds no state of its own (a launch waiting for
// its password), and once it closes its close saves instead.
bool MainWindow::MaySave() const
{
    const Application *app = Application::Current();
    return mInited && IsOpen() && !mKill && !mLinks.Killed() && !(app && app->Quitting());
}

// While a save is on its way, the next one waits for a later request.
bool MainWindow::SaveInBackground()
{
    return SaveHandedOver() || SaveWinSetInBackground();
}
