// The program from the keyboard alone, on the real windows of a launched
// application: Tab reaches every control that can be used and shows where the
// focus is; Space works the "Require password" box, the view switch and the
// gear; the File menu's Require Password does what the box does and shows its
// state; the menus open by Alt and their letters, or by F10.
#include "LaunchSupport.h"

#include "app/MainMenu.h"
#include "app/MainRoutine.h"
#include "base/MenuItemNames.h"
#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/EditField.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/PushButton.h"
#include "platform/ui/RadioButton.h"
#include "storage/PasswordDigest.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectsCanvas.h"
#include "windows/password/EnterPasswordWindow.h"
#include "windows/prefs/PrefButton.h"
#include "windows/prefs/PrefsWindow.h"
#include "windows/viewoptions/CanvasViewOptions.h"
#include "windows/viewoptions/ColorButton.h"
#include "windows/viewoptions/GridSlider.h"
#include "windows/viewoptions/GridTicksSlider.h"
#include "windows/viewoptions/ViewOptionsWindow.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QSet>
#include <QTest>

using namespace LaunchSupport;

namespace {
const QString kPassword = QStringLiteral("Open Sesame");

void Activate(Window &w)
{
    QApplication::setActiveWindow(w.Widget());
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::activeWindow() == w.Widget(); }, 2000));
}

// A key as the user presses it: to the control with the focus, else the window.
void Press(Window &w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *focus = QApplication::focusWidget();
    QTest::keyClick(focus && focus->window() == w.Widget() ? focus : w.Widget(), key, modifiers);
}

// What the window shows where the control stands.
QImage LookOf(Window &w, QWidget *control)
{
    return w.Widget()->grab(QRect(control->mapTo(w.Widget(), QPoint(0, 0)), control->size())).toImage();
}

// Presses Tab until the control has the focus; false when it never does.
bool TabTo(Window &w, const QWidget &control)
{
    for (int i = 0; i < 60 && QApplication::focusWidget() != &control; ++i)
        Press(w, Qt::Key_Tab);
    return QApplication::focusWidget() == &control;
}

std::shared_ptr<EnterPasswordWindow> OpenSheet(App &app)
{
    for (int i = 0; i < app.WindowCount(); ++i)
        if (auto *sheet = dynamic_cast<EnterPasswordWindow *>(app.WindowAt(i)); sheet && sheet->IsOpen())
            return std::dynamic_pointer_cast<EnterPasswordWindow>(sheet->shared_from_this());
    return nullptr;
}

// The menu the keys opened, with the item of that name made its active one
// by the arrow keys.
QMenu *ArrowTo(const char *itemName)
{
    RunLoopUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    if (!menu)
        return nullptr;
    QAction *wanted = &Application::Current()->MenuBar()->FindItem(QLatin1String(itemName))->QtAction();
    for (int i = 0; i < 20 && menu->activeAction() != wanted; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    return menu->activeAction() == wanted ? menu : nullptr;
}

// Where the focus went, press after press of Tab, and whether the window drew
// it: how each control looked with the focus and with the focus moved on.
struct TabWalk {
    QSet<const QWidget *> reached;
    QSet<const QWidget *> drawn;
};

TabWalk WalkWithTab(Window &w, int presses)
{
    TabWalk walk;
    QWidget *previous = nullptr;
    QImage previousLook;
    for (int i = 0; i < presses; ++i) {
        Press(w, Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        if (previous && focus != previous && LookOf(w, previous) != previousLook)
            walk.drawn.insert(previous);
        previous = focus;
        if (!focus || focus->window() != w.Widget())
            continue;
        walk.reached.insert(focus);
        previousLook = LookOf(w, focus);
    }
    return walk;
}

// The controls a user can work now: shown and enabled; of a group of radio
// buttons the selected one, which Tab stops at (the arrows choose among them).
std::vector<std::pair<QString, const QWidget *>>
Usable(const std::vector<std::pair<const char *, std::shared_ptr<RectControl>>> &controls)
{
    std::vector<std::pair<QString, const QWidget *>> usable;
    for (const auto &[name, control] : controls) {
        if (!control || !control->Enabled() || !control->Widget().isVisible())
            continue;
        if (auto *radio = dynamic_cast<RadioButton *>(control.get()); radio && !radio->Value())
            continue;
        usable.emplace_back(QString::fromLatin1(name), &control->Widget());
    }
    return usable;
}

using KeyboardReachTest = LaunchTest;
}

TEST_F(KeyboardReachTest, TabReachesEveryUsableControlOfEachWindowAndDrawsTheFocus)
{
    LaunchedApp app;
    app.WhenOpen = [](LaunchedApp &a) {
        QApplication::setCursorFlashTime(0);   // a blinking caret is no focus ring
        MainWindow &main = *a.mWin();
        const auto mainControls = [&] {
            return std::vector<std::pair<const char *, std::shared_ptr<RectControl>>>{
                {"gear", main.ActionMenu()},
                {"view switch", main.ViewButton()},
                {"Hide", main.HideButton()},
                {"Show", main.ShowButton()},
                {"Require password", main.PasswordCheckBox()},
                {"icon view", main.FoldersContainer()->theCanvas()},
            };
        };
        const auto optionsControls = [&] {
            main.MenuViewShowViewOptions_Action();
            const CanvasViewOptions &icons = *a.mOptionsWin->CanvasOptions;
            return std::vector<std::pair<const char *, std::shared_ptr<RectControl>>>{
                {"icon size", icons.IconSizeSlider->theSlider},
                {"text size", icons.TextSizePopup},
                {"snap", icons.SnapCheck},
                {"keep arranged", icons.KeepArrangedCheck},
                {"arrange order", icons.ArrangePopup},
                {"white", icons.WhiteRadio},
                {"colour", icons.ColorRadio},
                {"picture", icons.PictureRadio},
                {"colour button", icons.BackColorButton},
                {"choose picture", icons.ChooseImageButton},
                {"scroll picture", icons.ScrollImageCheck},
            };
        };
        const auto prefsControls = [&] {
            a.ShowPrefs(0);
            PrefsWindow &prefs = *a.mPrefsWin;
            return std::vector<std::pair<const char *, std::shared_ptr<RectControl>>>{
                {"General", prefs.GeneralButton},
                {"Updates", prefs.UpdatesButton},
                {"visible at launch", prefs.AllVisibleAtOpenCheck},
                {"hidden at quit", prefs.AllInvisibleAtQuitCheck},
                {"visible on double click", prefs.ShowOnDoubleClickCheck},
            };
        };
        std::shared_ptr<EnterPasswordWindow> sheet;
        const auto sheetControls = [&] {
            main.SetPasswordCheck(true);
            sheet = OpenSheet(a);
            return std::vector<std::pair<const char *, std::shared_ptr<RectControl>>>{
                {"password", sheet ? sheet->PasswordFLD : nullptr},
                {"OK", sheet ? sheet->OkBtn : nullptr},
                {"Cancel", sheet ? sheet->CancelBtn : nullptr},
            };
        };
        const struct {
            const char *name;
            std::function<std::vector<std::pair<const char *, std::shared_ptr<RectControl>>>()> open;
            std::function<Window *()> window;
            int atLeast;   // of the controls listed, those usable as the window opens
        } windows[] = {
            {"main window", mainControls, [&]() -> Window * { return &main; }, 4},
            {"View Options", optionsControls, [&]() -> Window * { return a.mOptionsWin.get(); }, 5},
            {"Preferences", prefsControls, [&]() -> Window * { return a.mPrefsWin.get(); }, 5},
            {"password sheet", sheetControls, [&]() -> Window * { return sheet.get(); }, 3},
        };
        for (const auto &w : windows) {
            SCOPED_TRACE(w.name);
            const auto usable = Usable(w.open());
            Window *window = w.window();
            ASSERT_TRUE(window);
            EXPECT_GE(int(usable.size()), w.atLeast);
            Activate(*window);
            const TabWalk walk = WalkWithTab(*window, 3 * int(usable.size()) + 12);
            for (const auto &[name, widget] : usable) {
                EXPECT_TRUE(walk.reached.contains(widget)) << name.toStdString() << " is not reached by Tab";
                EXPECT_TRUE(walk.drawn.contains(widget)) << name.toStdString() << " shows no focus";
            }
        }
        if (sheet)
            sheet->CancelBtn->Push();
    };
    app.Run();
}

TEST_F(KeyboardReachTest, RequirePasswordIsSetAndClearedByTabAndSpaceAndByItsMenuCommand)
{
    LaunchedApp app;
    // The menu bar, as the program's start gives it.
    app.SetMenuBar(MainMenu::Instance(), QStringLiteral("Shadebox"));
    AddApplicationMenuHandlers();
    app.WhenOpen = [](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        QWidget &box = main.PasswordCheckBox()->Widget();
        Activate(main);
        ASSERT_TRUE(TabTo(main, box));

        // Space ticks the box as a click does: the sheet asks for the password.
        QTest::keyClick(&box, Qt::Key_Space);
        EXPECT_TRUE(main.PasswordCheck());
        EXPECT_TRUE(main.Dirty());
        const auto sheet = OpenSheet(a);
        ASSERT_TRUE(sheet);
        Activate(*sheet);
        for (int step = 0; step < 2; ++step) {
            QTest::keyClicks(&sheet->PasswordFLD->Widget(), kPassword);
            QTest::keyClick(&sheet->PasswordFLD->Widget(), Qt::Key_Return);
        }
        EXPECT_FALSE(sheet->IsOpen());
        EXPECT_TRUE(PasswordDigest::Matches(kPassword, a.Password));

        // The menu command shows the box's state and unticks it: no password.
        Activate(main);
        Press(main, Qt::Key_F, Qt::AltModifier);
        QMenu *file = ArrowTo("MenuFileRequirePassword");
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->activeAction()->isChecked());
        QTest::keyClick(file, Qt::Key_Return);
        EXPECT_FALSE(main.PasswordCheck());
        EXPECT_TRUE(a.Password.isEmpty());

        // F10 opens the first menu; the arrows go on to File. Ticking from the
        // menu asks for the password too, and Escape cancels the sheet.
        Press(main, Qt::Key_F10);
        RunLoopUntil([] { return QApplication::activePopupWidget() != nullptr; }, 2000);
        auto *first = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_TRUE(first);
        EXPECT_EQ(first, &a.MenuBar()->ApplicationMenu()->QtMenu());
        QTest::keyClick(first, Qt::Key_Right);
        file = ArrowTo("MenuFileRequirePassword");
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->activeAction()->isChecked());
        QTest::keyClick(file, Qt::Key_Return);
        EXPECT_TRUE(main.PasswordCheck());
        const auto again = OpenSheet(a);
        ASSERT_TRUE(again);
        Activate(*again);
        Press(*again, Qt::Key_Escape);
        EXPECT_FALSE(again->IsOpen());
        EXPECT_FALSE(main.PasswordCheck());
        EXPECT_TRUE(a.Password.isEmpty());
    };
    app.Run();
}

TEST_F(KeyboardReachTest, SpaceAndTheArrowsWorkTheToolbarsSkinnedControls)
{
    LaunchedApp app;
    app.WhenOpen = [](LaunchedApp &a) {
        MainWindow &main = *a.mWin();
        Activate(main);
        DoubleButtonClass &viewSwitch = *main.ViewButton();
        ASSERT_TRUE(TabTo(main, viewSwitch.Widget()));
        ASSERT_EQ(main.FoldersContainer()->View(), 0);
        const struct {
            Qt::Key key;
            int view;
        } presses[] = {{Qt::Key_Space, 1}, {Qt::Key_Space, 0}, {Qt::Key_Right, 1}, {Qt::Key_Left, 0}};
        for (const auto &p : presses) {
            QTest::keyClick(&viewSwitch.Widget(), p.key);
            EXPECT_EQ(main.FoldersContainer()->View(), p.view) << QKeySequence(p.key).toString().toStdString();
            EXPECT_EQ(viewSwitch.Value(), p.view);
        }

        // Space on the gear pops its menu up, as a press does.
        int popUps = 0;
        MenuItem::SetPopUpResponderForTesting([&](MenuItem &, int, int) {
            ++popUps;
            return MenuItemRef();
        });
        ASSERT_TRUE(TabTo(main, main.ActionMenu()->Widget()));
        QTest::keyClick(&main.ActionMenu()->Widget(), Qt::Key_Space);
        EXPECT_EQ(popUps, 1);

        // A click on a toolbar button leaves the focus where it was.
        ASSERT_TRUE(TabTo(main, main.PasswordCheckBox()->Widget()));
        QTest::mouseClick(&main.ActionMenu()->Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        MenuItem::SetPopUpResponderForTesting({});
        EXPECT_EQ(popUps, 2);
        EXPECT_EQ(QApplication::focusWidget(), &main.PasswordCheckBox()->Widget());
    };
    app.Run();
}
