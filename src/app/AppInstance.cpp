// One copy of the program per user: each copy reads the data file once and
// writes its whole list at every save, so a second copy would write its own
// stale list over the first one's. The data file is written only under the
// lock, and only into the folder it locks.

#include "app/App.h"

#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/files/InstanceLock.h"
#include "platform/net/InstanceChannel.h"
#include "storage/DataFile.h"
#include "storage/StorageResult.h"
#include "folders/ItemList.h"
#include "windows/main/MainWindow.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
const QString kLockName = QStringLiteral("Instance.lock");
// How long a later copy waits for the running one's answer.
constexpr int kComeForwardTimeout = 5000;

bool folderAllows(const QString &folder, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), mode, AT_EACCESS) == 0;
}

// Why the lock could not be taken, with the path it concerns: a data folder
// that cannot be read or written is named, for that is what the user must set
// right (App::DataFolderAdvice says how); any other cause is the lock's own.
StorageResult lockFailure(const InstanceLock &lock, const QString &folder, QString &path)
{
    const int error = lock.Error();
    path = lock.Path();
    if (error == EACCES || error == EPERM || error == EROFS) {
        const bool readable = folderAllows(folder, R_OK | X_OK);
        if (!readable || !folderAllows(folder, W_OK)) {
            path = folder;
            return StorageResult::Failed(readable ? QStringLiteral("Shadebox's data folder is read-only.")
                                                  : QStringLiteral("Shadebox's data folder can't be read."),
                                         SystemErrorText(error));
        }
    }
    return StorageResult::Failed(QStringLiteral("Shadebox can't make sure that it runs only once."),
                                 SystemErrorText(error));
}
}

bool App::TakeInstance()
{
    FolderItemRef dataFile;
    // Without a data folder the launch goes on and says so when it reads the
    // data file; the first save that finds the folder takes the lock there.
    if (!DataFile::Locate(dataFile))
        return true;
    const QString folder = dataFile->ParentPath();
    switch (lockDataFolder(folder).Outcome()) {
    case InstanceLock::State::Held: return true;
    case InstanceLock::State::HeldByOther:
        mInstanceLock.reset();
        Kill = true;
        if (InstanceChannel::AskToComeForward(InstanceChannel::SocketPath(folder), kComeForwardTimeout)) {
            SetExitCode(0);
        } else {
            Console::WriteLine(QStringLiteral("Shadebox: Shadebox is already running and did not answer (%1)")
                                   .arg(folder + QLatin1Char('/') + kLockName));
            SetExitCode(1);
        }
        return false;
    case InstanceLock::State::Failed: break;
    }
    QString path;
    const StorageResult failed = lockFailure(*mInstanceLock, folder, path);
    const QString advice = path == folder ? DataFolderAdvice(folder, mInstanceLock->Error()) : QString();
    mInstanceLock.reset();
    RefuseLaunch(failed.Message(), path, failed.Cause(), advice);
    SetExitCode(1);
    return false;
}

const InstanceLock &App::lockDataFolder(const QString &folder)
{
    mInstanceLock = std::make_unique<InstanceLock>(folder + QLatin1Char('/') + kLockName);
    if (!mInstanceLock->Held())
        return *mInstanceLock;
    mLockedFolder = folder;
    mInstanceChannel = std::make_unique<InstanceChannel>();
    int error = 0;
    // Without the channel later copies still stop; they only cannot bring
    // this one forward.
    if (!mInstanceChannel->Listen(
            InstanceChannel::SocketPath(folder), [this] { ComeForward(); }, error))
        Console::WriteLine(QStringLiteral("Shadebox: later copies can't ask this one to come forward (%1: %2)")
                               .arg(InstanceChannel::SocketPath(folder), SystemErrorText(error)));
    return *mInstanceLock;
}

bool App::lockForSave(const QString &folder)
{
    const InstanceLock &lock = lockDataFolder(folder);
    if (lock.Held() && unreadDataFileIn(folder)) {
        // Let go at once, so that a copy started next takes the lock and
        // reads that list.
        mInstanceChannel.reset();
        mInstanceLock.reset();
        mLockedFolder.clear();
        // For good: no later save of this copy may write over that list.
        mKeepsNoList = true;
        mDataPath = DataFile::In(folder)->NativePath();
        if (MainWindow *window = mWin())
            window->KeepsNoList();
        refuseSave(StorageResult::Failed(UnreadListMessage()), mDataPath, UnreadListAdvice());
        return false;
    }
    if (lock.Held())
        return true;
    QString path = lock.Path();
    const StorageResult refused = lock.Outcome() == InstanceLock::State::HeldByOther
        ? StorageResult::Failed(QStringLiteral("Shadebox is already running: this copy can't save its list."))
        : lockFailure(lock, folder, path);
    const QString advice = path == folder ? DataFolderAdvice(folder, lock.Error()) : QString();
    mInstanceLock.reset();
    refuseSave(refused, path, advice);
    return false;
}

// A copy whose items hold no change of its own loses nothing by the refusal
// (one that only ran, and quits): it is written on standard error alone, and
// shown once a save would keep an item.
void App::refuseSave(const StorageResult &refused, const QString &path, const QString &advice)
{
    if (const MainWindow *window = mWin(); window && !window->Items().ItemsUnsaved()) {
        LogFailure(refused.Message(), path, refused.Cause());
        return;
    }
    saveOutcome(refused, path, advice);
}

// Each save replaces the file by a rename, so that a file saved since is
// another file. One that cannot even be looked at is taken for an unread one.
bool App::unreadDataFileIn(const QString &folder) const
{
    const FolderItemRef file = DataFile::In(folder);
    const FileStamp now = FileStamp::Of(file->NativePath());
    if (now.Known())
        return now != mDataRead;
    return file->Exists() || file->LastErrorCode() != ENOENT;
}

QString App::UnreadListMessage()
{
    return QStringLiteral("Another copy of Shadebox saved its list after this one started: this copy can't save its "
                          "list over it.");
}

QString App::UnreadListAdvice()
{
    return QStringLiteral("Quit this copy and start Shadebox again: it shows the list that was saved. As it quits, "
                          "this copy offers to show again the items it hid. Then add again the items you listed in "
                          "this copy: to choose an item that has a \".\" before its name, tick \"Show hidden "
                          "items\" (or press Ctrl+H) in the window that Add Items\u2026 opens.");
}

bool App::HoldsInstance() const
{
    return mInstanceLock && mInstanceLock->Held();
}

void App::ComeForward()
{
    if (MainWindow *window = mWin(); window && window->Visible())
        window->Show();
}
