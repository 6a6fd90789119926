#pragma once

#include "platform/Object.h"

#include <QString>
#include <memory>

class FolderItem;
using FolderItemRef = std::shared_ptr<FolderItem>;

// A file or folder of the file system, named by its absolute path. The object
// does not hold the item open: every question goes to the file system.
class FolderItem : public Object {
public:
    explicit FolderItem(QString absolutePath);
    static FolderItemRef FromPath(const QString &path);

    // The absolute path, without a trailing slash (except "/").
    QString NativePath() const { return mPath; }
    // The last component of the path.
    QString Name() const;
    bool Exists() const;
    bool Directory() const;
    // The containing folder; nil for "/".
    FolderItemRef Parent() const;
    // The item of that name inside this folder (existing or not).
    FolderItemRef Child(const QString &name) const;

    bool operator==(const FolderItem &o) const { return mPath == o.mPath; }

protected:
    QString mPath;
};
