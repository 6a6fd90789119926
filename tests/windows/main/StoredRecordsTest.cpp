// Records restored from a data file that was copied, written by hand or
// damaged: the refusals of a command over many of them are told in one
// message, in the words of the command; a stored icon is taken at no larger
// size than the views draw, whatever its header claims.

#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "platform/files/AliasRecord.h"
#include "platform/files/Finder.h"
#include "platform/graphics/Picture.h"
#include "storage/WindowSet.h"
#include "storage/XMLDictionary.h"
#include "support/MainWindowScene.h"
#include "support/PictureFixtures.h"
#include "views/container/ObjectsContainer.h"
#include "windows/main/MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <cerrno>
#include <gtest/gtest.h>

namespace {
// Steps one level down a nested dictionary. The tests write through the result and expect the
// change in the enclosing state, so it has to be the stored dictionary itself and not a copy.
DictionaryRef section(const DictionaryRef &d, const char *key)
{
    return d->Value(QString::fromLatin1(key)).As<Dictionary>();
}

// The process's peak resident size in KiB since the last ResetPeak.
long long peakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // VmHWM is the line where Linux reports the peak resident size, in kB. An unreadable file or
    // an absent line gives -1, which a caller must not mistake for a size.
    const auto match =
        QRegularExpression(QStringLiteral("VmHWM:\\s*(\\d+)")).match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Writing 5 to clear_refs makes Linux lower the recorded peak to the present resident size, so a
// later peakKb() tells only of growth since this call.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

class StoredRecordsTest : public ::testing::Test, public MainWindowScene {
protected:
    // Runs before the base classes are torn down, so the window is still there to have its watch
    // stopped.
    ~StoredRecordsTest() override { w->StopWatch(); }

    // The window's state with the stored forms of as many plain items as there
    // are edits, each then edited; the items are gone from the disk.
    DictionaryRef edited(const std::vector<std::function<void(const DictionaryRef &record)>> &edits)
    {
        // Starts from a window with a new item list, so that the saved objects match the edits one
        // to one.
        renew();
        std::vector<FolderItemRef> items;
        for (std::size_t i = 0; i < edits.size(); ++i)
            items.push_back(disk.Make(QStringLiteral("item%1").arg(i)));
        AddSaved(items);
        // The first paint of the process loads what every later one uses.
        w->Show();
        QCoreApplication::processEvents();
        const DictionaryRef container = w->FoldersContainer()->toDictionary(true);
        const CollectionRef objects = container->Value(QStringLiteral("kObjects")).As<Collection>();
        // The collection counts from 1: edit 0 goes to Item(1), edit 1 to Item(2). Each edit
        // receives the innermost dictionary, under kReference and then kDragObject.
        for (std::size_t i = 0; i < edits.size(); ++i)
            edits[i](section(section(objects->Item(int(i) + 1).As<Dictionary>(), "kReference"), "kDragObject"));
        // The folders go only after the state was taken. A record whose edit leaves the alias
        // alone therefore points at nothing when restored, while one edited by at() points at its
        // new path.
        for (const FolderItemRef &item : items)
            QDir().rmdir(item->NativePath());
        renew();
        return container;
    }

    // A new window restored from the state.
    void restore(const DictionaryRef &container)
    {
        auto state = std::make_shared<WindowSet>();
        state->ObjectsContainerDictionary = container;
        w->InitWin(state);
        // Whatever the restoring itself told is dropped, so that a test's count of one message
        // covers its command alone.
        dialogs.Shown.clear();
    }

    void restore(const std::vector<std::function<void(const DictionaryRef &record)>> &edits) { restore(edited(edits)); }

    // Replaces the window: the old one's watch is stopped and the abandoned windows are closed
    // before the flag is reset and the new window takes its place.
    void renew()
    {
        w->StopWatch();
        CloseAbandoned();
        app.Abandoned = false;
        w = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    }

    // A record of the item at the path, as stored, shown or hidden.
    static std::function<void(const DictionaryRef &)> at(const QString &path, bool visible = true)
    {
        // Path and visibility are captured by value because the edit runs later, inside edited(),
        // when the arguments of at() are gone.
        return [path, visible](const DictionaryRef &record) {
            AliasRecord alias;
            // A failed assertion leaves only this lambda: the test is marked as failed but goes on
            // with the record unedited.
            ASSERT_EQ(alias.Create(*FolderItem::FromPath(path)), 0) << path.toStdString();
            const DictionaryRef status = section(record, "kFolderStatus");
            status->SetValue(QStringLiteral("kFolderAliasRecord"),
                             XMLDictionary::String2MemoryBlock(alias.GetRecord()));
            // For "/" the file name is empty, so the root is stored without a title. The first
            // test checks that it still comes back titled "/".
            status->SetValue(QStringLiteral("kFolderTitle"), QFileInfo(path).fileName());
            status->SetValue(QStringLiteral("kFolderVisible"), visible);
        };
    }

    static QString programFolder()
    {
        // Splits at the slashes and keeps all but the last part: "/a/b/prog" gives "/a/b". The
        // link is resolved first, since /proc/self/exe would otherwise yield "/proc/self".
        return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
    }
};
}

TEST_F(StoredRecordsTest, AHideOverManyRefusedRecordsTellsThemInOneMessageNamingTheRoot)
{
    const QString program = programFolder();
    restore({at(QStringLiteral("/")), at(QStringLiteral("/etc")), at(program), at(QStringLiteral("/usr/bin")),
             at(QStringLiteral("/usr/share")), at(QStringLiteral("/var/log")), at(QStringLiteral("/dev")),
             at(QStringLiteral("/proc")), at(QStringLiteral("/etc/passwd"))});
    ASSERT_EQ(w->ObjectsCount(), 9);

    w->HideItems(false);
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Sorry, 9 items could not be hidden."));
    // The nine records fall into two groups, 2 + 7. The root and the program's folder both hold
    // the running program. Of the seven reserved ones the first five are named in list order, and
    // "proc" and "passwd" become "2 more".
    EXPECT_EQ(dialogs.Shown[0].Explanation,
              QStringLiteral("Contains the Shadebox application (2): the file system's root \u201C/\u201D, "
                             "\u201C%1\u201D.\n"
                             "Reserved to the system (7): \u201Cetc\u201D, \u201Cbin\u201D, \u201Cshare\u201D, "
                             "\u201Clog\u201D, \u201Cdev\u201D and 2 more.\n"
                             "Shadebox hides and shows nothing in such places. You can remove those items from the "
                             "list using the \u2018delete\u2019 key.")
                  .arg(QFileInfo(program).fileName()));
    EXPECT_EQ(RecordOf(*w, 0).FolderTitle(), QStringLiteral("/"));
}

// A data file written by hand lists the running program's own file: Hide
// All and Show All refuse it as the add refuses an application, tell it with
// the other refusals, and rename nothing (every rename is caught, so that
// nothing of the build is touched were the check to fail).
TEST_F(StoredRecordsTest, TheProgramsOwnFileIsToldAmongTheRefusalsAndNeverRenamed)
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    std::vector<QByteArray> renames;
    // Stands in for the rename: it notes the source path and fails with EPERM, so an attempt
    // leaves a trace in the list but changes nothing on disk.
    FolderItem::SetNoReplaceRenameForTesting([&renames](const char *from, const char *) {
        renames.emplace_back(from);
        errno = EPERM;
        return -1;
    });
    // Declared after the list, so it is destroyed first: the handler, which refers to the list, is
    // removed before the list goes, even when an assertion ends the test early.
    const auto uncatch = qScopeGuard([] { FolderItem::SetNoReplaceRenameForTesting({}); });
    for (const bool hide : {true, false}) {
        SCOPED_TRACE(hide ? "Hide All" : "Show All");
        // The stored visibility is the opposite of what the command brings about: visible records
        // for Hide All, hidden ones for Show All.
        restore({at(program, hide), at(QStringLiteral("/etc"), hide)});
        ASSERT_EQ(w->ObjectsCount(), 2);
        if (hide)
            w->HideItems(false);
        else
            w->ShowFolders(false);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message,
                  QStringLiteral("Sorry, 2 items could not be %1.").arg(hide ? "hidden" : "shown"));
        EXPECT_EQ(dialogs.Shown[0].Explanation,
                  QStringLiteral("An application (1): \u201C%1\u201D.\n"
                                 "Reserved to the system (1): \u201Cetc\u201D.\n"
                                 "Shadebox hides and shows nothing in such places. You can remove those items from "
                                 "the list using the \u2018delete\u2019 key.")
                      .arg(QFileInfo(program).fileName()));
        EXPECT_EQ(w->ObjectsCount(), 2) << "both stay listed";
    }
    EXPECT_TRUE(renames.empty());
    EXPECT_TRUE(QFileInfo::exists(program));
}

TEST_F(StoredRecordsTest, ARefusedRecordAloneIsToldInTheWordsOfItsCommand)
{
    // The visible flag also picks the command: true is hidden, false is shown. "/etc" appears both
    // ways to prove that the verb follows the command.
    const struct {
        const char *path;
        bool visible;
        const char *message;
    } cases[] = {
        {"/", true,
         "Sorry, you can't hide the file system's root \u201C/\u201D because it contains the Shadebox "
         "application."},
        {"/etc", false, "Sorry, you can't show the item \u201Cetc\u201D because it's reserved to the system."},
        {"/etc", true, "Sorry, you can't hide the item \u201Cetc\u201D because it's reserved to the system."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        restore({at(QString::fromUtf8(c.path), c.visible)});
        if (c.visible)
            w->HideItems(false);
        else
            w->ShowFolders(false);
        ASSERT_EQ(dialogs.Shown.size(), 1u);
        EXPECT_EQ(dialogs.Shown[0].Message, QString::fromUtf8(c.message));
        EXPECT_EQ(dialogs.Shown[0].Explanation,
                  QStringLiteral("Shadebox hides and shows nothing in such a place. You can remove the item from "
                                 "the list using the \u2018delete\u2019 key."));
    }
}

TEST_F(StoredRecordsTest, SeveralItemsNoFileManagerAnsweredForAreToldInOneMessage)
{
    AddSaved({disk.Make("Taxes"), disk.Make("Photos")});
    // Every request goes unanswered while this object lives. Its destructor restores the default
    // even if an assertion returns early.
    struct Unanswered {
        Unanswered()
        {
            Finder::SetHandlerForTesting([](Finder::Request, const QString &) { return false; });
        }
        ~Unanswered() { Finder::SetHandlerForTesting({}); }
    } unanswered;
    w->Items().SelectAll();
    w->RevealSelected();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Sorry, 2 items could not be revealed."));
    EXPECT_EQ(dialogs.Shown[0].Explanation,
              QStringLiteral("No file manager answered (2): \u201CTaxes\u201D, \u201CPhotos\u201D."));
    // Without this the message about revealing would be counted with the one about opening.
    dialogs.Shown.clear();
    w->OpenSelected();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Message, QStringLiteral("Sorry, 2 items could not be opened."));
    EXPECT_EQ(dialogs.Shown[0].Explanation,
              QStringLiteral("The desktop did not open it (2): \u201CTaxes\u201D, \u201CPhotos\u201D."));
}

// A picture of 4096 pixels a side costs 64 MB a plane; the missing item's
// icon, its translucent look and their masks are drawn at its size.
TEST_F(StoredRecordsTest, AMissingItemsStoredIconThatClaimsAHugeSizeIsDrawnAtTheViewsSize)
{
    // A real 16 × 16 picture whose header claims 4096 × 4096. The alias is untouched, so the item
    // is missing once restored.
    const DictionaryRef state = edited({[](const DictionaryRef &record) {
        section(record, "kFolderIcons")
            ->SetValue(QStringLiteral("kFolderIcon"),
                       XMLDictionary::String2MemoryBlock(
                           PictureFixtures::PngClaiming(Picture::Create(16, 16)->ToPNG(), 4096, 4096)));
    }});
    // Must exist before the restore, since the line about the dropped icon is looked for among
    // what is captured from here on.
    ConsoleCapture console;
    // Comes after edited(), so that the memory used to prepare the state is not counted. If the
    // reset fails the measurement means nothing, hence the assertion.
    ASSERT_TRUE(resetPeak());
    const long long before = peakKb();
    QElapsedTimer clock;
    clock.start();
    restore(state);
    w->Show();
    // Asks for each item's plane outright, so the drawing falls within the measured span whether
    // or not a paint event needs it.
    for (const DraggableObjectRef &item : ItemsOf(*w))
        item->PlainImage->Plane();
    QCoreApplication::processEvents();
    const qint64 elapsed = clock.elapsed();
    const long long grown = peakKb() - before;

    ASSERT_EQ(w->ObjectsCount(), 1);
    EXPECT_TRUE(RecordOf(*w, 0).FolderMissing);
    EXPECT_LE(RecordOf(*w, 0).FolderIcon->Width(), ManagedFolder::kLargestIcon);
    EXPECT_LT(elapsed, 1000);
    // The limit is 204800 KiB. One plane at the claimed size takes 4096 × 4096 × 4 bytes, or 65536
    // KiB, so four make 262144 and fail. A single one would pass here, which is why the icon's
    // width is checked as well.
    EXPECT_LT(grown, 200 * 1024) << grown << " KiB";
    EXPECT_TRUE(console.Lines.contains(
        QStringLiteral("Shadebox: the stored icon of \u201Citem0\u201D is dropped and drawn anew: it is 4096 \u00D7 "
                       "4096 pixels, larger than the largest icon (128 \u00D7 128)")))
        << console.Lines.join(QLatin1Char('\n')).toStdString();
}
