#pragma once

#include "platform/core/Date.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class FolderItem;
using FolderItemRef = std::shared_ptr<FolderItem>;

// A file or folder of the file system, named by its absolute path. The object
// does not hold the item open: every question goes to the file system. The
// path is kept in the file system's encoding as well, so that no question
// converts it again.
class FolderItem : public Object {
public:
    explicit FolderItem(QString absolutePath);
    static FolderItemRef FromPath(const QString &path);

    // The absolute path, without a trailing slash (except "/").
    QString NativePath() const { return mPath; }
    // The last component of the path, and its length in bytes in the file
    // system's encoding.
    QString Name() const;
    int NameBytes() const;
    // The same name without a copy: valid until the item is renamed or gone.
    QStringView NameView() const;
    QByteArrayView NativeName() const;
    // LastErrorCode() tells ENOENT (nothing there) from a look that failed.
    bool Exists() const;
    bool Directory() const;
    // The containing folder; nil for "/". ParentPath is its path, empty for "/".
    FolderItemRef Parent() const;
    QString ParentPath() const;
    // Whether the item has a folder above it: every item but the root.
    bool HasParent() const { return mPath != QLatin1String("/"); }
    // The same in the file system's encoding.
    QByteArray NativeParentPath() const;
    // The item of that name inside this folder (existing or not).
    FolderItemRef Child(const QString &name) const;

    bool operator==(const FolderItem &o) const { return mPath == o.mPath; }

    // Renames the item inside its folder. An existing item of the new name is
    // never replaced: the rename then fails with EEXIST. On success this object
    // names the renamed item; on failure LastErrorCode() holds the errno.
    // With folderFd, as below.
    bool SetName(const QString &newName, int folderFd = -1);
    // Hiding and showing: SetName with the name given a leading "." or
    // without its leading ".", made on the paths held, with no new string.
    // With folderFd, the folder that holds the item held open by the caller
    // (HeldFolders), the rename is made in that very folder, by the names
    // alone, whatever the path to it leads to by now.
    bool AddLeadingDot(int folderFd = -1);
    bool RemoveLeadingDot(int folderFd = -1);
    // Counts every rename through an item (done or undone), of any item: what
    // was read of the names before holds while the count does.
    static std::uint64_t NamesChanged();
    int LastErrorCode() const { return mLastError; }
    // Tests stand in for the system's rename without replacing (its result
    // and errno as renameat2 gives them); empty: the system's.
    using NoReplaceRename = std::function<int(const char *from, const char *to)>;
    static void SetNoReplaceRenameForTesting(NoReplaceRename rename);

    // Linux has no invisible flag apart from the name: an item is visible when
    // its name does not begin with ".".
    bool Visible() const;
    // The immutable or append-only inode flag ("chattr +i" / "+a").
    bool Locked() const;
    // Whether the current user may write to the item itself (a symbolic link is
    // judged as the link, not as its target).
    bool IsWriteable() const;
    bool IsReadable() const;
    // A mount point (the root of a mounted file system), "/" included.
    bool IsVolume() const;
    // An alias file: on Linux, a symbolic link (judged as the link itself).
    bool Alias() const;

    // The birth time where the file system records one, else the modification
    // time; nothing for an item that does not exist.
    std::optional<Date> CreationDate() const;
    std::optional<Date> ModificationDate() const;
    // The birth time alone: nothing where the file system records none.
    std::optional<Date> BirthDate() const;

    // "Folder" for a folder, else the description of its content type.
    QString Kind() const;
    // The same, for a caller that already knows whether the item is a folder.
    QString Kind(bool directory) const;
    // The kind of a file as its name alone gives it; empty when the name says
    // nothing (Kind then reads the contents).
    QString KindByName() const { return KindsByName().Kind; }
    // KindByName, with the same for the name that hiding or showing gives (a
    // leading dot added or taken away) where that one is known already.
    struct NameKinds {
        QString Kind;
        std::optional<QString> Toggled;
    };
    NameKinds KindsByName() const;
    // The same for a file name.
    static NameKinds KindsOfName(QStringView name);
    // The names of the content types a file name gives, best first; kept per
    // name with the kinds.
    static QStringList TypesByName(QStringView name);
    // How many names the GUI thread had the type database match that gave no
    // type (tests): the database tries each of its patterns for such a name,
    // and most names that give none need not be matched at all (NamePatterns).
    static long long UntypedNamesMatchedOnGuiThread();
    // Has the type database loaded on a background thread, and returns at
    // once. Its first use reads and indexes its files (a few milliseconds),
    // which the first look for a kind would pay meanwhile, with every other
    // looker waiting for it; the same for its patterns (NamePatterns). Only
    // the first call of a run starts it.
    static void LoadTypesAhead();
    // "AppType" for an application (a .desktop file, an AppImage, an executable
    // ELF file, a folder named *.app), else "AnyType".
    QString Type() const;

    // The items inside a folder, hidden ones included; none for a file.
    int Count() const;
    std::vector<FolderItemRef> Children() const;

    // What makes an item the same file-system object under any name: device,
    // inode and, where the file system records it, the birth time; where it
    // records none, the inode's generation, when the caller read it
    // (InodeGeneration): no look reads it, since that takes an open.
    struct Identity {
        bool Valid = false;
        std::uint64_t Device = 0;
        std::uint64_t Inode = 0;
        bool HasBirth = false;
        std::int64_t BirthSeconds = 0;
        std::uint32_t BirthNanoseconds = 0;
        // A file with more than one name (hard links); false for a folder,
        // or where it is not known. Not part of what makes it the same object.
        bool SeveralNames = false;
        // What a rename keeps of the object besides: its size and the last
        // change of its contents. Not part of what makes it the same object;
        // where no birth time is known it tells an object from another that
        // took the inode number of a deleted one (HasStamp: they are known).
        bool HasStamp = false;
        std::uint64_t Size = 0;
        std::int64_t ModifiedSeconds = 0;
        std::uint32_t ModifiedNanoseconds = 0;
        // A number the file system gives each object it makes, anew when an
        // inode number is taken again; HasGeneration: it was read.
        bool HasGeneration = false;
        std::uint32_t Generation = 0;
        // The generation was asked for and could not be read (the user may
        // not open the object): such an object is never one whose
        // generation is known, as it may be any that took its number.
        bool GenerationUnread = false;

        // Same device and inode, and the same birth time and generation
        // where both know them; not where one knows a generation and the
        // other's could not be read.
        bool SameObject(const Identity &o) const;
        // Both know their birth times, or their generations: SameObject alone
        // tells the object.
        bool ToldApart(const Identity &o) const
        {
            return (HasBirth && o.HasBirth) || (HasGeneration && o.HasGeneration);
        }
        // Both know their stamps, and they are alike.
        bool SameStamp(const Identity &o) const;
    };
    // Tests stand in for a file system that keeps no birth time: every
    // identity taken while this is on knows none.
    static void SetBirthTimeHiddenForTesting(bool hidden);
    Identity FileIdentity() const;   // of the item itself, links not followed
    // Of the item as the folder held open by folderFd names it, by the
    // item's name alone, links not followed: what a rename made in that
    // folder would move.
    Identity IdentityIn(int folderFd) const;
    // Of what the path leads to, links followed, with whether it is a folder.
    Identity FollowedIdentity(bool *directory = nullptr) const;
    // Of a file or folder held open by its descriptor.
    static Identity IdentityOfOpen(int fd, bool *directory = nullptr);
    // Of what the native path names, links not followed: one look, by path.
    static Identity IdentityAt(const QByteArray &native, bool *directory = nullptr);

    // What one look at the item tells, for callers with several questions
    // about it at once: each field answers as the function of its name would.
    struct Status {
        bool Exists = false;
        bool Directory = false;    // links followed, as Directory()
        Identity Id;               // as FileIdentity()
        std::uint16_t Mode = 0;    // of the item itself, links not followed
        std::uint32_t Owner = 0;   // its user id
        // The immutable and append-only flags, when the file system reports
        // them with the look; otherwise Locked(status) reads them apart.
        std::optional<bool> LockFlags;
        // The TotalSeconds of CreationDate and ModificationDate.
        double CreatedSeconds = 0;
        double ModifiedSeconds = 0;
        // The last change of the item's attributes, name or contents, and
        // its size in bytes.
        double ChangedSeconds = 0;
        std::uint64_t Size = 0;
    };
    // One system call; two for a symbolic link, whose target decides Directory.
    Status Look() const;
    // The same look at the item as the folder held open by folderFd names
    // it, by the item's name alone: what a look made in that very folder
    // finds, whatever the path to it leads to by now.
    Status LookIn(int folderFd) const;
    // Locked() as of a look at this item.
    bool Locked(const Status &look) const;
    // Whether Type() is "AppType", as of a look at this item: its name and
    // mode answer, and an executable file alone is opened, for its first
    // bytes, by its name in the folder open as `folderFd` where one is given
    // (else by its path). A link is judged by what it leads to, as Type().
    bool IsApplication(const Status &look, int folderFd = -1) const;
    // IsWriteable() answered from a look at this item, where its mode and owner
    // tell it alone (the user owns the item and may write to it, or is the
    // superuser); nothing where only the system can tell.
    std::optional<bool> IsWriteable(const Status &look) const;

protected:
    // For a path that is already absolute and clean (the parent of one).
    struct CleanPath {};
    FolderItem(QString cleanAbsolutePath, CleanPath);
    void takePath();
    Status lookAt(int folderFd, const char *path) const;
    bool renamedFrom(const char *nativeSource, int folderFd);

    QString mPath;
    QByteArray mNative;   // mPath in the file system's encoding
    // Where the name begins in each; a rename inside the folder keeps both.
    qsizetype mNameStart = 0;
    qsizetype mNativeNameStart = 0;
    mutable int mLastError = 0;
};
