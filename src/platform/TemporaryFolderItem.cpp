/*
 * Creates a uniquely named temporary file that stays on disk after the call; null when it cannot
 * be created.
 */
#include "platform/TemporaryFolderItem.h"

#include <QDir>
#include <QTemporaryFile>

FolderItemRef GetTemporaryFolderItem()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/shadebox-XXXXXX"));
    file.setAutoRemove(false);
    if (!file.open())
        return nullptr;
    return FolderItem::FromPath(file.fileName());
}
