#include "FolderTestSupport.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "platform/files/CheckedRename.h"

#include "support/FileBytes.h"

#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <stdio.h>

namespace {
bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size();
}

// What another program does while a listed item is renamed: right before
// the rename it moves the item away and puts a stranger under its name; as
// soon as the stranger is renamed, a third file takes the name it had.
QString gListed;
QString gMovedTo;

void swapInStranger()
{
    ASSERT_TRUE(QFile::rename(gListed, gMovedTo));
    ASSERT_TRUE(write(gListed, "stranger"));
}
}

using GiveBack = FolderFixture;

// A rename that moved a stranger, whose name was taken again before it could
// be given back, is told in the window: the listed item's name and where the
// stranger now is. Nothing is replaced, and the listed item is told missing.
TEST_F(GiveBack, AStrangerThatCannotBeGivenItsNameBackIsToldWithWhereItIs)
{
    const struct {
        const char *listed;
        bool hide;
        const char *strangerAt;
    } cases[] = {{"a.txt", true, ".a.txt"}, {".b.txt", false, "b.txt"}};
    int takenAgain = 0;
    FolderItem::SetNoReplaceRenameForTesting([&](const char *from, const char *to) {
        const int renamed = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
        if (renamed == 0 && QFile::decodeName(from) == gListed && !QFile::exists(gListed)) {
            ++takenAgain;
            EXPECT_TRUE(write(gListed, "third"));
        }
        return renamed;
    });
    CheckedRename::SetBetweenForTesting(swapInStranger);
    const auto restore = qScopeGuard([] {
        FolderItem::SetNoReplaceRenameForTesting({});
        CheckedRename::SetBetweenForTesting(nullptr);
    });
    ItemList list;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.listed);
        const QString listed = QString::fromUtf8(c.listed);
        gListed = Path(listed);
        gMovedTo = Path(QStringLiteral("moved ") + listed);
        auto record = std::make_shared<ManagedFolder>(MakeFile(listed, "listed"));
        mDialogs.clear();

        list.ChangeVisibility(*record, c.hide, [this](const FolderReport &report) { return mWindow.Tell(report); });

        const QString strangerAt = Path(QString::fromUtf8(c.strangerAt));
        ASSERT_EQ(mDialogs.size(), 1u);
        EXPECT_EQ(mDialogs[0].Message,
                  QStringLiteral("Another item took the place of the item \u201C%1\u201D while it was being renamed, "
                                 "and could not be given its name back: it is now at \u201C%2\u201D.")
                      .arg(listed.mid(listed.startsWith(QLatin1Char('.')) ? 1 : 0), strangerAt));
        EXPECT_EQ(mDialogs[0].Explanation,
                  QStringLiteral("Its name was taken again meanwhile. Shadebox renamed nothing else; look at that item "
                                 "in your file manager and name it as it should be. The listed item cannot be found."));
        EXPECT_EQ(ContentsOrMissing(strangerAt), "stranger");
        EXPECT_EQ(ContentsOrMissing(gListed), "third");
        EXPECT_EQ(ContentsOrMissing(gMovedTo), "listed");
        EXPECT_TRUE(record->FolderMissing);
    }
    EXPECT_EQ(takenAgain, 2);
}
