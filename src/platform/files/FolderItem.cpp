#include "platform/files/FolderItem.h"

#include "platform/files/ContentTypes.h"
#include "platform/files/HeldNameRename.h"
#include "platform/files/NamePatterns.h"

#include "platform/core/Clock.h"
#include "platform/core/TextInPlace.h"
#include "platform/threads/BackgroundPool.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QMimeDatabase>
#include <QStringBuilder>
#include <QVarLengthArray>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

bool statxOf(const QByteArray &path, unsigned mask, struct statx &out, int flags = AT_SYMLINK_NOFOLLOW)
{
    return ::statx(AT_FDCWD, path.constData(), flags | AT_STATX_SYNC_AS_STAT, mask, &out) == 0;
}

std::atomic<bool> gBirthHidden = false;

FolderItem::Identity identityOf(const struct statx &stx)
{
    FolderItem::Identity id;
    id.Valid = true;
    id.Device = (std::uint64_t(stx.stx_dev_major) << 32) | stx.stx_dev_minor;
    id.Inode = stx.stx_ino;
    id.HasBirth = (stx.stx_mask & STATX_BTIME) && !gBirthHidden.load(std::memory_order_relaxed);
    id.HasStamp = (stx.stx_mask & (STATX_SIZE | STATX_MTIME)) == (STATX_SIZE | STATX_MTIME);
    if (id.HasStamp) {
        id.Size = stx.stx_size;
        id.ModifiedSeconds = stx.stx_mtime.tv_sec;
        id.ModifiedNanoseconds = stx.stx_mtime.tv_nsec;
    }
    if (id.HasBirth) {
        id.BirthSeconds = stx.stx_btime.tv_sec;
        id.BirthNanoseconds = stx.stx_btime.tv_nsec;
    }
    // A folder's link count counts its subfolders too; it has one name.
    if ((stx.stx_mask & (STATX_TYPE | STATX_NLINK)) == (STATX_TYPE | STATX_NLINK))
        id.SeveralNames = !S_ISDIR(stx.stx_mode) && stx.stx_nlink > 1;
    return id;
}

// What an identity is made of.
constexpr unsigned kIdentityMask = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_BTIME | STATX_SIZE | STATX_MTIME;

double secondsOf(const struct statx_timestamp &t)
{
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

Date dateOf(const struct statx_timestamp &t)
{
    return Date(secondsOf(t), Clock::LocalOffsetHours());
}

// Reads the inode flags the old way, for file systems whose statx does not
// report them. Only regular files and folders are opened: opening a device or a
// pipe could have effects of its own.
bool lockedByIoctl(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return ok && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL));
}

FolderItem::NoReplaceRename &noReplaceRename()
{
    static FolderItem::NoReplaceRename rename;
    return rename;
}

int renameNoReplace(int folder, const char *from, const char *to)
{
    if (noReplaceRename())
        return noReplaceRename()(from, to);
    return ::renameat2(folder, from, folder, to, RENAME_NOREPLACE);
}

// Where the file system cannot rename without replacing (EINVAL: NFS, CIFS,
// many FUSE mounts), the new name is held before the rename, for this call
// only (HeldNameRename). The names are relative to the folder (paths with
// AT_FDCWD).
bool renameWithoutReplacing(int folder, const char *from, const char *to)
{
    if (renameNoReplace(folder, from, to) == 0)
        return true;
    if (errno != EINVAL)
        return false;
    return HeldNameRename::Rename(folder, from, to);
}

// A path in the file system's encoding, with its closing zero, on the stack.
struct NativeCopy : QVarLengthArray<char, 512> {
    explicit NativeCopy(const QByteArray &path) { append(path.constData(), path.size() + 1); }
};

// Where the last component begins, just after the last "/": names are short,
// so the path is read backwards from its end.
template <typename PathView>
qsizetype afterLastSlash(PathView path)
{
    qsizetype at = path.size();
    while (at > 0 && path[at - 1] != u'/')
        --at;
    return at;
}

const QMimeDatabase &mimeDatabase()
{
    static const QMimeDatabase db;
    return db;
}

QString commentOf(const QMimeType &type)
{
    return ContentTypes::KindOf(type);
}

// A regular file that someone may run.
bool mayRun(mode_t mode)
{
    return S_ISREG(mode) && (mode & (S_IXUSR | S_IXGRP | S_IXOTH));
}

// The file begins as a program file does; `path` is relative to `folder` (a
// path with AT_FDCWD).
bool isElf(int folder, const char *path)
{
    const int fd = ::openat(folder, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char magic[4] = {};
    const bool elf =
        ::read(fd, magic, 4) == 4 && magic[0] == 0x7f && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
    ::close(fd);
    return elf;
}

// An application by its name and the mode of what it is (links followed),
// but for a program file, which its first bytes tell.
bool applicationByName(QStringView name, mode_t mode)
{
    if (S_ISDIR(mode))
        return name.endsWith(QLatin1String(".app"), Qt::CaseInsensitive);
    return name.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)
        || name.endsWith(QLatin1String(".AppImage"), Qt::CaseInsensitive);
}
}

FolderItem::FolderItem(QString absolutePath)
    : mPath(QDir::cleanPath(QDir(absolutePath).absolutePath())), mNative(encoded(mPath))
{
    takePath();
}

FolderItem::FolderItem(QString cleanAbsolutePath, CleanPath)
    : mPath(std::move(cleanAbsolutePath)), mNative(encoded(mPath))
{
    takePath();
}

// Both paths keep room for the leading dot that hiding adds, so that hiding
// and showing change them in place.
void FolderItem::takePath()
{
    mPath.reserve(mPath.size() + 1);
    mNative.reserve(mNative.size() + 1);
    mNameStart = afterLastSlash(QStringView(mPath));
    mNativeNameStart = afterLastSlash(QByteArrayView(mNative));
}

FolderItemRef FolderItem::FromPath(const QString &path)
{
    return std::make_shared<FolderItem>(path);
}

QString FolderItem::Name() const
{
    return NameView().toString();
}

QStringView FolderItem::NameView() const
{
    if (mPath == QLatin1String("/"))
        return mPath;
    return QStringView(mPath).sliced(mNameStart);
}

QByteArrayView FolderItem::NativeName() const
{
    if (mPath == QLatin1String("/"))
        return mNative;
    return QByteArrayView(mNative).sliced(mNativeNameStart);
}

int FolderItem::NameBytes() const
{
    return int(NativeName().size());
}

bool FolderItem::Exists() const
{
    struct stat st;
    const bool exists = ::lstat(mNative.constData(), &st) == 0;
    mLastError = exists ? 0 : errno;
    return exists;
}

bool FolderItem::Directory() const
{
    struct stat st;
    return ::stat(mNative.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

FolderItemRef FolderItem::Parent() const
{
    if (mPath == QLatin1String("/"))
        return nullptr;
    const int slash = int(mPath.lastIndexOf(QLatin1Char('/')));
    return FolderItemRef(new FolderItem(slash <= 0 ? QStringLiteral("/") : mPath.left(slash), CleanPath()));
}

QString FolderItem::ParentPath() const
{
    if (mPath == QLatin1String("/"))
        return QString();
    const int slash = int(mPath.lastIndexOf(QLatin1Char('/')));
    return slash <= 0 ? QStringLiteral("/") : mPath.left(slash);
}

FolderItemRef FolderItem::Child(const QString &name) const
{
    return FromPath(mPath == QLatin1String("/") ? QLatin1Char('/') + name : mPath + QLatin1Char('/') + name);
}

bool FolderItem::SetName(const QString &newName, int folderFd)
{
    if (mPath == QLatin1String("/") || newName.isEmpty() || newName.contains(QLatin1Char('/'))
        || newName == QLatin1String(".") || newName == QLatin1String("..")) {
        mLastError = EINVAL;
        return false;
    }
    QByteArray nativeTarget = QByteArrayView(mNative).first(mNativeNameStart) % encoded(newName);
    // The old path stays at hand in nativeTarget for the rename.
    std::swap(mNative, nativeTarget);
    if (!renamedFrom(nativeTarget.constData(), folderFd)) {
        std::swap(mNative, nativeTarget);
        return false;
    }
    mPath = QStringView(mPath).first(mNameStart) % newName;
    return true;
}

// The dot is one byte in the file system's encoding as in the path, so both
// paths change in place. They change before the rename, while they are at
// hand, the old path kept on the stack for it, and change back if it fails.
bool FolderItem::AddLeadingDot(int folderFd)
{
    if (mPath == QLatin1String("/")) {
        mLastError = EINVAL;
        return false;
    }
    const NativeCopy from(mNative);
    mNative.insert(mNativeNameStart, '.');
    mPath.insert(mNameStart, QLatin1Char('.'));
    if (renamedFrom(from.constData(), folderFd))
        return true;
    mNative.remove(mNativeNameStart, 1);
    mPath.remove(mNameStart, 1);
    return false;
}

bool FolderItem::RemoveLeadingDot(int folderFd)
{
    const QByteArrayView name = NativeName();
    if (mPath == QLatin1String("/") || !name.startsWith('.') || name == "." || name == ".." || name == "...") {
        mLastError = EINVAL;
        return false;
    }
    const NativeCopy from(mNative);
    mNative.remove(mNativeNameStart, 1);
    mPath.remove(mNameStart, 1);
    if (renamedFrom(from.constData(), folderFd))
        return true;
    mNative.insert(mNativeNameStart, '.');
    mPath.insert(mNameStart, QLatin1Char('.'));
    return false;
}

namespace {
std::atomic<std::uint64_t> &namesChanged()
{
    static std::atomic<std::uint64_t> count{0};
    return count;
}
}

std::uint64_t FolderItem::NamesChanged()
{
    return namesChanged().load(std::memory_order_relaxed);
}

// Inside a folder held open, the names alone are renamed relative to it; a
// stand-in for the system's rename hears whole paths as always.
bool FolderItem::renamedFrom(const char *nativeSource, int folderFd)
{
    // The paths have changed already, and change back on a failure.
    namesChanged().fetch_add(1, std::memory_order_relaxed);
    const bool inFolder = folderFd >= 0 && !noReplaceRename();
    const qsizetype nameAt = inFolder ? mNativeNameStart : 0;
    if (!renameWithoutReplacing(inFolder ? folderFd : AT_FDCWD, nativeSource + nameAt, mNative.constData() + nameAt)) {
        mLastError = errno;
        return false;
    }
    mLastError = 0;
    return true;
}

QByteArray FolderItem::NativeParentPath() const
{
    if (mPath == QLatin1String("/"))
        return {};
    return mNativeNameStart <= 1 ? QByteArrayLiteral("/") : mNative.first(mNativeNameStart - 1);
}

void FolderItem::SetNoReplaceRenameForTesting(NoReplaceRename rename)
{
    noReplaceRename() = std::move(rename);
}

bool FolderItem::Visible() const
{
    return !NameView().startsWith(QLatin1Char('.'));
}

bool FolderItem::Locked() const
{
    return Locked(Look());
}

bool FolderItem::Locked(const Status &look) const
{
    if (!look.Exists)
        return false;
    if (look.LockFlags)
        return *look.LockFlags;
    if (!S_ISREG(look.Mode) && !S_ISDIR(look.Mode))
        return false;
    return lockedByIoctl(mNative);
}

bool FolderItem::IsWriteable() const
{
    const bool ok = ::faccessat(AT_FDCWD, mNative.constData(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
    mLastError = ok ? 0 : errno;
    return ok;
}

bool FolderItem::IsReadable() const
{
    return ::faccessat(AT_FDCWD, mNative.constData(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

std::optional<bool> FolderItem::IsWriteable(const Status &look) const
{
    if (!look.Exists)
        return std::nullopt;
    // The program never changes its user.
    static const uid_t user = ::geteuid();
    if (user == 0 || (user == look.Owner && (look.Mode & S_IWUSR)))
        return true;
    return std::nullopt;
}

bool FolderItem::IsVolume() const
{
    if (mPath == QLatin1String("/"))
        return true;
    struct statx stx;
    if (!statxOf(mNative, STATX_BASIC_STATS, stx))
        return false;
    if (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return stx.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    struct statx parent;
    return statxOf(encoded(ParentPath()), STATX_BASIC_STATS, parent, 0)
        && (stx.stx_dev_major != parent.stx_dev_major || stx.stx_dev_minor != parent.stx_dev_minor);
}

bool FolderItem::Alias() const
{
    struct stat st;
    return ::lstat(mNative.constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<Date> FolderItem::CreationDate() const
{
    struct statx stx;
    if (!statxOf(mNative, STATX_BTIME | STATX_MTIME, stx))
        return std::nullopt;
    return dateOf((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime);
}

std::optional<Date> FolderItem::BirthDate() const
{
    struct statx stx;
    if (!statxOf(mNative, STATX_BTIME, stx) || !(stx.stx_mask & STATX_BTIME))
        return std::nullopt;
    return dateOf(stx.stx_btime);
}

std::optional<Date> FolderItem::ModificationDate() const
{
    struct statx stx;
    if (!statxOf(mNative, STATX_MTIME, stx))
        return std::nullopt;
    return dateOf(stx.stx_mtime);
}

QString FolderItem::Kind() const
{
    return Kind(Directory());
}

QString FolderItem::Kind(bool directory) const
{
    if (directory)
        return QStringLiteral("Folder");
    // The name tells the kind of most files without reading them; only a name
    // that says nothing has its contents looked at.
    const QString byName = KindByName();
    return byName.isEmpty() ? ContentTypes::Read(mPath).Kind : byName;
}

namespace {
// What the database says of one name: its types, and the kinds of the name and
// of its toggled name (a leading dot added or taken away) where known.
struct NamedTypes {
    QStringList Types;
    FolderItem::NameKinds Kinds;
};

std::atomic<long long> gUntypedOnGuiThread{0};

// A name that no pattern may match (most names without an extension) is not
// matched by the database, which would compile its wildcard patterns for it.
QList<QMimeType> typesOfName(const QString &name)
{
    if (const std::shared_ptr<const NamePatterns> patterns = NamePatterns::Current();
        patterns && !patterns->MayMatch(name))
        return {};
    QList<QMimeType> types = mimeDatabase().mimeTypesForFileName(name);
    if (types.isEmpty() && ContentTypes::OnGuiThread())
        ++gUntypedOnGuiThread;
    return types;
}

// The database globs the name anew at every call, which costs more than the
// rename it follows; the answers are kept per name for the user's language
// (up to a bound, then started afresh). Each answer also tells the kind of
// its toggled name when that is known, so that a record made anew for a name
// hidden or shown before finds both with one look.
NamedTypes namedTypes(QStringView nameView)
{
    static QMutex mutex;
    static QHash<QString, NamedTypes> known;
    static QLocale language;
    static QString key;   // the name looked for, its room kept between calls
    constexpr qsizetype kMostNames = 1 << 16;
    {
        const QMutexLocker lock(&mutex);
        if (!(QLocale() == language)) {
            known.clear();
            language = QLocale();
        }
        AssignInPlace(key, nameView);
        if (auto it = known.constFind(key); it != known.constEnd())
            return *it;
    }
    const QString name = nameView.toString();
    const QList<QMimeType> types = typesOfName(name);
    NamedTypes found;
    for (const QMimeType &type : types)
        found.Types << type.name();
    found.Kinds.Kind = types.isEmpty() ? QString() : commentOf(types.first());
    const QString toggled = name.startsWith(QLatin1Char('.')) ? name.mid(1) : QLatin1Char('.') + name;
    const QMutexLocker lock(&mutex);
    // The answers kept are let go of on the pool: freeing tens of thousands
    // of them would hold up the command that met the bound.
    if (known.size() >= kMostNames)
        BackgroundPool::Release(std::exchange(known, {}));
    if (auto it = known.find(toggled); it != known.end()) {
        found.Kinds.Toggled = it->Kinds.Kind;
        it->Kinds.Toggled = found.Kinds.Kind;
    }
    known.insert(name, found);
    return found;
}
}

FolderItem::NameKinds FolderItem::KindsByName() const
{
    return KindsOfName(NameView());
}

FolderItem::NameKinds FolderItem::KindsOfName(QStringView name)
{
    return namedTypes(name).Kinds;
}

QStringList FolderItem::TypesByName(QStringView name)
{
    return namedTypes(name).Types;
}

long long FolderItem::UntypedNamesMatchedOnGuiThread()
{
    return gUntypedOnGuiThread.load();
}

void FolderItem::LoadTypesAhead()
{
    // Once a run: the launch may ask before the window is made and the window
    // again once it has shown.
    static std::atomic_flag started;
    if (started.test_and_set())
        return;
    // A plain text's type and description, as most lists hold some: the
    // answer is not kept, so no name is known sooner than it would be.
    BackgroundPool::Start([] {
        NamePatterns::Current();
        const QList<QMimeType> types = mimeDatabase().mimeTypesForFileName(QStringLiteral("ahead.txt"));
        if (!types.isEmpty())
            commentOf(types.first());
    });
}

QString FolderItem::Type() const
{
    struct stat st;
    if (::stat(mNative.constData(), &st) != 0)
        return QStringLiteral("AnyType");
    const bool application =
        applicationByName(NameView(), st.st_mode) || (mayRun(st.st_mode) && isElf(AT_FDCWD, mNative.constData()));
    return application ? QStringLiteral("AppType") : QStringLiteral("AnyType");
}

bool FolderItem::IsApplication(const Status &look, int folderFd) const
{
    if (!look.Exists)
        return false;
    if (S_ISLNK(look.Mode))
        return Type() == QLatin1String("AppType");
    if (applicationByName(NameView(), look.Mode))
        return true;
    if (!mayRun(look.Mode))
        return false;
    if (folderFd < 0)
        return isElf(AT_FDCWD, mNative.constData());
    const QByteArray name = NativeName().toByteArray();
    return isElf(folderFd, name.constData());
}

std::vector<FolderItemRef> FolderItem::Children() const
{
    std::vector<FolderItemRef> items;
    DIR *dir = ::opendir(mNative.constData());
    if (!dir)
        return items;
    while (const dirent *entry = ::readdir(dir)) {
        const char *n = entry->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        items.push_back(Child(QFile::decodeName(n)));
    }
    ::closedir(dir);
    return items;
}

int FolderItem::Count() const
{
    return int(Children().size());
}

FolderItem::Identity FolderItem::FileIdentity() const
{
    struct statx stx;
    if (!statxOf(mNative, kIdentityMask, stx))
        return {};
    return identityOf(stx);
}

FolderItem::Identity FolderItem::IdentityIn(int folderFd) const
{
    // The name is the end of the path, so it ends where the path does.
    struct statx stx;
    if (mPath == QLatin1String("/")
        || ::statx(folderFd, NativeName().data(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT, kIdentityMask, &stx)
            != 0)
        return {};
    return identityOf(stx);
}

FolderItem::Identity FolderItem::FollowedIdentity(bool *directory) const
{
    struct statx stx;
    if (!statxOf(mNative, kIdentityMask, stx, 0))
        return {};
    if (directory)
        *directory = S_ISDIR(stx.stx_mode);
    return identityOf(stx);
}

FolderItem::Identity FolderItem::IdentityOfOpen(int fd, bool *directory)
{
    struct statx stx;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_STATX_SYNC_AS_STAT, kIdentityMask, &stx) != 0)
        return {};
    if (directory)
        *directory = S_ISDIR(stx.stx_mode);
    return identityOf(stx);
}

FolderItem::Identity FolderItem::IdentityAt(const QByteArray &native, bool *directory)
{
    struct statx stx;
    if (!statxOf(native, kIdentityMask, stx))
        return {};
    if (directory)
        *directory = S_ISDIR(stx.stx_mode);
    return identityOf(stx);
}

FolderItem::Status FolderItem::Look() const
{
    return lookAt(AT_FDCWD, mNative.constData());
}

FolderItem::Status FolderItem::LookIn(int folderFd) const
{
    // The name is the end of the path, so it ends where the path does.
    if (mPath == QLatin1String("/"))
        return {};
    return lookAt(folderFd, NativeName().data());
}

FolderItem::Status FolderItem::lookAt(int folderFd, const char *path) const
{
    Status look;
    struct statx stx;
    if (::statx(folderFd, path, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                kIdentityMask | STATX_MODE | STATX_UID | STATX_MTIME | STATX_CTIME | STATX_SIZE, &stx)
        != 0)
        return look;
    look.Exists = true;
    look.CreatedSeconds = secondsOf((stx.stx_mask & STATX_BTIME) ? stx.stx_btime : stx.stx_mtime);
    look.ModifiedSeconds = secondsOf(stx.stx_mtime);
    look.ChangedSeconds = secondsOf(stx.stx_ctime);
    look.Size = stx.stx_size;
    look.Mode = stx.stx_mode;
    look.Owner = stx.stx_uid;
    look.Id = identityOf(stx);
    look.Directory = S_ISDIR(stx.stx_mode);
    if (S_ISLNK(stx.stx_mode)) {
        struct stat target;
        look.Directory = ::fstatat(folderFd, path, &target, 0) == 0 && S_ISDIR(target.st_mode);
    }
    const std::uint64_t lockBits = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    if ((stx.stx_attributes_mask & lockBits) == lockBits)
        look.LockFlags = (stx.stx_attributes & lockBits) != 0;
    return look;
}

bool FolderItem::Identity::SameObject(const Identity &o) const
{
    if (!Valid || !o.Valid || Device != o.Device || Inode != o.Inode)
        return false;
    if (HasBirth && o.HasBirth && (BirthSeconds != o.BirthSeconds || BirthNanoseconds != o.BirthNanoseconds))
        return false;
    if ((HasGeneration && o.GenerationUnread) || (GenerationUnread && o.HasGeneration))
        return false;
    return !(HasGeneration && o.HasGeneration) || Generation == o.Generation;
}

bool FolderItem::Identity::SameStamp(const Identity &o) const
{
    return HasStamp && o.HasStamp && Size == o.Size && ModifiedSeconds == o.ModifiedSeconds
        && ModifiedNanoseconds == o.ModifiedNanoseconds;
}

void FolderItem::SetBirthTimeHiddenForTesting(bool hidden)
{
    gBirthHidden = hidden;
}
