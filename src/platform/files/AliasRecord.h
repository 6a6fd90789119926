#pragma once

#include "platform/files/FolderItem.h"

#include <QByteArray>
#include <QString>

// A record that finds a file or folder again after it has been renamed: the
// item's path with its device, inode and birth time. Resolution looks for the
// object itself first: at the stored path; under the same name with a leading
// "." added or removed; by a scan of the stored folder. Only when none of them
// is the object is another object at the stored path taken (TookAnotherObject
// says so). Another object under the dotted or undotted name is never taken
// for the item. An item moved to another folder is not searched for. A file
// of several names (hard links) is each name's own item: the scan, which
// knows the object by its inode alone, does not take a file that has several
// names or had them when recorded.
class AliasRecord {
public:
    // Makes a record of the item; 0 on success, else an errno (the record is
    // left as it was).
    int Create(const FolderItem &item);
    // The same with the item's identity as the caller has just read it.
    int Create(const FolderItem &item, const FolderItem::Identity &id);

    // The found item, or nil. The option is accepted for the callers that vary
    // it; resolution never asks the user anything, so every option resolves
    // alike.
    FolderItemRef Resolve(int option);
    // After a resolution: the item was found, but not as recorded (another name,
    // or the object at the stored path changed), so the record should be made
    // again with Update.
    bool NeedsUpdate() const { return mNeedsUpdate; }
    // After a resolution: the object itself was not found, and the item at the
    // stored path, another object, was taken in its place.
    bool TookAnotherObject() const { return mTookAnotherObject; }
    // After a resolution: the look at the found item that found it (Exists
    // false when none was found), so that the caller need not look again, and
    // takes the object that was found, whatever lies at its path by then.
    const FolderItem::Status &FoundLook() const { return mFoundLook; }
    // Makes the record anew from the found item, as its look found it; 1 when
    // it did, 0 when it could not (the record stays as it was).
    int Update(const FolderItem &found);

    // The record as bytes, and back. A block that is not a record of ours
    // gives an empty record, which resolves to nothing.
    QByteArray GetRecord() const;
    bool SetRecord(const QByteArray &bytes);

    QString Path() const { return mPath; }
    // The object that a record's bytes name; not Valid for bytes that are no
    // record of ours.
    static FolderItem::Identity IdentityOf(const QByteArray &bytes);

private:
    FolderItemRef findInFolder(const FolderItemRef &folder);

    QString mPath;
    FolderItem::Identity mIdentity;
    bool mNeedsUpdate = false;
    bool mTookAnotherObject = false;
    FolderItem::Status mFoundLook;
};
