/*
 * Checks how DragItem turns the data of a drag into numbered items and lets a caller read them.
 * Load takes the data and a flag that says whether it comes from this process; the tests then ask
 * for items by number, for their flavors by reference, or walk the files with FolderItem and
 * NextItem. The fixture supplies a real file, folder and link, because a URL becomes an item only
 * if something exists at its path.
 */
#include "platform/ui/DragItem.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
class DragItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        // The temporary folder may itself be reached through a link. DragItem resolves the folders
        // on the way to a file, so the expected paths have to start from the resolved folder too.
        root = QDir(mDir.path()).canonicalPath();
        QDir(root).mkpath(QStringLiteral("folder/inner"));
        QFile file(root + QStringLiteral("/file.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(QFile::link(root + QStringLiteral("/folder"), root + QStringLiteral("/link")));
    }

    // Item numbers run from 1, and ItemID turns such a number into the reference that the flavor
    // calls take. An item without a file appears as "-", so it can't go unnoticed in a comparison.
    QStringList paths(const DragItem &item) const
    {
        QStringList list;
        for (int n = 1; n <= item.ItemCount(); ++n) {
            const int r = item.ItemID(n);
            list << (item.FlavorFileReferenceAvailable(r) ? item.FlavorFileReference(r)->NativePath()
                                                          : QStringLiteral("-"));
        }
        return list;
    }

    QTemporaryDir mDir;
    QString root;
};
}

TEST_F(DragItemTest, OnlyExistingLocalFilesAndFoldersBecomeItems)
{
    struct Case {
        QString url;
        QString expected;   // empty: no item
    };
    const QString r = root;
    // folder/inner/../inner/ loses its detour and its closing slash. A link at the end of a path
    // stays, while one in the middle gives way to its target, so link/inner becomes folder/inner.
    // A file URL may name no host or localhost, and its path has to be absolute.
    const Case cases[] = {
        {QUrl::fromLocalFile(r + "/file.txt").toString(), r + "/file.txt"},
        {QUrl::fromLocalFile(r + "/folder").toString(), r + "/folder"},
        {QUrl::fromLocalFile(r + "/folder/inner/../inner/").toString(), r + "/folder/inner"},
        {"file://localhost" + r + "/file.txt", r + "/file.txt"},
        // A link is the link, not what it points to; the folder on the way is resolved.
        {QUrl::fromLocalFile(r + "/link").toString(), r + "/link"},
        {QUrl::fromLocalFile(r + "/link/inner").toString(), r + "/folder/inner"},
        {QUrl::fromLocalFile(r + "/missing").toString(), {}},
        {"file://otherhost" + r + "/file.txt", {}},
        {"http://example.com" + r + "/file.txt", {}},
        {"sftp://localhost" + r + "/file.txt", {}},
        {"file:relative/file.txt", {}},
    };
    for (const Case &c : cases) {
        QMimeData data;
        data.setUrls({QUrl(c.url)});
        DragItem item;
        item.Load(&data, false);
        EXPECT_EQ(paths(item), c.expected.isEmpty() ? QStringList{} : QStringList{c.expected}) << c.url.toStdString();
    }
}

TEST_F(DragItemTest, FilesAreNumberedInOrderAndWalkedOneByOne)
{
    QMimeData data;
    // The web address and the text take no number, so folder is item 1 and file.txt item 2.
    data.setUrls({QUrl(QStringLiteral("https://example.com/")), QUrl::fromLocalFile(root + "/folder"),
                  QUrl::fromLocalFile(root + "/file.txt")});
    data.setText(QStringLiteral("some text"));
    DragItem item;
    item.Load(&data, false);
    ASSERT_EQ(item.ItemCount(), 2);
    EXPECT_EQ(item.ItemID(1), 1);
    EXPECT_EQ(item.ItemID(2), 2);
    // 0 is the answer past the last item.
    EXPECT_EQ(item.ItemID(3), 0);
    EXPECT_EQ(item.FlavorCount(1), 1);
    EXPECT_EQ(item.FlavorType(1, 1), DragItem::kFileFlavor);
    EXPECT_EQ(item.FlavorDataAsString(2, DragItem::kFileFlavor), root + "/file.txt");
    EXPECT_FALSE(item.FlavorFileReferenceAvailable(3));
    EXPECT_EQ(item.FlavorFileReference(3), nullptr);

    QStringList walked;
    // Load leaves the walk on the first item, so each one is read before NextItem moves on.
    // NextItem returns false on leaving the last, after which no item is current and FolderItem
    // gives null.
    ASSERT_TRUE(item.FolderItemAvailable());
    do
        walked << item.FolderItem()->NativePath();
    while (item.NextItem());
    EXPECT_EQ(walked, (QStringList{root + "/folder", root + "/file.txt"}));
    EXPECT_FALSE(item.FolderItemAvailable());
    EXPECT_EQ(item.FolderItem(), nullptr);
    EXPECT_FALSE(item.NextItem());

    item.Load(&data, false);   // a new event starts the walk again
    EXPECT_TRUE(item.FolderItemAvailable());
    item.Clear();
    EXPECT_EQ(item.ItemCount(), 0);
    EXPECT_FALSE(item.FolderItemAvailable());
}

TEST_F(DragItemTest, PrivateFlavorsAreSeenOnlyFromThisProcess)
{
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(root + "/file.txt")});
    // Reference 1 is also the one the file gets, so this DOIT joins the file's item; 7 belongs to
    // no file and makes an item of its own.
    DragItem::AddPrivateFlavor(data, 1, QStringLiteral("DOIT"), "12");
    DragItem::AddPrivateFlavor(data, 7, QStringLiteral("DOIT"), "3");
    DragItem::AddPrivateFlavor(data, 7, QStringLiteral("hfs "), "x");

    DragItem foreign;
    // Loaded as data of another process, only the file remains, and asking it for DOIT gives an
    // empty string.
    foreign.Load(&data, false);
    EXPECT_EQ(foreign.ItemCount(), 1);
    EXPECT_EQ(foreign.FlavorCount(1), 1);
    EXPECT_EQ(foreign.FlavorDataAsString(1, QStringLiteral("DOIT")), QString());

    DragItem own;
    own.Load(&data, true);
    ASSERT_EQ(own.ItemCount(), 2);
    // An item keeps the reference it was added with: the second one answers to 7, not to 2.
    EXPECT_EQ(own.ItemID(2), 7);
    EXPECT_EQ(own.FlavorCount(1), 2);
    EXPECT_EQ(own.FlavorType(1, 1), DragItem::kFileFlavor);
    EXPECT_EQ(own.FlavorType(1, 2), QStringLiteral("DOIT"));
    EXPECT_EQ(own.FlavorDataAsString(1, QStringLiteral("DOIT")), QStringLiteral("12"));
    EXPECT_FALSE(own.FlavorFileReferenceAvailable(7));
    EXPECT_EQ(own.FlavorCount(7), 2);
    EXPECT_EQ(own.FlavorType(7, 2), QStringLiteral("hfs "));
    EXPECT_EQ(own.FlavorDataAsString(7, QStringLiteral("DOIT")), QStringLiteral("3"));
    // Flavor numbers run from 1 as well, so 3 lies past the two flavors of item 7 and gives an
    // empty string.
    EXPECT_EQ(own.FlavorType(7, 3), QString());
}
