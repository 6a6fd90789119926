// The main window's prompt saves: what a command changed on disk is written to
// the data file within a moment, so a program that ends abruptly (killed, a
// logout) leaves a data file that tells where the items are. The item list
// keeps the request and its timer and makes the save on a thread of its own;
// the window hands it the record of its state (StateSaver). A copy that may
// not keep its list says so, and offers at its close to show again what it
// hid.
#include "windows/main/MainWindow.h"

#include "folders/ManagedFolder.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageDialog.h"
#include "windows/ApplicationServices.h"
#include "windows/main/CommandReports.h"
#include "windows/main/MainWindowTexts.h"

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

void MainWindow::KeepsNoList()
{
    mKeepsList = false;
    SetTitle(kListNotKeptTitle());
}

// The items are shown as Show does, each failure told once they have all
// been through; the close goes on either way.
void MainWindow::offerToShowHiddenHere()
{
    const std::vector<std::shared_ptr<ManagedFolder>> hidden = mItems->HiddenHere();
    if (hidden.empty())
        return;
    MessageDialog ask;
    ask.IconKind = MessageDialog::Icon::Caution;
    ask.Message = kHiddenHereMessage();
    ask.Explanation =
        kHiddenHereExplanation().replace(QLatin1String("<?N>"), MainWindowTexts::StatusNumber(int(hidden.size())));
    ask.ActionButton.Caption = kShowAndQuit();
    ask.AlternateActionButton.Caption = kQuitLeavingHidden();
    ask.AlternateActionButton.Visible = true;
    if (ask.ShowModal() == MessageDialog::Answer::Alternate)
        return;
    EnteredSection busy(*mBusy);
    CommandReports reports(*this);
    for (const std::shared_ptr<ManagedFolder> &record : hidden)
        mItems->ChangeVisibility(*record, false, reports.Teller());
    reports.Tell();
}
