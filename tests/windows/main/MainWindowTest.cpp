// The main window over a small application: its layout and first state, the
// Arrange By items, its status line and control states, the hint, activation
// and the close sequence.
#include "base/IndexedMenu.h"
#include "base/MenuItemNames.h"
#include "base/Settings.h"
#include "controls/DoubleButtonClass.h"
#include "controls/MetalButton.h"
#include "controls/MetalMenu.h"
#include "folders/ManagedFolder.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Picture.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/graphics/Screen.h"
#include "platform/threads/Timer.h"
#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/MenuBar.h"
#include "platform/ui/StaticText.h"
#include "storage/WindowSet.h"
#include "support/MainWindowApp.h"
#include "support/Seams.h"
#include "support/TestEnvironment.h"
#include "views/container/ObjectsContainer.h"
#include "views/icons/ObjectArray.h"
#include "views/icons/ObjectsCanvas.h"
#include "views/icons/DraggableObject.h"
#include "windows/ApplicationServices.h"
#include "windows/info/InfoWindow.h"
#include "windows/info/InfoWindowServices.h"
#include "windows/main/MainWindow.h"
#include "windows/menu/WindowMenuItem.h"
#include "windows/viewoptions/ViewOptionsWindow.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"
#include "platform/ui/PagePanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRect>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// The application object of the main window's tests, which also holds the
// view-options palette; its saves only count, and it places a window as asked
// but never below the window's smallest size.
class MainApp : public MainWindowApp, public ViewOptionsWindowServices {
public:
    // Null while no palette is open. The reference here keeps an open palette alive; a test that
    // wants to look at it after it has closed has to hold one of its own.
    std::shared_ptr<ViewOptionsWindow> mOptionsWin;
    std::shared_ptr<ViewOptionsWindow> CurrentOptionsWindow() const override { return mOptionsWin; }
    void OptionsWindowOpened(std::shared_ptr<ViewOptionsWindow> window) override { mOptionsWin = std::move(window); }
    // Keeps the place where the palette stood and lets go of the window, so the next command finds
    // none open and makes a new one.
    void OptionsWindowClosed(int left, int top) override
    {
        OptionsWinLeft = left;
        OptionsWinTop = top;
        mOptionsWin = nullptr;
    }

    int Saves = 0;

    // Counts the save and reports success, as the count is above 0 from the first call on.
    bool SaveData(MainWindow &) override { return ++Saves > 0; }
    // Raises a size below the minimum and leaves the place as asked. A stored width of 300 thus
    // comes out as 515 in the test of the narrow frame, while its height of 420 stays.
    void ValidateWindowPosition(Window &window, int left, int top, int width, int height) override
    {
        window.SetBounds(QRect(left, top, std::max(width, window.MinWidth()), std::max(height, window.MinHeight())));
    }
    PictureRef ApplicationIcon() const override { return nullptr; }
};

// Look-ups go by Name, not by the caption. The window rewords some of these captions, to "Hide
// Selected Item" for one, so an item found by its caption would soon be lost.
MenuItemRef namedItem(const QString &name)
{
    auto item = MenuItem::Create(name);
    item->Name = name;
    return item;
}

// A main window with a menu bar holding the items it words and enables.
struct MainWindowTest : ::testing::Test {
    // Declared ahead of the window, so it is destroyed after it: the window was built on the links
    // this object hands out.
    MainApp app;
    std::shared_ptr<MenuBar> bar = std::make_shared<MenuBar>();
    std::shared_ptr<MainWindow> w;

    // Also called from within tests that need a second window. Whatever must start afresh for such
    // a window belongs here and not in a member's initial value.
    void SetUp() override
    {
        auto menu = MenuItem::Create(QStringLiteral("View"));
        for (const QString &name : {QString(MenuItemNames::ViewArrange), QString(MenuItemNames::MenuHideItem),
                                    QString(MenuItemNames::MenuShowFolder), QString(MenuItemNames::MenuFileOpenFolder),
                                    QString(MenuItemNames::MenuFileRevealFolder)})
            menu->Append(namedItem(name));
        // The first item appended is Arrange By. It must be a submenu, and the bar must be known
        // to the application, before the window is made: the sort items are there as soon as SetUp
        // returns, with no InitWin.
        MenuBar::MakeSubmenu(*menu->Item(0));
        bar->Append(menu);
        auto windows = std::make_shared<WindowMenuItem>();
        windows->Name = MenuItemNames::WindowMenu;
        bar->Append(windows);
        app.SetMenuBar(bar);
        // A new item list comes with the new window, so nothing of the items or the selection
        // passes from one window to the next by way of it.
        w = Window::Make<MainWindow>(app.Links(), std::make_shared<ItemList>());
    }
    // Marking the application abandoned makes the close neither save nor quit, even with changes
    // pending. The flag stays set afterwards, so a test that calls this and goes on to check saves
    // has to clear it.
    void TearDown() override
    {
        app.Abandoned = true;
        if (app.mInfoWin)
            app.mInfoWin->Close();
        w->Close();
    }
    // Counts on through a test, across calls of addItems and new windows, so that two calls give
    // different file names: three items are item1-0, item2-1 and item3-2, and a second call starts
    // at item4-0.
    int mMade = 0;
    MenuItemRef item(const QString &name) const { return bar->FindItem(name); }

    // Items over real files; the ones named in hidden are hidden.
    void addItems(int count, std::initializer_list<int> hidden = {})
    {
        // Puts the objects straight into the container, past AddFolderItems with its checks and
        // messages. The files are created first so that the records are made over something that
        // exists.
        auto items = std::make_shared<ObjectArray>();
        for (int i = 0; i < count; ++i) {
            const QString path =
                QDir(TestEnvironment::Home()).filePath(QStringLiteral("item%1-%2").arg(++mMade).arg(i));
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            items->Items.push_back(
                std::make_shared<DraggableObject>(std::make_shared<ManagedFolder>(FolderItem::FromPath(path))));
        }
        w->FoldersContainer()->AddObjects(items, false);
        // These indexes count within the items of this call, not within the window. Hiding comes
        // after the adding and renames the file on disk.
        for (int i : hidden)
            std::static_pointer_cast<ManagedFolder>(items->Items[i]->DragObject)->Hide(true);
    }
    // Adds to the selection and leaves the rest of it as it was. The controls aren't brought up to
    // date either; tests that read them call UpdateInterface after this.
    void select(std::initializer_list<int> which)
    {
        const auto &all = w->FoldersContainer()->theCanvas()->Objects()->Items;
        for (int i : which)
            w->Items().Extend(all[i]->DragObject);
    }
};
}

TEST_F(MainWindowTest, AFirstLaunchOpensAsBuiltWithTheToolbarAndTheIconView)
{
    w->InitWin(nullptr);
    const Screen main = Screen::At(0);
    // Its frame (the title bar and the menu bar above the content) centred.
    const QMargins m = w->FrameMargins();
    // The window's place is that of its content, so the margins are taken off before halving and
    // the left or top one added back. On a 1920 by 1080 area with a 50-pixel top margin and no
    // others this gives left (1920 - 515) / 2 = 702, rounded down, and top (1080 - 400 - 50) / 2 +
    // 50 = 365.
    EXPECT_EQ(QRect(w->Left(), w->Top(), w->Width(), w->Height()),
              QRect(main.AvailableLeft + (main.AvailableWidth - 515 - m.left() - m.right()) / 2 + m.left(),
                    main.AvailableTop + (main.AvailableHeight - 400 - m.top() - m.bottom()) / 2 + m.top(), 515, 400));
    EXPECT_EQ(w->TopBorder(), 35);
    EXPECT_EQ(w->BottomBorder(), 25);
    EXPECT_EQ(w->FoldersContainer()->View(), 0);
    EXPECT_EQ(w->FoldersContainer()->theCanvas()->BackgroundColor(), Color::FromRGB(52, 84, 135));
    EXPECT_TRUE(w->FoldersContainer()->theCanvas()->HasBackgroundColor());
    EXPECT_FALSE(w->FoldersContainer()->theCanvas()->HasBackGroundImage());
    EXPECT_TRUE(w->Inited());
    EXPECT_TRUE(w->Dirty());   // setting up the icon view counts as a change
    // The container fills what the two borders leave: 400 - 35 - 25 = 340 pixels from 35 down. The
    // status line lies in the bottom strip, which starts at 375.
    const std::vector<std::pair<RectControl *, QRect>> layout = {{w->ActionMenu().get(), {10, 4, 48, 24}},
                                                                 {w->ViewButton().get(), {78, 4, 52, 24}},
                                                                 {w->HideButton().get(), {150, 4, 90, 24}},
                                                                 {w->ShowButton().get(), {250, 4, 90, 24}},
                                                                 {w->PasswordCheckBox().get(), {360, 4, 143, 24}},
                                                                 {w->FoldersContainer().get(), {0, 35, 515, 340}},
                                                                 {w->InfoText().get(), {0, 382, 515, 14}}};
    for (const auto &[control, frame] : layout)
        EXPECT_EQ(QRect(control->Left(), control->Top(), control->Width(), control->Height()), frame);
    EXPECT_EQ(w->PasswordCheckBox()->Caption(), "Require password");
    EXPECT_EQ(w->HideButton()->Caption(), "Hide");
    EXPECT_EQ(w->ShowButton()->Caption(), "Show");
    // Hide and Show wear the toolbar skin, with no arrow, their captions in the
    // small system font, in looks built for their own width.
    for (const auto &button : {w->HideButton(), w->ShowButton()}) {
        EXPECT_EQ(button->Skin, 3);
        EXPECT_FALSE(button->DrawMenuArrow);
        EXPECT_EQ(button->TextFont(), QStringLiteral("SmallSystem"));
        ASSERT_NE(button->Button, nullptr);
        // The look has to be as wide as the button, 90 in the layout above, or it would not fit
        // the frame it is drawn in.
        EXPECT_EQ(button->Button->Width(), 90);
    }
    EXPECT_EQ(w->CloseTimer()->Period(), 200);
    EXPECT_EQ(w->OpenTimer()->Period(), 500);
}

// Each segment of the view switch shows its view's picture, the selected one
// in its pressed form: the switch differs from a bare one in both segments.
TEST_F(MainWindowTest, TheViewSwitchShowsThePicturesOfTheTwoViews)
{
    w->InitWin(nullptr);
    // The yardstick: a switch with the same skin, size and behaviour but no pictures. Set to the
    // same value as the real one, it leaves the pictures as the difference between the two.
    auto bare = RectControl::Make<DoubleButtonClass>(w.get());
    bare->Skin = 1;
    bare->Sticky = true;
    bare->SetBounds(78, 40, 52, 24);
    for (int view : {0, 1}) {
        w->FoldersContainer()->SetView(view);
        w->UpdateInterface();
        bare->SetValue(view);
        ASSERT_EQ(w->ViewButton()->Value(), view);
        const QImage shown = w->ViewButton()->Widget().grab().toImage();
        const QImage plain = bare->Widget().grab().toImage();
        ASSERT_EQ(shown.size(), plain.size());
        // The 52-pixel switch has two halves of 26, so segment 1 covers the columns 26 to 51. Each
        // half has 26 * 24 = 624 pixels, of which more than 20 must differ; a few stray pixels are
        // not taken for a picture.
        for (int segment : {0, 1}) {
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = segment * 26; x < segment * 26 + 26; ++x)
                    differing += shown.pixel(x, y) != plain.pixel(x, y);
            EXPECT_GT(differing, 20) << "view " << view << ", segment " << segment;
        }
        // The selected segment shows the pressed picture, the other the plain one.
        const QString selected = view == 0 ? QStringLiteral("IconsViewPressed") : QStringLiteral("ListViewPressed");
        EXPECT_TRUE(Picture::PixelsEqual(*w->ViewButton()->IconSelected(view),
                                         *Picture::Named(QStringLiteral("controls/") + selected)));
    }
    EXPECT_TRUE(Picture::PixelsEqual(*w->ViewButton()->Icon(0), *Picture::Named(QStringLiteral("controls/IconsView"))));
    EXPECT_TRUE(Picture::PixelsEqual(*w->ViewButton()->Icon(1), *Picture::Named(QStringLiteral("controls/ListView"))));
}

// The list view is stored and the window then put back to the icon view, so that a view of 1 after
// InitWin can come only from the stored state. The stored width of 300 is below the minimum and
// grows to 515.
TEST_F(MainWindowTest, AStoredListViewAndANarrowFrameComeBack)
{
    w->FoldersContainer()->SetView(1);
    auto ws = std::make_shared<WindowSet>();
    ws->Left = 40;
    ws->Top = 60;
    ws->Width = 300;
    ws->Height = 420;
    ws->ObjectsContainerDictionary = w->FoldersContainer()->toDictionary(true);
    w->FoldersContainer()->SetView(0);
    w->InitWin(ws);
    EXPECT_EQ(w->Width(), 515);
    EXPECT_EQ(w->FoldersContainer()->View(), 1);
    EXPECT_EQ(w->ViewButton()->Value(), 1);
}

// A saved window comes back with the items it had selected: the status line
// and the commands show them from the start.
TEST_F(MainWindowTest, ASavedSelectionComesBackWithTheWindow)
{
    addItems(3);
    select({0, 2});
    auto ws = std::make_shared<WindowSet>();
    ws->Left = 40;
    ws->Top = 60;
    ws->Width = 600;
    ws->Height = 420;
    ws->ObjectsContainerDictionary = w->FoldersContainer()->StoredForm();
    TearDown();
    SetUp();
    w->InitWin(ws);
    ASSERT_EQ(w->ObjectsCount(), 3);
    EXPECT_TRUE(w->Items().SelectedAt(0));
    EXPECT_FALSE(w->Items().SelectedAt(1));
    EXPECT_TRUE(w->Items().SelectedAt(2));
    // The commands and the status line are checked with no UpdateInterface call in the test:
    // InitWin must leave them right by itself.
    EXPECT_EQ(w->InfoText()->Text(), QStringLiteral("2 of 3 selected"));
    EXPECT_TRUE(w->HideButton()->Enabled());
    EXPECT_EQ(w->FoldersContainer()->SelCount(), 2);
}

// An item's name is "ArrangeBy" followed by the sort label as it stands, spaces included, as in
// "ArrangeByDate Modified". Code that looks these items up has to keep the space.
TEST_F(MainWindowTest, ArrangeByHasOneItemForEachSortLabel)
{
    const MenuItemRef arrange = item(MenuItemNames::ViewArrange);
    QStringList names;
    for (int i = 0; i < arrange->Count(); ++i)
        names << arrange->Item(i)->Name;
    EXPECT_EQ(names,
              QStringList({"ArrangeByName", "ArrangeByStatus", "ArrangeByDate Modified", "ArrangeByDate Created",
                           "ArrangeBySize", "ArrangeByKind"}));
}

// Wherever the focus lies in the window (here on the check box), the
// commands on the items act on the view shown, and Clean Up's caption and
// enabling follow the selection and the view.
TEST_F(MainWindowTest, ItemCommandsActOnTheViewShownWhereverTheFocusIs)
{
    // The bar made in SetUp has no Edit menu. It is added before InitWin so that the window meets
    // the complete bar.
    auto edit = MenuItem::Create(QStringLiteral("Edit"));
    edit->Append(namedItem(MenuItemNames::EditSelectAll));
    edit->Append(namedItem(MenuItemNames::ViewCleanup));
    bar->Append(edit);
    const MenuItemRef cleanup = item(MenuItemNames::ViewCleanup);
    w->InitWin(nullptr);
    // The view holds the window's focus from the launch on (its keys work at
    // once); the commands must not depend on it.
    EXPECT_EQ(w->Widget()->focusWidget(), &w->FoldersContainer()->theCanvas()->Widget());
    addItems(3);
    const auto &icons = w->FoldersContainer()->theCanvas()->Objects()->Items;
    // Reads the place anew at each call, so a value kept from before the command can be compared
    // with one read after it.
    const auto placeOf = [&](int i) { return QPoint(icons[std::size_t(i)]->Left, icons[std::size_t(i)]->Top); };
    for (const auto &icon : icons) {
        icon->Left += 7;   // off the grid
        icon->Top += 3;
    }
    w->Show();
    QApplication::setActiveWindow(w->Widget());
    QWidget &box = w->PasswordCheckBox()->Widget();
    box.setFocus();
    // Focus arrives through events, so the loop must run before it can be relied on. The commands
    // are sent only once the check box, which knows nothing of items, really has it.
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::focusWidget() == &box; }, 2000));

    select({1});
    // Captions and enabled states of the menu are renewed by this call, as when a menu opens; the
    // selection alone doesn't change them.
    bar->EnableMenuItems();
    EXPECT_EQ(cleanup->Text(), QStringLiteral("Clean Up Selection"));
    EXPECT_TRUE(cleanup->Enabled());
    const QPoint first = placeOf(0), second = placeOf(1);
    bar->HandleCommand(MenuItemNames::ViewCleanup);
    EXPECT_NE(placeOf(1), second) << "the selected icon is placed on the grid";
    // The first icon is off the grid as well. That it stays there shows that Clean Up touched the
    // selection and not the whole view.
    EXPECT_EQ(placeOf(0), first);
    bar->HandleCommand(MenuItemNames::EditSelectAll);
    w->UpdateInterface();
    EXPECT_EQ(w->InfoText()->Text(), QStringLiteral("3 of 3 selected"));

    // The list places no icons; its Select All takes every row.
    w->FoldersContainer()->SetView(1);
    // The focus is put on the check box again for the list view, in case the switch of view has
    // moved it.
    box.setFocus();
    ASSERT_TRUE(RunLoopUntil([&] { return QApplication::focusWidget() == &box; }, 2000));
    // Everything is still selected from the icon view's Select All. Cleared first, the "3 of 3"
    // below can come only from the list's own.
    w->Items().SelectNone();
    bar->EnableMenuItems();
    EXPECT_FALSE(cleanup->Enabled());
    EXPECT_FALSE(item(MenuItemNames::ViewArrange)->Enabled());
    bar->HandleCommand(MenuItemNames::EditSelectAll);
    w->UpdateInterface();
    EXPECT_EQ(w->InfoText()->Text(), QStringLiteral("3 of 3 selected"));
}

// A case gives the items made, the indexes hidden and selected, and what should follow. Hide is
// enabled if something visible is selected, Show if something hidden is: with item 0 hidden and 0
// and 1 selected, both are.
TEST_F(MainWindowTest, StatusLineAndControlsFollowTheItemsAndTheSelection)
{
    struct Case {
        const char *name;
        int items;
        std::initializer_list<int> hidden;
        std::initializer_list<int> selected;
        QString status;
        bool hint, hide, show;
        QString open;
    };
    // The captions go by the number selected, or by the number of items if nothing is selected:
    // three items with none selected read "Open Selected Items", one of the three selected reads
    // "Open Selected Item".
    const Case cases[] = {
        {"empty", 0, {}, {}, "", true, false, false, "Open Selected Item"},
        {"one", 1, {}, {}, "1 item", false, false, false, "Open Selected Item"},
        {"three", 3, {}, {}, "3 items", false, false, false, "Open Selected Items"},
        {"one of three", 3, {}, {1}, "1 of 3 selected", false, true, false, "Open Selected Item"},
        {"mixed two", 3, {0}, {0, 1}, "2 of 3 selected", false, true, true, "Open Selected Items"},
        {"all hidden", 2, {0, 1}, {0, 1}, "2 of 2 selected", false, false, true, "Open Selected Items"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own window, so neither items nor selection of the case before can
        // show through.
        TearDown();
        SetUp();
        w->InitWin(nullptr);
        // The empty window leaves the menu-bar commands as they were.
        item(MenuItemNames::MenuHideItem)->SetEnabled(true);
        // Both are switched on so that the empty case has something to prove: with no items
        // UpdateInterface must leave them on, while the Hide and Show buttons go off.
        item(MenuItemNames::MenuShowFolder)->SetEnabled(true);
        addItems(c.items, c.hidden);
        select(c.selected);
        w->UpdateInterface();
        EXPECT_EQ(w->InfoText()->Text(), c.status);
        EXPECT_EQ(w->MessageCanvas()->Visible(), c.hint);
        EXPECT_EQ(w->HideButton()->Enabled(), c.hide);
        EXPECT_EQ(w->ShowButton()->Enabled(), c.show);
        EXPECT_EQ(item(MenuItemNames::MenuHideItem)->Enabled(), c.items == 0 || c.hide);
        EXPECT_EQ(item(MenuItemNames::MenuShowFolder)->Enabled(), c.items == 0 || c.show);
        EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearOpen), c.open);
        EXPECT_EQ(item(MenuItemNames::MenuFileOpenFolder)->Text(), c.open);
        // The other captions follow the number in the same way, so their ending is taken from the
        // expected Open caption instead of from a column of its own.
        const QString plural = c.open.endsWith('s') ? "s" : "";
        EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearReveal), "Reveal Selected Item" + plural);
        EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearRemove), "Remove Selected Item" + plural);
        EXPECT_EQ(item(MenuItemNames::MenuHideItem)->Text(), "Hide Selected Item" + plural);
    }
}

// The status line writes its numbers as the progress of a command does, in
// the user's locale: Egyptian Arabic writes its own digits.
TEST_F(MainWindowTest, TheStatusLineWritesNumbersInTheUsersLocale)
{
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    w->InitWin(nullptr);
    addItems(3);
    w->UpdateInterface();
    const QString items = w->InfoText()->Text();
    select({1});
    w->UpdateInterface();
    const QString selected = w->InfoText()->Text();
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(items, QStringLiteral("\u0663 items"));
    EXPECT_EQ(selected, QStringLiteral("\u0661 of \u0663 selected"));
}

TEST_F(MainWindowTest, TheHintLetsPressesThroughAndStandsOutOnTheIconView)
{
    w->InitWin(nullptr);
    EXPECT_TRUE(w->MessageCanvas()->MouseTransparent());
    // The list comes first, so that the icon view's round also checks a switch back to it.
    for (int view : {1, 0}) {
        SCOPED_TRACE(view);
        w->FoldersContainer()->SetView(view);
        // The ground is the icon view's own blue, so a white pixel can come only from the text of
        // the hint. In the list view the hint must be drawn in some other colour.
        auto picture = Picture::Create(278, 275);
        picture->Graphics().ForeColor = Color::FromRGB(52, 84, 135);
        picture->Graphics().FillRect(0, 0, 278, 275);
        w->MessageCanvas_Paint(picture->Graphics());
        // Somewhere in the text a pixel is white exactly when the icon view shows.
        bool white = false;
        // Stops at the first white pixel. One is enough, and it must be pure white, as the
        // softened edges of letters are mixed with the ground.
        for (int y = 0; y < 275 && !white; ++y)
            for (int x = 0; x < 278 && !white; ++x)
                white = picture->RGBSurface().Pixel(x, y) == Color::FromRGB(255, 255, 255);
        EXPECT_EQ(white, view == 0);
    }
}

TEST_F(MainWindowTest, ActivationStartsTheShowingTimerOnceAndClearsTheInternalCall)
{
    app.AllVisibleAtOpen = true;
    w->InitWin(nullptr);
    // Set by hand before the activation, so that finding it false afterwards shows that the
    // activation cleared it.
    app.InternalCall = true;
    // A second window to hand the activation to and fro: the main window has to lose it once
    // before the second activation can be tried.
    auto other = Window::Make<Window>();
    other->Show();
    w->Show();
    QApplication::setActiveWindow(w->Widget());
    EXPECT_TRUE(w->FirstOpen());
    EXPECT_EQ(w->OpenTimer()->GetMode(), Timer::ModeSingle);
    EXPECT_FALSE(app.InternalCall);
    // Stopped so that a second start would be visible as a mode other than off when the window
    // becomes active again.
    w->OpenTimer()->SetMode(Timer::ModeOff);
    QApplication::setActiveWindow(other->Widget());
    // An inactive window shows its controls disabled. The gear menu and the view switch come back
    // with the activation; Hide isn't checked there, as there are no items to select.
    EXPECT_FALSE(w->HideButton()->Enabled());
    EXPECT_FALSE(w->ActionMenu()->Enabled());
    EXPECT_FALSE(w->ViewButton()->Enabled());
    QApplication::setActiveWindow(w->Widget());
    EXPECT_EQ(w->OpenTimer()->GetMode(), Timer::ModeOff);
    EXPECT_TRUE(w->ActionMenu()->Enabled());
    EXPECT_TRUE(w->ViewButton()->Enabled());
    other->Close();
}

// A program quits once: each way of closing has its own test.
struct CloseCase {
    // An abandoned application saves and quits nothing, even with changes. Otherwise the window
    // quits once, with one save if something has changed and none if not.
    bool killed, dirty;
    int saves, quits;
};
class MainWindowCloseTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(MainWindowCloseTest, ClosingSavesWhenChangedAndQuitsUnlessKilled)
{
    const CloseCase c = GetParam();
    // InitWin leaves the state changed, so the clean case has to be marked as saved by hand;
    // leaving out MarkChanged would not be enough.
    w->InitWin(nullptr);
    if (c.dirty)
        w->MarkChanged();
    else
        w->Items().MarkSaved(w->Dirty().Current());
    app.Abandoned = c.killed;
    w->Close();
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(app.Saves, c.saves);
    EXPECT_EQ(app.Quits, c.quits);
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowCloseTest,
                         ::testing::Values(CloseCase{true, true, 0, 0}, CloseCase{false, false, 0, 1},
                                           CloseCase{false, true, 1, 1}));

// A frame the user moves or resizes, and nothing else, is a change of the
// state: the close saves it. Showing the window at its frame changes nothing.
TEST_F(MainWindowTest, AFrameTheUserSetsIsSavedAtTheClose)
{
    // The point is a shorthand and not a place: x moves the left edge, y widens the window. (30,
    // 0) moves it 30 to the right at the same size; (0, 40) keeps the place and makes 515 into
    // 555.
    for (const QPoint change : {QPoint(30, 0), QPoint(0, 40)}) {
        SCOPED_TRACE(change.x() ? "moved" : "resized");
        TearDown();
        SetUp();
        // TearDown has just set the flag, and with it set the close would save nothing.
        app.Abandoned = false;
        app.Saves = 0;
        w->InitWin(nullptr);
        w->Items().MarkSaved(w->Dirty().Current());
        w->Show();
        // Gives the events of the first showing time to arrive. Were they taken for a move by the
        // user, the check that follows would find the state changed.
        RunLoopFor(50);
        ASSERT_FALSE(w->Dirty());
        const QRect frame(w->Left() + change.x(), w->Top(), w->Width() + change.y(), w->Height());
        w->SetBounds(frame);
        // The window learns of its new frame through events, so the change is waited for and not
        // expected at once.
        EXPECT_TRUE(RunLoopUntil([&] { return bool(w->Dirty()); }, 2000));
        w->Close();
        EXPECT_EQ(app.Saves, 1);
        ASSERT_NE(w->WinSet(), nullptr);
        // The record must hold the frame the user set, not the one the window opened with.
        EXPECT_EQ(QRect(w->WinSet()->Left, w->WinSet()->Top, w->WinSet()->Width, w->WinSet()->Height), frame);
    }
}

// The first attempt to quit hides the items and is cancelled, with the close left to a timer. That
// gives the hide its time and lets the close save what it changed: one save and one quit in all.
TEST_F(MainWindowTest, HidingAtQuitCancelsOnceThenClosesSavesAndQuits)
{
    app.AllInvisibleAtQuit = true;
    w->InitWin(nullptr);
    addItems(1);
    const auto model =
        std::static_pointer_cast<ManagedFolder>(w->FoldersContainer()->theCanvas()->Objects()->Items[0]->DragObject);
    // The new item asks for a save of its own. It is finished before the counter goes back to 0,
    // or it might be counted with the save of the close.
    w->StopWatch();   // the save the new item asked for has been made
    app.Saves = 0;
    w->Items().MarkSaved(w->Dirty().Current());
    app.Quit();
    EXPECT_FALSE(model->FolderVisible());
    EXPECT_TRUE(w->IsOpen());
    EXPECT_FALSE(app.Quitting());
    EXPECT_TRUE(w->Dirty());   // hiding is a change
    EXPECT_EQ(w->CloseTimer()->GetMode(), Timer::ModeSingle);
    // The timer's action is called by hand next. Switched off, the timer can't fire as well and
    // run the close a second time.
    w->CloseTimer()->SetMode(Timer::ModeOff);
    w->CloseTimer_Action();
    EXPECT_FALSE(w->IsOpen());
    EXPECT_EQ(app.Saves, 1);
    EXPECT_EQ(app.Quits, 1);
}

TEST_F(MainWindowTest, TheViewOptionsCommandTogglesThePaletteOnThePageOfTheView)
{
    w->InitWin(nullptr);
    w->FoldersContainer()->SetView(1);
    EXPECT_FALSE(w->MenuViewShowViewOptions_Action());
    ASSERT_TRUE(app.mOptionsWin);
    // A reference of the test's own: the application drops its one when the palette closes, and
    // IsOpen is still asked after that.
    const auto first = app.mOptionsWin;
    EXPECT_EQ(first->OptionsPanel->Value(), 1);
    // While open it follows the container's switches of view.
    w->FoldersContainer()->SetView(0);
    EXPECT_EQ(first->OptionsPanel->Value(), 0);
    w->FoldersContainer()->SetView(1);
    EXPECT_EQ(first->OptionsPanel->Value(), 1);
    EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearViewOptions), "Hide View Options");
    // Asking again while it is open brings the same one forward.
    w->OpenOptionsWin();
    EXPECT_EQ(app.mOptionsWin, first);
    w->MenuViewShowViewOptions_Action();
    EXPECT_FALSE(app.mOptionsWin);
    EXPECT_FALSE(first->IsOpen());
    // Closed by its own close box, the command opens a new one.
    w->FoldersContainer()->SetView(0);
    w->MenuViewShowViewOptions_Action();
    ASSERT_TRUE(app.mOptionsWin);
    EXPECT_NE(app.mOptionsWin, first);
    EXPECT_EQ(app.mOptionsWin->OptionsPanel->Value(), 0);
    app.mOptionsWin->Close();
    EXPECT_FALSE(app.mOptionsWin);
}

TEST_F(MainWindowTest, ThePaletteOpenAtTheLastQuitReopensWithTheWindow)
{
    // Stands for the flag kept from the last session. InitWin may not act on it yet; the palette
    // opens through OpenRestoredPalettes, called after the window is shown.
    app.OptionsWinOpen = true;
    w->InitWin(nullptr);
    EXPECT_FALSE(app.mOptionsWin) << "a palette opens once its owner is shown";
    w->Show();
    w->OpenRestoredPalettes();
    ASSERT_TRUE(app.mOptionsWin);
    app.mOptionsWin->Close();
}

TEST_F(MainWindowTest, TheInfoCommandAndTheGearItemToggleTheInformationWindow)
{
    w->InitWin(nullptr);
    EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearInfo), "Show Info");
    EXPECT_FALSE(w->MenuFileShowInfo_Action());
    ASSERT_TRUE(app.mInfoWin);
    // Kept to tell the same window brought forward from a new one: after the toggle has closed it,
    // a later window has to be another object.
    const auto first = app.mInfoWin;
    EXPECT_TRUE(first->IsOpen());
    EXPECT_TRUE(first->Visible());
    EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearInfo), "Hide Info");
    // Asking again while it is open brings the same one forward.
    w->OpenInfoWin();
    EXPECT_EQ(app.mInfoWin, first);
    w->MenuFileShowInfo_Action();
    EXPECT_FALSE(app.mInfoWin);
    EXPECT_FALSE(first->IsOpen());

    // The gear menu's item is the same toggle, and its caption follows.
    const auto gear = IndexedMenu::Create(w->ActionMenu(), MainWindow::kGearInfo);
    w->ActionMenu()->MenuHit(*gear);
    ASSERT_TRUE(app.mInfoWin);
    EXPECT_NE(app.mInfoWin, first);
    EXPECT_TRUE(app.mInfoWin->Visible());
    // The caption of this menu item is brought up to date here, before it is read; the one on the
    // gear menu itself was right straight after the command.
    w->ActionMenu()->EnableMenu(*gear);
    EXPECT_EQ(gear->Text(), "Hide Info");
    w->ActionMenu()->MenuHit(*gear);
    EXPECT_FALSE(app.mInfoWin);
    w->ActionMenu()->EnableMenu(*gear);
    EXPECT_EQ(gear->Text(), "Show Info");
}

TEST_F(MainWindowTest, ClosedByItsCloseBoxTheInformationWindowReopensWhereItStood)
{
    w->InitWin(nullptr);
    w->MenuFileShowInfo_Action();
    ASSERT_TRUE(app.mInfoWin);
    // Four different numbers, so that two values swapped on the way to the application and back
    // would be noticed.
    const QRect frame(333, 222, 300, 280);
    app.mInfoWin->SetBounds(frame);
    const auto closed = app.mInfoWin;
    closed->Close();
    EXPECT_FALSE(app.mInfoWin);
    EXPECT_FALSE(closed->IsOpen());

    w->MenuFileShowInfo_Action();
    ASSERT_TRUE(app.mInfoWin);
    // A new window in the old place: the frame must have been kept outside the closed one, which
    // the test holds on to for this comparison.
    EXPECT_NE(app.mInfoWin, closed);
    EXPECT_TRUE(app.mInfoWin->Visible());
    EXPECT_EQ(QRect(app.mInfoWin->Left(), app.mInfoWin->Top(), app.mInfoWin->Width(), app.mInfoWin->Height()), frame);
}

TEST_F(MainWindowTest, TheInformationWindowOpenAtTheLastQuitReopensWithTheWindow)
{
    // Plays the state kept from the last session. Unlike a window closed and opened again within
    // one run, this one has no earlier window to take its frame from, so all four numbers have to
    // come from these fields.
    app.InfoWinOpen = true;
    app.InfoWinLeft = 120;
    app.InfoWinTop = 140;
    app.InfoWinWidth = 290;
    app.InfoWinHeight = 310;
    w->InitWin(nullptr);
    EXPECT_FALSE(app.mInfoWin) << "a palette opens once its owner is shown";
    w->Show();
    w->OpenRestoredPalettes();
    ASSERT_TRUE(app.mInfoWin);
    EXPECT_TRUE(app.mInfoWin->Visible());
    EXPECT_EQ(QRect(app.mInfoWin->Left(), app.mInfoWin->Top(), app.mInfoWin->Width(), app.mInfoWin->Height()),
              QRect(120, 140, 290, 310));
    EXPECT_EQ(w->ActionMenu()->ItemText(MainWindow::kGearInfo), "Hide Info");
}
