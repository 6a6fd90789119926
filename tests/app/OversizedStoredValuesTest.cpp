// Launches over a data file whose values are larger than they can ever be, as
// a damaged or hand-written file may hold them: each such value is dropped
// with a console line, and the launch costs about what it costs without it.

#include "BothViews.h"
#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "views/icons/ObjectsCanvas.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <climits>

using namespace LaunchSupport;

namespace {
// The process's peak resident size in KiB since the last resetPeak.
long long peakKb()
{
    const QByteArray status = ReadBytes(QStringLiteral("/proc/self/status"));
    const auto match = QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(QString::fromLatin1(status));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

DictionaryRef section(const DictionaryRef &d, const char *key)
{
    return d->Value(QString::fromLatin1(key)).As<Dictionary>();
}

// What a launch over the data file cost and showed.
struct Launched {
    qint64 Milliseconds = 0;
    long long GrownKb = 0;
    QStringList Titles;
    QStringList Console;
};

class OversizedStoredValuesTest : public LaunchTest {
protected:
    // A data file listing one file of the home folder, as the program saves it.
    DictionaryRef savedList()
    {
        const QString path = QDir(TestEnvironment::Home()).filePath(QStringLiteral("notes.txt"));
        WriteBytes(path, "notes\n");
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            a.mWin()->AddFolderItems({FolderItem::FromPath(path)}, -1, -1);
            EXPECT_TRUE(a.mWin()->SaveWinSet());
        };
        app.Run();
        const DictionaryRef stored = ReadDataFile();
        EXPECT_TRUE(stored);
        return stored;
    }

    static DictionaryRef firstItem(const DictionaryRef &stored)
    {
        const DictionaryRef container = section(section(stored, "kWindowSet"), "kObjectsContainer");
        return container->Value(QStringLiteral("kObjects")).As<Collection>()->Item(1).As<Dictionary>();
    }

    static DictionaryRef firstRecord(const DictionaryRef &stored)
    {
        return section(section(firstItem(stored), "kReference"), "kDragObject");
    }

    static Launched launch()
    {
        Launched launched;
        ConsoleCapture console;
        EXPECT_TRUE(resetPeak());
        const long long before = peakKb();
        QElapsedTimer clock;
        clock.start();
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            ShowInBothViews(*a.mWin());
            launched.Milliseconds = clock.elapsed();
            launched.GrownKb = peakKb() - before;
            for (const DraggableObjectRef &item : a.mWin()->FoldersContainer()->Objects()->Items)
                launched.Titles << std::dynamic_pointer_cast<ManagedFolder>(item->DragObject)->FolderTitle();
            a.Kill = true;   // nothing is written back
        };
        app.Run();
        launched.Console = console.Lines;
        return launched;
    }
};
}

// A title of 10 MiB took minutes and gigabytes to lay out; no name is longer
// than 255 bytes. The launch stays within a second and 200 MB of the same file
// without it, and the missing item shows the name its record was made with.
TEST_F(OversizedStoredValuesTest, ATitleLongerThanANameIsDroppedAndTheLaunchStaysWithinBounds)
{
    const DictionaryRef stored = savedList();
    ASSERT_TRUE(stored);
    // Missing, the item shows its stored title.
    ASSERT_TRUE(QFile::remove(QDir(TestEnvironment::Home()).filePath(QStringLiteral("notes.txt"))));
    const Launched plain = launch();
    ASSERT_EQ(plain.Titles, QStringList{QStringLiteral("notes.txt")});

    section(firstRecord(stored), "kFolderStatus")
        ->SetValue(QStringLiteral("kFolderTitle"), QString(10 * 1024 * 1024, QLatin1Char('W')));
    WriteDataFile(stored);
    const Launched oversized = launch();

    EXPECT_EQ(oversized.Titles, QStringList{QStringLiteral("notes.txt")});
    EXPECT_LT(oversized.Milliseconds - plain.Milliseconds, 1000) << oversized.Milliseconds;
    EXPECT_LT(oversized.GrownKb - plain.GrownKb, 200 * 1024) << oversized.GrownKb << " KiB";
    const QString path = QDir(TestEnvironment::Home()).filePath(QStringLiteral("notes.txt"));
    EXPECT_TRUE(oversized.Console.contains(QStringLiteral("Shadebox: the stored title of the item listed at %1 is "
                                                          "dropped: it is longer than a name can be (255 bytes)")
                                               .arg(path)))
        << oversized.Console.join(QLatin1Char('\n')).left(2000).toStdString();
    EXPECT_TRUE(dialogs.Shown.empty());
}

// Every other text of a record, and a font's name, is bounded the same way: a
// kind, a folder's path, the program's short texts of an item.
TEST_F(OversizedStoredValuesTest, EveryStoredTextLongerThanItCanBeIsDroppedWithAConsoleLine)
{
    struct Case {
        const char *section;
        const char *key;
        qsizetype length;   // the shortest that is dropped
        const char *what;
        const char *bound;
    };
    const Case cases[] = {
        {"kFolderStatus", "kFolderKind", 1025, "kind", "a phrase"},
        {"kFolderStatus", "kFolderPath", PATH_MAX, "folder path", "a path"},
        {"kFolderStatus", "kPassword", 1025, "password", "a phrase"},
        {"kUIElements", "kStatusText", 1025, "status", "a phrase"},
        {"kUIElements", "kActionButtonCaption", 1025, "button caption", "a phrase"},
        {"kFolderInfo", "kCreationDate", 1025, "creation date", "a phrase"},
        {"kFolderInfo", "kFilesLongText", 1025, "count of files", "a phrase"},
    };
    const DictionaryRef stored = savedList();
    ASSERT_TRUE(stored);
    const DictionaryRef record = firstRecord(stored);
    // Three bytes a character in UTF-8: fewer characters than the bound.
    const auto longerThan = [](qsizetype bytes) { return QString(bytes / 3 + 1, QChar(0x4E2D)); };
    for (const Case &c : cases)
        section(record, c.section)->SetValue(QString::fromLatin1(c.key), longerThan(c.length - 1));
    section(firstItem(stored), "kFontSettings")->SetValue(QStringLiteral("kFont"), longerThan(1024));
    WriteDataFile(stored);
    const Launched launched = launch();
    const QString path = QDir(TestEnvironment::Home()).filePath(QStringLiteral("notes.txt"));
    for (const Case &c : cases)
        EXPECT_TRUE(launched.Console.contains(QStringLiteral("Shadebox: the stored %1 of the item listed at %2 is "
                                                             "dropped: it is longer than %3 can be (%4 bytes)")
                                                  .arg(QString::fromLatin1(c.what), path, QString::fromLatin1(c.bound))
                                                  .arg(c.length - 1)))
            << c.key;
    EXPECT_TRUE(launched.Console.contains(
        QStringLiteral("Shadebox: the stored font of an item is dropped: it is longer than a font's name can be (1024 "
                       "bytes)")));
    EXPECT_EQ(launched.Titles, QStringList{QStringLiteral("notes.txt")});
}

// A view's look out of its range is no damaged list: the launch goes on with
// the nearest look allowed, says so in one console line, and shows no alert.
// A look stored as no number is as wrong: the view keeps the look it has.
TEST_F(OversizedStoredValuesTest, AStoredViewLookOutOfItsRangeIsBroughtIntoItAndTheLaunchGoesOn)
{
    const DictionaryRef saved = savedList();
    ASSERT_TRUE(saved);
    // The icon view's own size, as the program keeps it for a new list.
    const int ownIcon =
        section(section(section(section(saved, "kWindowSet"), "kObjectsContainer"), "kObjectCanvas"), "kOptions")
            ->Value(QStringLiteral("kIconSize"))
            .Int32Value();
    const struct {
        const char *section;
        const char *key;
        Variant stored;
        QString shown;   // as the console line tells it
        int taken;
    } cases[] = {
        {"kObjectCanvas", "kIconSize", 8, QStringLiteral("8"), 16},
        {"kObjectCanvas", "kIconSize", 130, QStringLiteral("130"), 128},
        {"kObjectCanvas", "kFontSize", 9, QStringLiteral("9"), 10},
        {"kObjectList", "kFontSize", 40, QStringLiteral("40"), 16},
        {"kObjectCanvas", "kIconSize", QStringLiteral("big"), QStringLiteral("\u201Cbig\u201D"), ownIcon},
        {"kObjectCanvas", "kIconSize", QString(300, QLatin1Char('x')),
         QStringLiteral("\u201C%1\u2026\u201D").arg(QString(40, QLatin1Char('x'))), ownIcon},
        {"kObjectCanvas", "kFontSize", Date(0), QStringLiteral("a date"), ObjectsCanvas::kDefaultFontSize},
        {"kObjectList", "kFontSize", QStringLiteral("12"), QStringLiteral("\u201C12\u201D"), 13},
        {"kObjectList", "kSortedColumn", QStringLiteral("name"), QStringLiteral("\u201Cname\u201D"), -1},
    };
    const QByteArray sound = ReadBytes(DataPath());
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key + " = " + c.shown.toStdString());
        const DictionaryRef stored = ReadDataFile();
        ASSERT_TRUE(stored);
        const DictionaryRef container = section(section(stored, "kWindowSet"), "kObjectsContainer");
        section(section(container, c.section), "kOptions")->SetValue(QString::fromLatin1(c.key), c.stored);
        WriteDataFile(stored);
        dialogs.Shown.clear();
        const Launched launched = launch();
        EXPECT_EQ(launched.Titles, QStringList{QStringLiteral("notes.txt")});
        EXPECT_TRUE(dialogs.Shown.empty()) << (dialogs.Shown.empty() ? "" : dialogs.Shown[0].Message.toStdString());
        const QStringList told = launched.Console.filter(QStringLiteral("Shadebox: the stored "));
        ASSERT_EQ(told.size(), 1) << launched.Console.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("(%1)").arg(c.shown))) << told[0].toStdString();
        EXPECT_TRUE(told[0].endsWith(QStringLiteral(": %1 is taken").arg(c.taken))) << told[0].toStdString();
        WriteBytes(DataPath(), sound);
    }
}
