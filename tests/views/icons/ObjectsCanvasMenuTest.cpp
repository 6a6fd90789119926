#include "CanvasFixture.h"

#include "base/IndexedMenu.h"
#include "base/MenuItemNames.h"
#include "platform/ui/Application.h"
#include "platform/ui/MenuBar.h"

#include <QApplication>
#include <QWidget>

namespace {
// A shown view with the keyboard focus, under an application whose menu bar
// holds the View menu's Clean Up and Arrange By items.
class ObjectsCanvasMenuTest : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        auto view = MenuItem::Create(QStringLiteral("View"));
        cleanup = MenuItem::Create(QStringLiteral("Clean Up"));
        cleanup->Name = MenuItemNames::ViewCleanup;
        arrange = MenuItem::Create(QStringLiteral("Arrange By"));
        arrange->Name = MenuItemNames::ViewArrange;
        view->Append(cleanup);
        view->Append(arrange);
        bar = std::make_shared<MenuBar>();
        bar->Append(view);
        application.SetMenuBar(bar);
        // The view on a window the application lists, in front.
        shown = Window::Make<Window>();
        shown->SetBounds(QRect(100, 100, 600, 600));
        h = RectControl::Make<CanvasScrollBar>(shown.get(), false);
        v = RectControl::Make<CanvasScrollBar>(shown.get(), true);
        canvas = RectControl::Make<RecordingCanvas>(shown.get(), h, v);
        canvas->SetBounds(0, 0, 404, 404);
        shown->Show();
        canvas->SetFocus();
        ASSERT_TRUE(RunLoopUntil([&] { return QApplication::focusWidget() == &canvas->Widget(); }, 2000));
        canvas->AddObjects(arrayOf({MakeItem("b", 300, 200), MakeItem("a", 95, 12)}), false);
    }
    void TearDown() override { shown->Close(); }

    Application application;
    std::shared_ptr<Window> shown;
    std::shared_ptr<MenuBar> bar;
    MenuItemRef cleanup, arrange;
};
}

TEST_F(ObjectsCanvasMenuTest, CleanUpNamesTheSelectionAndIsOffWhileKeptArranged)
{
    bar->EnableMenuItems();
    EXPECT_EQ(cleanup->Text(), QStringLiteral("Clean Up"));
    EXPECT_TRUE(cleanup->Enabled() && arrange->Enabled());
    canvas->Document()->Select(canvas->Objects()->Items[0]->DragObject);
    bar->EnableMenuItems();
    EXPECT_EQ(cleanup->Text(), QStringLiteral("Clean Up Selection"));
    canvas->SetKeepArranged(0);
    bar->EnableMenuItems();
    EXPECT_FALSE(cleanup->Enabled());
    EXPECT_FALSE(arrange->Enabled());
    EXPECT_EQ(cleanup->Text(), QStringLiteral("Clean Up Selection"));
}

TEST_F(ObjectsCanvasMenuTest, CleanUpReflowsByHeightOrMovesTheSelection)
{
    // Nothing selected: all items by their tops, onto the grid.
    canvas->changes.clear();
    EXPECT_FALSE(bar->HandleCommand(MenuItemNames::ViewCleanup));
    EXPECT_EQ(canvas->Objects()->Items[0]->Name(), QStringLiteral("a"));
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 10}, {289, 10}}));
    EXPECT_EQ(canvas->changes, QStringList({"options"}));   // the new places are saved
    canvas->changes.clear();

    // Arrange By sorts once without keeping the order.
    IndexedMenu byName(canvas, 0);
    canvas->MenuHit(byName);
    EXPECT_EQ(canvas->KeepArranged(), -1);
    EXPECT_EQ(canvas->changes, QStringList({"options"}));
}
