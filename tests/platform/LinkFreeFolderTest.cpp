#include "platform/files/FolderItem.h"
#include "platform/files/LinkFreeFolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

// A folder opens only by a path with no link on the way nor at its end,
// whether the kernel walks the path or it is walked here name by name; what
// opens is the very folder the path names.
TEST(LinkFreeFolder, OpensOnlyAPathWithNoLinkOnTheWay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder's own path may lead through a link.
    const QString root = QDir(dir.path()).canonicalPath();
    const auto path = [&](const char *relative) { return root + QLatin1Char('/') + QLatin1String(relative); };
    ASSERT_TRUE(QDir().mkpath(path("top/box")));
    ASSERT_TRUE(QDir().mkpath(path("elsewhere/box")));
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("via")));
    ASSERT_TRUE(QFile::link(path("top/box"), path("top/link")));
    {
        QFile file(path("top/file"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const struct {
        const char *relative;   // nullptr: "/"
        const char *opens;      // the folder it opens, relative too; nullptr: none
    } cases[] = {
        {"top/box", "top/box"},   {"top/./box/", "top/box"}, {"via/box", nullptr}, {"top/link", nullptr},
        {"top/missing", nullptr}, {"top/file", nullptr},     {nullptr, ""},
    };
    for (const bool walked : {false, true}) {
        LinkFreeFolder::SetWalkOnlyForTesting(walked);
        auto restore = qScopeGuard([] { LinkFreeFolder::SetWalkOnlyForTesting(false); });
        for (const auto &c : cases) {
            const QString asked = c.relative ? path(c.relative) : QStringLiteral("/");
            SCOPED_TRACE(asked.toStdString() + (walked ? ", walked name by name" : ""));
            const int fd = LinkFreeFolder::Open(QFile::encodeName(asked));
            if (!c.opens) {
                EXPECT_LT(fd, 0);
                if (fd >= 0)
                    ::close(fd);
                continue;
            }
            ASSERT_GE(fd, 0) << std::strerror(errno);
            bool directory = false;
            const FolderItem::Identity opened = FolderItem::IdentityOfOpen(fd, &directory);
            ::close(fd);
            EXPECT_TRUE(directory);
            const QString expected = *c.opens ? path(c.opens) : QStringLiteral("/");
            EXPECT_TRUE(opened.SameObject(FolderItem(expected).FileIdentity()));
        }
    }
}
