#pragma once

#include "base/Settings.h"
#include "platform/ui/Application.h"
#include "platform/core/Date.h"
#include "platform/files/FileStamp.h"
#include "platform/files/FolderItem.h"
#include "platform/files/SpecialFolder.h"
#include "update/UpdateCheckerLinks.h"
#include "update/UpdateCheckerServices.h"
#include "windows/AppLinks.h"
#include "windows/ApplicationServices.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/prefs/PrefsWindowServices.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class Cron;
class DataFileReadAhead;
class DataFileWriter;
class StorageResult;
class InfoWindow;
class InstanceChannel;
class InstanceLock;
class ItemList;
class MainWindow;
class VersionCheckEventNotificator;
class Picture;
class PrefsWindow;
class StoredRecordError;
class ViewOptionsWindow;
class Window;

// The application object: the settings (which it publishes while it lives), the
// main window and the floating windows, and the two flags that steer start-up
// and shut-down: Kill (the launch was abandoned: nothing may be written) and
// InternalCall (the main window's next activation follows a window the program
// showed itself). The windows reach it through ApplicationServices (the
// information and preferences windows and the view-options palette also
// through their own services), the update checker through UpdateCheckerServices.
//
// Who owns what: the application object owns the item list (the document),
// the main window that shows it, and, while they are open, the information
// window, the view-options palette and the preferences window. It hands each
// window it makes its Links, and the main window hands the same links to the
// floating windows and the password sheet it makes; the launch password prompt
// and the about window get them from here too. A window can outlive the
// application object (the end of the process lets the windows go after the
// application's own parts): the links are cut first thing when the
// application object goes, so such a window touches nothing of it. The item
// list can outlive its window: the window takes its handlers back when it goes.
class App : public Application,
            public Settings,
            public ApplicationServices,
            public InfoWindowServices,
            public PrefsWindowServices,
            public UpdateCheckerServices,
            public ViewOptionsWindowServices {
public:
    App();
    ~App() override;

    std::shared_ptr<Cron> checktimer;   // the weekly check's five-minute timer
    std::vector<std::shared_ptr<MainWindow>> mWins;
    // The application's icon as alerts show it; made when one first asks for it
    // (ApplicationIcon): its picture is one that only Qt's image plug-ins read,
    // and loading them has no place in the launch.
    mutable std::shared_ptr<Picture> Icon;
    QString Password;
    bool InternalCall = false;
    bool updateCheckinProgress = false;
    std::shared_ptr<ViewOptionsWindow> mOptionsWin;
    std::shared_ptr<InfoWindow> mInfoWin;
    bool Kill = false;
    std::shared_ptr<PrefsWindow> mPrefsWin;

    bool Killed() const override { return Kill; }
    void AbandonLaunch() override { Kill = true; }
    bool IsInternalCall() const override { return InternalCall; }
    void SetInternalCall(bool value) override { InternalCall = value; }
    QString KeptPassword() const override { return Password; }
    void KeepPassword(const QString &kept) override { Password = kept; }

    // The information window: held in mInfoWin while open; its frame is kept
    // in the InfoWin settings when it closes.
    std::shared_ptr<InfoWindow> CurrentInfoWindow() const override { return mInfoWin; }
    void InfoWindowOpened(std::shared_ptr<InfoWindow> window) override { mInfoWin = std::move(window); }
    void InfoWindowClosed(const QRect &frame) override;

    // The view-options palette (mOptionsWin) and its place.
    std::shared_ptr<ViewOptionsWindow> CurrentOptionsWindow() const override { return mOptionsWin; }
    void OptionsWindowOpened(std::shared_ptr<ViewOptionsWindow> window) override { mOptionsWin = std::move(window); }
    void OptionsWindowClosed(int left, int top) override;

    // The main window; nil before InitApp has made it.
    MainWindow *mWin() const;
    // The links to this application object's services that the windows it
    // makes are given; they read nil once it has gone.
    AppLinks Links() { return AppLinks::Of(*this, mLifeline); }
    // The same for the update checks and the weekly timer.
    UpdateCheckerLinks CheckerLinks() { return {mLifeline.Link<UpdateCheckerServices>(this), Links()}; }
    // This application object, for the parts it owns that may outlive it.
    std::weak_ptr<App> Link() { return mLifeline.Link(this); }
    // The document the main window shows; nil before InitApp has made it.
    const std::shared_ptr<ItemList> &Items() const { return mItemList; }
    // The language of the user interface, sent with every update check.
    static QString KLanguage();

    // Start-up: called from Event_Open only.
    virtual void InitApp();
    // One copy per user (AppInstance.cpp): takes the lock on the data folder
    // before anything is read, until the quit has written everything, and
    // listens for later copies meanwhile. A copy that finds the lock taken asks the
    // running one to come forward and ends with 0, or, when that fails, says
    // on standard error that the program is already running and ends with 1;
    // either way it writes nothing. A lock that cannot be taken ends the
    // launch: "Shadebox's data folder can't be read." or "… is read-only." with
    // the folder when that is why, else "Shadebox can't make sure that it runs
    // only once." with the lock file. Without a data folder the launch goes on
    // unlocked, and the first save that finds one takes the lock there. False
    // when the launch goes no further.
    bool TakeInstance();
    // Holds the lock: only then may the leftovers of interrupted saves go, and
    // only then is the data file written, into the folder of the lock.
    bool HoldsInstance() const;
    // A later copy asked for this one: the main window comes forward.
    void ComeForward();
    // A copy of the application icon with its mask, at the main screen's depth.
    static std::shared_ptr<Picture> CopyAppIcon();
    // Reads the preferences and the data file and shows the main window; false
    // means the launch is abandoned. A quit that begins during it abandons the
    // launch (Kill is set first) and nothing more is read or built.
    virtual bool LoadPrefs();

    // --- The data file and the preferences file (AppDataFile.cpp, AppPrefsFile.cpp)

    // Reads the data file at launch: the launch password (asking for it when one
    // is stored) and the main window's state, with which it builds the main
    // window. Only a file that is not there means a first run; a file that
    // cannot be looked at or used sets Kill after its message, which also goes
    // to standard error.
    virtual void ReadData();
    // Writes the launch password, as a digest, and the window's WinSet (which
    // must be set) to the data file; false when nothing was written, after the
    // message that says why.
    bool SaveData(MainWindow &window) override;
    // The same with the cipher, the write and the flush on the data file's
    // writer thread; the message of a failure is shown when it comes back.
    void SaveDataInBackground(MainWindow &window, std::function<void(bool)> done) override;
    // Told as a failed write of the data file is, once while failures last.
    void SaveFailed(const QString &cause) override;
    // Returns once every write handed to the writer thread has ended.
    void WaitForDataFile();
    // Shows the launch password prompt modally; its outcome is Kill (set: cancelled
    // or failed). The prompt itself unless a test puts another in its place;
    // when it is empty, a stored password ends the launch as a cancelled prompt
    // would.
    std::function<void(App &)> LaunchPrompt;
    // The launch password prompt: only its accepted end leaves Kill clear.
    static void ShowLaunchPrompt(App &app);
    // The key of the data file's cipher: the build setting SHADEBOX_DATA_FILE_KEY,
    // else the key the data file has always been written with.
    static QByteArray DataFileKey();
    // Start-up of the storage: the data file's key.
    void InitStorage();
    // The room on the heap for the launch (the GUI's start, the records built
    // from the data file and their first paint), its pages put in place at
    // once, from the start: the launch finds it made and makes none of its
    // own. Nothing when the data file is not there.
    static void MakeHeapRoomAhead();
    // A reading of the data file begun before the application started, for
    // the launch to take instead of beginning its own.
    void TakeDataFileReading(std::unique_ptr<DataFileReadAhead> reading);
    // Shows a stored record's failure: a fatal one's message, after which the
    // launch is abandoned (Kill) and the program quits; else the last-resort
    // alert. Failures that reach the application unhandled come here.
    void ShowStoredRecordError(const StoredRecordError &error);

    // The preferences file "Preferences" in Tessary/Shadebox of the configuration
    // folder, its folders made (owner-only); nil after telling why when they
    // cannot be had (FolderUnavailable).
    virtual FolderItemRef GetPrefsFile();
    // Reads the settings from an existing file; a file of unknown layout is
    // deleted and written anew at quit (a line on standard error says so). A
    // file that is there but cannot be read leaves the values at creation.
    virtual void ReadAppPrefs(const FolderItemRef &file);
    // Writes the settings at quit; "Can't write to preferences file." with the
    // file and why when that fails. A file that could not be read at launch is
    // left as it was.
    virtual void SavePrefs();
    // Writes every setting to the file; false when it could not be written,
    // why kept for SavePrefs to tell.
    virtual bool SaveAppPrefs(const FolderItemRef &file);

    // ---

    // The placing of windows (WindowPlacement).
    void ValidateWindowPosition(Window &window, int left, int top, int width, int height) override;
    int CurrentScreen(const Window &window) override;

    // Opens the maker's home page in the browser.
    void GoHome(bool support) override;
    PictureRef ApplicationIcon() const override;

    // Opens the preferences window on a pane (below 0: the pane shown last), or
    // selects the pane of the open one; either way brings it to the front.
    virtual void ShowPrefs(int pane);
    // The preferences window's side: the settings it edits in place, and
    // letting go of it when it closes.
    Settings &EditableSettings() override { return *this; }
    void PrefsWindowClosed(PrefsWindow &window) override;
    // Starts one update check and returns at once; a check already under way does
    // not stop another. The outcome reaches the notificator (nil: a message box,
    // or nothing for a background check).
    void CheckVersion(std::shared_ptr<VersionCheckEventNotificator> notificator, bool background) override;

    // The update checker's side: the time of the last check, the count of checks
    // under way behind updateCheckinProgress, the language, and the automatic
    // checks with their timer.
    void SetLastUpdateCheck(double totalSeconds) override;
    void CheckEnded() override;
    QString Language() override;
    bool AutoCheckForUpdates() override;
    void SetAutoCheckForUpdates(bool on) override;

    // The application's menu commands.
    virtual bool AppPreferencesAction();
    virtual bool AppCheckUpdatesAction();
    virtual bool AppAboutAction();
    virtual bool AppVisitAction();
    virtual bool MenuHelpSupportAction();
    virtual bool MenuHelpManualAction();
    virtual bool MenuHelpHomePageAction();

    // What became of a preferences file whose layout could not be read: it is
    // kept aside (KeptAs), or left where it is (Failure says why).
    struct PrefsDamage {
        QString Damage;   // what is wrong with it; empty when nothing was
        QString KeptAs;
        QString Failure;
    };

protected:
    // Ends the launch with the message: written on standard error with the
    // file's path and the cause first, then shown with them and the advice.
    void RefuseLaunch(const QString &message, const QString &path, const QString &cause, const QString &advice = {});
    // A failure with the file and its cause: the line on standard error, then
    // the message with the path and cause as its explanation, and the advice
    // after them when there is one.
    static void ReportFailure(const QString &message, const QString &path, const QString &cause,
                              const QString &advice = {});
    // What the user can do about the damaged data file at `path`, which the
    // program leaves as it is.
    static QString DamagedDataFileAdvice(const QString &path);
    // What the user can do about the data file at `path` that the program may
    // not read.
    static QString UnreadableDataFileAdvice(const QString &path);
    // What the user can do about the data folder at `folder`, which the
    // program could not read or write for the system's `error`.
    static QString DataFolderAdvice(const QString &folder, int error);
    // The same line on standard error alone, for a failure not shown again.
    static void LogFailure(const QString &message, const QString &path, const QString &cause);
    // A folder of the program's files that cannot be made: what it kept (the
    // settings or the list) is neither read nor written. Each is written on
    // standard error with the folder and the system's reason; the first of the
    // run is also shown, and those of the launch together in one message,
    // once the launch has read what it could (TellFolderFailures).
    enum class FolderOf { Settings, List };
    void FolderUnavailable(FolderOf what, const SpecialFolder::FolderFailure &failure);
    void TellFolderFailures();
    // Remembers that the preferences file is there but could not be read, so
    // that the quit does not write the values at creation over it.
    void PrefsUnreadable(const FolderItemRef &file, int error);
    void TellPrefsDamage(const FolderItemRef &file, const PrefsDamage &damage);
    // A save refused because another copy saved its list in the data folder
    // after this copy started, and what the user can do.
    static QString UnreadListMessage();
    static QString UnreadListAdvice();
    // The launch goes no further: abandoned, or a quit has begun.
    bool LaunchEnded() const { return Kill || Quitting() || HasQuit(); }

    void Event_Open() override;
    bool Event_CancelClose() override;
    void Event_Close() override;
    bool Event_UnhandledException(std::exception_ptr error) override;

private:
    std::unique_ptr<InstanceLock> mInstanceLock;
    std::unique_ptr<InstanceChannel> mInstanceChannel;
    // The folder of the lock while it is held: the data file's, for every save.
    QString mLockedFolder;
    // The messages of the failed saves shown; the next failures of the same
    // kind only go to standard error, until a save succeeds.
    std::set<QString> mSaveFailuresShown;
    // Where the data file was read from, named by later reports about it.
    QString mDataPath;
    // The folders not made and not told yet; whether one was shown this run.
    std::vector<std::pair<FolderOf, SpecialFolder::FolderFailure>> mFolderFailures;
    bool mFolderFailureShown = false;

    // The data file that a save writes, with the lock held on its folder;
    // nil, after saying why, when there is no folder or no lock.
    FolderItemRef dataFileToSave(MainWindow &window);
    // The data file in the folder of the lock when this copy holds it, else
    // where it is found now; nil after telling why it cannot be
    // (FolderUnavailable).
    FolderItemRef dataFile();
    // Takes the lock on the data folder and, held, listens for later copies;
    // the lock as taken, kept in mInstanceLock either way.
    const InstanceLock &lockDataFolder(const QString &folder);
    // The same for a save: false, said as a failed save, when another copy
    // holds the lock ("Shadebox is already running: this copy can't save its
    // list.") or it cannot be taken. A copy that takes it late finds there
    // the list that another copy may have saved meanwhile: when a data file
    // is there that this copy did not read, it lets the lock go again and
    // refuses the save (kUnreadListMessage), as its list would replace that
    // one.
    bool lockForSave(const QString &folder);
    // Whether the folder holds a data file other than the one read at launch.
    bool unreadDataFileIn(const QString &folder) const;
    // A save was refused for such a file: no save is tried any more, and the
    // main window says that this copy keeps no list (MainWindow::KeepsNoList).
    bool mKeepsNoList = false;
    // The data file as this copy read it at launch; unknown when it read none.
    FileStamp mDataRead;
    // The data file is read on a thread of its own while the main window is
    // built, unless a reading was begun already; ReadData takes what it read.
    // A launch that ends before ReadData drops it.
    void readDataFileAhead();
    // Has the type database loaded ahead at the stage of the launch that suits
    // this build, with a data file to read.
    enum class Stage { BeforeWindow, WindowMade };
    static void loadTypesAhead(Stage stage);
    std::unique_ptr<DataFileReadAhead> mReadAhead;
    // Clears or reports a save's failure, as one run of failures is reported.
    bool saveOutcome(const StorageResult &saved, const QString &path, const QString &advice = {});
    // A save refused before it was made (no lock, or another copy's list):
    // told as saveOutcome tells it when the window's items hold a change.
    void refuseSave(const StorageResult &refused, const QString &path, const QString &advice = {});

    // Made by the first save in the background; its end waits for the last
    // write handed to it.
    std::unique_ptr<DataFileWriter> mDataFileWriter;
    int mChecksUnderWay = 0;
    bool mLaunching = false;   // InitApp has not yet returned
    bool mPrefsUnreadable = false;
    // Why the last write of the preferences file failed (SaveAppPrefs).
    QString mPrefsWriteCause;
    std::shared_ptr<ItemList> mItemList;
    // Last, so that it is cut before anything else of the application goes
    // (the destructor cuts it first).
    Lifeline mLifeline;
};

// The application object; NilObjectException when none is registered.
App &TheApp();
