#include "platform/files/VolumeSerial.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <optional>

namespace {
const QStringList kToolFolders{"/usr/bin", "/usr/sbin", "/sbin", "/bin"};

// The tool's output, or nothing where it is not installed or fails.
std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    const QString path = QStandardPaths::findExecutable(program, kToolFolders);
    if (path.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(path, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput().trimmed();
}

bool sparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}
}

// A volume made by each tool tells the identity the tool gave it, written
// as blkid writes it (and as udev names its /dev/disk/by-uuid link), so that
// a stick read through its link and through its first bytes is the same
// stick.
TEST(VolumeSerial, IsTheOneTheVolumeWasMadeWithAsBlkidWritesIt)
{
    struct Case {
        const char *what;
        const char *tool;
        QStringList arguments;   // the image is added last
        QByteArray made;         // empty: the tool makes its own
    };
    const Case cases[] = {
        {"FAT12", "mkfs.vfat", {"-F", "12", "-i", "00C0FFEE"}, "00C0-FFEE"},
        {"FAT16", "mkfs.vfat", {"-F", "16", "-n", "SAME", "-i", "1234abcd"}, "1234-ABCD"},
        {"FAT32", "mkfs.vfat", {"-F", "32", "-i", "DEADBEEF"}, "DEAD-BEEF"},
        {"exFAT", "mkfs.exfat", {"-L", "SAME"}, {}},
        {"ext2",
         "mke2fs",
         {"-q", "-F", "-t", "ext2", "-U", "0b5e7e57-1234-4abc-8def-0123456789ab"},
         "0b5e7e57-1234-4abc-8def-0123456789ab"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString image = dir.filePath(QString::fromLatin1(c.what));
        ASSERT_TRUE(sparseFile(image, 64 * 1024 * 1024));
        if (!run(QString::fromLatin1(c.tool), QStringList(c.arguments) << image)) {
            ADD_FAILURE() << c.tool << " is not installed or failed (scripts/setup.sh installs it)";
            continue;
        }
        const QByteArray serial = VolumeSerial::OfSource(QFile::encodeName(image));
        if (!c.made.isEmpty()) {
            EXPECT_EQ(serial, c.made);
        }
        const std::optional<QByteArray> blkid =
            run(QStringLiteral("blkid"), {"-p", "-o", "value", "-s", "UUID", image});
        if (blkid) {
            EXPECT_EQ(serial, *blkid);
        } else {
            EXPECT_FALSE(serial.isEmpty());
        }
    }
}

// Bytes that are no volume, or a volume that keeps no identity, tell none:
// no two of them are ever taken for one volume.
TEST(VolumeSerial, IsNoneWhereTheBytesTellNone)
{
    QByteArray fat(VolumeSerial::kStartSize, '\0');
    qToLittleEndian<quint16>(512, fat.data() + 11);
    qToLittleEndian<quint16>(32, fat.data() + 22);
    fat[38] = char(0x29);
    qToLittleEndian<quint32>(0x1234ABCD, fat.data() + 39);
    fat[510] = char(0x55);
    fat[511] = char(0xAA);
    ASSERT_EQ(VolumeSerial::FromStart(fat), "1234-ABCD");

    QByteArray noSignature = fat;
    noSignature[38] = 0;
    QByteArray oddSector = fat;
    qToLittleEndian<quint16>(500, oddSector.data() + 11);
    QByteArray noBootMark = fat;
    noBootMark[511] = 0;
    QByteArray zeroUuidExt(VolumeSerial::kStartSize, '\0');
    qToLittleEndian<quint16>(0xEF53, zeroUuidExt.data() + 1024 + 56);
    for (const auto &[what, bytes] :
         {std::pair{"zeros", QByteArray(VolumeSerial::kStartSize, '\0')}, std::pair{"too short", fat.first(1024)},
          std::pair{"a FAT boot sector without its extended record", noSignature},
          std::pair{"a sector size that is none", oddSector}, std::pair{"no boot mark", noBootMark},
          std::pair{"an ext superblock of no UUID", zeroUuidExt}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(VolumeSerial::FromStart(bytes), QByteArray());
    }
    QTemporaryDir dir;
    EXPECT_EQ(VolumeSerial::OfSource(QFile::encodeName(dir.path())), QByteArray()) << "a folder";
    EXPECT_EQ(VolumeSerial::OfSource("/dev/null"), QByteArray()) << "a device that is no block device";
}
