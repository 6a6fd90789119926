/*
 * Calls the base list's cell painting directly on small transparent images and compares the pixels
 * with colours computed here. background() paints one cell, and expectGradient() checks it line by
 * line against blend(). Selection, the Focused flag, the enabled state and the activity of the
 * window decide which colours are expected. BackgroundEvents shows whether the subclass's
 * background hook was reached, and the last two tests cover the text style and real focus events.
 */
#include "ListTestSupport.h"

#include "views/list/BaseListBox.h"

#include <gtest/gtest.h>

namespace {
// The base list with its painting handlers open to the test.
class PaintedList : public BaseListBox {
public:
    using BaseListBox::BaseListBox;
    using FSGradientListbox::CellBackgroundPaint;
    using FSGradientListbox::CellTextPaint;
    int BackgroundEvents = 0;

protected:
    // Counts the calls that reach a subclass. The tests below expect none for a selected row and
    // one for each other row.
    bool Event_BaseCellBackgroundPaint(Graphics &, int, int) override
    {
        ++BackgroundEvents;
        return false;
    }
};

struct Rgb {
    int r, g, b;
};

Rgb blend(Rgb top, Rgb bottom, int y, int h)
{
    auto channel = [&](int t, int b) { return int(b * (double(y) / h) + t * (double(h - y) / h)); };
    return {channel(top.r, bottom.r), channel(top.g, bottom.g), channel(top.b, bottom.b)};
}

class GradientListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = RectControl::Make<PaintedList>();
        list->SetBounds(0, 0, 200, 150);
        for (const char *text : {"zero", "one", "two", "three", "four", "five"})
            list->AddRow(QLatin1String(text));
        // The focused colours need an active window, so the list is shown and activated, and the
        // events for it are handled, before a test starts.
        list->Widget().show();
        list->Widget().activateWindow();
        QApplication::processEvents();
    }

    // The background of a cell 25 pixels high, as the list paints it.
    QImage background(int row)
    {
        QImage image = cellImage(120, 25);
        Graphics g(image);
        list->CellBackgroundPaint(g, row, 0);
        return image;
    }

    void expectGradient(const QImage &image, Rgb top, Rgb bottom)
    {
        for (int y = 0; y < image.height(); ++y) {
            const Rgb c = blend(top, bottom, y, image.height());
            EXPECT_TRUE(sameColour(image.pixel(60, y), c.r, c.g, c.b)) << "line " << y;
        }
    }

    std::shared_ptr<PaintedList> list;
};

const Rgb kFocusedTop{64, 100, 190}, kFocusedBottom{40, 72, 170};
const Rgb kUnfocusedTop{173, 187, 208}, kUnfocusedBottom{152, 170, 196};

TEST_F(GradientListTest, ASelectedRowBlendsOverOneLineMoreThanItIsHigh)
{
    list->SetListIndex(1);
    // The flag is set by hand, so the test does not depend on the platform giving the list real
    // focus.
    list->Focused = true;
    ASSERT_TRUE(list->Active());
    // Showing the list may already have painted cells, so the count starts again here.
    list->BackgroundEvents = 0;
    expectGradient(background(1), kFocusedTop, kFocusedBottom);
    EXPECT_EQ(list->BackgroundEvents, 0);
}

TEST_F(GradientListTest, TheGradientIsGreyWithoutFocusInAnInactiveWindowOrDisabled)
{
    list->SetListIndex(2);
    struct Case {
        const char *name;
        bool focused, enabled;
    };
    // Each case breaks just one condition, which shows that lost focus or a disabled list is
    // enough by itself for the grey colours.
    for (const Case &c : {Case{"no focus", false, true}, Case{"disabled", true, false}}) {
        list->Focused = c.focused;
        list->SetEnabled(c.enabled);
        SCOPED_TRACE(c.name);
        expectGradient(background(2), kUnfocusedTop, kUnfocusedBottom);
    }
    // Both conditions are put back, leaving the inactive window as the only reason for grey.
    list->SetEnabled(true);
    list->Focused = true;
    // A second list is shown and activated to take the activity away from the first. If the
    // platform does not go along with this, the rest cannot be tested and is skipped.
    auto other = RectControl::Make<PaintedList>();
    other->Widget().show();
    other->Widget().activateWindow();
    QApplication::processEvents();
    if (list->Active())
        GTEST_SKIP() << "the offscreen platform kept the first window active";
    SCOPED_TRACE("inactive window");
    expectGradient(background(2), kUnfocusedTop, kUnfocusedBottom);
}

TEST_F(GradientListTest, StripesFallOnEvenRowsThatAreNotSelected)
{
    list->Striped = true;
    list->SetListIndex(2);
    list->BackgroundEvents = 0;
    for (int row = 0; row < 6; ++row) {
        const QImage image = background(row);
        const QRgb p = image.pixel(10, 10);
        if (row == 2)
            EXPECT_FALSE(sameColour(p, 236, 243, 254));
        else if (row % 2 == 0)
            EXPECT_TRUE(sameColour(p, 236, 243, 254)) << "row " << row;
        else
            EXPECT_EQ(qAlpha(p), 0) << "row " << row;
    }
    // Six rows were painted, and the selected row 2 does not reach the hook.
    EXPECT_EQ(list->BackgroundEvents, 5);
}

TEST_F(GradientListTest, SelectedTextIsWhiteAndBoldOtherTextBlack)
{
    list->SetListIndex(0);
    QImage image = cellImage(50, 20);
    Graphics selected(image), plain(image);
    // Neither white nor black, so both results below prove that the colour was set by the call and
    // not left as it was.
    selected.ForeColor = plain.ForeColor = Color::FromRGB(9, 9, 9);
    list->CellTextPaint(selected, 0, 0, 2, 14);
    list->CellTextPaint(plain, 1, 0, 2, 14);
    EXPECT_TRUE(selected.Bold);
    EXPECT_EQ(selected.ForeColor, Color::FromRGB(255, 255, 255));
    EXPECT_FALSE(plain.Bold);
    EXPECT_EQ(plain.ForeColor, Color::FromRGB(0, 0, 0));
}

TEST_F(GradientListTest, FocusFollowsTheListsFocusEvents)
{
    list->SetFocus();
    QApplication::processEvents();
    // Unlike the tests that set Focused by hand, this one needs real focus events and is skipped
    // when the widget gets none.
    if (!list->Widget().hasFocus())
        GTEST_SKIP() << "the offscreen platform gave no focus";
    EXPECT_TRUE(list->Focused);
    EXPECT_TRUE(list->HasFocus);
    list->Widget().clearFocus();
    QApplication::processEvents();
    EXPECT_FALSE(list->Focused);
    EXPECT_FALSE(list->HasFocus);
}
}
