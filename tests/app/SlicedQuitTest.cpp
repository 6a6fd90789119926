// A quit asked for while a Hide All of many items goes through its slices:
// the command ends or stops between two items, the close saves, and the data
// file then reads back whole with every item either hidden and recorded so,
// or untouched and recorded as it was.
#include "LaunchSupport.h"

#include "platform/core/QuitSignals.h"
#include "platform/files/AliasRecord.h"

#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <map>

using namespace LaunchSupport;

namespace {
constexpr int kCount = 2000;

// The path each item record of the data file holds, by the item's name.
void storedPaths(const Variant &value, std::map<QString, QString> &paths)
{
    if (const auto d = value.TryAs<Dictionary>()) {
        const QString modelKey = QStringLiteral("kDragObject");
        if (const auto model = d->HasKey(modelKey) ? d->Value(modelKey).TryAs<Dictionary>() : nullptr) {
            const DictionaryRef status = model->Value(QStringLiteral("kFolderStatus")).As<Dictionary>();
            AliasRecord stored;
            stored.SetRecord(XMLDictionary::MemoryBlock2String(
                status->Value(QStringLiteral("kFolderAliasRecord")).MemoryBlockValue()));
            const QString path = stored.Path();
            QString name = QFileInfo(path).fileName();
            paths[name.startsWith(QLatin1Char('.')) ? name.mid(1) : name] = path;
            return;
        }
        for (const Variant &key : d->Keys())
            storedPaths(d->Value(key), paths);
    } else if (const auto c = value.TryAs<Collection>()) {
        for (int i = 1; i <= c->Count(); ++i)
            storedPaths(c->Item(i), paths);
    }
}

int hiddenIn(const QDir &folder)
{
    return int(folder.entryList({QStringLiteral(".item-*")}, QDir::Files | QDir::Hidden).size());
}

class SlicedQuitTest : public LaunchTest {
protected:
    // kCount files in a folder of their own, none listed yet.
    std::vector<FolderItemRef> makeItems(const QDir &folder)
    {
        QDir(folder).removeRecursively();
        EXPECT_TRUE(QDir().mkpath(folder.path()));
        std::vector<FolderItemRef> files;
        for (int i = 0; i < kCount; ++i) {
            QFile file(folder.filePath(QStringLiteral("item-%1").arg(i)));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            files.push_back(FolderItem::FromPath(file.fileName()));
        }
        return files;
    }
    // The paths the data file records, by the item's name; nil when it does
    // not read back whole.
    static std::optional<std::map<QString, QString>> recorded()
    {
        const DictionaryRef file = ReadDataFile();
        if (!file)
            return std::nullopt;
        std::map<QString, QString> paths;
        storedPaths(Variant(file), paths);
        return paths;
    }
};

// A quit signal that the program takes as it does when it runs: raised at
// the command's first turn of the event loop, taken at the next.
struct SignalAtFirstTurn {
    const QuitSignals handlers{[] { TheApp().Quit(); }};
    QElapsedTimer sinceSignal;
    bool insideCommand = false;

    void arm(MainWindow &w)
    {
        QTimer::singleShot(0, [this, &w] {
            insideCommand = w.CommandRunning();
            sinceSignal.start();
            ::raise(SIGTERM);
        });
    }
};

TEST_F(SlicedQuitTest, AQuitDuringAHideAllLeavesEachItemHiddenAndRecordedOrUntouched)
{
    const QDir folder(QDir(TestEnvironment::Home()).filePath(QStringLiteral("items")));
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    std::vector<FolderItemRef> files;
    for (int i = 0; i < kCount; ++i) {
        QFile file(folder.filePath(QStringLiteral("item-%1").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        files.push_back(FolderItem::FromPath(file.fileName()));
    }
    bool quitInside = false;
    int hiddenAtQuit = -1;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        w.AddFolderItems(files, -1, -1);
        ASSERT_EQ(w.ObjectsCount(), kCount);
        ASSERT_TRUE(w.SaveWinSet());
        // Asked for at the command's first turn of the event loop, as Ctrl+Q
        // or the end of the session would be.
        QTimer::singleShot(0, [&] {
            quitInside = w.CommandRunning();
            hiddenAtQuit = hiddenIn(folder);
            a.Quit();
        });
        w.HideItems(false);
    };
    app.Run();
    EXPECT_TRUE(quitInside) << "the quit was asked for inside the command";
    EXPECT_GT(hiddenAtQuit, 0);
    EXPECT_LT(hiddenAtQuit, kCount);

    const DictionaryRef file = ReadDataFile();
    ASSERT_TRUE(file) << "the data file reads back whole";
    std::map<QString, QString> paths;
    storedPaths(Variant(file), paths);
    ASSERT_EQ(int(paths.size()), kCount);
    int hidden = 0;
    for (int i = 0; i < kCount; ++i) {
        const QString name = QStringLiteral("item-%1").arg(i);
        const bool isHidden = folder.exists(QLatin1Char('.') + name);
        EXPECT_NE(isHidden, folder.exists(name)) << name.toStdString();
        EXPECT_EQ(paths[name], folder.filePath(isHidden ? QLatin1Char('.') + name : name)) << name.toStdString();
        hidden += isHidden ? 1 : 0;
    }
    EXPECT_GE(hidden, hiddenAtQuit);
}
}

TEST_F(SlicedQuitTest, ASignalDuringAHideAllStopsItAtOnceAndTheListKeepsWhatItDid)
{
    const QDir folder(QDir(TestEnvironment::Home()).filePath(QStringLiteral("hidden at a signal")));
    const std::vector<FolderItemRef> files = makeItems(folder);
    SignalAtFirstTurn signal;
    qint64 ended = -1;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        w.AddFolderItems(files, -1, -1);
        ASSERT_TRUE(w.SaveWinSet());
        signal.arm(w);
        w.HideItems(false);
        ended = signal.sinceSignal.elapsed();
    };
    app.Run();
    ASSERT_TRUE(signal.insideCommand);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_LT(ended, 2000);
    const int hidden = hiddenIn(folder);
    EXPECT_GT(hidden, 0);
    EXPECT_LT(hidden, kCount) << "the command went on after the request";

    const auto paths = recorded();
    ASSERT_TRUE(paths) << "the data file reads back whole";
    ASSERT_EQ(int(paths->size()), kCount);
    for (int i = 0; i < kCount; ++i) {
        const QString name = QStringLiteral("item-%1").arg(i);
        const bool isHidden = folder.exists(QLatin1Char('.') + name);
        EXPECT_EQ(paths->at(name), folder.filePath(isHidden ? QLatin1Char('.') + name : name)) << name.toStdString();
    }
}

TEST_F(SlicedQuitTest, ASignalDuringALongAddStopsItAndTheListHoldsWhatJoinedIt)
{
    const QDir folder(QDir(TestEnvironment::Home()).filePath(QStringLiteral("added at a signal")));
    const std::vector<FolderItemRef> files = makeItems(folder);
    SignalAtFirstTurn signal;
    int listed = -1;
    LaunchedApp app;
    app.WhenOpen = [&](LaunchedApp &a) {
        MainWindow &w = *a.mWin();
        ASSERT_TRUE(w.SaveWinSet());
        signal.arm(w);
        w.AddFolderItems(files, -1, -1);
        listed = w.ObjectsCount();
    };
    app.Run();
    ASSERT_TRUE(signal.insideCommand);
    EXPECT_TRUE(app.HasQuit());
    EXPECT_LT(listed, kCount) << "the add went on after the request";
    const auto paths = recorded();
    ASSERT_TRUE(paths) << "the data file reads back whole";
    EXPECT_EQ(int(paths->size()), listed);
    for (const auto &[name, path] : *paths)
        EXPECT_EQ(path, folder.filePath(name));
}
