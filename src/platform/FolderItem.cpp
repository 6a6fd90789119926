/*
 * Turns a path into a cleaned absolute one and answers questions about it by string work or by a
 * fresh file system call.
 */
#include "platform/FolderItem.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

FolderItem::FolderItem(QString absolutePath)
    : mPath(QDir::cleanPath(QDir(absolutePath).absolutePath()))
{
}

FolderItemRef FolderItem::FromPath(const QString &path)
{
    return std::make_shared<FolderItem>(path);
}

QString FolderItem::Name() const
{
    if (mPath == QLatin1String("/"))
        return mPath;
    return mPath.section(QLatin1Char('/'), -1);
}

bool FolderItem::Exists() const
{
    // lstat looks at a link itself, so a link whose target is missing still exists.
    struct stat st;
    return ::lstat(QFile::encodeName(mPath).constData(), &st) == 0;
}

bool FolderItem::Directory() const
{
    // stat follows links: a link to a folder counts as a folder.
    struct stat st;
    return ::stat(QFile::encodeName(mPath).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderItemRef FolderItem::Parent() const
{
    if (mPath == QLatin1String("/"))
        return nullptr;
    // /usr has its last slash at 0 and gives /, while /usr/lib has it at 4 and gives /usr.
    const int slash = int(mPath.lastIndexOf(QLatin1Char('/')));
    return FromPath(slash <= 0 ? QStringLiteral("/") : mPath.left(slash));
}

FolderItemRef FolderItem::Child(const QString &name) const
{
    return FromPath(mPath == QLatin1String("/") ? QLatin1Char('/') + name : mPath + QLatin1Char('/') + name);
}
