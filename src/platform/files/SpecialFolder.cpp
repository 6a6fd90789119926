/*
 * Finds the user's standard folders from the environment, the account record and user-dirs.dirs,
 * and creates folders with mode 0700. The data, configuration and cache folders take their XDG
 * variable first and fall back to a path below the home folder. A user directory is looked up in
 * user-dirs.dirs in the configuration folder, then in a table of English names. Nothing but that
 * table is kept between calls, so a change to the environment or the file shows at the next call.
 */
#include "platform/files/SpecialFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// An XDG variable counts only when it holds an absolute path.
QString fromEnvironment(const char *name)
{
    const QString value = QFile::decodeName(qgetenv(name));
    return value.startsWith(QLatin1Char('/')) ? QDir::cleanPath(value) : QString();
}

QString underHome(const char *variable, const QString &relative)
{
    // The variable is tried before the home folder, so an absolute path set there works even for a
    // user without one.
    const QString set = fromEnvironment(variable);
    if (!set.isEmpty())
        return set;
    const QString home = SpecialFolder::Home();
    return home.isEmpty() ? QString() : home + QLatin1Char('/') + relative;
}

// The keys must stay the same as those of UserDirectoryKeys: UserDirectory answers an empty text
// for a key this table lacks.
const QHash<QString, QString> &defaultUserDirectories()
{
    static const QHash<QString, QString> names{
        {QStringLiteral("DESKTOP"), QStringLiteral("Desktop")},
        {QStringLiteral("DOCUMENTS"), QStringLiteral("Documents")},
        {QStringLiteral("DOWNLOAD"), QStringLiteral("Downloads")},
        {QStringLiteral("MUSIC"), QStringLiteral("Music")},
        {QStringLiteral("PICTURES"), QStringLiteral("Pictures")},
        {QStringLiteral("PUBLICSHARE"), QStringLiteral("Public")},
        {QStringLiteral("TEMPLATES"), QStringLiteral("Templates")},
        {QStringLiteral("VIDEOS"), QStringLiteral("Videos")},
    };
    return names;
}

// The value of XDG_<key>_DIR in user-dirs.dirs: a double-quoted "$HOME/..." or
// absolute path; nothing when the file does not set it. Anything else on the
// line is not understood and ignored. The home folder itself is how the desktop
// marks a folder it does not use: that answers an empty text.
std::optional<QString> readUserDirsFile(const QString &key, const QString &home)
{
    const QString config = SpecialFolder::Preferences();
    if (config.isEmpty())
        return {};
    QFile file(config + QStringLiteral("/user-dirs.dirs"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString wanted = QStringLiteral("XDG_%1_DIR=").arg(key);
    std::optional<QString> result;
    // The loop runs to the end of the file, so the last usable line for a key wins; an unusable
    // later one leaves the earlier result.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith(wanted))
            continue;
        QString value = line.mid(wanted.size());
        if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) || !value.endsWith(QLatin1Char('"')))
            continue;
        value = value.mid(1, value.size() - 2).replace(QStringLiteral("\\\""), QStringLiteral("\""));
        // Asking for the slash keeps "$HOMEX/a" from counting as the home folder. mid(5) drops the
        // five characters of "$HOME": with home /home/u, "$HOME/Music" becomes /home/u/Music.
        if (value == QLatin1String("$HOME") || value.startsWith(QLatin1String("$HOME/")))
            result = QDir::cleanPath(home + value.mid(5));
        else if (value.startsWith(QLatin1Char('/')))
            result = QDir::cleanPath(value);
    }
    // Compared after cleaning, so "$HOME/" counts as the home folder too. The empty text is still
    // a value, which keeps UserDirectory from falling back to the default name.
    if (result && *result == QDir::cleanPath(home))
        result = QString();
    return result;
}
}

QString SpecialFolder::Home()
{
    const QString home = fromEnvironment("HOME");
    if (!home.isEmpty())
        return home;
    // A later getpwuid may overwrite this record, so its path is copied out at once.
    if (const passwd *pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return QDir::cleanPath(QFile::decodeName(pw->pw_dir));
    return {};
}

QString SpecialFolder::ApplicationSupport()
{
    return underHome("XDG_DATA_HOME", QStringLiteral(".local/share"));
}

QString SpecialFolder::Preferences()
{
    return underHome("XDG_CONFIG_HOME", QStringLiteral(".config"));
}

QString SpecialFolder::Cache()
{
    return underHome("XDG_CACHE_HOME", QStringLiteral(".cache"));
}

QStringList SpecialFolder::UserDirectoryKeys()
{
    return {QStringLiteral("DESKTOP"),   QStringLiteral("DOCUMENTS"), QStringLiteral("DOWNLOAD"),
            QStringLiteral("MUSIC"),     QStringLiteral("PICTURES"),  QStringLiteral("PUBLICSHARE"),
            QStringLiteral("TEMPLATES"), QStringLiteral("VIDEOS")};
}

QString SpecialFolder::UserDirectory(const QString &key)
{
    const QString home = Home();
    if (home.isEmpty() || !defaultUserDirectories().contains(key))
        return {};
    if (const std::optional<QString> configured = readUserDirsFile(key, home))
        return *configured;
    return home + QLatin1Char('/') + defaultUserDirectories().value(key);
}

bool SpecialFolder::CreatePrivateFolder(const QString &path, FolderFailure *failure)
{
    const auto failed = [&](int error) {
        if (failure)
            *failure = {path, error};
        return false;
    };
    if (path.isEmpty() || !path.startsWith(QLatin1Char('/')))
        return failed(EINVAL);
    struct stat st;
    const QByteArray native = QFile::encodeName(path);
    if (::stat(native.constData(), &st) == 0)
        return S_ISDIR(st.st_mode) || failed(ENOTDIR);
    // The parent is made first, by recursion: /a/b asks for /a, whose own parent is empty and ends
    // it. For /a/b/ the parent is /a/b, so mkdir then finds the folder there and the last check
    // accepts it.
    const QString parent = path.section(QLatin1Char('/'), 0, -2);
    if (!parent.isEmpty() && !CreatePrivateFolder(parent, failure))
        return false;
    if (::mkdir(native.constData(), 0700) == 0)
        return true;
    // Kept before the stat below, which may overwrite errno.
    const int error = errno;
    // Made meanwhile by someone else: it is there.
    return (::stat(native.constData(), &st) == 0 && S_ISDIR(st.st_mode)) || failed(error);
}
