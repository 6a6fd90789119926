/*
 * Checks which presses drag a window by its content borders, using mouse events made by hand. For
 * each case the test sends a press, a move and a release, then compares the window's position with
 * the one before and reads the presses its subclass recorded. A second test covers the stored
 * thicknesses and a window whose bands are set to zero.
 */
#include "support/ControlEvents.h"

#include "platform/ui/PushButton.h"
#include "windows/main/ContentBorderWindow.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

namespace {
// Sends a mouse event to a window's content at content coordinates.
void sendToWindow(Window &w, QEvent::Type type, int x, int y)
{
    auto *main = static_cast<QMainWindow *>(w.Widget());
    // The point is mapped from the central widget because the content need not start at the main
    // window's top left corner, while the event goes to the main window.
    const QPointF local = main->centralWidget()->mapTo(main, QPoint(x, y));
    // Qt gives the buttons held after the event, so a release has none; a move has the left one
    // held but no button that caused it.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, main->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held, Qt::NoModifier);
    QCoreApplication::sendEvent(main, &event);
}

// 400 x 300 with bands of 35 and 25 pixels and a disabled button across the
// top band at (100, 5), 50 x 20.
class BorderWindow : public ContentBorderWindow {
public:
    BorderWindow()
    {
        SetBounds(QRect(200, 300, 400, 300));
        SetTopBorder(35);
        SetBottomBorder(25);
        Disabled = RectControl::Make<PushButton>(this);
        Disabled->SetBounds(100, 5, 50, 20);
        Disabled->SetEnabled(false);
    }
    std::shared_ptr<PushButton> Disabled;
    QStringList Presses;

protected:
    bool MouseDown(int x, int y) override
    {
        Presses << QStringLiteral("%1,%2").arg(x).arg(y);
        return false;
    }
};
}

TEST(ContentBorderWindowTest, OnlyPressesInTheBandsAndOffDisabledControlsMoveTheWindow)
{
    struct Case {
        int x, y;
        bool moves;
    };
    // The top band of 35 covers y from 0 to 34. With a height of 300 and a bottom band of 25 the
    // limit is 275, which does not move the window, while 276 does. The button's far edges, x =
    // 100 + 50 and y = 5 + 20, still count as the button, and x = 151 is past it.
    const Case cases[] = {
        {10, 34, true},  {10, 35, false},   {10, 275, false}, {10, 276, true},
        {10, 0, true},   {10, 299, true},   {100, 5, false},  {150, 25, false},   // the button's far edges
        {151, 25, true}, {200, 150, false},
    };
    for (const Case &c : cases) {
        // Each case gets a new window, so it starts from the same bounds and with no presses
        // recorded.
        auto w = Window::Make<BorderWindow>();
        w->Show();
        const QPoint before(w->Left(), w->Top());
        sendToWindow(*w, QEvent::MouseButtonPress, c.x, c.y);
        sendToWindow(*w, QEvent::MouseMove, c.x + 20, c.y + 10);
        // The global point is worked out from where the window stands now, so after a drag this
        // release lies further along the screen than the move did. The expected shift stays at
        // (20, 10), so the release must add nothing.
        sendToWindow(*w, QEvent::MouseButtonRelease, c.x + 20, c.y + 10);
        const QPoint moved = c.moves ? before + QPoint(20, 10) : before;
        EXPECT_EQ(QPoint(w->Left(), w->Top()), moved) << c.x << "," << c.y;
        // The subclass hears of every press, with the point where it went down.
        EXPECT_EQ(w->Presses, QStringList{QStringLiteral("%1,%2").arg(c.x).arg(c.y)}) << c.x << "," << c.y;
        w->Close();
    }
}

TEST(ContentBorderWindowTest, TheThicknessesAreKeptAndWithoutBandsNothingMoves)
{
    auto w = Window::Make<BorderWindow>();
    EXPECT_EQ(w->TopBorder(), 35.0f);
    EXPECT_EQ(w->BottomBorder(), 25.0f);
    EXPECT_EQ(w->ContentBorders.left, 0.0f);
    EXPECT_EQ(w->ContentBorders.right, 0.0f);
    w->SetRoundBottom(true);
    EXPECT_TRUE(w->RoundBottom());
    w->SetTopBorder(0);
    w->SetBottomBorder(0);
    // 0 and 299 lie inside the bands at their first thicknesses, so they show that the zeros took
    // effect; 150 lies between the bands either way.
    for (int y : {0, 150, 299})
        EXPECT_FALSE(w->InBorder(y)) << y;
    w->Close();
}
