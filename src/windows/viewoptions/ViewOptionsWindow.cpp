/*
 * Opens, places and closes the floating palette that holds the two option panes. OpenFor makes the
 * window, reports it to the application, lets InitWith place it and bind the panes, and then turns
 * to the page asked for; ViewSwitched changes that page later. On closing, the palette reports its
 * corner to the same services.
 */
#include "windows/viewoptions/ViewOptionsWindow.h"

#include "base/Settings.h"
#include "platform/ui/PagePanel.h"
#include "windows/ApplicationServices.h"
#include "windows/DialogPlacement.h"
#include "windows/viewoptions/CanvasViewOptions.h"
#include "windows/viewoptions/ListViewOptions.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

ViewOptionsWindow::ViewOptionsWindow(AppLinks links, const Window *owner)
    : Window(Kind::Floating, owner), mLinks(std::move(links))
{
    SetClosesOnEscape(true);
    SetTitle(kTitle());
    SetWidth(kWidth);
    SetHeight(kHeight);
    // The palette keeps its size: its panes are laid out for it.
    SetMinWidth(kWidth);
    // Equal minimum and maximum sizes leave no room for resizing in either direction.
    SetMinHeight(kHeight);
    SetMaxWidth(kWidth);
    SetMaxHeight(kHeight);
    SetHasZoomButton(false);

    OptionsPanel = RectControl::Make<PagePanel>(this, 2);
    OptionsPanel->SetBounds(0, 0, kWidth, kHeight);
    // The page index must match the view number, since OpenFor and ViewSwitched pass the view
    // straight to SetValue.
    CanvasOptions = RectControl::Make<CanvasViewOptions>(OptionsPanel->Page(0));
    ListOptions = RectControl::Make<ListViewOptions>(OptionsPanel->Page(1));
    OptionsPanel->SetValue(0);
}

ViewOptionsWindow::~ViewOptionsWindow() = default;

void ViewOptionsWindow::Event_Open()
{
    Show();
}

void ViewOptionsWindow::InitWith(const std::shared_ptr<ObjectsCanvas> &canvas, const std::shared_ptr<ObjectsList> &list,
                                 const Window *beside)
{
    const Settings s = mLinks.CurrentSettings();
    // The lambda below borrows this local by reference, so it may only be called while
    // PlacePalette runs.
    const auto services = mLinks.RequireServices();
    // The information window takes the right side.
    PlacePalette(*this, beside, QPoint(s.OptionsWinLeft, s.OptionsWinTop), QSize(Width(), Height()), PaletteSide::Left,
                 [&services](Window &w, int left, int top, int width, int height) {
                     services->ValidateWindowPosition(w, left, top, width, height);
                 });
    CanvasOptions->InitWith(canvas);
    ListOptions->InitWith(list);
}

std::shared_ptr<ViewOptionsWindow> ViewOptionsWindow::OpenFor(const AppLinks &links,
                                                              const std::shared_ptr<ObjectsCanvas> &canvas,
                                                              const std::shared_ptr<ObjectsList> &list, int view,
                                                              const Window *beside)
{
    auto window = Window::Make<ViewOptionsWindow>(links, beside);
    if (const auto services = links.Options.lock())
        services->OptionsWindowOpened(window);
    window->InitWith(canvas, list, beside);
    // Replaces page 0, which the constructor put on show.
    window->OptionsPanel->SetValue(view);
    return window;
}

void ViewOptionsWindow::ViewSwitched(int view)
{
    // A closed palette that someone still holds follows nothing.
    if (IsOpen())
        OptionsPanel->SetValue(view);
}

void ViewOptionsWindow::Event_Close()
{
    // The link is weak: when the services are already gone, the palette closes without reporting
    // its place.
    if (const auto services = mLinks.Options.lock())
        services->OptionsWindowClosed(RememberedBounds().left(), RememberedBounds().top());
}
