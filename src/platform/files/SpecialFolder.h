#pragma once

#include <QString>
#include <QStringList>

// The user's standard folders as the XDG base-directory and user-directory
// conventions name them. Each function answers an absolute path (the folder may
// not exist), or an empty text when the user has no home folder to build it on.
namespace SpecialFolder {
QString Home();                 // $HOME, else the account's home folder
QString ApplicationSupport();   // $XDG_DATA_HOME, else ~/.local/share
QString Preferences();          // $XDG_CONFIG_HOME, else ~/.config
QString Cache();                // $XDG_CACHE_HOME, else ~/.cache

// One of the user's folders of user-dirs.dirs, by its key: "DESKTOP",
// "DOCUMENTS", "DOWNLOAD", "MUSIC", "PICTURES", "PUBLICSHARE", "TEMPLATES",
// "VIDEOS". Read from $XDG_CONFIG_HOME/user-dirs.dirs as xdg-user-dir reads it,
// without running it; the usual English folder of the home folder otherwise.
// Empty for a folder that file sets to the home folder itself (not in use).
QString UserDirectory(const QString &key);
QStringList UserDirectoryKeys();

// Why a folder could not be had: the folder that could not be made (or what
// stands where it would be) and the system's error number.
struct FolderFailure {
    QString Path;
    int Error = 0;
};
// Creates the folder and any missing folder above it, each readable by the user
// alone; true when the path is a folder afterwards. Otherwise, when asked,
// tells why (a relative or empty path is EINVAL, a file in the way ENOTDIR).
bool CreatePrivateFolder(const QString &path, FolderFailure *failure = nullptr);
}
