// The main window's two floating windows: the information window about the
// selection and the view-options palette of its views, both owned by the main
// window. One of each at most; asking for one that is open brings it forward,
// and its menu command closes it only when the user can see it.
#include "windows/main/MainWindow.h"

#include "base/MenuItemNames.h"
#include "base/MenuLocales.h"
#include "controls/MetalMenu.h"
#include "views/container/ObjectsContainer.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/viewoptions/ViewOptionsWindow.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

namespace {
std::shared_ptr<InfoWindow> openInfoWindow(const AppLinks &links)
{
    const auto services = links.Info.lock();
    return services ? services->CurrentInfoWindow() : nullptr;
}

std::shared_ptr<ViewOptionsWindow> openOptionsWindow(const AppLinks &links)
{
    const auto services = links.Options.lock();
    return services ? services->CurrentOptionsWindow() : nullptr;
}
}

void MainWindow::OpenInfoWin()
{
    if (const auto open = openInfoWindow(mLinks)) {
        open->Show();
    } else {
        auto w = Window::Make<InfoWindow>(mLinks, this);
        if (const auto services = mLinks.Info.lock())
            services->InfoWindowOpened(w);
        w->InitWith(mFoldersContainer, this);
    }
    mActionMenu->SetItemText(kGearInfo, MenuLocales::kMenuHideInfo());
}

void MainWindow::CloseInfoWin()
{
    if (const auto open = openInfoWindow(mLinks))
        open->Close();
}

void MainWindow::OpenOptionsWin()
{
    if (const auto open = openOptionsWindow(mLinks)) {
        open->Show();
    } else {
        const auto palette = ViewOptionsWindow::OpenFor(mLinks, mFoldersContainer->theCanvas(),
                                                        mFoldersContainer->theList(), mFoldersContainer->View(), this);
        // It follows the container's switches of view while it lives.
        mFoldersContainer->SetViewSwitchObserver(palette);
    }
    mActionMenu->SetItemText(kGearViewOptions, MenuLocales::kMenuHideViewOptions());
}

void MainWindow::CloseOptionsWin()
{
    if (const auto open = openOptionsWindow(mLinks))
        open->Close();
}

bool MainWindow::MenuFileShowInfo_Action()
{
    if (const auto open = openInfoWindow(mLinks); open && open->SeenByUser())
        CloseInfoWin();
    else
        OpenInfoWin();
    return false;
}

bool MainWindow::MenuViewShowViewOptions_Action()
{
    if (const auto open = openOptionsWindow(mLinks); open && open->SeenByUser())
        CloseOptionsWin();
    else
        OpenOptionsWin();
    return false;
}
