#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <unistd.h>

// An overlay mount made of folders of a test's own: what `Lower()` holds when
// it is mounted shows through `Root()`, and a change there lands in the
// upper folder beside them. Where no overlay can be mounted (not root, no
// overlay driver), Why() says why, for the test's skip. Unmounted when the
// object goes.
class OverlayMount {
public:
    explicit OverlayMount(const QString &folder)
        : mLower(folder + QStringLiteral("/lower")), mUpper(folder + QStringLiteral("/upper")),
          mWork(folder + QStringLiteral("/work")), mRoot(folder + QStringLiteral("/merged"))
    {
        for (const QString &path : {mLower, mUpper, mWork, mRoot})
            QDir().mkpath(path);
    }
    ~OverlayMount()
    {
        if (mMounted && QProcess::execute(QStringLiteral("umount"), {mRoot}) != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mRoot});
    }
    OverlayMount(const OverlayMount &) = delete;
    OverlayMount &operator=(const OverlayMount &) = delete;

    // The lower layer, to be filled before Mount.
    QString Lower() const { return mLower; }
    QString Root() const { return mRoot; }
    QString Why() const { return mWhy; }

    bool Mount()
    {
        if (::geteuid() != 0) {
            mWhy = QStringLiteral("only root mounts an overlay");
            return false;
        }
        const QString options = QStringLiteral("lowerdir=%1,upperdir=%2,workdir=%3").arg(mLower, mUpper, mWork);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("overlay"), QStringLiteral("overlay"), QStringLiteral("-o"),
                     options, mRoot});
        mMounted = mount.waitForFinished(30000) && mount.exitStatus() == QProcess::NormalExit && mount.exitCode() == 0;
        if (!mMounted)
            mWhy = QStringLiteral("the kernel does not mount an overlay here: %1")
                       .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
        return mMounted;
    }

private:
    QString mLower;
    QString mUpper;
    QString mWork;
    QString mRoot;
    QString mWhy;
    bool mMounted = false;
};
