#include "app/App.h"
#include "storage/DataFileReadAhead.h"
#include "storage/DataFileWriter.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"

#include "platform/core/LocalizedStrings.h"

#include "app/Cron.h"
#include "base/DBCModule.h"
#include "windows/about/TessaryAbout.h"
#include "base/Product.h"
#include "base/Quorda_Error_Handling.h"
#include "base/WindowPlacement.h"
#include "folders/ItemList.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/files/InstanceLock.h"
#include "platform/net/InstanceChannel.h"
#include "platform/ui/FirstPaintProbe.h"
#include "platform/ui/MessageDialog.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/System.h"
#include "platform/threads/Timer.h"
#include "storage/StoredRecordError.h"
#include "update/VersionCheckClass.h"
#include "update/myVersionCheck.h"
#include "windows/main/MainWindow.h"
#include "windows/prefs/PrefsWindow.h"

#include <algorithm>
#include <cerrno>

namespace {
constexpr int kCheckPeriod = 300000;   // five minutes
constexpr int kNoPlace = -20000;
}

App::App() : LaunchPrompt(&App::ShowLaunchPrompt)
{
    Settings::Publish(this);
}

App::~App()
{
    // Windows that outlive the application from here on touch nothing of it.
    mLifeline.Cut();
    if (&Settings::Current() == this)
        Settings::Publish(nullptr);
}

App &TheApp()
{
    auto *app = Application::CurrentAs<App>();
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
    if (!TakeInstance()) {
        mReadAhead.reset();   // another copy runs: its file is not ours to read
        Quit();
        return;
    }
    InitStorage();
    readDataFileAhead();
    if (mReadAhead)
        loadTypesAhead(Stage::BeforeWindow);

    mItemList = std::make_shared<ItemList>();
    const long long building = FirstPaintProbe::MonotonicNanoseconds();
    auto window = Window::Make<MainWindow>(Links(), mItemList);
    FirstPaintProbe::Span("main-window", building, FirstPaintProbe::MonotonicNanoseconds());
    mWins.push_back(window);
    window->Hide();

    lastupdatecheck = Date(0.0);
    checktimer = std::make_shared<Cron>(Link());
    checktimer->SetPeriod(kCheckPeriod);

    mLaunching = true;
    const bool launched = LoadPrefs();
    mLaunching = false;
    TellFolderFailures();   // a launch that ended before its data
    mReadAhead.reset();     // the reading ends with the launch, taken or not
    if (!launched) {
        // A launcher or a script learns that the program did not start.
        SetExitCode(1);
        Quit();
    }
}

PictureRef App::ApplicationIcon() const
{
    if (!Icon)
        Icon = CopyAppIcon();
    return Icon;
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
    if (file && HoldsInstance())
        FileIO::RemoveLeftovers(file->NativePath());
    if (!file) {
        // GetPrefsFile told why; the values at creation hold.
    } else if (file->Exists()) {
        ReadAppPrefs(file);
    } else if (file->LastErrorCode() != ENOENT) {
        PrefsUnreadable(file, file->LastErrorCode());
    } else {
        // First run: automatic checks are on, and the timer runs exactly while they
        // are on.
        PrefsWinLeft = kNoPlace;
        PrefsWinTop = kNoPlace;
        autocheckforupdates = true;
        if (checktimer)
            checktimer->SetMode(Timer::ModeMultiple);
    }

    if (LaunchEnded())
        return false;
    ReadData();
    // The folders the launch could not make, in one message.
    TellFolderFailures();

    if (LaunchEnded())
        return false;
    InternalCall = true;
    if (MainWindow *w = mWin()) {
        FirstPaintProbe::ShownAt(FirstPaintProbe::MonotonicNanoseconds());
        w->Show();
        w->OpenRestoredPalettes();
    }
    return true;
}

void App::RefuseLaunch(const QString &message, const QString &path, const QString &cause, const QString &advice)
{
    // Nothing may be written from here on, whatever the dialog's answer.
    Kill = true;
    ReportFailure(message, path, cause, advice);
}

namespace {
QString failureWhere(const QString &path, const QString &cause)
{
    return cause.isEmpty() ? path : QStringLiteral("%1: %2").arg(path, cause);
}
}

void App::LogFailure(const QString &message, const QString &path, const QString &cause)
{
    Console::WriteLine(QStringLiteral("Shadebox: %1 (%2)").arg(message, failureWhere(path, cause)));
}

QString App::DamagedDataFileAdvice(const QString &path)
{
    return QStringLiteral("Shadebox leaves the file as it is. To start Shadebox with an empty list, move the file "
                          "aside, for example with:\n"
                          "mv \"%1\" \"%1.damaged\"\n\n"
                          "The items it listed are still in their folders; those it had hidden have a \".\" "
                          "before their names (Ctrl+H shows such items in most file managers).")
        .arg(path);
}

QString App::UnreadableDataFileAdvice(const QString &path)
{
    return QStringLiteral("Shadebox keeps its list in this file, and must be able to read and write it. Give "
                          "yourself these rights, for example with:\nchmod u+rw \"%1\"\nthen start Shadebox again.")
        .arg(path);
}

QString App::DataFolderAdvice(const QString &folder, int error)
{
    const QString why = QStringLiteral("Shadebox keeps its list in this folder, and must be able to read it and make "
                                       "files in it. ");
    if (error == EROFS)
        return why
            + QStringLiteral("The folder's file system is mounted read-only: mount it read-write, then start "
                             "Shadebox again.");
    if (error == EPERM)
        return why
            + QStringLiteral("The folder is locked against changes: unlock it, for example with:\n"
                             "sudo chattr -i \"%1\"\nthen start Shadebox again.")
                  .arg(folder);
    return why
        + QStringLiteral("Give yourself these rights, for example with:\nchmod u+rwx \"%1\"\nthen start "
                         "Shadebox again.")
              .arg(folder);
}

void App::ReportFailure(const QString &message, const QString &path, const QString &cause, const QString &advice)
{
    // Written before the dialog, so that a run nobody watches keeps it.
    LogFailure(message, path, cause);
    MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = failureWhere(path, cause);
    if (!advice.isEmpty())
        dialog.Explanation += QStringLiteral("\n\n") + advice;
    dialog.ShowModal();
}

void App::OptionsWindowClosed(int left, int top)
{
    // A place the window system does not tell is no place: the last one
    // known stays for the next launch.
    if (Window::CanPlaceWindows()) {
        OptionsWinLeft = left;
        OptionsWinTop = top;
    }
    mOptionsWin = nullptr;
}

bool App::Event_CancelClose()
{
    // A quit during the launch abandons it: whatever was read so far must not
    // be written back, and the launcher learns that the program did not start.
    if (mLaunching) {
        Kill = true;
        SetExitCode(1);
    }
    // Runs before any window closes, so these record what was open when quitting
    // began; each floating window clears its reference only in its own Close.
    OptionsWinOpen = mOptionsWin != nullptr;
    InfoWinOpen = mInfoWin != nullptr;
    return false;
}

void App::InfoWindowClosed(const QRect &frame)
{
    if (Window::CanPlaceWindows()) {
        InfoWinLeft = frame.left();
        InfoWinTop = frame.top();
    }
    InfoWinWidth = frame.width();
    InfoWinHeight = frame.height();
    mInfoWin.reset();
}

void App::Event_Close()
{
    if (!Kill)
        SavePrefs();
    // A data-file write still under way belongs to this copy: the next copy
    // may start only once it is on disk.
    WaitForDataFile();
    mInstanceChannel.reset();
    mInstanceLock.reset();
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
    Product::ShowMakerPage(Product::kHomePagePath);
}

void App::ShowPrefs(int pane)
{
    if (pane < 0)
        pane = PrefsWinPane;
    if (mPrefsWin) {
        mPrefsWin->SelectPane(pane);
    } else {
        mPrefsWin = Window::Make<PrefsWindow>(Links());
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
    std::make_shared<myVersionCheck>(CheckerLinks(), std::move(notificator), background)->CheckForUpdate();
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
    // A running timer keeps its count; only a change of mode restarts it.
    const int mode = on ? Timer::ModeMultiple : Timer::ModeOff;
    if (checktimer && checktimer->GetMode() != mode)
        checktimer->SetMode(mode);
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
    TessaryAbout::Instance(Links())->Show();
    return false;
}

bool App::AppVisitAction()
{
    GoHome(false);
    return false;
}

bool App::MenuHelpSupportAction()
{
    Product::ShowMakerPage(Product::kSupportPagePath);
    return true;
}

bool App::MenuHelpManualAction()
{
    Product::ShowMakerPage(Product::kHelpPagePath);
    return true;
}

bool App::MenuHelpHomePageAction()
{
    Product::ShowMakerPage(Product::kHomePagePath);
    return true;
}
