/*
 * Derives a volume's identity text from the link udev made for a block device, or else from the
 * first 2048 bytes of the device or image. OfSource tries the link, then opens the source and
 * hands it to ReadFrom, which fills a buffer and passes it to FromStart. FromStart tries NTFS,
 * exFAT, FAT and ext in turn. Its length check keeps the fixed offsets of the helpers inside the
 * buffer, so they must not be given shorter bytes.
 */
#include "platform/files/VolumeSerial.h"

#include <QtEndian>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Where each kind keeps what tells it and its identity.
constexpr int kOemNameAt = 3;
constexpr int kNtfsSerialAt = 72;
constexpr int kExfatSerialAt = 100;
constexpr int kBytesPerSectorAt = 11;
constexpr int kSectorsPerFat16At = 22;
constexpr int kFat16SignatureAt = 38;
constexpr int kFat32SignatureAt = 66;
constexpr int kBootSignatureAt = 510;
constexpr int kExtSuperblockAt = 1024;
constexpr int kExtMagicAt = kExtSuperblockAt + 56;
constexpr int kExtUuidAt = kExtSuperblockAt + 104;
constexpr quint16 kExtMagic = 0xEF53;

quint16 u16At(QByteArrayView bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.data() + at);
}

quint32 u32At(QByteArrayView bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

// The array type fixes the name at eight characters and the terminator, so a shorter name is
// padded with spaces.
bool namedAt(QByteArrayView bytes, const char (&name)[9])
{
    return std::memcmp(bytes.data() + kOemNameAt, name, 8) == 0;
}

// "1234-ABCD", the serial's upper half first.
QByteArray serialText(quint32 serial)
{
    // Each half is padded to four digits, so 0x0012000F gives "0012-000F".
    return QByteArray::number(serial >> 16, 16).rightJustified(4, '0').toUpper() + '-'
        + QByteArray::number(serial & 0xFFFF, 16).rightJustified(4, '0').toUpper();
}

// FAT12, FAT16 and FAT32 keep the serial in their extended boot record,
// which a boot signature of 0x28 or 0x29 says is there.
QByteArray fatSerial(QByteArrayView bytes)
{
    if (quint8(bytes[kBootSignatureAt]) != 0x55 || quint8(bytes[kBootSignatureAt + 1]) != 0xAA)
        return {};
    const quint16 sectorSize = u16At(bytes, kBytesPerSectorAt);
    // A power of two has a single bit set: 512 & 511 is 0, while 1000 & 999 is not.
    if (sectorSize < 512 || sectorSize > 4096 || (sectorSize & (sectorSize - 1)) != 0)
        return {};
    // FAT32 holds 0 in this 16-bit field and has its signature at 66, the others at 38; the serial
    // follows in the next four bytes, from 67 or 39.
    const int signatureAt = u16At(bytes, kSectorsPerFat16At) == 0 ? kFat32SignatureAt : kFat16SignatureAt;
    const quint8 signature = quint8(bytes[signatureAt]);
    if (signature != 0x28 && signature != 0x29)
        return {};
    return serialText(u32At(bytes, signatureAt + 1));
}

QByteArray extUuid(QByteArrayView bytes)
{
    if (u16At(bytes, kExtMagicAt) != kExtMagic)
        return {};
    const QByteArrayView uuid = bytes.sliced(kExtUuidAt, 16);
    // A UUID of zeros counts as none set.
    if (uuid == QByteArray(16, '\0'))
        return {};
    const QByteArray hex = uuid.toByteArray().toHex();
    return hex.first(8) + '-' + hex.sliced(8, 4) + '-' + hex.sliced(12, 4) + '-' + hex.sliced(16, 4) + '-'
        + hex.sliced(20);
}
}

QByteArray VolumeSerial::FromStart(QByteArrayView start)
{
    if (start.size() < kStartSize)
        return {};
    // The named kinds go first, because their boot sectors also end in 0x55 0xAA and could reach
    // the FAT checks.
    if (namedAt(start, "NTFS    "))
        return QByteArray::number(qFromLittleEndian<quint64>(start.data() + kNtfsSerialAt), 16)
            .rightJustified(16, '0')
            .toUpper();
    if (namedAt(start, "EXFAT   "))
        return serialText(u32At(start, kExfatSerialAt));
    if (QByteArray fat = fatSerial(start); !fat.isEmpty())
        return fat;
    return extUuid(start);
}

QByteArray VolumeSerial::ReadFrom(int fd)
{
    QByteArray start(kStartSize, '\0');
    qsizetype done = 0;
    // pread may give fewer bytes than asked, so the next read goes on from `done`; a file that
    // ends before 2048 bytes gives an empty answer. The descriptor's own position stays as it was.
    while (done < start.size()) {
        const ssize_t got = ::pread(fd, start.data() + done, std::size_t(start.size() - done), off_t(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += got;
    }
    return FromStart(start);
}

QByteArray VolumeSerial::OfSource(const QByteArray &source)
{
    struct stat st;
    if (::stat(source.constData(), &st) != 0 || !(S_ISBLK(st.st_mode) || S_ISREG(st.st_mode)))
        return {};
    if (S_ISBLK(st.st_mode))
        if (QByteArray linked = byUuidLink(st.st_rdev); !linked.isEmpty())
            return linked;
    // Opened without waiting on a device, and never as the terminal of the
    // program.
    const int fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return {};
    QByteArray serial = ReadFrom(fd);
    ::close(fd);
    return serial;
}

QByteArray VolumeSerial::byUuidLink(unsigned long long device)
{
    DIR *links = ::opendir("/dev/disk/by-uuid");
    if (!links)
        return {};
    QByteArray found;
    while (const dirent *entry = ::readdir(links)) {
        struct stat st;
        // Flags of 0 make fstatat follow the link, so st_rdev is the number of the device it leads
        // to.
        if (entry->d_name[0] == '.' || ::fstatat(::dirfd(links), entry->d_name, &st, 0) != 0)
            continue;
        if (S_ISBLK(st.st_mode) && st.st_rdev == device) {
            // The name is copied here, as the entry does not outlast closedir.
            found = entry->d_name;
            break;
        }
    }
    ::closedir(links);
    return found;
}
