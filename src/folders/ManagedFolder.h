#pragma once

#include "platform/Date.h"
#include "platform/Dictionary.h"
#include "platform/FolderItem.h"
#include "platform/Object.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

class MyFolderNotification;
class Picture;

// The record of one managed file or folder. It finds its item again after a
// rename through an alias record, knows whether the item is missing and whether
// the user has been told, keeps what the views and the information window show,
// hides and shows the item, and is told when the item changes on disk.
class ManagedFolder : public Object {
public:
    explicit ManagedFolder(FolderItemRef item);
    ~ManagedFolder() override;
    ManagedFolder(const ManagedFolder &) = delete;
    ManagedFolder &operator=(const ManagedFolder &) = delete;

    // Kept with the record's stored form; nothing else reads them.
    QString Password;
    QString StatusText;
    QString ActionButtonCaption;
    bool ActionButtonEnabled = false;

    QByteArray FolderAliasRecord;   // the item's alias record, as bytes
    QString FolderPath;             // absolute path of the item's folder
    QString FolderKind;             // "Folder", or the kind of file
    bool FolderDirectory = false;
    // The last resolution, or the last re-reading, found no existing item.
    bool FolderMissing = false;

    // Texts the information window computes and keeps here.
    QString FoldersText;
    QString FoldersLongText;
    QString FilesText;
    QString FilesLongText;
    QString CreationDate;
    QString ModificationDate;
    double FolderSize = 0;          // bytes
    bool SizeCalculated = false;    // FolderSize is current
    DictionaryRef Labels;           // cached sort labels

    // The icon at the size last asked for, its look while hidden, and the mask
    // kept with the stored form; nil until built.
    std::shared_ptr<::Picture> FolderIcon;
    std::shared_ptr<::Picture> FolderIconDimmed;
    std::shared_ptr<::Picture> FolderIconMask;

    // The title without a leading dot (resolving the item when needed).
    QString FolderTitle();
    void SetFolderTitle(const QString &title);
    // The item, found again through the alias when it is gone; nil when missing.
    FolderItemRef Folder();
    void SetFolder(FolderItemRef item);
    std::optional<Date> FolderCreationDate();
    void SetFolderCreationDate(const std::optional<Date> &date);
    std::optional<Date> FolderModificationDate();
    void SetFolderModificationDate(const std::optional<Date> &date);
    std::shared_ptr<::Picture> ActualFolderIcon();
    bool InfoProcessed();
    void SetInfoProcessed(bool processed);
    // Visible when the item's name does not begin with "."; a missing item
    // answers as it was last seen.
    bool FolderVisible();
    void SetFolderVisible(bool visible);
    // The user has been told that the item is missing.
    bool NoticeMissingFolder() const { return mNoticeMissingFolder; }
    void SetNoticeMissingFolder(bool notice);

    // The item found through the alias record, or nil.
    FolderItemRef GetFolder();
    // True when the record took a found item because it moved, was renamed or
    // came back.
    bool RefreshFolder();
    // A fresh alias record of the item; the current one when none can be made.
    QByteArray GetAlias(const FolderItemRef &item, bool fresh);
    // Re-reads everything the record takes from its item.
    void UpdateFolder();
    // The item changed on disk.
    void Changed();

    // Hiding and showing; each answers a code of FolderResult.
    int Hide(bool silent);
    int Show(bool silent);
    int ToggleVisibility();
    void UpdateFinder();
    // The part of the name before its last "." (base) or after it.
    static QString StripExtension(const QString &name, bool base);

    // Opening and revealing in the file manager; each answers a code.
    int OpenInFinder();
    int RevealInFinder();

    // Resolutions counted over all records; every tenth resolves with option 1.
    static int Attempts();

private:
    bool differsFrom(const FolderItemRef &found);
    int refusedBeforeRenaming(const FolderItemRef &item, bool silent);
    int renameFailed(const FolderItemRef &item);
    bool renameToNumberedName(const FolderItemRef &item, const QString &plainName, int &code);
    void takeRenamedItem();
    int askFinder(bool reveal);

    // Icons: rebuilt at a size, and the width of the current icon.
    void SetFolderIcon(int size);
    int folderIconWidth() const;

    QString mFolderTitle;
    FolderItemRef mFolder;
    bool mFolderVisible = false;
    std::optional<Date> mFolderCreationDate;
    std::optional<Date> mFolderModificationDate;
    bool mInfoProcessed = false;
    DictionaryRef mDragData;
    std::unique_ptr<MyFolderNotification> fn;
    bool mNoticeMissingFolder = false;
    std::shared_ptr<::Picture> mBigIcon;
    std::shared_ptr<::Picture> mSmallIcon;
};

using ManagedFolderRef = std::shared_ptr<ManagedFolder>;
