#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>
#include <memory>
#include <unistd.h>

// A file system made in an image file and mounted, for tests of what a file
// system of that type does. The kernel's driver mounts it on a loop device
// where it can; else, for FAT and exFAT, the FUSE driver. Where neither can
// (not root, no loop device, no driver), Why() says why, for the test's skip.
// The mount is undone, and the loop device detached, when the object goes,
// whatever the test did.
class MountedImage {
public:
    enum class Type { Fat, Exfat, Ext2, Squashfs };
    // What a FAT or exFAT volume is made with: its label, and for FAT its
    // serial number (8 hex digits; mkfs.exfat takes none and makes one of
    // its clock); left empty, the tool's own.
    struct Made {
        QString Label;
        QString Serial;
    };

    // The image is made in `folder` (a squashfs image holds what `contents`
    // holds); it is mounted at folder/mount.
    MountedImage(Type type, const QString &folder, const QString &contents = QString())
        : MountedImage(type, folder, contents, Made())
    {
    }
    MountedImage(Type type, const QString &folder, const Made &made) : MountedImage(type, folder, QString(), made) {}
    MountedImage(Type type, const QString &folder, const QString &contents, const Made &made)
        : mType(type), mMade(made), mImage(folder + QStringLiteral("/image")), mRoot(folder + QStringLiteral("/mount"))
    {
        if (::geteuid() != 0) {
            mWhy = QStringLiteral("only root mounts an image");
            return;
        }
        QDir().mkpath(mRoot);
        if (!make(contents))
            return;
        Mount();
    }
    ~MountedImage() { Unmount(); }
    MountedImage(const MountedImage &) = delete;
    MountedImage &operator=(const MountedImage &) = delete;

    bool Mounted() const { return mMounted; }
    QString Why() const { return mWhy; }
    QString Root() const { return mRoot; }
    QString Image() const { return mImage; }
    // The loop device the kernel's driver mounted it from; empty for FUSE.
    QString LoopDevice() const { return mLoop; }
    // Whether the kernel's driver mounted it.
    bool ByKernel() const { return mByKernel; }

    // Mounts the image again; with `loopDevice`, from that loop device
    // (false where it is taken by now).
    bool Mount(const QString &loopDevice = QString())
    {
        if (mMounted)
            return true;
        mByKernel = mountByKernel(loopDevice);
        if (mByKernel || (loopDevice.isEmpty() && mountByFuse()))
            mMounted = true;
        return mMounted;
    }

    // Mounts the image at another place from now on (made where it is not
    // there), unmounted first.
    bool MountAt(const QString &root)
    {
        Unmount();
        mRoot = root;
        QDir().mkpath(mRoot);
        return Mount();
    }

    // Unmounts it, and detaches its loop device.
    void Unmount()
    {
        if (mMounted && !run(QStringLiteral("umount"), {mRoot}))
            run(QStringLiteral("umount"), {QStringLiteral("-l"), mRoot});
        mMounted = false;
        if (mFuse) {
            // The driver writes what it holds back to the image before it ends.
            if (!mFuse->waitForFinished(10000))
                mFuse->kill();
            mFuse->waitForFinished(2000);
            mFuse.reset();
        }
        detachLoop();
    }

private:
    bool make(const QString &contents)
    {
        QFile image(mImage);
        if (mType != Type::Squashfs && (!image.open(QIODevice::WriteOnly) || !image.resize(32 * 1024 * 1024))) {
            mWhy = QStringLiteral("the image cannot be made");
            return false;
        }
        image.close();
        switch (mType) {
        case Type::Fat:
            return tool(QStringLiteral("mkfs.vfat"), madeWith({QStringLiteral("-n")}, {QStringLiteral("-i")}));
        case Type::Exfat: return tool(QStringLiteral("mkfs.exfat"), madeWith({QStringLiteral("-L")}, {}));
        case Type::Ext2:
            // Small inodes keep no birth time: objects are told by their
            // generations.
            return tool(QStringLiteral("mke2fs"),
                        {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-t"), QStringLiteral("ext2"),
                         QStringLiteral("-I"), QStringLiteral("128"), mImage});
        case Type::Squashfs: return tool(QStringLiteral("mksquashfs"), {contents, mImage, QStringLiteral("-quiet")});
        }
        return false;
    }

    // The tool's arguments for the label and the serial asked for, then the
    // image.
    QStringList madeWith(const QStringList &label, const QStringList &serial) const
    {
        QStringList arguments;
        if (!mMade.Label.isEmpty())
            arguments << label << mMade.Label;
        if (!mMade.Serial.isEmpty() && !serial.isEmpty())
            arguments << serial << mMade.Serial;
        return arguments << mImage;
    }

    QString kernelType() const
    {
        switch (mType) {
        case Type::Fat: return QStringLiteral("vfat");
        case Type::Exfat: return QStringLiteral("exfat");
        case Type::Ext2: return QStringLiteral("ext2");
        case Type::Squashfs: return QStringLiteral("squashfs");
        }
        return {};
    }

    bool kernelHas() const
    {
        QFile known(QStringLiteral("/proc/filesystems"));
        if (!known.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : known.readAll().split('\n'))
            if (line.split('\t').value(1) == kernelType().toLatin1())
                return true;
        return false;
    }

    bool mountByKernel(const QString &loopDevice)
    {
        if (!kernelHas()) {
            mWhy = QStringLiteral("the kernel has no %1 driver").arg(kernelType());
            return false;
        }
        QString loop = loopDevice;
        if (loop.isEmpty()
                ? !run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), mImage}, &loop)
                : !run(QStringLiteral("losetup"), {loop, mImage})) {
            mWhy = QStringLiteral("no loop device takes the image");
            return false;
        }
        mLoop = loop.trimmed();
        if (run(QStringLiteral("mount"), {QStringLiteral("-t"), kernelType(), mLoop, mRoot}))
            return true;
        mWhy = QStringLiteral("the kernel does not mount the image");
        detachLoop();
        return false;
    }

    void detachLoop()
    {
        if (!mLoop.isEmpty())
            run(QStringLiteral("losetup"), {QStringLiteral("-d"), std::exchange(mLoop, QString())});
    }

    bool mountByFuse()
    {
        const QString driver = mType == Type::Fat ? QStringLiteral("fusefat")
            : mType == Type::Exfat                ? QStringLiteral("mount.exfat-fuse")
                                                  : QString();
        if (driver.isEmpty() || QStandardPaths::findExecutable(driver, {"/usr/bin", "/usr/sbin", "/sbin"}).isEmpty()) {
            mWhy += QStringLiteral("; no FUSE driver is installed (scripts/setup.sh installs fusefat and exfat-fuse)");
            return false;
        }
        if (!QFile::exists(QStringLiteral("/dev/fuse"))) {
            mWhy += QStringLiteral("; there is no /dev/fuse");
            return false;
        }
        // In the foreground (exfat-fuse's -d), so that its end is known: it
        // writes the image back as it ends.
        mFuse = std::make_unique<QProcess>();
        mFuse->setStandardOutputFile(QProcess::nullDevice());
        mFuse->setStandardErrorFile(QProcess::nullDevice());
        // exfat-fuse reads a block device only: the image's loop device.
        QString loop;
        if (mType == Type::Exfat
            && !run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), mImage}, &loop)) {
            mWhy += QStringLiteral("; no loop device takes the image");
            return false;
        }
        mLoop = loop.trimmed();
        const QStringList options = mType == Type::Fat
            ? QStringList{QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("rw+"), mImage, mRoot}
            : QStringList{QStringLiteral("-d"), mLoop, mRoot};
        mFuse->start(QStandardPaths::findExecutable(driver, {"/usr/bin", "/usr/sbin", "/sbin"}), options);
        for (int i = 0; i < 200 && mFuse->state() != QProcess::NotRunning; ++i) {
            if (mountedAtRoot())
                return true;
            QThread::msleep(25);
        }
        mWhy += QStringLiteral("; %1 did not mount the image").arg(driver);
        mFuse->kill();
        mFuse->waitForFinished(2000);
        // A mount seen too late is not left behind its killed driver.
        if (mountedAtRoot())
            run(QStringLiteral("umount"), {QStringLiteral("-l"), mRoot});
        mFuse.reset();
        detachLoop();
        return false;
    }

    bool mountedAtRoot() const
    {
        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        if (!mounts.open(QIODevice::ReadOnly))
            return false;
        // The table writes a space, tab, newline or backslash as "\ooo".
        QByteArray root;
        for (const char c : QFile::encodeName(QDir(mRoot).canonicalPath()))
            root += c == ' ' || c == '\t' || c == '\n' || c == '\\'
                ? '\\' + QByteArray::number(int(c), 8).rightJustified(3, '0')
                : QByteArray(1, c);
        for (const QByteArray &line : mounts.readAll().split('\n'))
            if (line.split(' ').value(4) == root)
                return true;
        return false;
    }

    bool tool(const QString &program, const QStringList &arguments)
    {
        if (run(program, arguments))
            return true;
        mWhy = QStringLiteral("%1 is not installed or failed").arg(program);
        return false;
    }

    static bool run(const QString &program, const QStringList &arguments, QString *output = nullptr)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString path = QStandardPaths::findExecutable(program, {"/usr/bin", "/usr/sbin", "/sbin", "/bin"});
        if (path.isEmpty())
            return false;
        process.start(path, arguments);
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished(2000);
            return false;
        }
        if (output)
            *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    Type mType;
    Made mMade;
    QString mImage;
    QString mRoot;
    QString mLoop;
    QString mWhy;
    bool mMounted = false;
    bool mByKernel = false;
    std::unique_ptr<QProcess> mFuse;
};
