/*
 * Checks DirectorySize against du and against counts worked out by hand on a small tree of files,
 * links and folders. The fixture builds that tree afresh for its tests, and a test then adds what
 * else it needs before measuring. Update works within a time budget, while Scan takes no budget,
 * counts visible items apart from the total and can be called off by its caller. Tests that watch
 * the turns given to other work install a yield handler and put the old one back, since the
 * handler is not tied to one DirectorySize.
 */
#include "platform/threads/CooperativeYield.h"
#include "platform/files/DirectorySize.h"
#include "platform/files/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {
// The file is closed, and so written out, when f goes out of scope, so a measurement made after
// this call sees its final size. ASSERT_TRUE needs a function that returns void.
void writeFile(const QString &path, int bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(QByteArray(bytes, 'x'));
}

// Gives -1 when du can't be started, takes over 30 seconds or exits with an error, which callers
// take as no figure to compare with. -s asks for a single line and -B1 for units of one byte, so
// the text before the first tab is the whole answer in bytes.
std::int64_t duBytes(const QString &path)
{
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-sB1"), path});
    if (!du.waitForFinished(30000) || du.exitCode() != 0)
        return -1;
    return QString::fromLocal8Bit(du.readAllStandardOutput()).section(QLatin1Char('\t'), 0, 0).toLongLong();
}
}

class DirectorySizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        QDir(mDir.path()).mkpath(QStringLiteral("t/a/b/c"));
        writeFile(Path("t/one"), 1000);
        writeFile(Path("t/a/two"), 20000);
        writeFile(Path("t/a/b/.three"), 3);
        writeFile(Path("t/a/b/c/four"), 0);
        // Links count as themselves; a hard-linked file's bytes count once,
        // each of its names as an item.
        ASSERT_TRUE(QFile::link(Path("t/a/two"), Path("t/a/b/link")));
        // A link to a folder counts as one file. Were it followed, the contents of a would be
        // counted a second time.
        ASSERT_TRUE(QFile::link(Path("t/a"), Path("t/folder-link")));
        ASSERT_EQ(::link(QFile::encodeName(Path("t/a/two")).constData(), QFile::encodeName(Path("t/hard")).constData()),
                  0);
    }
    QString Path(const char *relative) const { return mDir.filePath(QString::fromLatin1(relative)); }
    QTemporaryDir mDir;
};

TEST_F(DirectorySizeTest, CountsAsDuDoes)
{
    DirectorySize size;
    ASSERT_TRUE(size.Update(*FolderItem::FromPath(Path("t")), true, 30));
    const std::int64_t du = duBytes(Path("t"));
    if (du < 0)
        GTEST_SKIP() << "du is not available";
    // du counts the room of the measured folder itself as well, so the total includes t although
    // FolderCount leaves it out.
    EXPECT_EQ(size.PhysicalTotalSize(), du);
    EXPECT_EQ(size.FolderCount(), 3) << "a, b and c; the measured folder is not counted";
    EXPECT_EQ(size.FileCount(), 7) << "one, two, .three, four, hard and the two links";
}

TEST_F(DirectorySizeTest, WithoutRecursionOnlyTheFolderAndItsEntriesCount)
{
    DirectorySize size;
    ASSERT_TRUE(size.Update(*FolderItem::FromPath(Path("t")), false, 30));
    // Only a is a folder directly in t; the three files are one, hard and folder-link.
    EXPECT_EQ(size.FolderCount(), 1);
    EXPECT_EQ(size.FileCount(), 3);
}

// A file measures the room it takes on disk, as a folder's walk counts it:
// never 0 while it holds bytes, even with no block of its own (only holes).
TEST_F(DirectorySizeTest, AFileIsTheRoomItTakesAsTheWalkCountsIt)
{
    const struct {
        const char *name;
        int bytes;
        bool sparse;
    } cases[] = {{"two bytes", 2, false},
                 {"eleven bytes", 11, false},
                 {"twenty thousand", 20000, false},
                 {"only a hole", 10000, true},
                 {"empty", 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = mDir.filePath(QString::fromLatin1(c.name));
        if (c.sparse) {
            QFile file(path);
            // resize sets the length without writing any data, which leaves all 10000 bytes as a
            // hole.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(c.bytes));
        } else {
            writeFile(path, c.bytes);
        }
        const std::int64_t measured = DirectorySize::PhysicalFileTotalLength(*FolderItem::FromPath(path));
        // Update takes a single file as well as a folder, and both ways of measuring it must
        // agree.
        DirectorySize walk;
        ASSERT_TRUE(walk.Update(*FolderItem::FromPath(path), true, 30));
        EXPECT_EQ(measured, walk.PhysicalTotalSize());
        // Holds in both directions: the hole of 10000 bytes has to measure above 0, and the empty
        // file must not.
        EXPECT_EQ(measured > 0, c.bytes > 0);
        // du counts no block for the hole.
        if (const std::int64_t du = duBytes(path); du >= 0 && !c.sparse) {
            EXPECT_EQ(measured, du);
        }
    }
    // A path with nothing there measures 0.
    EXPECT_EQ(DirectorySize::PhysicalFileTotalLength(*FolderItem::FromPath(Path("nothing"))), 0);
}

TEST_F(DirectorySizeTest, GivesUpPastItsBudgetAndYieldsOnTheWay)
{
    // Enough files for a whole walk to pass at least five turns; with the fixture's seven they
    // make the 3007 expected below.
    for (int i = 0; i < 3000; ++i)
        writeFile(mDir.filePath(QStringLiteral("t/a/b/c/f%1").arg(i)), 1);
    int turns = 0;
    auto old = SetYieldHandler([&] { ++turns; });
    DirectorySize size;
    // A budget of 0 leaves no time for the walk, so Update has to report failure.
    EXPECT_FALSE(size.Update(*FolderItem::FromPath(Path("t")), true, 0));
    EXPECT_EQ(size.PhysicalTotalSize(), 0) << "nothing is reported of an unfinished measurement";
    // Forgets the turns of the walk that gave up, so that the five asked for below come from the
    // complete one.
    turns = 0;
    EXPECT_TRUE(size.Update(*FolderItem::FromPath(Path("t")), true, 600));
    // The handler refers to the local turns, so it has to be taken out before the test returns.
    SetYieldHandler(old);
    EXPECT_GE(turns, 5);
    EXPECT_EQ(size.FileCount(), 3007);
}

TEST_F(DirectorySizeTest, TimeOtherThreadsTakeIsNotCharged)
{
    for (int i = 0; i < 2000; ++i)
        writeFile(mDir.filePath(QStringLiteral("t/f%1").arg(i)), 1);
    // Three turns make 0.9 s, well past the budget, so Update succeeds only if it leaves the time
    // spent in the handler out of its sum.
    auto old = SetYieldHandler([] { ::usleep(300000); });
    DirectorySize size;
    // Three turns of 0.3 s each, against a budget of 0.5 s of the walk's own.
    EXPECT_TRUE(size.Update(*FolderItem::FromPath(Path("t")), true, 30));
    SetYieldHandler(old);
}

TEST(DirectorySizeUnprivileged, AFolderThatCannotBeReadCountsWithWhatCanBe)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every folder";
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("t/closed")));
    writeFile(dir.filePath(QStringLiteral("t/open")), 10);
    writeFile(dir.filePath(QStringLiteral("t/closed/inside")), 1000);
    // With write permission alone the folder can be neither listed nor entered, so inside stays
    // uncounted while closed itself still counts as a folder. The file inside has to be written
    // before this.
    QFile::setPermissions(dir.filePath(QStringLiteral("t/closed")), QFileDevice::WriteOwner);
    DirectorySize size;
    EXPECT_TRUE(size.Update(*FolderItem::FromPath(dir.filePath(QStringLiteral("t"))), true, 30));
    EXPECT_EQ(size.FileCount(), 1);
    EXPECT_EQ(size.FolderCount(), 1);
    // Without these rights back, the temporary folder could not be emptied and removed when dir
    // goes out of scope.
    QFile::setPermissions(dir.filePath(QStringLiteral("t/closed")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Visible: no name on the way down from the measured folder begins with ".".
TEST_F(DirectorySizeTest, ScanCountsVisibleAndAllItemsAndCanSkipHiddenContent)
{
    QDir(mDir.path()).mkpath(QStringLiteral("t/.secret/inner"));
    writeFile(Path("t/.secret/shown-name"), 7);
    writeFile(Path("t/.secret/inner/deep"), 9);
    // Worked out from the fixture's 3 folders and 7 files. Of those files only .three is hidden,
    // which leaves 6 visible; shown-name is hidden by the .secret above it. Skipping hidden
    // content therefore lowers the full counts from 5 and 9 to 4 and 7 but leaves the visible ones
    // alone.
    struct Case {
        bool ignoreHidden, recursive;
        std::int64_t folders, files, visibleFolders, visibleFiles;
    } cases[] = {
        {false, true, 5, 9, 3, 6},    // + .secret, inner; + shown-name, deep
        {true, true, 4, 7, 3, 6},     // .secret counted, what it holds is not
        {false, false, 2, 3, 1, 3},   // a and .secret; one, hard, folder-link
    };
    for (const Case &c : cases) {
        DirectorySize size;
        size.IgnoreHiddenFolderContent = c.ignoreHidden;
        ASSERT_TRUE(size.Scan(*FolderItem::FromPath(Path("t")), c.recursive));
        EXPECT_EQ(size.FolderCount(), c.folders) << c.ignoreHidden << c.recursive;
        EXPECT_EQ(size.FileCount(), c.files) << c.ignoreHidden << c.recursive;
        EXPECT_EQ(size.VisibleFolderCount(), c.visibleFolders) << c.ignoreHidden << c.recursive;
        EXPECT_EQ(size.VisibleFileCount(), c.visibleFiles) << c.ignoreHidden << c.recursive;
    }
    // A hidden measured folder shows its own visible content.
    DirectorySize hidden;
    ASSERT_TRUE(hidden.Scan(*FolderItem::FromPath(Path("t/.secret")), true));
    // inner is the visible folder, and shown-name and deep are the visible files.
    EXPECT_EQ(hidden.VisibleFolderCount(), 1);
    EXPECT_EQ(hidden.VisibleFileCount(), 2);
}

// The walk runs on a worker while the caller takes turns; the caller is asked
// whether to call it off before the walk and after each turn.
TEST_F(DirectorySizeTest, ScanRunsToTheEndOnAWorkerAndStopsWhenCalledOff)
{
    for (int i = 0; i < 3000; ++i)
        writeFile(mDir.filePath(QStringLiteral("t/a/b/c/f%1").arg(i)), 1);
    int turns = 0;
    auto old = SetYieldHandler([&] { ++turns; });
    DirectorySize size;
    ASSERT_TRUE(size.Scan(*FolderItem::FromPath(Path("t")), true, [] { return false; }));
    EXPECT_EQ(size.FileCount(), 3007);
    EXPECT_GE(turns, 1) << "the caller waits in turns";

    struct Case {
        const char *name;
        int callOffAtAsk;
    } cases[] = {{"before the walk", 1}, {"after the first turn", 2}};
    // size is used again here, because its 3007 files from the finished scan are what a scan
    // called off must leave standing.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int asks = 0;
        // With callOffAtAsk 1 the first answer is already true and no walk is made; with 2 the
        // first answer is false and the one after the first turn is true.
        EXPECT_FALSE(size.Scan(*FolderItem::FromPath(Path("t")), true, [&] { return ++asks >= c.callOffAtAsk; }));
        EXPECT_EQ(asks, c.callOffAtAsk) << "nothing is asked once it was called off";
        EXPECT_EQ(size.FileCount(), 3007) << "a walk called off leaves the totals before it";
    }
    SetYieldHandler(old);
}

TEST_F(DirectorySizeTest, ScanFailsForAFolderGoneBeforeOrDuringTheWalk)
{
    DirectorySize size;
    EXPECT_FALSE(size.Scan(*FolderItem::FromPath(Path("nothing")), true));
    for (int i = 0; i < 600; ++i)
        writeFile(mDir.filePath(QStringLiteral("t/f%1").arg(i)), 1);
    // Gone at the caller's first turn: whether the worker saw it or not.
    auto old = SetYieldHandler([&] { QDir(Path("t")).removeRecursively(); });
    // Later turns find t already gone, and removing it again changes nothing. Scan must fail even
    // if the worker had finished its walk before the folder went.
    EXPECT_FALSE(size.Scan(*FolderItem::FromPath(Path("t")), true));
    SetYieldHandler(old);
}

TEST_F(DirectorySizeTest, ALinkLoopIsCountedAsALinkAndItsTargetOnce)
{
    // The link leads from t/a/b back up to t, so a walk that followed it would come round to the
    // same folders again and again.
    ASSERT_TRUE(QFile::link(Path("t"), Path("t/a/b/back-to-top")));
    DirectorySize size;
    ASSERT_TRUE(size.Scan(*FolderItem::FromPath(Path("t")), true));
    EXPECT_EQ(size.FolderCount(), 3);
    EXPECT_EQ(size.FileCount(), 8);   // the fixture's seven and the loop
    const std::int64_t du = duBytes(Path("t"));
    if (du >= 0) {
        EXPECT_EQ(size.PhysicalTotalSize(), du);
    }
}
