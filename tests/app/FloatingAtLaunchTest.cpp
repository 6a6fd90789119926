// The floating windows reopened at launch belong to the main window from the
// start: each is shown once the main window is, transient for it. Where the
// window system tells no places (Wayland), what a window's place reads as is
// not remembered: the places of the run before stay for the next launch.
#include "LaunchSupport.h"

#include "storage/QuordaPrefs.h"
#include "storage/WindowSet.h"
#include "windows/info/InfoWindow.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <map>
#include <vector>

using namespace LaunchSupport;

namespace {
using FloatingAtLaunchTest = PlacedWindowsLaunchTest;

QuordaPrefs prefs()
{
    return QuordaPrefs(FolderItem::FromPath(PrefsPath()), QStringLiteral("101"));
}

// A first run that leaves Info and View Options open at quit, where the test
// puts them.
void firstRunWithBothPalettes(const QPoint &info, const QPoint &options)
{
    LaunchedApp first;
    first.WhenOpen = [&](LaunchedApp &a) {
        a.mWin()->MenuFileShowInfo_Action();
        a.mWin()->MenuViewShowViewOptions_Action();
        ASSERT_TRUE(a.mInfoWin && a.mOptionsWin);
        a.mInfoWin->SetLeft(info.x());
        a.mInfoWin->SetTop(info.y());
        a.mOptionsWin->SetLeft(options.x());
        a.mOptionsWin->SetTop(options.y());
    };
    first.Run();
}

// What each palette's owner was as the palette was shown.
struct ShownPalettes : QObject {
    struct Seen {
        bool ownerShown = false;
        bool transientForOwner = false;
    };
    std::map<QString, Seen> seen;
    ShownPalettes() { qApp->installEventFilter(this); }
    ~ShownPalettes() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *w = qobject_cast<QWidget *>(watched);
        if (event->type() != QEvent::Show || !w || !w->isWindow() || !w->parentWidget())
            return false;
        const QString title = w->windowTitle();
        if (title != QStringLiteral("Info") && title != QStringLiteral("View Options"))
            return false;
        QWidget *owner = w->parentWidget()->window();
        seen[title] = {owner->isVisible(),
                       w->windowHandle() && owner->windowHandle()
                           && w->windowHandle()->transientParent() == owner->windowHandle()};
        return false;
    }
};
}

TEST_F(FloatingAtLaunchTest, PalettesReopenedAtLaunchAreShownAfterTheMainWindowAndTransientForIt)
{
    firstRunWithBothPalettes(QPoint(700, 120), QPoint(700, 500));

    ShownPalettes watch;
    LaunchedApp second;
    second.WhenOpen = [&](LaunchedApp &a) {
        ASSERT_TRUE(a.mInfoWin && a.mOptionsWin) << "both palettes reopen";
        const QWindow *main = a.mWin()->Widget()->windowHandle();
        ASSERT_TRUE(main);
        const std::vector<const Window *> palettes = {a.mInfoWin.get(), a.mOptionsWin.get()};
        for (const Window *palette : palettes) {
            ASSERT_TRUE(palette->Widget()->windowHandle());
            EXPECT_EQ(palette->Widget()->windowHandle()->transientParent(), main) << palette->Title().toStdString();
            EXPECT_TRUE(palette->Visible()) << palette->Title().toStdString();
        }
    };
    second.Run();
    ASSERT_EQ(watch.seen.size(), 2u);
    for (const auto &[title, seen] : watch.seen) {
        EXPECT_TRUE(seen.ownerShown) << title.toStdString() << " was shown before the main window";
        EXPECT_TRUE(seen.transientForOwner) << title.toStdString() << " was shown without its owner";
    }
}

TEST_F(FloatingAtLaunchTest, APlaceTheWindowSystemDoesNotTellIsNotRemembered)
{
    const QPoint info(700, 120), options(700, 500), prefsPlace(300, 200);
    const QRect mainFrame(140, 160, 600, 420);
    WriteDataFile(
        DataDictionary(QString(), Frame(mainFrame.x(), mainFrame.y(), mainFrame.width(), mainFrame.height())));
    firstRunWithBothPalettes(info, options);
    LaunchedApp withPrefs;
    withPrefs.WhenOpen = [&](LaunchedApp &a) {
        a.ShowPrefs(0);
        ASSERT_TRUE(a.mPrefsWin);
        a.mPrefsWin->SetLeft(prefsPlace.x());
        a.mPrefsWin->SetTop(prefsPlace.y());
        a.mPrefsWin->Close();
    };
    withPrefs.Run();

    // A window system that tells no places: each window reads as standing in
    // the screen's corner, below its menu bar where it has one.
    Window::SetCanPlaceWindowsForTesting(0);
    LaunchedApp unplaced;
    unplaced.WhenOpen = [&](LaunchedApp &a) {
        ASSERT_TRUE(a.mInfoWin && a.mOptionsWin);
        a.ShowPrefs(0);
        ASSERT_TRUE(a.mPrefsWin);
        const std::vector<Window *> all = {a.mWin(), a.mInfoWin.get(), a.mOptionsWin.get(), a.mPrefsWin.get()};
        for (Window *w : all) {
            w->SetLeft(0);
            w->SetTop(19);
        }
        a.mPrefsWin->Close();
        a.mWin()->MarkChanged();   // the frame is written at quit
    };
    unplaced.Run();
    Window::SetCanPlaceWindowsForTesting(1);

    const QuordaPrefs p = prefs();
    EXPECT_EQ(QPoint(p.getIntValue("KeyInfoWinLeft"), p.getIntValue("KeyInfoWinTop")), info);
    EXPECT_EQ(QPoint(p.getIntValue("KeyOptionsWinLeft"), p.getIntValue("KeyOptionsWinTop")), options);
    EXPECT_EQ(QPoint(p.getIntValue("KeyPrefsWinLeft"), p.getIntValue("KeyPrefsWinTop")), prefsPlace);
    const DictionaryRef data = ReadDataFile();
    ASSERT_TRUE(data);
    const WindowSet stored(data->Value("kWindowSet").As<Dictionary>());
    EXPECT_EQ(QPoint(stored.Left, stored.Top), mainFrame.topLeft());
}
