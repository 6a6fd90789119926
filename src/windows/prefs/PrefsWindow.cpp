/*
 * Builds the preferences window and carries values between its controls and the application's
 * settings. The open event creates the controls; InitWithPane comes after it, loads them and sets
 * inited, before which three of the four check boxes write nothing back. Selecting a pane button
 * leads through PaneButtonAction to the page panel, whose change event records the pane. A version
 * check leaves with a notificator and returns through PrefsCVEventFired, which enables the
 * controls again. Closing stores the window's place and then tells the application's side.
 */
#include "windows/prefs/PrefsWindow.h"

#include "base/GlobalLocales.h"
#include "base/MenuItemNames.h"
#include "base/Settings.h"
#include "base/VCLocales.h"
#include "base/VersionCheckEventNotificator.h"
#include "base/WindowPlacement.h"
#include "platform/threads/Thread.h"
#include "platform/ui/BevelButton.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/PagePanel.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/StaticText.h"
#include "windows/ApplicationServices.h"
#include "windows/prefs/PrefBackground.h"
#include "windows/prefs/PrefButton.h"
#include "windows/prefs/PrefsWindowServices.h"

using namespace PrefsWindowTexts;

namespace {
// The page panel's place: the pages' controls are laid out in window pixels
// and placed relative to it.
constexpr int kTabLeft = 3;
constexpr int kTabTop = 58;

// The window's notificator: it reaches the window only while the window is
// open, so an outcome after a close touches none of its controls.
class PrefsCVEventClass : public VersionCheckEventNotificator {
public:
    // shared_from_this works only once a shared_ptr owns the window, so this object cannot be made
    // in the window's constructor.
    explicit PrefsCVEventClass(PrefsWindow *window)
        : mWindow(std::static_pointer_cast<PrefsWindow>(window->shared_from_this()))
    {
    }

protected:
    void EventFired(const QString &text) override
    {
        // The locked pointer keeps the window alive during the call. Error goes along as the code,
        // which matters only when the text is "Error".
        if (const auto window = mWindow.lock(); window && window->IsOpen())
            window->PrefsCVEventFired(text, Error);
    }

private:
    std::weak_ptr<PrefsWindow> mWindow;
};

// Hands the button's virtual events to the window, with the button itself, so one pair of handlers
// serves both panes. mOwner is a plain pointer: a button must not be used after its window is
// gone.
class PaneButton : public PrefButton {
public:
    PaneButton(PrefsWindow *owner, const QString &name) : PrefButton(owner, name), mOwner(owner) {}

protected:
    void ButtonOpen() override { mOwner->PaneButtonOpen(*this); }
    void Action() override { mOwner->PaneButtonAction(*this); }

private:
    PrefsWindow *mOwner;
};

// The 2 is the number of pages, which must cover the indexes used below: 0 for General and 1 for
// Updates.
class PrefsTabClass : public PagePanel {
public:
    explicit PrefsTabClass(PrefsWindow *owner) : PagePanel(owner, 2), mOwner(owner) {}

protected:
    void Change() override { mOwner->PrefsTabChange(); }

private:
    PrefsWindow *mOwner;
};

// The member pointer names the window's handler for this box, so one class serves all four setting
// boxes.
class SettingBox : public CheckBox {
public:
    SettingBox(ControlHolder holder, PrefsWindow *owner, void (PrefsWindow::*action)())
        : CheckBox(holder), mOwner(owner), mAction(action)
    {
    }

protected:
    void Action() override { (mOwner->*mAction)(); }

private:
    PrefsWindow *mOwner;
    void (PrefsWindow::*mAction)();
};

class CheckVersionButtonClass : public BevelButton {
public:
    CheckVersionButtonClass(ControlHolder holder, PrefsWindow *owner) : BevelButton(holder), mOwner(owner) {}

protected:
    void Action() override { mOwner->CheckVersionButtonAction(); }

private:
    PrefsWindow *mOwner;
};

// Places a control of a page at its place in window pixels.
void placeOnPage(RectControl &control, int left, int top, int width, int height)
{
    // The panel's origin is taken off: a box given at 100, 110 in the window is placed at 97, 52
    // on its page.
    control.SetBounds(left - kTabLeft, top - kTabTop, width, height);
}

std::shared_ptr<CheckBox> settingBox(PagePanel &tab, int page, PrefsWindow *owner, void (PrefsWindow::*action)(),
                                     int left, int top, int width, const QString &caption)
{
    auto box = RectControl::Make<SettingBox>(tab.Page(page), owner, action);
    placeOnPage(*box, left, top, width, 20);
    box->SetCaption(caption);
    return box;
}

// Puts the text on page 1, the Updates page, whatever its position; the General page needs another
// helper.
std::shared_ptr<StaticText> smallText(PagePanel &tab, int left, int top, int width, int height, const QString &text)
{
    auto label = RectControl::Make<StaticText>(tab.Page(1));
    placeOnPage(*label, left, top, width, height);
    label->SetTextFont(QStringLiteral("SmallSystem"));
    label->SetMultiline(true);
    label->SetText(text);
    return label;
}
}

PrefsWindow::PrefsWindow(AppLinks links) : mLinks(std::move(links))
{
    SetClosesOnEscape(true);
    Layout();
}

PrefsWindow::~PrefsWindow() = default;

void PrefsWindow::Layout()
{
    // The strip of pane buttons is drawn for a light window, with dark captions.
    SetOwnLook(true);
    SetHasZoomButton(false);
    SetMinWidth(kWidth);
    SetMaxWidth(kWidth);
    SetMinHeight(kHeight);
    SetMaxHeight(kHeight);
    // Centred on the main screen.
    SetBounds(QRect(0, 0, kWidth, kHeight));
    // A starting place only: InitWithPane moves the window when the settings hold a remembered
    // one.
    WindowPlacement::CentreOnScreen(*this, 0);
    SetTitle(kTitle());
}

void PrefsWindow::Event_MenuWindowOpen()
{
    // Done at opening rather than in the constructor, because the notificator made first in
    // CreateControls needs the window to be owned by a shared_ptr.
    CreateControls();
    AddMenuHandlers();
}

void PrefsWindow::CreateControls()
{
    PrefsCVEvent = std::make_shared<PrefsCVEventClass>(this);

    PrefsBkgd = RectControl::Make<PrefBackground>(this);
    PrefsBkgd->SetBounds(0, 0, kWidth, 51);
    // Across the window, also when a wider font widens it.
    PrefsBkgd->SetLockLeft(true);
    PrefsBkgd->SetLockRight(true);
    // The pane buttons lie over the strip, at the strip's own coordinates.
    GeneralButton = RectControl::Make<PaneButton>(this, QStringLiteral("GeneralButton"));
    // One pixel less than the strip's 51, so the strip's bottom line, in row 50, stays visible
    // below a selected button's fill.
    GeneralButton->SetBounds(4, 0, 80, 50);
    UpdatesButton = RectControl::Make<PaneButton>(this, QStringLiteral("UpdatesButton"));
    UpdatesButton->SetBounds(84, 0, 80, 50);

    PrefsTab = RectControl::Make<PrefsTabClass>(this);
    PrefsTab->SetBounds(kTabLeft, kTabTop, 595, 261);
    CreateUpdatesPage();
    CreateGeneralPage();
}

void PrefsWindow::CreateUpdatesPage()
{
    EnableVersionCheckBox = settingBox(*PrefsTab, 1, this, &PrefsWindow::EnableVersionCheckBoxAction, 100, 110, 256,
                                       kEnableVersionCheckCaption());
    VersionCheckInfo = smallText(*PrefsTab, 119, 136, 381, 69, kUpdateVersionCheckINFO());
    CheckVersionButton = RectControl::Make<CheckVersionButtonClass>(PrefsTab->Page(1), this);
    placeOnPage(*CheckVersionButton, 100, 211, 150, 30);
    CheckVersionButton->SetCaption(kCheckVersionButton());
    CheckStatusInfo = smallText(*PrefsTab, 262, 211, 238, 39, kStatusTEXT());
    CheckVersionWheel = RectControl::Make<ProgressWheel>(PrefsTab->Page(1));
    // Right-aligned under the button: 234 + 16 and 100 + 150 both give 250.
    placeOnPage(*CheckVersionWheel, 234, 250, 16, 16);
    CheckVersionWheel->SetVisible(false);
}

void PrefsWindow::CreateGeneralPage()
{
    AllVisibleAtOpenCheck =
        settingBox(*PrefsTab, 0, this, &PrefsWindow::AllVisibleAtOpenCheckAction, 94, 110, 319, kMakeVisibleAtLaunch());
    AllInvisibleAtQuitCheck = settingBox(*PrefsTab, 0, this, &PrefsWindow::AllInvisibleAtQuitCheckAction, 94, 142, 319,
                                         kMakeInvisibleAtQuit());
    ShowOnDoubleClickCheck =
        settingBox(*PrefsTab, 0, this, &PrefsWindow::ShowOnDoubleClickCheckAction, 94, 193, 454, kDoubleClickVisible());
}

void PrefsWindow::AddMenuHandlers()
{
    AddMenuHandler(MenuItemNames::FileClose, [this] { return FileClose(); });
}

void PrefsWindow::PaneButtonOpen(PrefButton &button)
{
    // A name other than "GeneralButton" gets the Updates pictures and index, so a third button
    // would need a case of its own. prfIndex must be the page index plus 1, as SelectPane and
    // PaneButtonAction subtract 1 from it.
    const bool general = button.Name == QStringLiteral("GeneralButton");
    button.prfIndex = general ? 1 : 2;
    button.Icon = Picture::Named(general ? QStringLiteral("GeneralPreferences") : QStringLiteral("PrefsVCIcon"));
    button.IconMask =
        Picture::Named(general ? QStringLiteral("GeneralPreferencesMask") : QStringLiteral("PrefsVCMask"));
    button.caption = general ? kGeneralButtonCaption() : kUpdatesButtonCaption();
}

// Needs the controls, so the open event has to come first.
void PrefsWindow::InitWithPane(int pane)
{
    const Settings &s = settings();
    // Only both values together mean no place: a left of -20000 with a top of 40 is still passed
    // on.
    if (!(s.PrefsWinLeft == kNoPlace && s.PrefsWinTop == kNoPlace))
        mLinks.RequireServices()->ValidateWindowPosition(*this, s.PrefsWinLeft, s.PrefsWinTop, Width(), Height());
    EnableVersionCheckBox->SetValue(s.autocheckforupdates);
    AllVisibleAtOpenCheck->SetValue(s.AllVisibleAtOpen);
    AllInvisibleAtQuitCheck->SetValue(s.AllInvisibleAtQuit);
    ShowOnDoubleClickCheck->SetValue(s.ShowOnDoubleClick);
    RefreshControls();
    SelectPane(pane);
    // Set last, so that an action raised while the boxes are loaded neither writes a setting nor
    // brings up the Auto Hide question.
    inited = true;
}

void PrefsWindow::RefreshControls()
{
    const Date &last = settings().lastupdatecheck;
    // Zero seconds stands for a check that has never been made.
    if (last.TotalSeconds == 0) {
        CheckStatusInfo->SetText(kStatusTEXT() + kNeverCheckedTEXT());
        return;
    }
    QString text = kLastCheckTEXT();
    // Replaces the first occurrence only and leaves the text alone when the marker is absent, so a
    // translation may reorder or drop the markers. With 10:15 as the time, the English text
    // becomes "... last run at 10:15 on ...".
    const auto replaceFirst = [&text](const QString &marker, const QString &value) {
        if (const qsizetype at = text.indexOf(marker); at >= 0)
            text.replace(at, marker.size(), value);
    };
    replaceFirst(QStringLiteral("<?TME>"), last.ShortTime());
    replaceFirst(QStringLiteral("<?DTE>"), last.LongDate());
    CheckStatusInfo->SetText(kStatusTEXT() + text);
}

void PrefsWindow::SelectPane(int pane)
{
    // While inited is false the shortcut is skipped: a panel already on page 0 would otherwise
    // leave the General button unselected at the first showing.
    if (inited && pane == PrefsTab->Value())
        return;
    for (int i = 0; i < ControlCount(); ++i) {
        auto *button = dynamic_cast<PrefButton *>(Control(i).get());
        // The index counts from 1 and the pane from 0, so pane 1 finds the button with prfIndex 2,
        // Updates.
        if (button && button->prfIndex - 1 == pane) {
            button->setSelected(true);
            return;
        }
    }
}

// Runs from the button's setSelected, after the other button has been cleared. The caption
// replaces the title set in Layout, so the window is then called "General" or "Updates".
void PrefsWindow::PaneButtonAction(PrefButton &button)
{
    PrefsTab->SetValue(button.prfIndex - 1);
    SetTitle(button.caption);
}

void PrefsWindow::PrefsTabChange()
{
    // Has no inited test: a change during loading only records the pane that was just asked for.
    settings().PrefsWinPane = PrefsTab->Value();
}

void PrefsWindow::AllVisibleAtOpenCheckAction()
{
    if (inited)
        settings().AllVisibleAtOpen = AllVisibleAtOpenCheck->Value();
}

void PrefsWindow::ShowOnDoubleClickCheckAction()
{
    if (inited)
        settings().ShowOnDoubleClick = ShowOnDoubleClickCheck->Value();
}

void PrefsWindow::AllInvisibleAtQuitCheckAction()
{
    if (!inited)
        return;
    // Only turning the option on asks first. A refusal clears the box, and as the setting is
    // written from the box at the end, it then becomes false.
    if (AllInvisibleAtQuitCheck->Value()) {
        MessageDialog alert;
        alert.Message = kMakeInvisibleAlertMessage();
        alert.Explanation = kMakeInvisibleAlertExplanation();
        alert.ActionButton.Caption = kMakeInvisibleAlertActionButton();
        alert.CancelButton.Caption = GlobalLocales::kCancel();
        alert.CancelButton.Visible = true;
        alert.CancelButton.Cancel = true;
        // Closing the sheet any other way than "Auto Hide" counts as Cancel.
        const bool confirmed = alert.ShowModalWithin(this) == MessageDialog::Answer::Action;
        AllInvisibleAtQuitCheck->SetValue(confirmed);
    }
    settings().AllInvisibleAtQuit = AllInvisibleAtQuitCheck->Value();
}

void PrefsWindow::EnableVersionCheckBoxAction()
{
    // Written even while the window loads; the weekly check's timer follows.
    preferences()->SetAutoCheckForUpdates(EnableVersionCheckBox->Value());
}

// A control that is hidden at the time of the call keeps its state, so one hidden between
// disabling and enabling would stay disabled.
void PrefsWindow::enableControls(bool value)
{
    for (int i = 0; i < ControlCount(); ++i) {
        const auto control = Control(i);
        if (control->Visible() && !dynamic_cast<ProgressWheel *>(control.get()))
            control->SetEnabled(value);
    }
}

void PrefsWindow::CheckVersionButtonAction()
{
    // The window is locked and the wheel shown before the check starts, so an outcome that came
    // back before CheckVersion returned would still be the last to set them.
    enableControls(false);
    CheckVersionWheel->SetVisible(true);
    preferences()->CheckVersion(PrefsCVEvent, false);
}

void PrefsWindow::PrefsCVEventFired(const QString &text, int code)
{
    QString message;
    // Any text but "Error" is taken as an update found; the code is read in the other branch
    // alone.
    if (text != QStringLiteral("Error")) {
        message = VCLocales::kPreferencesWDUpdateFoundTEXT();
        // The results window may have turned automatic checks off.
        EnableVersionCheckBox->SetValue(settings().autocheckforupdates);
    } else {
        message = VCLocales::MessageForCode(code);
    }
    CheckStatusInfo->SetText(kStatusTEXT() + message);
    CheckVersionWheel->SetVisible(false);
    enableControls(true);
}

void PrefsWindow::Event_Activate()
{
    mLinks.RequireServices()->SetInternalCall(true);
    // Reads the last check's time again, which also replaces an outcome message left by
    // PrefsCVEventFired. The status control must exist by now.
    RefreshControls();
}

void PrefsWindow::Event_MenuWindowClose()
{
    Settings &s = settings();
    // A place the window system does not tell is no place: the last one
    // known stays for the next launch.
    if (CanPlaceWindows()) {
        s.PrefsWinLeft = RememberedBounds().left();
        s.PrefsWinTop = RememberedBounds().top();
    }
    // Comes last, so the application's side finds the final place already in the settings.
    preferences()->PrefsWindowClosed(*this);
}
