/*
 * Drives a scroll bar through its own methods, through its Qt widget and through the loss of its
 * window, and checks which notifications come out. A subclass writes down each reported value and
 * counts the Close calls. The expected lists therefore check order and absence as well as the
 * values: a report too many fails just as a missing one does.
 */
#include "platform/ui/ContainerControl.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Window.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {
class RecordingBar : public ScrollBar {
public:
    using ScrollBar::ScrollBar;
    // Holds Value() as read inside the notification, so it also shows that the new value is
    // already in place when the report comes.
    std::vector<int> changes;
    int closes = 0;

protected:
    void ValueChanged() override { changes.push_back(Value()); }
    void Close() override { ++closes; }
};
}

TEST(ScrollBarTest, TheValueStaysInRangeAndEveryChangeIsReported)
{
    auto bar = RectControl::Make<RecordingBar>(nullptr, true);
    EXPECT_TRUE(bar->Vertical());
    EXPECT_EQ(bar->Maximum(), 0);
    bar->SetMaximum(100);
    bar->SetValue(40);
    bar->SetValue(40);    // no change, no report
    bar->SetValue(250);   // to the nearest bound
    bar->SetValue(-5);
    bar->SetValue(90);
    bar->SetMaximum(30);   // the value follows the bound down
    // Six calls to change the value or bound after the first maximum give five entries: the second
    // 40 is silent, 250 becomes 100, -5 becomes 0, and lowering the maximum takes 90 to 30.
    EXPECT_EQ(bar->changes, (std::vector<int>{40, 100, 0, 90, 30}));
    EXPECT_EQ(bar->Value(), 30);
    EXPECT_EQ(bar->Minimum(), 0);
}

TEST(ScrollBarTest, StepsLiveScrollingAndFocusAreTheWidgets)
{
    auto bar = RectControl::Make<RecordingBar>(nullptr, false);
    EXPECT_FALSE(bar->Vertical());
    bar->SetBounds(0, 0, 200, 16);
    bar->SetMaximum(500);
    bar->SetLineStep(7);
    bar->SetPageStep(120);
    EXPECT_EQ(bar->LineStep(), 7);
    EXPECT_EQ(bar->PageStep(), 120);
    EXPECT_FALSE(bar->AcceptFocus());
    bar->SetAcceptFocus(true);
    EXPECT_TRUE(bar->AcceptFocus());
    bar->SetLiveScroll(false);
    EXPECT_FALSE(bar->LiveScroll());

    // The user's steps report like the program's.
    auto &widget = static_cast<QScrollBar &>(bar->Widget());
    // One line step from 0 gives 7, and a page step from there gives 7 + 120 = 127.
    widget.triggerAction(QAbstractSlider::SliderSingleStepAdd);
    widget.triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(bar->changes, (std::vector<int>{7, 127}));
}

TEST(ScrollBarTest, CloseComesWhenTheHolderTakesTheWidgetAway)
{
    auto window = std::make_unique<Window>();
    auto container = RectControl::Make<ContainerControl>(window.get());
    auto bar = RectControl::Make<RecordingBar>(container.get(), true);
    EXPECT_EQ(bar->closes, 0);
    // The container and the bar are still held here when the window goes, so the one Close comes
    // from losing the widget and not from the bar's own end.
    window.reset();
    EXPECT_EQ(bar->closes, 1);
    bar.reset();   // the bar itself going raises nothing more
}
