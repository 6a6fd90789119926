// The main window's prompt saves: what a command changed on disk is written to
// the data file within a moment, so a program that ends abruptly (killed, a
// logout) leaves a data file that tells where the items are. The item list
// keeps the request and its timer; the window makes the save.
#include "windows/main/MainWindow.h"

#include "platform/ui/Application.h"
#include "windows/ApplicationServices.h"

void MainWindow::RequestSave()
{
    mItems->RequestSave();
}

// The save is made by a pass, which takes turns with the other passes and the
// window's lock. Once the window closes, its close saves instead.
void MainWindow::SaveTimer_Action()
{
    const Application *app = Application::Current();
    if (!mInited || !IsOpen() || mKill || mLinks.Killed() || (app && app->Quitting()))
        return;
    SaveInPass();
}
