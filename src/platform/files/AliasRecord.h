#pragma once

#include "platform/files/FolderItem.h"
#include "platform/files/MountedVolumes.h"

#include <QByteArray>
#include <QString>
#include <functional>

// A record that finds a file or folder again after it has been renamed: the
// item's path with its device, inode and birth time, and the same of the
// folder that holds it. Every look of a resolution is made in that very
// folder object, opened once by the path: a path that leads to another folder
// by now (the folder or a folder above it replaced, by a link or by a folder
// made anew) finds nothing, as an item moved to another folder is not looked
// for either. A folder moved away with a link left at its old place that
// leads to it is still the same folder.
//
// In its folder, resolution looks for the object itself first: at the stored
// path; under the same name with a leading "." added or removed; by a scan of
// the folder. Only when none of them is the object is another object at the
// stored path taken (TookAnotherObject says so), as an editor's save puts a
// new file in place of the old one. Another object under the dotted or
// undotted name is never taken for the item. Under another name than its
// own, the object is taken only where its birth time tells it, or, where the
// file system keeps none, where its size and last change are those the
// record last saw (a rename keeps both; a file that took the inode number of
// a deleted one seldom has them); and never under a name that another record
// holds (NameHeld). A file of several names (hard links) is each name's own
// item: the scan, which knows the object by its inode, does not take a file
// that has several names or had them when recorded. Where the file system
// keeps no birth time but a generation (InodeGeneration), the record keeps
// the generations of its item and of its folder, and tells objects by them.
//
// A record that does not know its folder (one of the first layout) learns it
// only where nothing is in doubt: its folder's path reached with no link on
// the way (LinkFreeFolder), or its object of one name, which lies in no other
// folder. Through a link, a file of several names may be a second name of it
// in another folder: such a record finds nothing, and its item counts as
// missing until the user adds it again.
//
// On a volume that comes and goes (MountedVolumes), the record keeps the
// volume's identity and its folder's path on it: resolution looks only in a
// folder on that volume, at the stored path where the volume is mounted
// there, else where it is mounted now. Another volume mounted at its place
// holds none of its items. A record made where no identity could be read
// (or by an earlier version) finds its item by the path alone, and learns
// the identity where it finds it on a volume that tells one.
class AliasRecord {
public:
    // Makes a record of the item; 0 on success, else an errno (the record is
    // left as it was). The folder that holds it is looked at by its path.
    int Create(const FolderItem &item);
    // The same with the item's identity as the caller has just read it.
    int Create(const FolderItem &item, const FolderItem::Identity &id);
    // The same with the identity of the folder that holds it, as a look in
    // that folder found the item (not Valid: looked at by its path), and the
    // place of that folder on its volume where it is known (a record made
    // anew for an item renamed in its folder keeps it); not Known: read
    // from the folder's path.
    int Create(const FolderItem &item, const FolderItem::Identity &id, const FolderItem::Identity &folder,
               const MountedVolumes::Place &volume = {});

    // Whether another record holds the item of that path: the caller knows
    // the records. Resolution never takes an object under such a name. A
    // list may hold one item under two records, and the hide or show of one
    // gives its item the other's name with a leading dot added or taken
    // away: for that name, `object` is the object found there, and a record
    // of that very item (SameItem) is no other. For any other name, or where
    // the record's object had several names, it is not Valid.
    using NameHeld = std::function<bool(const QString &path, const FolderItem::Identity &object)>;
    // Whether a record of the object `holder` holds the item that `object`
    // is: the same object, which both tell for sure (a birth time or a
    // generation), and of one name.
    static bool SameItem(const FolderItem::Identity &holder, const FolderItem::Identity &object);

    // The found item, or nil. The option is accepted for the callers that vary
    // it; resolution never asks the user anything, so every option resolves
    // alike.
    FolderItemRef Resolve(int option, const NameHeld &held = {});
    // After a resolution: the item was found, but not as recorded (another name,
    // or the object at the stored path changed, or what the record knows of
    // its folder or its size and last change grew old), so the record should
    // be made again with Update.
    bool NeedsUpdate() const { return mNeedsUpdate; }
    // After a resolution: the object itself was not found, and the item at the
    // stored path in the record's own folder, another object, was taken in
    // its place.
    bool TookAnotherObject() const { return mTookAnotherObject; }
    // After a resolution: the look at the found item that found it (Exists
    // false when none was found), so that the caller need not look again, and
    // takes the object that was found, whatever lies at its path by then.
    const FolderItem::Status &FoundLook() const { return mFoundLook; }
    // Makes the record anew from the found item, as its look found it; 1 when
    // it did, 0 when it could not (the record stays as it was).
    int Update(const FolderItem &found);

    // The record as bytes, and back. A block that is not a record of ours
    // gives an empty record, which resolves to nothing. Records of the first
    // layout, which knew nothing of the item's folder or of its size and last
    // change, are read as they are, and learn them at the first resolution
    // that finds their object under their own name.
    QByteArray GetRecord() const;
    bool SetRecord(const QByteArray &bytes);

    // A data file keeps a record in parts: the first layout, which every
    // version reads, the rest (what the record knows of its item's size and
    // last change, and of its folder) beside it, and the generations, each of
    // which an older version leaves aside. Joined puts them together again; a
    // part that does not belong to the first is left out, and the record then
    // learns it again. GenerationsOf is empty for a record that knows none,
    // and VolumePartOf for one that knows no volume; the volume is joined
    // only to a record with its rest.
    static QByteArray FirstLayoutOf(const QByteArray &bytes);
    static QByteArray RestOf(const QByteArray &bytes);
    static QByteArray GenerationsOf(const QByteArray &bytes);
    static QByteArray VolumePartOf(const QByteArray &bytes);
    static QByteArray Joined(const QByteArray &first, const QByteArray &rest, const QByteArray &generations = {},
                             const QByteArray &volume = {});

    QString Path() const { return mPath; }
    // The folder that holds the item; not Valid while it is not known.
    const FolderItem::Identity &Folder() const { return mFolder; }
    // The volume and the folder's path on it; not Known where the record
    // knows none.
    const MountedVolumes::Place &Volume() const { return mVolume; }
    static MountedVolumes::Place VolumeOf(const QByteArray &bytes);
    // The object that a record's bytes name, and the folder that holds it;
    // not Valid for bytes that are no record of ours (or, for the folder, a
    // record that does not know it).
    static FolderItem::Identity IdentityOf(const QByteArray &bytes);
    static FolderItem::Identity FolderOf(const QByteArray &bytes);
    // The path that a record's bytes give, in the file system's encoding,
    // within the bytes; empty for bytes that are no record of ours.
    static QByteArrayView NativePathOf(const QByteArray &bytes);

private:
    static QByteArray joinedPlace(const QByteArray &first, const QByteArray &rest, const QByteArray &generations);
    MountedVolumes::Place placeOf(const FolderItem &item) const;
    FolderItemRef resolveAt(const FolderItemRef &stored, const NameHeld &held);
    FolderItemRef learnsVolume(int folderFd, FolderItemRef found);
    FolderItemRef resolveRoot(const FolderItemRef &root);
    FolderItemRef resolveIn(int folderFd, bool linkFree, const FolderItemRef &stored, const NameHeld &held);
    FolderItemRef resolveByName(int folderFd, bool linkFree, const FolderItemRef &stored, const NameHeld &held);
    bool sameBirth(const FolderItem::Identity &id) const;
    FolderItemRef findInFolder(int folderFd, const FolderItemRef &folder, const NameHeld &held);
    // A look in the folder held open, with the generation of the object
    // where it may be the record's.
    FolderItem::Status lookIn(int folderFd, const FolderItem &item) const;
    // Whether a look under another name than the stored one finds the
    // record's object, to be taken for the item.
    bool isOwnUnderAnotherName(const FolderItem::Status &look, const QString &path, const NameHeld &held,
                               bool toggled) const;
    // Takes the item that a look in the folder found; nil where the record
    // does not know its folder and the folder is in doubt.
    FolderItemRef takeFound(FolderItemRef item, const FolderItem::Status &look, const FolderItem::Identity &folder,
                            bool update);

    QString mPath;
    FolderItem::Identity mIdentity;
    FolderItem::Identity mFolder;
    MountedVolumes::Place mVolume;
    bool mNeedsUpdate = false;
    bool mTookAnotherObject = false;
    // While a resolution runs: the record does not know its folder, and the
    // folder's path was reached through a link.
    bool mFolderInDoubt = false;
    FolderItem::Status mFoundLook;
};
