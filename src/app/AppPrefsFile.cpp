// The application object's settings in the preferences file: read once at
// launch, written once at a normal quit.

#include "app/App.h"

#include "base/WindowPlacement.h"
#include "platform/core/Console.h"
#include "platform/core/Exceptions.h"
#include "platform/files/FileIO.h"
#include "platform/files/SpecialFolder.h"
#include "app/Cron.h"
#include "platform/threads/Timer.h"
#include "storage/QuordaPrefs.h"
#include "windows/prefs/PrefsWindow.h"

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kVersion = QStringLiteral("101");
const QString kOlderVersion = QStringLiteral("100");
const QString kLaunchedTimes = QStringLiteral("KeyLaunchedTimes");

// Every key with the property it feeds, in the order in which they are read and
// written. The visitor is called with (key, int&), (key, bool&) or (key, Date&).
template <class Visitor>
void forEachSetting(App &app, Visitor &&visit)
{
    visit(kLaunchedTimes, app.launchedTimes);
    visit(QStringLiteral("KeyShowUpdateReminder"), app.showupdatereminder);
    visit(QStringLiteral("KeyAutoCheckForUpdates"), app.autocheckforupdates);
    visit(QStringLiteral("KeyLastUpdateCheck"), app.lastupdatecheck);
    visit(QStringLiteral("KeyAllVisibleAtOpen"), app.AllVisibleAtOpen);
    visit(QStringLiteral("KeyAllInvisibleAtQuit"), app.AllInvisibleAtQuit);
    visit(QStringLiteral("KeyShowOnDoubleClick"), app.ShowOnDoubleClick);
    visit(QStringLiteral("KeyOptionsWinLeft"), app.OptionsWinLeft);
    visit(QStringLiteral("KeyOptionsWinTop"), app.OptionsWinTop);
    visit(QStringLiteral("KeyOptionsWinOpen"), app.OptionsWinOpen);
    visit(QStringLiteral("KeyInfoWinLeft"), app.InfoWinLeft);
    visit(QStringLiteral("KeyInfoWinTop"), app.InfoWinTop);
    visit(QStringLiteral("KeyInfoWinWidth"), app.InfoWinWidth);
    visit(QStringLiteral("KeyInfoWinHeight"), app.InfoWinHeight);
    visit(QStringLiteral("KeyInfoWinOpen"), app.InfoWinOpen);
    visit(QStringLiteral("KeyPrefsWinLeft"), app.PrefsWinLeft);
    visit(QStringLiteral("KeyPrefsWinTop"), app.PrefsWinTop);
    visit(QStringLiteral("KeyPrefsWinPane"), app.PrefsWinPane);
}

// What a stored number can be: a count of launches, a pane of the
// preferences window, or a place or size of a window, which no screen holds
// beyond WindowPlacement's bounds (the other numbers are places).
bool numberFits(const QString &key, int value)
{
    if (key == kLaunchedTimes)
        return value >= 0;
    if (key == QLatin1String("KeyPrefsWinPane"))
        return value >= 0 && value < PrefsWindow::kPanes;
    if (key.endsWith(QLatin1String("Width")) || key.endsWith(QLatin1String("Height")))
        return WindowPlacement::SizeFits(value);
    return WindowPlacement::PositionFits(value);
}

// A value beyond what it can be is not the program's own: it is dropped, and
// the setting keeps its default.
void dropped(const QString &key, const QString &value)
{
    Console::WriteLine(
        QStringLiteral("Shadebox: the stored setting %1 is dropped: %2 is beyond what it can be").arg(key, value));
}

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

std::unique_ptr<QuordaPrefs> openStore(const FolderItemRef &file, bool takeOverOlder)
{
    return takeOverOlder ? std::make_unique<QuordaPrefs>(file, kVersion, kOlderVersion)
                         : std::make_unique<QuordaPrefs>(file, kVersion);
}

// The most damaged files kept beside the preferences file.
constexpr int kMostKept = 100;

// Moves the name `from` to `to` unless `to` is taken: the name itself moves,
// so a link stays a link and what it leads to is not touched. Where the file
// system cannot rename so, a second name is made and the first removed. The
// errno when it could not.
int moveWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL)
        return errno;
    if (::linkat(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), 0) != 0)
        return errno;
    return ::unlink(from.constData()) == 0 ? 0 : errno;
}

// The damaged file kept beside the new one, as "<name>.damaged", else
// "<name>.damaged-2" and on, never over a file that is there; the name it
// was kept under, empty (with the errno in `error`) when it could not be.
QString keepAside(const QString &path, int &error)
{
    // A regular file locked against changes cannot be moved; nothing is
    // unlocked through a link.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode))
        FileIO::Unlock(path);
    for (int n = 1; n <= kMostKept; ++n) {
        const QString kept = n == 1 ? path + QStringLiteral(".damaged") : path + QStringLiteral(".damaged-%1").arg(n);
        error = moveWithoutReplacing(QFile::encodeName(path), QFile::encodeName(kept));
        if (error == 0)
            return kept;
        if (error != EEXIST)
            return {};
    }
    return {};
}

// The store on the file. A file whose layout the store cannot read is kept
// aside (keepAside) and the store opened again on nothing; nil when that
// fails, the damaged file then left where it is. `replaced` tells what
// became of it.
std::unique_ptr<QuordaPrefs> openOrReplace(const FolderItemRef &file, bool takeOverOlder, App::PrefsDamage &replaced)
{
    try {
        return openStore(file, takeOverOlder);
    } catch (const UnsupportedFormatException &e) {
        replaced.Damage = e.Message;
    }
    int error = 0;
    replaced.KeptAs = keepAside(file->NativePath(), error);
    if (replaced.KeptAs.isEmpty()) {
        replaced.Failure = QStringLiteral("the damaged file could not be moved aside: %1").arg(SystemErrorText(error));
        return nullptr;
    }
    try {
        return openStore(file, false);
    } catch (const UnsupportedFormatException &) {
        replaced.Failure = QStringLiteral("the damaged file could not be replaced");
        return nullptr;
    }
}
}

// A damaged file kept aside is told as the other failures of the settings
// are; one that could not be, on standard error here, and as the failed
// write at the quit.
void App::TellPrefsDamage(const FolderItemRef &file, const PrefsDamage &damage)
{
    if (damage.Damage.isEmpty())
        return;
    const QString message = QStringLiteral("The preferences file is damaged.");
    const QString prefix = QStringLiteral("Preferences file: ");
    const QString cause = damage.Damage.startsWith(prefix) ? damage.Damage.mid(prefix.size()) : damage.Damage;
    if (damage.KeptAs.isEmpty()) {
        LogFailure(message, file->NativePath(), QStringLiteral("%1; %2").arg(cause, damage.Failure));
        return;
    }
    Console::WriteLine(QStringLiteral("Shadebox: the damaged preferences file is kept as %1").arg(damage.KeptAs));
    ReportFailure(message, file->NativePath(), cause,
                  QStringLiteral("Shadebox starts from its default settings, and keeps the damaged file beside the "
                                 "new one as:\n%1")
                      .arg(damage.KeptAs));
}

FolderItemRef App::GetPrefsFile()
{
    const QString preferences = SpecialFolder::Preferences();
    const QString folder = preferences + QStringLiteral("/Tessary/Shadebox");
    // Without a home folder there is no configuration folder to make.
    SpecialFolder::FolderFailure why{QStringLiteral("~/.config"), ENOENT};
    if (preferences.isEmpty() || !SpecialFolder::CreatePrivateFolder(folder, &why)) {
        FolderUnavailable(FolderOf::Settings, why);
        return nullptr;
    }
    return FolderItem::FromPath(folder + QStringLiteral("/Preferences"));
}

void App::ReadAppPrefs(const FolderItemRef &file)
{
    PrefsDamage damage;
    const std::unique_ptr<QuordaPrefs> prefs = openOrReplace(file, true, damage);
    TellPrefsDamage(file, damage);
    if (!prefs)
        return;   // neither readable nor replaceable: the values at creation hold
    if (prefs->ReadError()) {
        PrefsUnreadable(file, prefs->ReadError());
        return;
    }

    if (prefs->isEmpty()) {
        autocheckforupdates = true;
    } else {
        forEachSetting(*this,
                       Overloaded{
                           [&](const QString &key, int &value) {
                               const int stored = prefs->getIntValue(key);
                               if (numberFits(key, stored))
                                   value = stored;
                               else
                                   dropped(key, QString::number(stored));
                           },
                           [&](const QString &key, bool &value) { value = prefs->getBoolValue(key); },
                           [&](const QString &key, Date &value) {
                               const double stored = prefs->getDblValue(key);
                               if (std::isfinite(stored))
                                   value = Date(stored);
                               else
                                   dropped(key, QString::number(stored));
                           },
                       });
    }
    if (autocheckforupdates && checktimer)
        checktimer->SetMode(Timer::ModeMultiple);
}

void App::PrefsUnreadable(const FolderItemRef &file, int error)
{
    mPrefsUnreadable = true;
    Console::WriteLine(QStringLiteral("Shadebox: the preferences file %1 cannot be read (%2); "
                                      "the settings start from their defaults and the file is not written")
                           .arg(file->NativePath(), SystemErrorText(error)));
}

void App::SavePrefs()
{
    if (mPrefsUnreadable)
        return;   // the stored settings are worth more than the defaults
    const FolderItemRef file = GetPrefsFile();
    mPrefsWriteCause.clear();
    if (file && !SaveAppPrefs(file))
        ReportFailure(QStringLiteral("Can't write to preferences file."), file->NativePath(),
                      mPrefsWriteCause.isEmpty() ? QStringLiteral("the settings could not be written")
                                                 : mPrefsWriteCause);
}

bool App::SaveAppPrefs(const FolderItemRef &file)
{
    // Opening reads the current section, so keys this program does not know
    // survive the write.
    PrefsDamage damage;
    const std::unique_ptr<QuordaPrefs> prefs = openOrReplace(file, false, damage);
    TellPrefsDamage(file, damage);
    if (!prefs) {
        mPrefsWriteCause = damage.Failure;
        return false;
    }

    if (launchedTimes == 0)
        showupdatereminder = true;
    forEachSetting(*this,
                   Overloaded{
                       [&](const QString &key, int value) {
                           const bool counted = key == kLaunchedTimes && value < std::numeric_limits<int>::max();
                           prefs->setValue(key, counted ? value + 1 : value);
                       },
                       [&](const QString &key, bool value) { prefs->setValue(key, value); },
                       [&](const QString &key, const Date &value) { prefs->setValue(key, value.TotalSeconds); },
                   });
    try {
        prefs->writeToFile();
        return true;
    } catch (const RuntimeException &e) {
        prefs->changed = false;   // reported here; the store must not try again
        mPrefsWriteCause = e.ErrorNumber > 0 ? SystemErrorText(e.ErrorNumber) : e.Message;
        return false;
    }
}
