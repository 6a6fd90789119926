// The list holds at most as many items as its data file does, so that every
// list the program saves it reads at the next launch. The bound is lowered
// here to three items: a list at it is saved and read back, and an add past
// it takes none of its items and says why.

#include "LaunchSupport.h"

#include "storage/DataFileBounds.h"

#include <QTemporaryDir>

using namespace LaunchSupport;

namespace {
struct ListBoundTest : LaunchTest {
    QTemporaryDir place{QDir(TestEnvironment::Home()).filePath(QStringLiteral("itemsXXXXXX"))};
    const DataFileBounds::LoweredForTesting lowered{3, DataFileBounds::kMaxFileSize};

    FolderItemRef item(const QString &name)
    {
        const QString path = place.filePath(name);
        WriteBytes(path, "an item");
        return FolderItem::FromPath(path);
    }
    bool there(const QString &name) const { return QFileInfo::exists(place.filePath(name)); }
};
}

TEST_F(ListBoundTest, AListAtTheMostItemsIsSavedAndReadBackAndAnAddPastItTakesNoneAndSaysWhy)
{
    const FolderItemRef a = item("a"), b = item("b"), c = item("c"), d = item("d");
    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &app) {
        MainWindow &w = *app.mWin();
        w.AddFolderItems({a, b}, -1, -1);
        ASSERT_EQ(w.ObjectsCount(), 2);
        ASSERT_TRUE(dialogs.Shown.empty());

        const struct {
            std::vector<FolderItemRef> adding;
            int listed;   // after the add
            const char *explanation;
        } adds[] = {
            {{c, d}, 2, "The list holds 2 items, and adding 2 more would bring it to 4."},
            {{c}, 3, nullptr},
            {{d}, 3, "The list holds 3 items, and adding 1 more would bring it to 4."},
        };
        for (const auto &add : adds) {
            dialogs.Shown.clear();
            w.AddFolderItems(add.adding, -1, -1);
            EXPECT_EQ(w.ObjectsCount(), add.listed);
            if (!add.explanation) {
                EXPECT_TRUE(dialogs.Shown.empty());
                continue;
            }
            ASSERT_EQ(dialogs.Shown.size(), 1u);
            EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Shadebox keeps at most 3 items in its list."));
            EXPECT_TRUE(dialogs.Shown[0].Explanation.startsWith(QString::fromUtf8(add.explanation)))
                << dialogs.Shown[0].Explanation.toStdString();
        }
        // Every listed item is hidden; the one refused is not listed, so
        // nothing renames it.
        w.HideItems(false);
        EXPECT_TRUE(w.SaveWinSet());
    };
    first.Run();
    EXPECT_TRUE(there(".a") && there(".b") && there(".c"));
    EXPECT_TRUE(there("d"));
    EXPECT_FALSE(there(".d"));

    dialogs.Shown.clear();
    LaunchedApp next;
    int listed = -1;
    next.WhenOpen = [&](LaunchedApp &app) { listed = app.mWin()->ObjectsCount(); };
    EXPECT_EQ(next.Run(), 0);
    EXPECT_EQ(listed, 3);
    EXPECT_TRUE(dialogs.Shown.empty()) << dialogs.Messages().join('\n').toStdString();
}
