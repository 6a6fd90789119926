#pragma once

#include "platform/core/LocalizedStrings.h"
#include "windows/AppLinks.h"
#include "windows/menu/MenuWindow.h"
#include "windows/prefs/PrefsWindowServices.h"

#include <QString>
#include <memory>

class CheckBox;
class BevelButton;
class PagePanel;
class PrefBackground;
class PrefButton;
class ProgressWheel;
class StaticText;
class VersionCheckEventNotificator;

// The preferences window: a General pane (show every item after launch, hide
// every item at quit, show a hidden item opened by a double-click) and an
// Updates pane (allow automatic checks, check now, the status of the last
// check), switched by the pane buttons on the strip at the top. Each change is
// written into the application's settings at once; the window remembers its
// place when it closes and its pane at every change. A check started here
// disables the window but for the spinning wheel until its outcome, which the
// status line then shows; an outcome that comes after the window has closed
// touches nothing of it. At most one is open (the application holds it).
class PrefsWindow : public MenuWindow {
public:
    // Made by the application object, with the links to its services.
    explicit PrefsWindow(AppLinks links);
    ~PrefsWindow() override;

    static constexpr int kWidth = 600;
    static constexpr int kHeight = 322;
    static constexpr int kNoPlace = -20000;
    // The panes, numbered from 0: the general settings and the updates.
    static constexpr int kPanes = 2;

    bool inited = false;

    std::shared_ptr<VersionCheckEventNotificator> PrefsCVEvent;
    std::shared_ptr<PrefBackground> PrefsBkgd;
    std::shared_ptr<PrefButton> GeneralButton;
    std::shared_ptr<PrefButton> UpdatesButton;
    std::shared_ptr<PagePanel> PrefsTab;
    std::shared_ptr<CheckBox> EnableVersionCheckBox;
    std::shared_ptr<StaticText> VersionCheckInfo;
    std::shared_ptr<BevelButton> CheckVersionButton;
    std::shared_ptr<StaticText> CheckStatusInfo;
    std::shared_ptr<ProgressWheel> CheckVersionWheel;
    std::shared_ptr<CheckBox> AllVisibleAtOpenCheck;
    std::shared_ptr<CheckBox> AllInvisibleAtQuitCheck;
    std::shared_ptr<CheckBox> ShowOnDoubleClickCheck;

    // Places the window at the remembered place (unless there is none), loads
    // the boxes from the settings and the status line, and selects the pane.
    void InitWithPane(int pane);
    // The status line from the time of the last check.
    void RefreshControls();
    // Selects the pane's button, which shows its page (0 General, 1 Updates);
    // a pane without a button selects nothing.
    void SelectPane(int pane);

    // The handlers of the controls.
    void PaneButtonOpen(PrefButton &button);
    void PaneButtonAction(PrefButton &button);
    void PrefsTabChange();
    void AllVisibleAtOpenCheckAction();
    void AllInvisibleAtQuitCheckAction();
    void ShowOnDoubleClickCheckAction();
    void EnableVersionCheckBoxAction();
    void CheckVersionButtonAction();
    // The outcome of a check started here ("UpdateAvailable" or "Error").
    void PrefsCVEventFired(const QString &text, int code);

protected:
    void Event_MenuWindowOpen() override;
    void Event_MenuWindowClose() override;
    void Event_Activate() override;

private:
    AppLinks mLinks;
    // The application's side of the window; NilObjectException once it has
    // gone.
    std::shared_ptr<PrefsWindowServices> preferences() const { return AppLinks::Require(mLinks.Preferences); }
    // The settings the window edits in place.
    Settings &settings() const { return preferences()->EditableSettings(); }
    void Layout();
    void CreateControls();
    void CreateUpdatesPage();
    void CreateGeneralPage();
    void AddMenuHandlers();
    // Enables or disables every visible control but the wheel.
    void enableControls(bool value);
};

// The window's texts.
namespace PrefsWindowTexts {
SHADEBOX_LOCALIZED(PrefsWindow, kTitle, "Shadebox Preferences")
SHADEBOX_LOCALIZED(PrefsWindow, kGeneralButtonCaption, "General")
SHADEBOX_LOCALIZED(PrefsWindow, kUpdatesButtonCaption, "Updates")
SHADEBOX_LOCALIZED(PrefsWindow, kMakeVisibleAtLaunch, "Make visible all the items at launch")
SHADEBOX_LOCALIZED(PrefsWindow, kMakeInvisibleAtQuit, "Make invisible all the items at quit")
SHADEBOX_LOCALIZED(PrefsWindow, kDoubleClickVisible, "Double click on a hidden item makes it visible and opens it")
SHADEBOX_LOCALIZED(PrefsWindow, kMakeInvisibleAlertMessage,
                   "This option will hide automatically all the items you have added in the main window whenever "
                   "the program quits.")
SHADEBOX_LOCALIZED(PrefsWindow, kMakeInvisibleAlertExplanation,
                   "To see the items you'll have to open the program and make them visible again.")
SHADEBOX_LOCALIZED(PrefsWindow, kMakeInvisibleAlertActionButton, "Auto Hide")
SHADEBOX_LOCALIZED(PrefsWindow, kEnableVersionCheckCaption, "Allow Version Checking")
SHADEBOX_LOCALIZED(PrefsWindow, kUpdateVersionCheckINFO,
                   "This application can periodically check for new versions to let you take advantage of new and "
                   "updated features. Checking requires an internet connection. No personal information about you "
                   "is sent.")
SHADEBOX_LOCALIZED(PrefsWindow, kCheckVersionButton, "Check Version")
SHADEBOX_LOCALIZED(PrefsWindow, kStatusTEXT, "Status: ")
SHADEBOX_LOCALIZED(PrefsWindow, kLastCheckTEXT, "version checking was last run at <?TME> on <?DTE>.")
SHADEBOX_LOCALIZED(PrefsWindow, kNeverCheckedTEXT, "never run.")
}
