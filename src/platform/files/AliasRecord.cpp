#include "platform/files/AliasRecord.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/InodeGeneration.h"
#include "platform/files/InodeNumbers.h"
#include "platform/files/LinkFreeFolder.h"
#include "platform/files/MountedVolumes.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Layout of a stored record, all numbers little-endian:
// "SBAL", version byte, device u64, inode u64, flags byte, birth seconds
// i64, birth nanoseconds u32; from version 2 on, size u64, modification
// seconds i64, modification nanoseconds u32, the folder's flags byte,
// device u64, inode u64, birth seconds i64 and birth nanoseconds u32; then
// path length u32, path bytes. The flags: the birth time is known
// (kHasBirth), the file has several names (kSeveralNames), the size and
// modification time are known (kHasStamp); the folder's: it is known
// (kFolderKnown), its birth time is known (kHasBirth). Records made before
// the second flag was kept hold 0 or 1 there, and read as of a file of one
// name. Version 1 records, which end after the birth time, are read as
// records that know neither the folder nor the size and modification time.
// Version 3 records, made where a generation is known, add before the path
// length the generations' flags byte (the item's is known: kItemGeneration;
// the folder's: kFolderGeneration), and the item's and the folder's
// generations, u32 each. Version 4 records, made on a volume whose identity
// is known (MountedVolumes), are laid out as those of version 3 (the
// generations' flags 0 where none is known), and add after the path the
// volume: its identity's length u8, its identity, the length u32 of the
// folder's path on the volume, that path.
constexpr char kMagic[4] = {'S', 'B', 'A', 'L'};
constexpr quint8 kFirstVersion = 1;
constexpr quint8 kSecondVersion = 2;
constexpr quint8 kThirdVersion = 3;
constexpr quint8 kVolumeVersion = 4;
constexpr int kFirstFixedSize = 4 + 1 + 8 + 8 + 1 + 8 + 4 + 4;
constexpr int kSecondFixedSize = kFirstFixedSize + 8 + 8 + 4 + 1 + 8 + 8 + 8 + 4;
constexpr int kGenerationsSize = 1 + 4 + 4;
constexpr int kFixedSize = kSecondFixedSize + kGenerationsSize;
constexpr quint32 kMaxPath = 64 * 1024;
constexpr quint8 kHasBirth = 1;
constexpr quint8 kSeveralNames = 2;
constexpr quint8 kHasStamp = 4;
constexpr quint8 kFolderKnown = 1;
constexpr quint8 kItemGeneration = 1;
constexpr quint8 kFolderGeneration = 2;
// Where the identities' parts begin: the item's flags byte, what the second
// layout adds after the birth time, what the third adds after that, and the
// path length.
constexpr int kFlagsAt = 4 + 1 + 8 + 8;
constexpr int kAddedAt = kFirstFixedSize - 4;
constexpr int kAddedSize = kSecondFixedSize - kFirstFixedSize;
constexpr int kGenerationsAt = kAddedAt + kAddedSize;
constexpr int kInodeAt = 4 + 1 + 8;
// The rest of a record kept apart: the item's flags byte, its inode (that
// the rest is known to belong to the record), and what the second layout
// adds. The generations kept apart: the inode, and what the third adds.
constexpr int kRestSize = 1 + 8 + kAddedSize;
constexpr int kKeptGenerationsSize = 8 + kGenerationsSize;

template <typename T>
void put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

template <typename T>
T take(const char *&p)
{
    T value = qFromLittleEndian<T>(p);
    p += sizeof(T);
    return value;
}

QString toggledDot(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) ? name.mid(1) : QLatin1Char('.') + name;
}

// The layout's fixed size for the version the bytes give; 0 for bytes that
// are no record of ours.
int fixedSizeOf(const QByteArray &bytes)
{
    if (bytes.size() < kFirstFixedSize || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return 0;
    const quint8 version = quint8(bytes.at(4));
    const int fixed = version == kThirdVersion || version == kVolumeVersion ? kFixedSize
        : version == kSecondVersion                                         ? kSecondFixedSize
        : version == kFirstVersion                                          ? kFirstFixedSize
                                                                            : 0;
    return bytes.size() >= fixed ? fixed : 0;
}

// What a record says of its item and of the folder that holds it.
struct Identities {
    FolderItem::Identity Item;
    FolderItem::Identity Folder;
};

// The identities that follow the version byte; p is left at the path length.
Identities identitiesAt(const char *&p, int fixedSize)
{
    Identities ids;
    FolderItem::Identity &id = ids.Item;
    id.Valid = true;
    id.Device = take<quint64>(p);
    id.Inode = take<quint64>(p);
    const quint8 flags = quint8(*p++);
    id.HasBirth = flags & kHasBirth;
    id.SeveralNames = flags & kSeveralNames;
    id.BirthSeconds = take<qint64>(p);
    id.BirthNanoseconds = take<quint32>(p);
    if (fixedSize == kFirstFixedSize)
        return ids;
    id.Size = take<quint64>(p);
    id.ModifiedSeconds = take<qint64>(p);
    id.ModifiedNanoseconds = take<quint32>(p);
    id.HasStamp = flags & kHasStamp;
    FolderItem::Identity &folder = ids.Folder;
    const quint8 folderFlags = quint8(*p++);
    folder.Valid = folderFlags & kFolderKnown;
    folder.HasBirth = folderFlags & kHasBirth;
    folder.Device = take<quint64>(p);
    folder.Inode = take<quint64>(p);
    folder.BirthSeconds = take<qint64>(p);
    folder.BirthNanoseconds = take<quint32>(p);
    if (fixedSize == kFixedSize) {
        const quint8 generations = quint8(*p++);
        id.HasGeneration = generations & kItemGeneration;
        id.Generation = take<quint32>(p);
        folder.HasGeneration = generations & kFolderGeneration;
        folder.Generation = take<quint32>(p);
    }
    if (!folder.Valid)
        folder = FolderItem::Identity();
    return ids;
}

// The path that follows the fixed part, and in the fourth layout the
// volume that follows the path; nothing for bytes that do not end right
// after them.
struct Tail {
    QByteArrayView Path;
    MountedVolumes::Place Volume;
};

std::optional<MountedVolumes::Place> volumeIn(QByteArrayView block)
{
    if (block.isEmpty())
        return std::nullopt;
    const char *p = block.data();
    const qsizetype idLength = quint8(*p++);
    if (idLength == 0 || block.size() < 1 + idLength + 4)
        return std::nullopt;
    MountedVolumes::Place place;
    place.Volume = QByteArray(p, idLength);
    p += idLength;
    const quint32 folderLength = take<quint32>(p);
    if (folderLength == 0 || folderLength > kMaxPath || block.size() != 1 + idLength + 4 + qsizetype(folderLength)
        || *p != '/')
        return std::nullopt;
    place.Folder = QByteArray(p, qsizetype(folderLength));
    return place;
}

std::optional<Tail> tailOf(const QByteArray &bytes, int fixed)
{
    const char *p = bytes.constData() + fixed - 4;
    const quint32 length = take<quint32>(p);
    const qsizetype after = bytes.size() - fixed;
    if (length == 0 || length > kMaxPath || after < qsizetype(length) || *p != '/')
        return std::nullopt;
    Tail tail{QByteArrayView(p, qsizetype(length)), {}};
    const QByteArrayView rest(p + length, after - qsizetype(length));
    if (quint8(bytes.at(4)) != kVolumeVersion)
        return rest.isEmpty() ? std::optional(tail) : std::nullopt;
    const std::optional<MountedVolumes::Place> volume = volumeIn(rest);
    if (!volume)
        return std::nullopt;
    tail.Volume = *volume;
    return tail;
}

QByteArray volumeBlock(const MountedVolumes::Place &place)
{
    QByteArray out;
    out.append(char(quint8(place.Volume.size())));
    out.append(place.Volume);
    put<quint32>(out, quint32(place.Folder.size()));
    out.append(place.Folder);
    return out;
}

// What a volume's identity and a folder's path on it may be.
bool storable(const MountedVolumes::Place &place)
{
    return place.Known() && place.Volume.size() <= 255 && place.Folder.startsWith('/')
        && place.Folder.size() <= qsizetype(kMaxPath);
}

Identities identitiesOf(const QByteArray &bytes)
{
    const int fixed = fixedSizeOf(bytes);
    if (fixed == 0)
        return {};
    const char *p = bytes.constData() + 5;
    return identitiesAt(p, fixed);
}

// Opened without the right to list it: each look in it is by a name.
int openFolder(const QByteArray &path)
{
    return ::open(path.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// The generation an identity read just now does not tell (no look reads
// it), taken from what the record knew of the object, once the object is
// taken for the record's own. One that could not be read is never taken.
FolderItem::Identity withKnownGeneration(FolderItem::Identity now, const FolderItem::Identity &known)
{
    if (!now.HasGeneration && known.HasGeneration && now.SameObject(known)) {
        now.HasGeneration = true;
        now.Generation = known.Generation;
    }
    return now;
}

// A record learns what it did not know, and forgets nothing it knew.
bool learns(const FolderItem::Identity &now, const FolderItem::Identity &known)
{
    return now.HasGeneration && !known.HasGeneration;
}
}

FolderItem::Identity AliasRecord::IdentityOf(const QByteArray &bytes)
{
    return identitiesOf(bytes).Item;
}

FolderItem::Identity AliasRecord::FolderOf(const QByteArray &bytes)
{
    return identitiesOf(bytes).Folder;
}

QByteArrayView AliasRecord::NativePathOf(const QByteArray &bytes)
{
    const int fixed = fixedSizeOf(bytes);
    if (fixed == 0)
        return {};
    const std::optional<Tail> tail = tailOf(bytes, fixed);
    return tail ? tail->Path : QByteArrayView();
}

MountedVolumes::Place AliasRecord::VolumeOf(const QByteArray &bytes)
{
    const int fixed = fixedSizeOf(bytes);
    if (fixed == 0)
        return {};
    const std::optional<Tail> tail = tailOf(bytes, fixed);
    return tail ? tail->Volume : MountedVolumes::Place();
}

bool AliasRecord::SameItem(const FolderItem::Identity &holder, const FolderItem::Identity &object)
{
    return holder.SameObject(object) && holder.ToldApart(object) && !holder.SeveralNames && !object.SeveralNames;
}

QByteArray AliasRecord::FirstLayoutOf(const QByteArray &bytes)
{
    const int fixed = fixedSizeOf(bytes);
    if (fixed != kSecondFixedSize && fixed != kFixedSize)
        return bytes;
    const std::optional<Tail> tail = tailOf(bytes, fixed);
    if (!tail)
        return bytes;
    QByteArray first = bytes.first(kAddedAt) + bytes.sliced(fixed - 4, 4 + tail->Path.size());
    first[4] = char(kFirstVersion);
    first[kFlagsAt] = char(quint8(first.at(kFlagsAt)) & ~kHasStamp);
    return first;
}

QByteArray AliasRecord::RestOf(const QByteArray &bytes)
{
    const int fixed = fixedSizeOf(bytes);
    if (fixed != kSecondFixedSize && fixed != kFixedSize)
        return {};
    return bytes.sliced(kFlagsAt, 1) + bytes.sliced(kInodeAt, 8) + bytes.sliced(kAddedAt, kAddedSize);
}

QByteArray AliasRecord::GenerationsOf(const QByteArray &bytes)
{
    if (fixedSizeOf(bytes) != kFixedSize || bytes.at(kGenerationsAt) == 0)
        return {};
    return bytes.sliced(kInodeAt, 8) + bytes.sliced(kGenerationsAt, kGenerationsSize);
}

QByteArray AliasRecord::VolumePartOf(const QByteArray &bytes)
{
    const MountedVolumes::Place volume = VolumeOf(bytes);
    if (!volume.Known())
        return {};
    return bytes.sliced(kInodeAt, 8) + volumeBlock(volume);
}

QByteArray AliasRecord::Joined(const QByteArray &first, const QByteArray &rest, const QByteArray &generations,
                               const QByteArray &volume)
{
    QByteArray joined = joinedPlace(first, rest, generations);
    if (volume.size() <= 8 || fixedSizeOf(joined) < kSecondFixedSize
        || std::memcmp(volume.constData(), first.constData() + kInodeAt, 8) != 0 || !volumeIn(volume.sliced(8)))
        return joined;
    if (fixedSizeOf(joined) == kSecondFixedSize)
        joined.insert(kGenerationsAt, QByteArray(kGenerationsSize, '\0'));
    joined[4] = char(kVolumeVersion);
    return joined + volume.sliced(8);
}

QByteArray AliasRecord::joinedPlace(const QByteArray &first, const QByteArray &rest, const QByteArray &generations)
{
    if (rest.size() != kRestSize || fixedSizeOf(first) != kFirstFixedSize
        || std::memcmp(rest.constData() + 1, first.constData() + kInodeAt, 8) != 0)
        return first;
    QByteArray joined = first.first(kAddedAt) + rest.sliced(1 + 8) + first.sliced(kAddedAt);
    joined[4] = char(kSecondVersion);
    joined[kFlagsAt] = rest.at(0);
    if (generations.size() != kKeptGenerationsSize
        || std::memcmp(generations.constData(), first.constData() + kInodeAt, 8) != 0)
        return joined;
    joined.insert(kGenerationsAt, generations.sliced(8));
    joined[4] = char(kThirdVersion);
    return joined;
}

int AliasRecord::Create(const FolderItem &item)
{
    const FolderItem::Identity id = item.FileIdentity();
    if (!id.Valid)
        return errno ? errno : ENOENT;
    return Create(item, id);
}

int AliasRecord::Create(const FolderItem &item, const FolderItem::Identity &id)
{
    return Create(item, id, FolderItem::Identity());
}

int AliasRecord::Create(const FolderItem &item, const FolderItem::Identity &id, const FolderItem::Identity &folder,
                        const MountedVolumes::Place &volume)
{
    if (!id.Valid)
        return ENOENT;
    mPath = item.NativePath();
    mIdentity = id;
    // Only where no birth time tells the objects apart (each read opens the
    // object).
    if (!id.HasBirth && !id.HasGeneration)
        mIdentity = InodeGeneration::AddedAt(QFile::encodeName(mPath), false, id);
    mFolder = folder;
    if (!mFolder.Valid && item.HasParent())
        mFolder = FolderItem(item.ParentPath()).FollowedIdentity();
    if (mFolder.Valid && !mFolder.HasBirth && !mFolder.HasGeneration && item.HasParent())
        mFolder = InodeGeneration::AddedAt(item.NativeParentPath(), true, mFolder);
    mVolume = volume.Known() ? volume : placeOf(item);
    if (!storable(mVolume))
        mVolume = MountedVolumes::Place();
    mNeedsUpdate = false;
    mTookAnotherObject = false;
    return 0;
}

// The folder of the item is looked at by its path: it is on a volume whose
// identity can be read only once the volume is mounted.
MountedVolumes::Place AliasRecord::placeOf(const FolderItem &item) const
{
    if (!item.HasParent())
        return {};
    return MountedVolumes::Of(item.NativeParentPath(), mFolder.Valid ? mFolder.Device : mIdentity.Device);
}

FolderItemRef AliasRecord::Resolve(int /*option*/, const NameHeld &held)
{
    if (mPath.isEmpty())
        return nullptr;
    FolderItemRef stored = FolderItem::FromPath(mPath);
    FolderItemRef found = resolveAt(stored, held);
    if (found || !mVolume.Known() || !stored->HasParent())
        return found;
    // The record's volume mounted at another place: its folder there.
    const QByteArray storedFolder = stored->NativeParentPath();
    for (const QByteArray &folder : MountedVolumes::PathsOf(mVolume)) {
        if (folder == storedFolder)
            continue;
        const QString path =
            QFile::decodeName(folder == "/" ? QByteArray() : folder) + QLatin1Char('/') + stored->Name();
        if ((found = resolveAt(FolderItem::FromPath(path), held))) {
            mNeedsUpdate = true;
            return found;
        }
    }
    return nullptr;
}

// A record that knows its volume looks only in a folder on it, as it knows
// the folder's path there: another volume mounted at its place may hold a
// folder of that name with items of the same names.
FolderItemRef AliasRecord::resolveAt(const FolderItemRef &stored, const NameHeld &held)
{
    mNeedsUpdate = false;
    mTookAnotherObject = false;
    mFoundLook = FolderItem::Status();
    if (!stored->HasParent())
        return resolveRoot(stored);
    // A record that knows its folder opens it by its path, every link
    // followed, and judges it there; one that does not, learns it from a
    // path with no link on the way where it can.
    const QByteArray path = stored->NativeParentPath();
    int folderFd = mFolder.Valid ? -1 : LinkFreeFolder::Open(path);
    const bool linkFree = folderFd >= 0;
    if (folderFd < 0)
        folderFd = openFolder(path);
    if (folderFd < 0)
        return nullptr;
    FolderItemRef found;
    if (mVolume.Known() && MountedVolumes::OfOpen(folderFd) != mVolume)
        found = nullptr;
    else if (InodeNumbers::Fleeting(folderFd))
        found = learnsVolume(folderFd, resolveByName(folderFd, linkFree, stored, held));
    else
        found = resolveIn(folderFd, linkFree, stored, held);
    ::close(folderFd);
    return found;
}

// A record made before volumes were known, or on a volume whose identity
// could not be read then, learns it where it finds its item.
FolderItemRef AliasRecord::learnsVolume(int folderFd, FolderItemRef found)
{
    if (found && !mVolume.Known() && MountedVolumes::OfOpen(folderFd).Known())
        mNeedsUpdate = true;
    return found;
}

// Where inode numbers do not last (InodeNumbers), the item is its folder's
// path, with no link on the way, and its name, or the same with a leading
// dot added or taken away: the object under its own name first, then the one
// under the other name that no other record holds. Where the file system
// keeps birth times, an object under either name is the item only with the
// record's birth time, and another object under the item's own name is
// taken in its place, as elsewhere; where it keeps none, the object under
// the item's own name is the item, whatever it is.
FolderItemRef AliasRecord::resolveByName(int folderFd, bool linkFree, const FolderItemRef &stored, const NameHeld &held)
{
    int linkFreeFd = linkFree ? folderFd : LinkFreeFolder::Open(stored->NativeParentPath());
    if (linkFreeFd < 0)
        return nullptr;
    const FolderItem::Identity folder = FolderItem::IdentityOfOpen(linkFreeFd);
    FolderItemRef toggled = stored->Parent()->Child(toggledDot(stored->Name()));
    const FolderItem::Status storedLook = stored->LookIn(linkFreeFd);
    const FolderItem::Status toggledLook = toggled->LookIn(linkFreeFd);
    if (linkFreeFd != folderFd)
        ::close(linkFreeFd);
    if (!folder.Valid)
        return nullptr;
    mFolderInDoubt = false;
    const bool updateFolder = !folder.SameObject(mFolder);
    if (storedLook.Exists && sameBirth(storedLook.Id))
        return takeFound(stored, storedLook, folder, updateFolder || !storedLook.Id.SameObject(mIdentity));
    if (toggledLook.Exists && sameBirth(toggledLook.Id) && (!held || !held(toggled->NativePath(), {})))
        return takeFound(toggled, toggledLook, folder, true);
    if (!storedLook.Exists)
        return nullptr;
    FolderItemRef found = takeFound(stored, storedLook, folder, true);
    mTookAnotherObject = true;
    return found;
}

// Where both know a birth time, the same one; where either knows none, any.
bool AliasRecord::sameBirth(const FolderItem::Identity &id) const
{
    return !(id.HasBirth && mIdentity.HasBirth)
        || (id.BirthSeconds == mIdentity.BirthSeconds && id.BirthNanoseconds == mIdentity.BirthNanoseconds);
}

// The root is in no folder: it is only ever itself.
FolderItemRef AliasRecord::resolveRoot(const FolderItemRef &root)
{
    const FolderItem::Status look = root->Look();
    if (!look.Exists || !look.Id.SameObject(mIdentity))
        return nullptr;
    mFoundLook = look;
    return root;
}

// Every look is made in the folder held open, so that the folder judged is
// the one looked in, whatever its path leads to meanwhile.
FolderItemRef AliasRecord::resolveIn(int folderFd, bool linkFree, const FolderItemRef &stored, const NameHeld &held)
{
    bool directory = false;
    FolderItem::Identity folder = FolderItem::IdentityOfOpen(folderFd, &directory);
    if (!folder.Valid || !directory)
        return nullptr;
    folder = withKnownGeneration(InodeGeneration::AddedTo(folderFd, folder), mFolder);
    const bool folderKnown = mFolder.Valid;
    if (folderKnown && !folder.SameObject(mFolder))
        return nullptr;
    mFolderInDoubt = !folderKnown && !linkFree;
    // One look-up tells whether the name is there, what it is, and all that
    // the caller asks of a found item next.
    const FolderItem::Status storedLook = lookIn(folderFd, *stored);
    if (storedLook.Exists && storedLook.Id.SameObject(mIdentity)) {
        // Whether the object has several names, its folder, its generations
        // and, where nothing tells the object for sure, its size and last
        // change are kept up to date for the looks under other names.
        const bool update = !folderKnown || storedLook.Id.SeveralNames != mIdentity.SeveralNames
            || (!storedLook.Id.ToldApart(mIdentity) && !storedLook.Id.SameStamp(mIdentity))
            || learns(storedLook.Id, mIdentity) || learns(folder, mFolder);
        return takeFound(stored, storedLook, folder, update);
    }
    // Another object at the stored name (a new file made under the name of a
    // hidden one) does not win over the item itself under its other name.
    // A sibling of the other name that is another object is left alone: it
    // may be an unrelated file that only shares the name.
    FolderItemRef parent = stored->Parent();
    FolderItemRef toggled = parent->Child(toggledDot(stored->Name()));
    if (const FolderItem::Status look = lookIn(folderFd, *toggled);
        isOwnUnderAnotherName(look, toggled->NativePath(), held, true))
        return takeFound(toggled, look, folder, true);
    if (FolderItemRef found = findInFolder(folderFd, parent, held))
        return takeFound(found, mFoundLook, folder, true);
    // A record that does not know its folder yet cannot tell a new object
    // in its own folder from one in another: it takes none.
    if (storedLook.Exists && folderKnown) {
        mNeedsUpdate = true;
        mTookAnotherObject = true;
        mFoundLook = storedLook;
        return stored;
    }
    return nullptr;
}

FolderItem::Status AliasRecord::lookIn(int folderFd, const FolderItem &item) const
{
    FolderItem::Status look = item.LookIn(folderFd);
    if (look.Exists && look.Id.Device == mIdentity.Device && look.Id.Inode == mIdentity.Inode)
        look.Id = InodeGeneration::AddedIn(folderFd, item.NativeName().data(), look.Id);
    return look;
}

FolderItemRef AliasRecord::takeFound(FolderItemRef item, const FolderItem::Status &look,
                                     const FolderItem::Identity &folder, bool update)
{
    if (mFolderInDoubt && look.Id.SeveralNames) {
        mFoundLook = FolderItem::Status();
        return nullptr;
    }
    mNeedsUpdate = update;
    mFolder = folder;
    mFoundLook = look;
    mFoundLook.Id = withKnownGeneration(look.Id, mIdentity);
    return item;
}

bool AliasRecord::isOwnUnderAnotherName(const FolderItem::Status &look, const QString &path, const NameHeld &held,
                                        bool toggled) const
{
    if (!look.Exists || !look.Id.SameObject(mIdentity))
        return false;
    if (!look.Id.ToldApart(mIdentity) && !look.Id.SameStamp(mIdentity))
        return false;
    return !held || !held(path, toggled && !mIdentity.SeveralNames ? look.Id : FolderItem::Identity());
}

// The folder's entries come with their inode numbers; only the names with
// the record's inode are looked at, inside the folder held open, so a name
// read from whatever the path led to is only a name to try there. A burst of
// resolutions reads each folder once (FolderIndex). An object of several
// names is not looked for by its inode: the name found might be one under
// which another item lists it.
FolderItemRef AliasRecord::findInFolder(int folderFd, const FolderItemRef &folder, const NameHeld &held)
{
    if (!mIdentity.Valid || mIdentity.SeveralNames)
        return nullptr;
    FolderItemRef found;
    FolderIndex::Find(folder->NativePath(), mIdentity.Inode, [&](const QByteArray &name) {
        FolderItemRef candidate = folder->Child(QFile::decodeName(name));
        const FolderItem::Status look = lookIn(folderFd, *candidate);
        if (!look.Id.SameObject(mIdentity))
            return false;
        if (!look.Id.SeveralNames && isOwnUnderAnotherName(look, candidate->NativePath(), held, false)) {
            found = candidate;
            mFoundLook = look;
        }
        return true;
    });
    return found;
}

// The look that found the item tells what it is: a look taken now might meet
// another object put in its place meanwhile. The folder is the one the
// resolution looked in.
int AliasRecord::Update(const FolderItem &found)
{
    return (mFoundLook.Exists ? Create(found, mFoundLook.Id, mFolder, mVolume) : Create(found)) == 0 ? 1 : 0;
}

QByteArray AliasRecord::GetRecord() const
{
    if (mPath.isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(mPath);
    const bool volume = mVolume.Known();
    QByteArray out;
    out.reserve(kFixedSize + path.size());
    out.append(kMagic, 4);
    out.append(char(volume ? kVolumeVersion : kThirdVersion));
    put<quint64>(out, mIdentity.Device);
    put<quint64>(out, mIdentity.Inode);
    out.append(char((mIdentity.HasBirth ? kHasBirth : 0) | (mIdentity.SeveralNames ? kSeveralNames : 0)
                    | (mIdentity.HasStamp ? kHasStamp : 0)));
    put<qint64>(out, mIdentity.BirthSeconds);
    put<quint32>(out, mIdentity.BirthNanoseconds);
    put<quint64>(out, mIdentity.Size);
    put<qint64>(out, mIdentity.ModifiedSeconds);
    put<quint32>(out, mIdentity.ModifiedNanoseconds);
    out.append(char((mFolder.Valid ? kFolderKnown : 0) | (mFolder.HasBirth ? kHasBirth : 0)));
    put<quint64>(out, mFolder.Device);
    put<quint64>(out, mFolder.Inode);
    put<qint64>(out, mFolder.BirthSeconds);
    put<quint32>(out, mFolder.BirthNanoseconds);
    // The second layout where no generation is known, as it was made before.
    const bool generations = mIdentity.HasGeneration || mFolder.HasGeneration;
    if (generations || volume) {
        out.append(
            char((mIdentity.HasGeneration ? kItemGeneration : 0) | (mFolder.HasGeneration ? kFolderGeneration : 0)));
        put<quint32>(out, mIdentity.Generation);
        put<quint32>(out, mFolder.Generation);
    } else {
        out[4] = char(kSecondVersion);
    }
    put<quint32>(out, quint32(path.size()));
    out.append(path);
    if (volume)
        out.append(volumeBlock(mVolume));
    return out;
}

bool AliasRecord::SetRecord(const QByteArray &bytes)
{
    *this = AliasRecord();
    const int fixed = fixedSizeOf(bytes);
    if (fixed == 0)
        return false;
    const std::optional<Tail> tail = tailOf(bytes, fixed);
    if (!tail)
        return false;
    const char *p = bytes.constData() + 5;
    const Identities ids = identitiesAt(p, fixed);
    mPath = QFile::decodeName(tail->Path.toByteArray());
    mIdentity = ids.Item;
    mFolder = ids.Folder;
    mVolume = tail->Volume;
    return true;
}
