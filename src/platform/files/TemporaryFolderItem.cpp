#include "platform/files/TemporaryFolderItem.h"

#include <QDir>
#include <QTemporaryFile>

FolderItemRef GetTemporaryFolderItem()
{
    // Qt gives an empty path when $TMPDIR names a folder that does not exist;
    // the file must not land in the root folder then.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QDir(folder).exists())
        return nullptr;
    QTemporaryFile file(folder + QStringLiteral("/shadebox-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return nullptr;
    return FolderItem::FromPath(file.fileName());
}
