/*
 * Checks what the info window works out about a file or folder, when the figures appear, and what
 * the record keeps for later. Some tests call Describe, which runs ProcessInfo directly and
 * samples the window at each turn given to other threads; others Select a record and handle events
 * until the computation ends. Many tests fake the clock so that turns and the progress wheel come
 * without real waiting, and some use its readings as the moment to step in during a scan. Where
 * duSizeText gives a text, sizes are compared with it.
 */
#include "windows/info/InfoFixture.h"

#include "base/GlobalLocales.h"
#include "platform/threads/WorkerTask.h"

#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

using namespace InfoWindowTexts;

namespace {
class InfoComputationTest : public InfoFixture {
protected:
    // Runs the computation of the record here and now, as shown in the
    // window; notes each new state of the enclosed entries at the turns it
    // gives the other threads, and whether the progress wheel was showing.
    void Describe(const ManagedFolderRef &record)
    {
        win->mManagedFolder = record;
        auto old = SetYieldHandler([this] {
            const QString state = Entry(kEnclosedFolders()) + QStringLiteral(" | ") + Entry(kEnclosedFiles());
            // Repeats of the last state are skipped, so the list holds changes and not turns.
            // Describe does not clear it, so a test that compares it should describe one record.
            if (states.isEmpty() || states.back() != state)
                states << state;
            // Only a step from hidden to visible counts; a wheel that stays up over many turns is
            // one showing.
            if (win->CalcWheel->Visible() && !wheelSeen)
                ++wheelShowings;
            wheelSeen = win->CalcWheel->Visible();
        });
        win->ProcessInfo(InfoRequest{record, win->Generation()});
        SetYieldHandler(old);
    }

    // The folder of the enclosed-count example: 3 visible folders with 2 more
    // below them, 5 visible files with 12 more below, and hidden items at
    // both levels.
    ManagedFolderRef ExampleTree()
    {
        MakeFolder(QStringLiteral("tree/d1/n1"));
        MakeFolder(QStringLiteral("tree/d2/n2"));
        MakeFolder(QStringLiteral("tree/d3"));
        MakeFolder(QStringLiteral("tree/.hd/sub"));
        MakeFiles(QStringLiteral("tree"), QStringLiteral("f"), 5);
        MakeFiles(QStringLiteral("tree/d1"), QStringLiteral("f"), 4);
        MakeFiles(QStringLiteral("tree/d1/n1"), QStringLiteral("f"), 3);
        MakeFiles(QStringLiteral("tree/d2/n2"), QStringLiteral("f"), 5);
        MakeFile(QStringLiteral("tree/.hf"));
        MakeFile(QStringLiteral("tree/d1/.hf2"));
        MakeFile(QStringLiteral("tree/.hd/x"));
        MakeFile(QStringLiteral("tree/.hd/sub/y"));
        return Record(QStringLiteral("tree"));
    }

    // Ticks that pass 31 at every reading, so that walks give a turn at every
    // look at the clock; `onTick` runs at each reading until it answers true.
    void FastTicks(std::function<bool()> onTick = {})
    {
        Clock::SetTicksForTesting([this, onTick] {
            // tickDone is set only once onTick has returned, so a clock reading made inside onTick
            // calls it again. The callbacks therefore check the shown entry before they act.
            if (onTick && !tickDone)
                tickDone = onTick();
            return ticks += 31;
        });
    }

    QStringList states;
    int wheelShowings = 0;
    bool wheelSeen = false;
    long long ticks = 1000;
    bool tickDone = false;
};

const QString kShort = QStringLiteral("3 (+ 2 nested folders) | 5 (+ 12 in nested folders)");
// With hidden items, d1, d2, d3 and .hd make 4 folders, and n1, n2 and sub make 3 nested ones. The
// five f files and .hf make 6, and the 4 + 3 + 5 = 12 nested files grow to 15 by .hf2, x and y.
const QString kLong = QStringLiteral("4 (+ 3 nested folders) | 6 (+ 15 in nested folders)");
const QString kUnknownCounts = QStringLiteral("-- | --");
}

TEST_F(InfoComputationTest, AFolderIsDescribedStepByStepAndKeptInItsRecord)
{
    const ManagedFolderRef tree = ExampleTree();
    Describe(tree);
    EXPECT_EQ(states, (QStringList{kUnknownCounts, QStringLiteral("3 | 5"), kShort}))
        << "placeholders while the direct count runs, then the direct counts, then pass 2";
    EXPECT_EQ(Keys(), AllLabels());
    EXPECT_EQ(Entry(kKind()), tree->FolderKind);
    EXPECT_EQ(Entry(kWhere()), QDir(mDir.path()).absolutePath());
    EXPECT_EQ(Entry(kModified()), tree->ModificationDate);
    EXPECT_NE(Entry(kModified()), QStringLiteral("--"));
    // Some file systems keep no birth time, so the expected entry depends on where the test runs.
    if (FolderItem::FromPath(Path(QStringLiteral("tree")))->BirthDate()) {
        EXPECT_EQ(Entry(kCreated()), tree->CreationDate);
    } else {
        EXPECT_EQ(Entry(kCreated()), QStringLiteral("--")) << "no birth time, no date";
    }
    const QString du = duSizeText(Path(QStringLiteral("tree")));
    if (!du.isEmpty()) {
        EXPECT_EQ(Entry(kSize()), du);
    }
    EXPECT_EQ(tree->FoldersText + QStringLiteral(" | ") + tree->FilesText, kShort);
    EXPECT_EQ(tree->FoldersLongText + QStringLiteral(" | ") + tree->FilesLongText, kLong);
    EXPECT_TRUE(tree->InfoProcessed());
    EXPECT_EQ(win->FolderInfo->scHeight, win->FolderInfo->p->Height());
}

TEST_F(InfoComputationTest, WithAltHeldTheHiddenItemsShowOnlyOnceAllAreCounted)
{
    win->OptionPressed = true;
    Describe(ExampleTree());
    // The hidden items turn 3 (+ 2) into 4 (+ 3) in a single step at the end; the earlier states
    // are those seen without the flag.
    EXPECT_EQ(states, (QStringList{kUnknownCounts, QStringLiteral("3 | 5"), kShort, kLong}));
}

TEST_F(InfoComputationTest, EnclosedCountsOfAnEmptyFolderAndOfALinkLoop)
{
    MakeFolder(QStringLiteral("empty"));
    MakeFolder(QStringLiteral("loop/inner"));
    // The link inside loop/inner points back up to loop. It is expected to count as one nested
    // file and not to be followed, since following it would lead round without end.
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("loop")), Path(QStringLiteral("loop/inner/up"))));
    struct Case {
        const char *folder;
        const char *shown;
    } cases[] = {
        {"empty", "0 (+ 0 nested folders) | 0 (+ 0 in nested folders)"},
        {"loop", "1 (+ 0 nested folders) | 0 (+ 1 in nested folders)"},
    };
    for (const Case &c : cases) {
        const ManagedFolderRef record = Record(QString::fromLatin1(c.folder));
        Describe(record);
        EXPECT_EQ(Entry(kEnclosedFolders()) + QStringLiteral(" | ") + Entry(kEnclosedFiles()),
                  QString::fromLatin1(c.shown));
        EXPECT_EQ(record->FoldersLongText + QStringLiteral(" | ") + record->FilesLongText,
                  QString::fromLatin1(c.shown));
        EXPECT_TRUE(record->InfoProcessed());
    }
}

TEST_F(InfoComputationTest, TheProgressShowsOnlyAfterASecondAndOnlyOnce)
{
    MakeFolder(QStringLiteral("folder/inside"));
    MakeFile(QStringLiteral("file"), 2048);
    struct Case {
        const char *item;
        bool slow;
        int showings;
    } cases[] = {{"folder", false, 0}, {"folder", true, 1}, {"file", true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item + std::string(c.slow ? " slow" : " quick"));
        ticks = 1000;
        // A slow clock moves on 61 ticks at each reading; a quick one stays at 1000, so no time
        // seems to pass however long the run takes.
        Clock::SetTicksForTesting([this, slow = c.slow] { return slow ? ticks += 61 : ticks; });
        wheelShowings = 0;
        wheelSeen = false;
        Describe(Record(QString::fromLatin1(c.item)));
        EXPECT_EQ(wheelShowings, c.showings);
        EXPECT_FALSE(win->CalcWheel->Visible()) << "hidden at the end";
        EXPECT_FALSE(win->CalcText->Visible());
        EXPECT_EQ(win->CalcText->Text(), kInvisibleIncluded());
    }
}

TEST_F(InfoComputationTest, AnItemGoneFromTheDiskAddsNothing)
{
    MakeFolder(QStringLiteral("gone"));
    const ManagedFolderRef gone = Record(QStringLiteral("gone"));
    // The folder goes only after its record is made, so the computation starts from a record whose
    // path no longer exists.
    QDir(Path(QStringLiteral("gone"))).removeRecursively();
    // The slow clock gives the wheel time to appear, so a count of 0 below is not just due to a
    // quick run.
    Clock::SetTicksForTesting([this] { return ticks += 61; });
    Describe(gone);
    EXPECT_EQ(win->FolderInfo->Data->Count(), 0);
    EXPECT_EQ(wheelShowings, 0);
    EXPECT_FALSE(win->CalcWheel->Visible());
    EXPECT_FALSE(gone->InfoProcessed());
}

TEST_F(InfoComputationTest, AFileIsDescribedAgainAtEveryShowing)
{
    MakeFile(QStringLiteral("file"), 2048);
    const ManagedFolderRef file = Record(QStringLiteral("file"));
    // The second round shows that the first left nothing in the record to reuse, whereas a
    // processed folder is shown from its record.
    for (int showing = 0; showing < 2; ++showing) {
        Select({file});
        EXPECT_EQ(win->FolderInfo->Data->Count(), 0) << "nothing cached to show";
        ASSERT_TRUE(Computing());
        ASSERT_TRUE(RunUntilComputed());
        EXPECT_EQ(Keys(), (QStringList{kKind(), kCreated(), kModified(), kSize(), kWhere()}));
        const QString du = duSizeText(Path(QStringLiteral("file")));
        if (!du.isEmpty()) {
            EXPECT_EQ(Entry(kSize()), du) << "the room it takes, as a folder's walk counts it";
        }
        EXPECT_FALSE(file->InfoProcessed());
    }
}

// A sparse file of 1 GiB takes a block or two: Info shows that room, and says
// that it is the room on disk, not the file's length that a file chooser shows.
TEST_F(InfoComputationTest, ASparseFileShowsTheRoomItTakesUnderSizeOnDisk)
{
    {
        // The inner block closes the file at its end, so the last byte is flushed before the size
        // is measured.
        QFile sparse(Path(QStringLiteral("sparse")));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(qint64(1) << 30));
        // Writing one byte at offset 2^30 - 1 keeps the length at 1 GiB and fills only the last
        // block; what lies before it stays a hole where the file system supports that.
        ASSERT_TRUE(sparse.seek((qint64(1) << 30) - 1));
        ASSERT_EQ(sparse.write("x", 1), 1);
    }
    Select({Record(QStringLiteral("sparse"))});
    ASSERT_TRUE(Computing());
    ASSERT_TRUE(RunUntilComputed());
    EXPECT_EQ(kSize(), QStringLiteral("Size on disk:"));
    const QString du = duSizeText(Path(QStringLiteral("sparse")));
    if (!du.isEmpty()) {
        EXPECT_EQ(Entry(kSize()), du);
    }
    EXPECT_TRUE(Entry(kSize()).endsWith(QStringLiteral(" KB"))) << Entry(kSize()).toStdString();
}

TEST_F(InfoComputationTest, ANewerRequestStopsTheRunningScanBeforeItPublishesOrCaches)
{
    MakeFiles(QStringLiteral("big"), QStringLiteral("f"), 3000);
    MakeFolder(QStringLiteral("next"));
    MakeFile(QStringLiteral("next/one"));
    const ManagedFolderRef big = Record(QStringLiteral("big"));
    const ManagedFolderRef next = Record(QStringLiteral("next"));
    // Once the whole walk of the big folder runs, the user selects the next.
    FastTicks([&] {
        // The bare count 3000 shows only between the direct count and the nested ones, which add a
        // text in brackets. It marks a moment when the scan is under way.
        if (Entry(kEnclosedFiles()) != GlobalLocales::Count(3000))
            return false;
        Select({next});
        return true;
    });
    Select({big});
    ASSERT_TRUE(RunUntilComputed());
    ASSERT_TRUE(tickDone);
    EXPECT_FALSE(big->InfoProcessed());
    EXPECT_EQ(big->FolderSize, 0) << "pass 1 was stopped";
    EXPECT_EQ(big->FilesText, GlobalLocales::Count(3000)) << "only the direct count was kept";
    EXPECT_TRUE(next->InfoProcessed());
    EXPECT_EQ(win->FolderTitle->Text(), QStringLiteral("next"));
    EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("1 (+ 0 in nested folders)"));
    EXPECT_FALSE(win->CalcWheel->Visible());
}

TEST_F(InfoComputationTest, AScanThatGoesOnBehindACachedItemNeverShowsItsFigures)
{
    MakeFiles(QStringLiteral("big"), QStringLiteral("f"), 3000);
    MakeFolder(QStringLiteral("kept"));
    const ManagedFolderRef big = Record(QStringLiteral("big"));
    const ManagedFolderRef kept = Record(QStringLiteral("kept"));
    kept->FilesText = QStringLiteral("7 (+ 0 in nested folders)");
    // A record marked as processed is shown from its own texts and needs no computation, so no
    // newer request stops the scan of big.
    kept->SetInfoProcessed(true);
    int foreign = 0;
    FastTicks([&] {
        if (Entry(kEnclosedFiles()) != GlobalLocales::Count(3000))
            return false;
        Select({kept});
        return true;
    });
    Select({big});
    ASSERT_TRUE(RunEventsUntil([&] {
        // This looks at the entry while events are handled and not just at the end, where a figure
        // of big that had been shown and replaced would go unnoticed.
        if (tickDone && Entry(kEnclosedFiles()) != kept->FilesText)
            ++foreign;
        return !Computing();
    }));
    ASSERT_TRUE(tickDone);
    EXPECT_EQ(foreign, 0);
    EXPECT_EQ(Entry(kEnclosedFiles()), kept->FilesText);
    EXPECT_TRUE(big->InfoProcessed()) << "the scan went on for its own item";
    EXPECT_EQ(big->FilesText, GlobalLocales::Count(3000) + QStringLiteral(" (+ 0 in nested folders)"));
    EXPECT_FALSE(win->CalcWheel->Visible()) << "its progress went with its item";
}

TEST_F(InfoComputationTest, AFolderRemovedDuringItsWalkEndsQuietlyAndTheNextRequestRuns)
{
    MakeFiles(QStringLiteral("big"), QStringLiteral("f"), 3000);
    MakeFolder(QStringLiteral("after"));
    const ManagedFolderRef big = Record(QStringLiteral("big"));
    FastTicks([&] {
        if (Entry(kEnclosedFiles()) != GlobalLocales::Count(3000))
            return false;
        QDir(Path(QStringLiteral("big"))).removeRecursively();
        return true;
    });
    Select({big});
    ASSERT_TRUE(RunUntilComputed());
    ASSERT_TRUE(tickDone);
    EXPECT_FALSE(big->InfoProcessed());
    EXPECT_EQ(Entry(kSize()), QStringLiteral("--"));
    EXPECT_FALSE(win->CalcWheel->Visible());
    ASSERT_TRUE(win->Processing->TryEnter()) << "the lock was left";
    // TryEnter took the lock for the test, which must give it back or the next request could not
    // run.
    win->Processing->Leave();

    const ManagedFolderRef after = Record(QStringLiteral("after"));
    Select({after});
    ASSERT_TRUE(RunUntilComputed());
    EXPECT_TRUE(after->InfoProcessed());
}

// The whole-tree walk is held on its worker until the test lets it go: all the
// while the window handles its events, shows its wheel turning and has not
// published the size.
TEST_F(InfoComputationTest, TheWalkRunsOnAWorkerWhileTheWindowAnswersAndItsWheelTurns)
{
    const ManagedFolderRef tree = ExampleTree();
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<int> started{0};
    std::atomic<bool> onGui{false};
    std::atomic<bool> go{false};
    WorkerTask::SetStartHookForTesting([&] {
        onGui = onGui || std::this_thread::get_id() == gui;
        // Only the second task to start is held, the whole-tree walk. The first, the direct count,
        // passes through, which is why the entry of 5 files can already be checked below.
        if (++started == 2)
            while (!go)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    // An ASSERT that fails returns from the test at once, so the clean-up sits in a destructor. It
    // frees the worker first, then handles events until no thread is left, and only then removes
    // the hook, which uses locals declared before this object and so still alive.
    struct Release {
        std::atomic<bool> &go;
        ~Release()
        {
            go = true;
            RunEventsUntil([] { return ThreadScheduler::Instance().LiveCount() == 0; });
            WorkerTask::SetStartHookForTesting({});
        }
    } release{go};
    Clock::SetTicksForTesting([this] { return ticks += 61; });
    int handled = 0;
    QTimer input;
    QObject::connect(&input, &QTimer::timeout, [&] { ++handled; });
    // The timer stands for user input: five timeouts handled while the worker is held show that
    // the window's thread is not waiting for it.
    input.start(1);

    Select({tree});
    ASSERT_TRUE(RunEventsUntil([&] { return started == 2 && win->CalcWheel->Visible() && handled >= 5; }));
    EXPECT_TRUE(win->CalcWheel->Spinning());
    EXPECT_EQ(Entry(kSize()), QStringLiteral("--")) << "the walk has not ended";
    EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("5"));
    go = true;
    ASSERT_TRUE(RunUntilComputed());
    EXPECT_FALSE(onGui);
    EXPECT_TRUE(tree->InfoProcessed());
    EXPECT_EQ(Entry(kEnclosedFiles()), QStringLiteral("5 (+ 12 in nested folders)"));
    EXPECT_FALSE(win->CalcWheel->Visible());
}
