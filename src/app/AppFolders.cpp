// The folders the program keeps its files in. One that cannot be made costs
// what it keeps (the settings, or the list) for the whole run: the user learns
// it once, with the folder and the system's reason, and standard error keeps
// every occurrence.
#include "app/App.h"

#include "platform/core/Exceptions.h"
#include "platform/ui/MessageDialog.h"

#include <QStringList>
#include <utility>

namespace {
QString unavailableMessage(bool settings, bool list)
{
    if (settings && list)
        return QStringLiteral("Shadebox can't make the folders for its settings and its list, so it can't read or "
                              "keep them.");
    return settings ? QStringLiteral("Shadebox can't make the folder for its settings, so it can't read or keep them.")
                    : QStringLiteral("Shadebox can't make the folder for its list, so it can't read or keep it.");
}
}

void App::FolderUnavailable(FolderOf what, const SpecialFolder::FolderFailure &failure)
{
    mFolderFailures.emplace_back(what, failure);
    if (!mLaunching)
        TellFolderFailures();
}

void App::TellFolderFailures()
{
    const auto failures = std::exchange(mFolderFailures, {});
    if (failures.empty())
        return;
    bool settings = false, list = false;
    for (const auto &[what, failure] : failures)
        (what == FolderOf::Settings ? settings : list) = true;
    const QString message = unavailableMessage(settings, list);
    // Both kinds of files may be stopped by one folder: it is named once.
    QStringList where;
    for (const auto &[what, failure] : failures) {
        const QString cause = SystemErrorText(failure.Error);
        const QString line = QStringLiteral("%1: %2").arg(failure.Path, cause);
        if (where.contains(line))
            continue;
        where << line;
        LogFailure(message, failure.Path, cause);
    }
    if (std::exchange(mFolderFailureShown, true))
        return;
    MessageDialog dialog;
    dialog.Message = message;
    dialog.Explanation = where.join(QLatin1Char('\n'));
    dialog.ShowModal();
}
