/*
 * Runs the options palette with a small application object that stands for the real one. OpenFor
 * gets the application links, both views and the index of the page to show; the application then
 * holds the window until it closes and remembers its place. The tests follow that cycle of
 * opening, switching views, closing and reopening, and check that the panes write straight to the
 * views. Screens are replaced by one of fixed size, so expected positions are exact. The last test
 * walks the accessibility tree of both pages.
 */
#include "ViewOptionsFixture.h"
#include "support/PublishedSettings.h"

#include "base/Settings.h"
#include "base/WindowPlacement.h"
#include "platform/graphics/Screen.h"
#include "platform/ui/Application.h"
#include "platform/ui/PagePanel.h"
#include "windows/ApplicationServices.h"
#include "windows/viewoptions/CanvasViewOptions.h"
#include "windows/viewoptions/ColorButton.h"
#include "windows/viewoptions/ListViewOptions.h"
#include "windows/viewoptions/ViewOptionsWindow.h"
#include "windows/viewoptions/ViewOptionsWindowServices.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace ViewOptionsFixture;

#include "support/AccessibleTree.h"

namespace {
// The application as the palette sees it: it holds the palette, keeps its place
// in its settings and places windows on the screens.
class PaletteApp : public Application,
                   public PublishedSettings,
                   public ApplicationServices,
                   public ViewOptionsWindowServices {
public:
    // The open palette, or null when there is none. This is an owning reference, so the window
    // lives on without the test holding it.
    std::shared_ptr<ViewOptionsWindow> mOptionsWin;

    bool Killed() const override { return false; }
    void AbandonLaunch() override {}
    bool IsInternalCall() const override { return false; }
    void SetInternalCall(bool) override {}
    QString KeptPassword() const override { return {}; }
    void KeepPassword(const QString &) override {}
    bool SaveData(MainWindow &) override { return false; }
    // Placement is passed to the real WindowPlacement code, so the positions checked below are
    // computed and not made up here.
    void ValidateWindowPosition(Window &w, int left, int top, int width, int height) override
    {
        WindowPlacement::ValidateWindowPosition(w, left, top, width, height);
    }
    int CurrentScreen(const Window &w) override { return WindowPlacement::CurrentScreen(w); }
    PictureRef ApplicationIcon() const override { return nullptr; }
    void GoHome(bool) override {}

    std::shared_ptr<ViewOptionsWindow> CurrentOptionsWindow() const override { return mOptionsWin; }
    void OptionsWindowOpened(std::shared_ptr<ViewOptionsWindow> window) override { mOptionsWin = std::move(window); }
    // Keeps the place for the next opening and then lets go of the window. If nobody else holds
    // it, it is destroyed here.
    void OptionsWindowClosed(int left, int top) override
    {
        OptionsWinLeft = left;
        OptionsWinTop = top;
        mOptionsWin = nullptr;
    }

    AppLinks Links() { return AppLinks::Of(*this, mLifeline); }

private:
    Lifeline mLifeline;
};

class PaletteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One screen of 1440 x 900 whose top 25 pixels are taken by the menu bar, which leaves 875
        // available.
        Screen main;
        main.Width = main.AvailableWidth = 1440;
        main.Height = 900;
        main.AvailableTop = 25;
        main.AvailableHeight = 875;
        Screen::SetLayoutForTesting({main});
        Window::SetCanPlaceWindowsForTesting(1);
        canvas = RectControl::Make<OptionsCanvas>();
        list = RectControl::Make<OptionsList>();
    }
    void TearDown() override
    {
        // The palette closes first, while the test screen is still in force; after that the
        // settings shared by all tests are put back.
        closePalette();
        Screen::SetLayoutForTesting({});
        Window::SetCanPlaceWindowsForTesting(-1);
    }

    // View 0 is the canvas page and view 1 the list page.
    std::shared_ptr<ViewOptionsWindow> Open(int view = 0)
    {
        return ViewOptionsWindow::OpenFor(app.Links(), canvas, list, view);
    }
    void closePalette()
    {
        // The local copy keeps the window alive through Close(), during which OptionsWindowClosed
        // clears the application's own reference.
        if (const auto palette = app.mOptionsWin)
            palette->Close();
    }
    static QPoint Place(const Window &w) { return {w.Left(), w.Top()}; }

    // Declared before the views, so it is destroyed after them.
    PaletteApp app;
    std::shared_ptr<OptionsCanvas> canvas;
    std::shared_ptr<OptionsList> list;
};
}

TEST_F(PaletteTest, OpensAsAFloatingPaletteWithOnePageForEachViewBoundToTheViews)
{
    const auto palette = Open(1);
    EXPECT_EQ(app.mOptionsWin, palette);
    EXPECT_EQ(palette->Title(), "View Options");
    EXPECT_EQ(palette->WindowKind(), Window::Kind::Floating);
    EXPECT_EQ(QSize(palette->Width(), palette->Height()), QSize(200, 360));
    EXPECT_FALSE(palette->HasZoomButton());
    EXPECT_TRUE(palette->Visible());
    EXPECT_EQ(palette->OptionsPanel->PageCount(), 2);
    EXPECT_EQ(palette->OptionsPanel->Value(), 1);
    // The page order has to match the view numbers, because the view index is used directly as the
    // page to show.
    EXPECT_EQ(palette->CanvasOptions->Container(), palette->OptionsPanel->Page(0));
    EXPECT_EQ(palette->ListOptions->Container(), palette->OptionsPanel->Page(1));
    EXPECT_EQ(palette->CanvasOptions->mObjCanvas, canvas);
    EXPECT_EQ(palette->ListOptions->mObjList, list);
}

TEST_F(PaletteTest, StandsWhereItWasLastClosedPulledBackOntoTheScreens)
{
    // The first opening ever: the left edge, 21 pixels below the menu bar.
    auto palette = Open();
    // 25 for the menu bar plus 21 gives 46.
    EXPECT_EQ(Place(*palette), QPoint(0, 46));

    palette->SetLeft(300);
    palette->SetTop(200);
    palette->Close();
    EXPECT_EQ(app.mOptionsWin, nullptr);
    // Closing is what records the place; moving the window alone is not relied on here.
    EXPECT_EQ(QPoint(app.OptionsWinLeft, app.OptionsWinTop), QPoint(300, 200));
    EXPECT_EQ(Place(*Open()), QPoint(300, 200));

    // A place on a screen that is gone comes wholly onto the screen there is.
    closePalette();
    app.OptionsWinLeft = 3000;
    app.OptionsWinTop = 2000;
    const auto pulledBack = Open();
    // With a window of 200 x 360 this is (1240, 540): the right and bottom edges touch those of
    // the screen, measured by its full height of 900.
    EXPECT_EQ(Place(*pulledBack), QPoint(1440 - pulledBack->Width(), 900 - pulledBack->Height()));
}

TEST_F(PaletteTest, FollowsTheViewSwitchWhileOpenAndOnlyThen)
{
    auto palette = Open(0);
    palette->ViewSwitched(1);
    EXPECT_EQ(palette->OptionsPanel->Value(), 1);
    palette->ViewSwitched(0);
    EXPECT_EQ(palette->OptionsPanel->Value(), 0);

    palette->Close();
    // The local reference keeps the closed window alive, so the call is valid. Page 0 was showing,
    // so a switch that still got through would be seen as 1.
    palette->ViewSwitched(1);
    EXPECT_EQ(palette->OptionsPanel->Value(), 0) << "a closed palette follows nothing";
    // The next opening shows the page of the view on show then.
    EXPECT_EQ(Open(1)->OptionsPanel->Value(), 1);
}

TEST_F(PaletteTest, ItsPanesChangeTheViewsAtOnce)
{
    auto palette = Open();
    // Drops whatever opening the palette logged and takes the present options as the starting
    // point, so only the choice below counts as a write.
    canvas->Baseline();
    palette->CanvasOptions->TextSizePopup->SetListIndex(5);
    // Row 5 is size 15, and on the list page row 1 is size 11: the size is the row plus 10 in both
    // popups.
    EXPECT_EQ(canvas->Writes(), QStringList({"FontSize=15"}));
    palette->ListOptions->TextSizePopup->SetListIndex(1);
    EXPECT_EQ(list->TextSize(), 11);
}

// Every control of both pages speaks: the slider, the colour swatch and the
// captionless radio buttons of the list page are named in words.
TEST_F(PaletteTest, EveryControlOfBothPagesSpeaks)
{
    using namespace AccessibleTree;
    // Matches childless widgets whose meta-object is exactly QWidget's. That includes subclasses
    // without a meta-object of their own, and leaves out standard Qt controls such as sliders and
    // buttons.
    const auto drawnLeaf = [](QAccessibleInterface *i) {
        return i->object() && i->childCount() == 0 && i->object()->metaObject() == &QWidget::staticMetaObject;
    };
    // Both tallies run over the two openings, since each opening shows only one of the pages.
    int sliders = 0;
    QStringList radios;
    for (int view : {0, 1}) {
        SCOPED_TRACE(view);
        const auto palette = Open(view);
        // Lets the events queued by opening run before the tree is read.
        QApplication::processEvents();
        const QStringList mute = Mute(palette->Widget(), drawnLeaf);
        EXPECT_TRUE(mute.isEmpty()) << mute.join(QLatin1Char('\n')).toStdString();
        for (QAccessibleInterface *iface : Walk(palette->Widget())) {
            // The tree also holds controls that are not on show; skipping the invisible ones keeps
            // them from being counted.
            if (iface->role() == QAccessible::Slider && !iface->state().invisible) {
                ++sliders;
                EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Icon size"));
            }
            if (iface->role() == QAccessible::RadioButton && !iface->state().invisible)
                radios << iface->text(QAccessible::Name);
        }
        // The swatch, shown only for a coloured background, is named too.
        EXPECT_EQ(Of(palette->CanvasOptions->BackColorButton->Widget())->text(QAccessible::Name),
                  QStringLiteral("Background color"));
        // Leaves no palette open, so the next view starts from a new opening.
        closePalette();
    }
    // The only visible slider is the one for the icon size, seen in just one of the two openings.
    EXPECT_EQ(sliders, 1);
    for (const char *name : {"White", "Color", "Picture", "Small icons", "Large icons"})
        EXPECT_TRUE(radios.contains(QString::fromUtf8(name)))
            << name << " in " << radios.join(QLatin1Char(',')).toStdString();
}
