#include "app/App.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

#include "platform/core/LocalizedStrings.h"

#include "app/Cron.h"
#include "base/DBCModule.h"
#include "app/TessaryAbout.h"
#include "base/Quorda_Error_Handling.h"
#include "base/WindowPlacement.h"
#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/System.h"
#include "platform/threads/Timer.h"
#include "storage/StoredRecordError.h"
#include "update/VersionCheckClass.h"
#include "update/myVersionCheck.h"
#include "windows/AppAlertIconClass.h"
#include "windows/main/MainWindow.h"
#include "windows/prefs/PrefsWindow.h"

#include <QUrl>

#include <algorithm>

namespace {
constexpr int kCheckPeriod = 300000;   // five minutes
constexpr int kNoPlace = -20000;
}

App::App()
{
    Settings::Publish(this);
    UpdateCheckerServices::SetCurrent(this);
    VersionCheckClass::Defaults().host = QUrl(QString::fromLatin1(kMakerSite)).host();
    AppAlertIconClass::SetIconSource([this] { return Icon; });
}

App::~App()
{
    if (&Settings::Current() == this)
        Settings::Publish(nullptr);
    if (UpdateCheckerServices::Current() == this)
        UpdateCheckerServices::SetCurrent(nullptr);
    AppAlertIconClass::SetIconSource({});
}

App &TheApp()
{
    auto *app = dynamic_cast<App *>(Application::Current());
    if (!app)
        throw NilObjectException();
    return *app;
}

MainWindow *App::mWin() const
{
    return mWins.empty() ? nullptr : mWins.front().get();
}

QString App::KLanguage()
{
    return LocalizedStrings::Get(QStringLiteral("App.KLanguage"), QStringLiteral("English"));
}

void App::Event_Open()
{
    InitApp();
}

void App::InitApp()
{
    DBCModule::LogExceptionsToConsole = true;

    auto window = Window::Make<MainWindow>();
    mWins.push_back(window);
    window->Hide();

    Icon = CopyAppIcon();
    lastupdatecheck = Date(0.0);
    checktimer = std::make_shared<Cron>();
    checktimer->SetPeriod(kCheckPeriod);

    InitStorage();
    if (!LoadPrefs())
        Quit();
}

std::shared_ptr<Picture> App::CopyAppIcon()
{
    const PictureRef icon = Picture::Named(QStringLiteral("AppIcon"));
    const PictureRef mask = Picture::Named(QStringLiteral("AppIconMask"));
    if (!icon)
        return nullptr;
    auto copy = Picture::Create(icon->Width(), icon->Height(), Screen::At(0).Depth);
    copy->Graphics().DrawPicture(icon, 0, 0);
    if (mask)
        copy->Mask()->Graphics().DrawPicture(mask, 0, 0);
    return copy;
}

bool App::LoadPrefs()
{
    const FolderItemRef file = GetPrefsFile();
    if (!file) {
        MsgBox(QStringLiteral("Can't read from preferences file."));
    } else if (file->Exists()) {
        ReadAppPrefs(file);
    } else {
        // First run: automatic checks are on, and the timer runs exactly while they
        // are on.
        PrefsWinLeft = kNoPlace;
        PrefsWinTop = kNoPlace;
        autocheckforupdates = true;
        if (checktimer)
            checktimer->SetMode(Timer::ModeMultiple);
    }

    ReadData();

    if (Kill)
        return false;
    InternalCall = true;
    if (MainWindow *w = mWin())
        w->Show();
    return true;
}

bool App::Event_CancelClose()
{
    // Runs before any window closes, so these record what was open when quitting
    // began; each floating window clears its reference only in its own Close.
    OptionsWinOpen = mOptionsWin != nullptr;
    InfoWinOpen = mInfoWin != nullptr;
    return false;
}

void App::Event_Close()
{
    if (!Kill)
        SavePrefs();
}

bool App::Event_UnhandledException(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StoredRecordError &e) {
        ShowStoredRecordError(e);
        return true;
    } catch (...) {
    }
    Quorda_Error_Handling::CatchAndHandleTheError(error);
    return true;
}

void App::ValidateWindowPosition(Window &window, int left, int top, int width, int height)
{
    WindowPlacement::ValidateWindowPosition(window, left, top, width, height);
}

int App::CurrentScreen(const Window &window)
{
    return WindowPlacement::CurrentScreen(window);
}

void App::GoHome(bool)
{
    // Every caller passes false; the support page is opened from the Help menu.
    ShowMakerPage(kHomePagePath);
}

void App::ShowMakerPage(const char *path)
{
    System::ShowURL(QString::fromLatin1(kMakerSite) + QString::fromLatin1(path));
}

QString App::ShortVersion()
{
    return QStringLiteral(SHADEBOX_VERSION);
}

void App::ShowPrefs(int pane)
{
    if (pane < 0)
        pane = PrefsWinPane;
    if (mPrefsWin) {
        mPrefsWin->SelectPane(pane);
    } else {
        mPrefsWin = Window::Make<PrefsWindow>();
        mPrefsWin->InitWithPane(pane);
    }
    mPrefsWin->Show();
}

void App::PrefsWindowClosed(PrefsWindow &window)
{
    if (mPrefsWin.get() == &window)
        mPrefsWin.reset();
}

void App::CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background)
{
    ++mChecksUnderWay;
    updateCheckinProgress = true;
    // The check and its connection keep each other alive until the outcome.
    std::make_shared<myVersionCheck>(std::move(notificator), background)->CheckForUpdate();
}

void App::SetLastUpdateCheck(double totalSeconds)
{
    lastupdatecheck.TotalSeconds = totalSeconds;
}

void App::CheckEnded()
{
    mChecksUnderWay = std::max(0, mChecksUnderWay - 1);
    updateCheckinProgress = mChecksUnderWay > 0;
}

QString App::Language()
{
    return KLanguage();
}

bool App::AutoCheckForUpdates()
{
    return autocheckforupdates;
}

void App::SetAutoCheckForUpdates(bool on)
{
    autocheckforupdates = on;
    if (checktimer)
        checktimer->SetMode(on ? Timer::ModeMultiple : Timer::ModeOff);
}

bool App::AppPreferencesAction()
{
    ShowPrefs(-1);
    return false;
}

bool App::AppCheckUpdatesAction()
{
    CheckVersion(nullptr, false);
    return false;
}

bool App::AppAboutAction()
{
    TessaryAbout::Instance()->Show();
    return false;
}

bool App::AppVisitAction()
{
    GoHome(false);
    return false;
}

bool App::MenuHelpSupportAction()
{
    ShowMakerPage(kSupportPagePath);
    return true;
}

bool App::MenuHelpManualAction()
{
    ShowMakerPage(kHelpPagePath);
    return true;
}

bool App::MenuHelpHomePageAction()
{
    ShowMakerPage(kHomePagePath);
    return true;
}
