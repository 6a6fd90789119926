#include "platform/files/AliasRecord.h"

#include "platform/files/FolderIndex.h"

#include <QFile>
#include <QtEndian>
#include <cerrno>
#include <cstring>

namespace {
// Layout of a stored record, all numbers little-endian:
// "SBAL", version byte, device u64, inode u64, flags byte, birth seconds
// i64, birth nanoseconds u32, path length u32, path bytes. The flags: the
// birth time is known (kHasBirth), the file has several names
// (kSeveralNames). Records made before the second flag was kept hold 0 or 1
// there, and read as of a file of one name.
constexpr char kMagic[4] = {'S', 'B', 'A', 'L'};
constexpr quint8 kVersion = 1;
constexpr int kFixedSize = 4 + 1 + 8 + 8 + 1 + 8 + 4 + 4;
constexpr quint32 kMaxPath = 64 * 1024;
constexpr quint8 kHasBirth = 1;
constexpr quint8 kSeveralNames = 2;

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

bool ours(const QByteArray &bytes)
{
    return bytes.size() >= kFixedSize && std::memcmp(bytes.constData(), kMagic, 4) == 0
        && quint8(bytes.at(4)) == kVersion;
}

// The identity that follows the version byte.
FolderItem::Identity identityAt(const char *&p)
{
    FolderItem::Identity id;
    id.Valid = true;
    id.Device = take<quint64>(p);
    id.Inode = take<quint64>(p);
    const quint8 flags = quint8(*p++);
    id.HasBirth = flags & kHasBirth;
    id.SeveralNames = flags & kSeveralNames;
    id.BirthSeconds = take<qint64>(p);
    id.BirthNanoseconds = take<quint32>(p);
    return id;
}
}

FolderItem::Identity AliasRecord::IdentityOf(const QByteArray &bytes)
{
    if (!ours(bytes))
        return {};
    const char *p = bytes.constData() + 5;
    return identityAt(p);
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
    if (!id.Valid)
        return ENOENT;
    mPath = item.NativePath();
    mIdentity = id;
    mNeedsUpdate = false;
    mTookAnotherObject = false;
    return 0;
}

FolderItemRef AliasRecord::Resolve(int /*option*/)
{
    mNeedsUpdate = false;
    mTookAnotherObject = false;
    mFoundLook = FolderItem::Status();
    if (mPath.isEmpty())
        return nullptr;
    FolderItemRef stored = FolderItem::FromPath(mPath);
    // One look-up tells whether the name is there, what it is, and all that
    // the caller asks of a found item next.
    const FolderItem::Status storedLook = stored->Look();
    const bool storedExists = storedLook.Exists;
    if (storedExists && storedLook.Id.SameObject(mIdentity)) {
        // Whether the object has several names is kept up to date for the
        // scan below.
        mNeedsUpdate = storedLook.Id.SeveralNames != mIdentity.SeveralNames;
        mFoundLook = storedLook;
        return stored;
    }
    // Another object at the stored name (a new file made under the name of a
    // hidden one) does not win over the item itself under its other name.
    FolderItemRef folder = stored->Parent();
    if (folder) {
        mNeedsUpdate = true;
        FolderItemRef toggled = folder->Child(toggledDot(stored->Name()));
        if (const FolderItem::Status toggledLook = toggled->Look(); toggledLook.Id.SameObject(mIdentity)) {
            mFoundLook = toggledLook;
            return toggled;
        }
        // A sibling of the other name that is another object is left alone:
        // it may be an unrelated file that only shares the name. An object
        // of several names is not looked for by its inode: the name found
        // might be one under which another item lists it.
        if (FolderItemRef found = findInFolder(folder))
            return found;
    }
    if (storedExists) {
        mNeedsUpdate = true;
        mTookAnotherObject = true;
        mFoundLook = storedLook;
        return stored;
    }
    mNeedsUpdate = false;
    return nullptr;
}

// The folder's entries come with their inode numbers; only the names with
// the record's inode are asked for their device and birth time. A burst of
// resolutions reads each folder once (FolderIndex).
FolderItemRef AliasRecord::findInFolder(const FolderItemRef &folder)
{
    if (!mIdentity.Valid || mIdentity.SeveralNames)
        return nullptr;
    FolderItemRef found;
    FolderIndex::Find(folder->NativePath(), mIdentity.Inode, [&](const QByteArray &name) {
        FolderItemRef candidate = folder->Child(QFile::decodeName(name));
        const FolderItem::Status look = candidate->Look();
        if (!look.Id.SameObject(mIdentity))
            return false;
        if (!look.Id.SeveralNames) {
            found = candidate;
            mFoundLook = look;
        }
        return true;
    });
    return found;
}

// The look that found the item tells what it is: a look taken now might meet
// another object put in its place meanwhile.
int AliasRecord::Update(const FolderItem &found)
{
    return (mFoundLook.Exists ? Create(found, mFoundLook.Id) : Create(found)) == 0 ? 1 : 0;
}

QByteArray AliasRecord::GetRecord() const
{
    if (mPath.isEmpty())
        return {};
    const QByteArray path = QFile::encodeName(mPath);
    QByteArray out;
    out.append(kMagic, 4);
    out.append(char(kVersion));
    put<quint64>(out, mIdentity.Device);
    put<quint64>(out, mIdentity.Inode);
    out.append(char((mIdentity.HasBirth ? kHasBirth : 0) | (mIdentity.SeveralNames ? kSeveralNames : 0)));
    put<qint64>(out, mIdentity.BirthSeconds);
    put<quint32>(out, mIdentity.BirthNanoseconds);
    put<quint32>(out, quint32(path.size()));
    out.append(path);
    return out;
}

bool AliasRecord::SetRecord(const QByteArray &bytes)
{
    *this = AliasRecord();
    if (!ours(bytes))
        return false;
    const char *p = bytes.constData() + 5;
    const FolderItem::Identity id = identityAt(p);
    const quint32 length = take<quint32>(p);
    if (length == 0 || length > kMaxPath || quint32(bytes.size() - kFixedSize) != length || *p != '/')
        return false;
    mPath = QFile::decodeName(QByteArray(p, int(length)));
    mIdentity = id;
    return true;
}
