#include "FolderTestSupport.h"

#include "folders/ManagedFolder.h"
#include "support/FileBytes.h"
#include "support/OverlayMount.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

using OverlayItems = FolderFixture;
}

// Live systems and containers show their files through an overlay mount: the
// first rename of a file of its lower layer copies it up, which gives it a
// new birth time under the same inode number. The item is still the
// record's own: the first hide hides it, and the show and hide after it
// find it as the one hidden.
TEST_F(OverlayItems, AFileOfTheLowerLayerIsHiddenAtTheFirstHide)
{
    OverlayMount overlay(mDir.path() + QStringLiteral("/overlay"));
    const QStringList names{QStringLiteral("a.txt"), QStringLiteral("b.pdf"), QStringLiteral("notes")};
    for (const QString &name : names)
        ASSERT_TRUE(write(overlay.Lower() + QLatin1Char('/') + name, name.toUtf8()));
    if (!overlay.Mount())
        GTEST_SKIP() << overlay.Why().toStdString();
    const QDir root(overlay.Root());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        auto record = std::make_shared<ManagedFolder>(FolderItem::FromPath(root.filePath(name)));
        EXPECT_EQ(record->Hide(false), FolderResult::Done);
        EXPECT_EQ(ContentsOrMissing(root.filePath(QLatin1Char('.') + name)), name.toUtf8());
        EXPECT_FALSE(QFile::exists(root.filePath(name)));
        EXPECT_EQ(record->Show(false), FolderResult::Done);
        EXPECT_EQ(ContentsOrMissing(root.filePath(name)), name.toUtf8());
        EXPECT_EQ(record->Hide(false), FolderResult::Done);
        EXPECT_FALSE(record->FolderMissing);
    }
    EXPECT_TRUE(mDialogs.empty());
    // The folders the renames held are let go of, so that the mount can go.
    QCoreApplication::processEvents();
}
