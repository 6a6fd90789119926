#include "FolderTestSupport.h"

#include "folders/FolderReport.h"
#include "folders/ItemList.h"
#include "folders/ManagedFolder.h"
#include "folders/ViewItem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <stdio.h>
#include <thread>

namespace {
struct Entry : ViewItem {
    DragObjectRef DragObject;
    void UpdateImage() override {}
};

using Entries = ListedItemsOf<Entry>;

constexpr int kItems = 1000;
constexpr int kRuns = 20;
// The listed files that another program swaps with a stranger of its own.
constexpr int kSwapped = 40;

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString itemName(int i)
{
    return QStringLiteral("item%1.txt").arg(i, 4, 10, QLatin1Char('0'));
}

// Another program that swaps listed files with strangers of its own as fast
// as it can, each pair by one exchange of their names, until told to stop or
// until its bound of swaps or time is reached. Every swap keeps the names
// visible or hidden as they were: only a rename by the program makes a
// stranger hidden.
class Swapper {
public:
    Swapper(const QString &folder, std::vector<std::pair<QByteArray, QByteArray>> pairs)
        : mPairs(std::move(pairs)), mFolder(::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY))
    {
        mThread = std::thread([this] { run(); });
    }
    ~Swapper()
    {
        mStop = true;
        mThread.join();
        ::close(mFolder);
    }
    long Swaps() const { return mSwaps; }

private:
    void run()
    {
        constexpr long kMostSwaps = 5'000'000;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (long n = 0; !mStop && n < kMostSwaps; ++n) {
            const auto &[a, b] = mPairs[std::size_t(n) % mPairs.size()];
            if (::renameat2(mFolder, a.constData(), mFolder, b.constData(), RENAME_EXCHANGE) == 0)
                ++mSwaps;
            if (n % 1024 == 0 && std::chrono::steady_clock::now() > end)
                break;
        }
    }

    std::vector<std::pair<QByteArray, QByteArray>> mPairs;
    int mFolder;
    std::atomic<bool> mStop = false;
    std::atomic<long> mSwaps = 0;
    std::thread mThread;
};

class RenameRace : public FolderFixture {
protected:
    void SetUp() override
    {
        FolderFixture::SetUp();
        MainWindowServices::SetCurrent(nullptr);
    }

    // A folder of kItems listed files, the first kSwapped of which have a
    // stranger beside them.
    std::shared_ptr<Entries> ListFolder(const QString &folder)
    {
        MakeFolder(folder);
        auto entries = std::make_shared<Entries>();
        for (int i = 0; i < kItems; ++i) {
            auto entry = std::make_shared<Entry>();
            entry->DragObject = std::make_shared<ManagedFolder>(MakeFile(folder + '/' + itemName(i), "listed"));
            entries->Items.push_back(entry);
            if (i < kSwapped)
                MakeFile(folder + QStringLiteral("/stranger%1").arg(i), "stranger");
        }
        return entries;
    }

    // The strangers that the command hid.
    int StrangersHidden(const QString &folder)
    {
        int hidden = 0;
        for (const QString &name : QDir(Path(folder)).entryList(QDir::Files | QDir::Hidden))
            if (name.startsWith(QLatin1Char('.')) && contents(Path(folder + '/' + name)) == "stranger")
                ++hidden;
        return hidden;
    }
};
}

// Another program swaps listed files with strangers while every item is
// hidden: each rename acts on the listed file or on nothing, so no stranger
// is ever left hidden; a listed file swapped away is told missing.
TEST_F(RenameRace, AFileSwappedInAtAnItemsNameDuringHideAllIsNeverHidden)
{
    QElapsedTimer time;
    time.start();
    int runsWithStrangersHidden = 0;
    long swaps = 0;
    for (int run = 0; run < kRuns; ++run) {
        const QString folder = QStringLiteral("run%1").arg(run);
        ItemList list;
        list.SetItems(ListFolder(folder));
        std::vector<std::pair<QByteArray, QByteArray>> pairs;
        for (int i = 0; i < kSwapped; ++i)
            pairs.emplace_back(QFile::encodeName(itemName(i)), "stranger" + QByteArray::number(i));
        int missing = 0;
        {
            Swapper swapper(Path(folder), pairs);
            list.Hide(false, [&](const FolderReport &report) {
                EXPECT_EQ(report.Code(), FolderResult::Missing);
                ++missing;
                return false;
            });
            swaps += swapper.Swaps();
        }
        list.StopSaving(true);
        const int hidden = StrangersHidden(folder);
        EXPECT_EQ(hidden, 0) << "run " << run;
        runsWithStrangersHidden += hidden > 0;
        EXPECT_LE(missing, kSwapped);
        // The listed files that stayed in place were all hidden.
        for (int i = kSwapped; i < kItems; ++i)
            ASSERT_TRUE(QFile::exists(Path(folder + QStringLiteral("/.") + itemName(i)))) << itemName(i).toStdString();
    }
    EXPECT_EQ(runsWithStrangersHidden, 0);
    EXPECT_GT(swaps, 0);
    printf("%d runs, %ld swaps, %lld ms\n", kRuns, swaps, static_cast<long long>(time.elapsed()));
}
