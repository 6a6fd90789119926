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
#include <limits>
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

// The store on the file. A file whose layout the store cannot read is unlocked,
// deleted and the store opened again on nothing; nil when even that fails (the
// file could not be deleted), with why in cause.
std::unique_ptr<QuordaPrefs> openOrReplace(const FolderItemRef &file, bool takeOverOlder, QString *cause = nullptr)
{
    try {
        return openStore(file, takeOverOlder);
    } catch (const UnsupportedFormatException &e) {
        Console::WriteLine(QStringLiteral("Shadebox: the preferences file %1 is damaged and is replaced (%2)")
                               .arg(file->NativePath(), e.Message));
    }
    FileIO::Unlock(file->NativePath());
    const int removed = ::unlink(QFile::encodeName(file->NativePath()).constData()) == 0 ? 0 : errno;
    try {
        return openStore(file, false);
    } catch (const UnsupportedFormatException &) {
        if (cause)
            *cause = removed != 0
                ? QStringLiteral("the damaged file could not be replaced: %1").arg(SystemErrorText(removed))
                : QStringLiteral("the damaged file could not be replaced");
        return nullptr;
    }
}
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
    const std::unique_ptr<QuordaPrefs> prefs = openOrReplace(file, true);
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
    const std::unique_ptr<QuordaPrefs> prefs = openOrReplace(file, false, &mPrefsWriteCause);
    if (!prefs)
        return false;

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
