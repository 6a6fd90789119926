#pragma once

#include "platform/core/LocalizedStrings.h"
#include "platform/ui/Window.h"
#include "views/container/ViewSwitchObserver.h"
#include "windows/AppLinks.h"

#include <memory>

class CanvasViewOptions;
class ListViewOptions;
class ObjectsCanvas;
class ObjectsList;
class PagePanel;

// The floating "View Options" palette: one page for the icon view and one for
// the list view, the page on show being the view the main window shows (page
// numbers are the views' numbers, 0 icons, 1 list). It has no OK: every
// control changes its view at once. At most one exists; the application holds
// it while it is open and remembers where it stood. While open it follows the
// view container's switches of view, once the main window has made it the
// container's observer.
class ViewOptionsWindow : public Window, public ViewSwitchObserver {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 360;

    // Made by the main window, its owner, with the links its application
    // handed it.
    explicit ViewOptionsWindow(AppLinks links, const Window *owner = nullptr);
    ~ViewOptionsWindow() override;

    SHADEBOX_LOCALIZED(ViewOptionsWindow, kTitle, "View Options")

    std::shared_ptr<PagePanel> OptionsPanel;
    std::shared_ptr<CanvasViewOptions> CanvasOptions;
    std::shared_ptr<ListViewOptions> ListOptions;

    // Places the palette where it last stood (pulled back onto the screens; the
    // first time, when it has stood nowhere yet, to the left of the window
    // beside, when one is given) and binds its pages to the views. Called once,
    // right after it is made.
    void InitWith(const std::shared_ptr<ObjectsCanvas> &canvas, const std::shared_ptr<ObjectsList> &list,
                  const Window *beside = nullptr);

    // Opening the palette for the main window: makes it (owned by the window
    // beside), hands it to the application, binds it to the views and turns it
    // to the page of view.
    // The caller makes sure that no palette is open.
    static std::shared_ptr<ViewOptionsWindow> OpenFor(const AppLinks &links,
                                                      const std::shared_ptr<ObjectsCanvas> &canvas,
                                                      const std::shared_ptr<ObjectsList> &list, int view,
                                                      const Window *beside = nullptr);

    void ViewSwitched(int view) override;

protected:
    void Event_Open() override;
    void Event_Close() override;

private:
    AppLinks mLinks;
};
