/*
 * Shows sheets over ordinary windows and clicks on those windows to see which ones are blocked.
 * The fixture puts two windows side by side, one as the sheet's parent and one as a bystander, and
 * each counts the presses that reach it. Clicks enter at the native window, where Qt applies
 * modality, so a blocked press never gets counted. Further tests cover a sheet whose parent goes
 * first and a dialog that loses its close box.
 */
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {
// Counts the presses that reach its content.
class PressWindow : public Window {
public:
    using Window::Window;
    int Presses = 0;

protected:
    bool Event_MouseDown(int, int) override
    {
        ++Presses;
        return false;
    }
};

// Clicks the window as the window system would deliver it, so that a modal
// window in the way blocks the click.
void clickThroughWindowSystem(Window &w)
{
    // The window must have been shown before, as windowHandle() is null until the native window
    // exists.
    QTest::mouseClick(w.Widget()->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
}

struct SheetWindowTest : ::testing::Test {
    // Declared before the windows, so it is made first and destroyed after them.
    Application app;
    std::shared_ptr<PressWindow> parent = Window::Make<PressWindow>();
    std::shared_ptr<PressWindow> other = Window::Make<PressWindow>();

    void SetUp() override
    {
        // The setting is static and would carry over into other tests, so TearDown sets it back to
        // -1.
        Window::SetCanPlaceWindowsForTesting(1);
        parent->SetBounds(QRect(100, 80, 600, 400));
        other->SetBounds(QRect(800, 80, 300, 200));
        parent->Show();
        other->Show();
    }
    void TearDown() override { Window::SetCanPlaceWindowsForTesting(-1); }
};
}

TEST_F(SheetWindowTest, ASheetShowsAtItsParentsTopAndBlocksOnlyItsParent)
{
    auto sheet = Window::Make<PressWindow>(Window::Kind::Sheet, parent.get());
    sheet->SetBounds(QRect(0, 0, 400, 150));
    EXPECT_EQ(sheet->Widget()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->Widget()->windowType(), Qt::Dialog);

    sheet->Show();
    // Showing replaces the position asked for: x is 100 + 200 / 2 = 200 and y is the parent's top,
    // 80. The size stays.
    EXPECT_EQ(sheet->Bounds(), QRect(100 + (600 - 400) / 2, 80, 400, 150));
    clickThroughWindowSystem(*parent);
    clickThroughWindowSystem(*other);
    EXPECT_EQ(parent->Presses, 0);
    // The press counted here proves that such clicks do arrive, so the parent's zero means
    // blocking.
    EXPECT_EQ(other->Presses, 1);

    sheet->Close();
    clickThroughWindowSystem(*parent);
    // One and not two: the press made while the sheet was open is dropped, not delivered later.
    EXPECT_EQ(parent->Presses, 1);
}

TEST_F(SheetWindowTest, ASheetWithoutAParentBlocksTheWholeProgram)
{
    auto sheet = Window::Make<Window>(Window::Kind::Sheet, nullptr);
    EXPECT_EQ(sheet->Widget()->windowModality(), Qt::ApplicationModal);
    sheet->Show();
    clickThroughWindowSystem(*other);
    EXPECT_EQ(other->Presses, 0);
    sheet->Close();
}

TEST_F(SheetWindowTest, ASheetOutlivesItsParentWindow)
{
    auto sheet = Window::Make<PressWindow>(Window::Kind::Sheet, parent.get());
    sheet->Show();
    parent->Close();
    parent.reset();
    QCoreApplication::sendPostedEvents();
    RunLoopFor(10);   // the parent is let go from the event loop
    ASSERT_TRUE(sheet->Widget());
    // A QWidget deletes its children, so the sheet's widget has to be detached before its parent's
    // widget is destroyed, or it would go too.
    EXPECT_FALSE(sheet->Widget()->parentWidget());
    sheet->SetTitle(QStringLiteral("still here"));
    sheet->Close();
    EXPECT_FALSE(sheet->IsOpen());
}

TEST(Window, ADialogWithoutACloseBoxStillClosesThroughItsOwnControls)
{
    Application app;
    auto dialog = Window::Make<Window>(Window::Kind::Modal);
    EXPECT_TRUE(dialog->HasCloseButton());
    dialog->SetBounds(QRect(50, 60, 300, 120));
    dialog->SetHasCloseButton(false);
    EXPECT_FALSE(dialog->HasCloseButton());
    // The window type is stored in the same flags as the close button hint, so the type and the
    // bounds are checked again after the change.
    EXPECT_FALSE(dialog->Widget()->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(dialog->Bounds(), QRect(50, 60, 300, 120));
    EXPECT_EQ(dialog->Widget()->windowType(), Qt::Dialog);
    dialog->Close();
    EXPECT_FALSE(dialog->IsOpen());

    // Documents keep their close box.
    Window document;
    document.SetHasCloseButton(false);
    EXPECT_TRUE(document.HasCloseButton());
}
