// The information window's walk of a large folder, as the user meets it: the
// window computes through its own thread while input events keep arriving. It
// prints the walk's time beside `du -sB1` on the same tree, with their ratio,
// and the longest gap between two handled input events during the walk (the
// aim: under 50 ms), and whether the progress wheel turned meanwhile.
//
//   bench_info_walk_gaps [files]   (default 100000)

#include "folders/ManagedFolder.h"
#include "platform/files/FolderItem.h"
#include "platform/threads/ThreadScheduler.h"
#include "platform/ui/ProgressWheel.h"
#include "platform/ui/Runtime.h"
#include "platform/ui/Window.h"
#include "views/icons/DraggableObject.h"
#include "views/icons/ObjectArray.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/info/InfoWindow.h"

#include "BenchSupport.h"
#include "BenchTree.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace {
constexpr int kRuns = 3;
constexpr auto kInputPeriod = std::chrono::milliseconds(2);
const QEvent::Type kInputType = QEvent::Type(QEvent::User + 1);

// Receives the events another thread posts at the pace of fast typing, through
// the queue the window system's input goes through, and keeps the longest
// time between two it handled. (A key event made off the GUI thread would make
// Qt's keyboard device there, so a plain event of its own type stands in.)
class InputProbe : public QObject {
public:
    double LongestGapMs = 0;
    void Restart()
    {
        LongestGapMs = 0;
        mLast = Bench::Clock::now();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() != kInputType)
            return QObject::event(e);
        LongestGapMs = std::max(LongestGapMs, Bench::MsSince(mLast));
        mLast = Bench::Clock::now();
        return true;
    }

private:
    Bench::Clock::time_point mLast = Bench::Clock::now();
};

struct Walk {
    double seconds = 0;
    double longestGapMs = 0;
    double wheelFromMs = -1;   // when the wheel first turned; below 0: never
    std::int64_t bytes = 0;
};

Walk walkOnce(InfoWindow &window, ObjectsCanvas &view, const QString &root, InputProbe &probe)
{
    auto record = std::make_shared<ManagedFolder>(FolderItem::FromPath(root));
    auto item = std::make_shared<DraggableObject>(record);
    view.Objects()->Items = {item};
    view.Document()->Select(record);

    std::atomic<bool> done{false};
    std::thread typist([&] {
        while (!done) {
            QCoreApplication::postEvent(&probe, new QEvent(kInputType));
            std::this_thread::sleep_for(kInputPeriod);
        }
    });
    Walk walk;
    const auto start = Bench::Clock::now();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (walk.wheelFromMs < 0 && window.CalcWheel->Spinning())
            walk.wheelFromMs = Bench::MsSince(start);
        if (record->InfoProcessed() && ThreadScheduler::Instance().LiveCount() == 0)
            loop.quit();
    });
    poll.start(5);
    probe.Restart();
    window.UpdateInfo();
    loop.exec();
    walk.seconds = Bench::SecondsSince(start);
    walk.longestGapMs = probe.LongestGapMs;
    done = true;
    typist.join();
    QCoreApplication::removePostedEvents(&probe);
    walk.bytes = static_cast<std::int64_t>(record->FolderSize);
    return walk;
}
}

int main(int argc, char **argv)
{
    Bench::StartLikeTheProgram();
    Runtime runtime(argc, argv);
    const int files = Bench::CountArgument(argc, argv, 100000);
    QTemporaryDir dir(QStringLiteral("/tmp/shadebox-walk-XXXXXX"));
    if (!dir.isValid() || files < 1) {
        std::fprintf(stderr, "cannot make the tree\n");
        return 1;
    }
    try {
        BenchTree::Make(dir.path(), files, true);
        Window viewWindow;
        auto view = RectControl::Make<ObjectsCanvas>(&viewWindow);
        auto window = Window::Make<InfoWindow>(AppLinks());
        window->InitWith(view);
        InputProbe probe;
        // Both read a warm cache: one run of each first.
        walkOnce(*window, *view, dir.path(), probe);
        std::int64_t theirs = 0;
        BenchTree::Du(dir.path(), theirs);
        std::vector<double> times, gaps, du;
        double wheelFrom = -1;
        std::int64_t ours = 0;
        for (int i = 0; i < kRuns; ++i) {
            const Walk walk = walkOnce(*window, *view, dir.path(), probe);
            times.push_back(walk.seconds);
            gaps.push_back(walk.longestGapMs);
            wheelFrom = walk.wheelFromMs;
            ours = walk.bytes;
            du.push_back(BenchTree::Du(dir.path(), theirs));
        }
        window->Close();
        std::printf("files: %d\n", files);
        std::printf("walk in the window: %.3f s (%lld bytes)\n", Bench::Median(times), static_cast<long long>(ours));
        std::printf("du -sB1:             %.3f s (%lld bytes)\n", Bench::Median(du), static_cast<long long>(theirs));
        std::printf("longest input gap:  %.1f ms (worst of %d walks: %.1f ms; aim < 50 ms)\n", Bench::Median(gaps),
                    kRuns, *std::max_element(gaps.begin(), gaps.end()));
        if (wheelFrom >= 0)
            std::printf("wheel turning from: %.0f ms (it shows once the walk has lasted a second)\n", wheelFrom);
        else
            std::printf("wheel turning from: never (the walk ended within a second)\n");
        std::printf("ratio:              %.2f\n", Bench::Median(times) / Bench::Median(du));
        return BenchTree::BytesAgree(ours, theirs);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
