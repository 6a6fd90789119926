/*
 * Checks that what the main window shows comes back after a restart, by comparing two snapshots
 * taken in separate runs of the program. One run fills a window, takes a snapshot and saves; a
 * second run starts over the resulting data file and takes another. The data file carries the
 * state between them, so saveOnce has to come before relaunch. One test rearranges the stored
 * dictionaries between the runs, and another writes a damaged file by hand and expects the launch
 * to stop with its bytes unchanged.
 */
#include "LaunchSupport.h"

#include "folders/ManagedFolder.h"
#include "platform/core/Collection.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/list/ObjectsList.h"

using namespace LaunchSupport;

namespace {
// What the main window shows of its items and views.
struct Shown {
    std::vector<std::pair<QString, QPoint>> places;
    std::vector<bool> visible;
    int iconSize = 0;
    bool snap = false;
    int keepArranged = 0;
    Color background;
    int scrollTop = 0;
    int view = 0;

    static Shown Of(MainWindow &w)
    {
        ObjectsContainer &c = *w.FoldersContainer();
        ObjectsCanvas &canvas = *c.theCanvas();
        Shown s;
        for (const DraggableObjectRef &item : canvas.Objects()->Items) {
            s.places.emplace_back(item->Name(), QPoint(item->Left, item->Top));
            const auto model = std::dynamic_pointer_cast<ManagedFolder>(item->DragObject);
            // An item that is no ManagedFolder is recorded as not visible, so this list stays as
            // long as places and the same index means the same item in both.
            s.visible.push_back(model && model->FolderVisible());
        }
        s.iconSize = canvas.IconSize();
        s.snap = canvas.SnapToGrid();
        s.keepArranged = canvas.KeepArranged();
        s.background = canvas.BackgroundColor();
        // The bar is locked for this expression alone, so a snapshot has to be taken while the
        // window still exists.
        s.scrollTop = canvas.vScrollBar.lock()->Value();
        s.view = c.View();
        return s;
    }
    // The vectors compare element by element, so the same items in another order count as a
    // difference.
    bool operator==(const Shown &o) const
    {
        return places == o.places && visible == o.visible && iconSize == o.iconSize && snap == o.snap
            && keepArranged == o.keepArranged && background == o.background && scrollTop == o.scrollTop
            && view == o.view;
    }
};

// GoogleTest finds this through the argument's namespace and uses it to print both sides of a
// failed comparison.
void PrintTo(const Shown &s, std::ostream *out)
{
    *out << "{";
    for (const auto &[name, place] : s.places)
        *out << name.toStdString() << "@" << place.x() << "," << place.y() << " ";
    *out << "icon " << s.iconSize << " snap " << s.snap << " arranged " << s.keepArranged << " scroll " << s.scrollTop
         << " view " << s.view << "}";
}

class MainWindowStateTest : public LaunchTest {
protected:
    // Opening for writing is enough to create an empty file; the QFile closes it on return.
    QString makeFile(const QString &name)
    {
        const QString path = QDir(TestEnvironment::Home()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    // Fills the window with a shown, a hidden and a missing item and sets its
    // views, saves, and answers what it showed.
    Shown saveOnce()
    {
        Shown before;
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            MainWindow &w = *a.mWin();
            ObjectsCanvas &canvas = *w.FoldersContainer()->theCanvas();
            canvas.SetIconSize(48);
            canvas.SetBackgroundColor(Color::FromRGB(40, 90, 160));
            canvas.SetSnapToGrid(true);
            auto items = std::make_shared<ObjectArray>();
            // The order matters: index 1 is hidden and index 2 is removed and moved below, and the
            // tests read visible by the same indexes.
            for (const char *name : {"Shown", "Hidden", "Missing"})
                items->Items.push_back(std::make_shared<DraggableObject>(
                    std::make_shared<ManagedFolder>(FolderItem::FromPath(makeFile(QString::fromLatin1(name))))));
            w.FoldersContainer()->AddObjects(items, false);
            std::static_pointer_cast<ManagedFolder>(items->Items[1]->DragObject)->Hide(true);
            // Removed only now, because the item has to be made from an existing file and be
            // missing by the time of the save.
            QFile::remove(QDir(TestEnvironment::Home()).filePath(QStringLiteral("Missing")));
            items->Items[2]->Top = 1500;   // far below: the view scrolls
            canvas.AdjustSize(false, true);
            canvas.SetKeepArranged(-1);
            // Comes after the item at 1500 and the size adjustment, which give the bar room to
            // reach 60, the value the first test expects.
            canvas.vScrollBar.lock()->SetValue(60);
            w.FoldersContainer()->SetView(1);
            // Taken after the last change and before the save, so it describes what the file
            // should hold.
            before = Shown::Of(w);
            EXPECT_TRUE(w.SaveWinSet());
            // The missing item is counted too: three are stored though two files remain.
            EXPECT_EQ(ReadDataFile()->Value("kWindowSet").As<Dictionary>()->Value("kHowManyObjects").Int32Value(), 3);
        };
        app.Run();
        EXPECT_TRUE(dialogs.Shown.empty());
        return before;
    }

    Shown relaunch()
    {
        Shown after;
        LaunchedApp app;
        app.WhenOpen = [&](LaunchedApp &a) {
            after = Shown::Of(*a.mWin());
            EXPECT_EQ(a.mWin()->ObjectsCount(), 3);
            EXPECT_EQ(a.mWin()->FoldersContainer()->objList->ListCount(), 3);
        };
        app.Run();
        // Without a completed launch the snapshot would keep its default values, so an aborted one
        // is reported here by itself.
        EXPECT_FALSE(app.Kill);
        EXPECT_TRUE(dialogs.Shown.empty());
        return after;
    }
};
}

TEST_F(MainWindowStateTest, ItemsTheirPlacesTheViewsOptionsScrollAndPageSurviveARestart)
{
    const Shown before = saveOnce();
    // Stops the test here on a wrong count, since the next lines index into visible.
    ASSERT_EQ(before.places.size(), 3u);
    EXPECT_TRUE(before.visible[0]);
    EXPECT_FALSE(before.visible[1]);
    EXPECT_EQ(before.view, 1);
    EXPECT_EQ(before.scrollTop, 60);
    EXPECT_EQ(relaunch(), before);
}

TEST_F(MainWindowStateTest, AFileInTheOlderLayoutIsReadTheSameWay)
{
    const Shown before = saveOnce();
    // The icon view's section, with the items, beside the container's.
    const DictionaryRef file = ReadDataFile();
    const DictionaryRef state = file->Value("kWindowSet").As<Dictionary>();
    const DictionaryRef container = state->Value("kObjectsContainer").As<Dictionary>();
    const DictionaryRef canvas = container->Value("kObjectCanvas").As<Dictionary>();
    // The items move from the container into the canvas section, which then moves up beside the
    // container. The local reference keeps that section alive after its removal.
    canvas->SetValue("kObjects", container->Value("kObjects"));
    container->Remove("kObjectCanvas");
    container->Remove("kObjects");
    state->SetValue("kObjectCanvas", canvas);
    WriteDataFile(file);
    EXPECT_EQ(relaunch(), before);
}

TEST_F(MainWindowStateTest, ADamagedContainerSectionStopsTheLaunchAndTheFileIsNotWritten)
{
    // This container has no kObjectCanvas, and neither has the state around it, unlike the older
    // layout above.
    auto container = NewDictionary();
    container->SetValue("kObjectList", NewDictionary());
    container->SetValue("kObjects", NewCollection());
    container->SetValue("kViewPanel", 1);
    DictionaryRef state = Frame(60, 100, 600, 400);
    state->SetValue("kObjectsContainer", container);
    WriteDataFile(DataDictionary(QString(), state));
    // Read before the launch, as the measure for the unchanged file afterwards.
    const QByteArray bytes = ReadBytes(DataPath());

    LaunchedApp app;
    bool opened = false;
    app.WhenOpen = [&](LaunchedApp &) { opened = true; };
    app.Run();
    // Told to move the file aside; never to delete the folder that holds it,
    // with the settings.
    ASSERT_EQ(dialogs.Messages(), QStringList{QStringLiteral("Data file is invalid or corrupted.")});
    // One arg call fills both places: for /h/data the text sought is mv "/h/data"
    // "/h/data.damaged".
    EXPECT_TRUE(dialogs.Shown[0].Explanation.contains(QStringLiteral("mv \"%1\" \"%1.damaged\"").arg(DataPath())))
        << dialogs.Shown[0].Explanation.toStdString();
    EXPECT_FALSE(dialogs.Shown[0].Explanation.contains(QStringLiteral("Delete"), Qt::CaseInsensitive));
    EXPECT_TRUE(app.Kill);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(app.ShownAtOpen);
    EXPECT_EQ(ReadBytes(DataPath()), bytes);
    // The stopped launch leaves no preferences file behind either.
    EXPECT_FALSE(QFile::exists(PrefsPath()));
}
