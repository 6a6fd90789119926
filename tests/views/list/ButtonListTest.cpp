/*
 * Drives a button list with simulated mouse events and checks when a row's button takes the mouse
 * and when the row is selected as usual. A test calls make() for a fresh list, fills WithButton,
 * and aims at the point that button() works out from the list's size, heading, scroll position and
 * scroll bar. Hovering, pressing, dragging and releasing then move the list through Idle, Rollover
 * and Pressed, and Actions shows whether a release counted. The remaining tests look at the
 * pictures, the button's column and the painted result.
 */
#include "ListTestSupport.h"

#include "support/ControlEvents.h"
#include "views/list/ButtonList.h"

#include <gtest/gtest.h>
#include <set>

namespace {
// A button list whose rows in WithButton have a button; it notes the actions
// and every row it was asked about.
class RevealList : public ButtonList {
public:
    using ButtonList::ButtonList;
    std::set<int> WithButton;
    std::vector<int> Actions;
    std::vector<int> Asked;

protected:
    // Decides which rows have a button. Each query is logged, so a test can prove that the list
    // did not ask about a row that does not exist.
    bool Event_DrawButton(int row) override
    {
        Asked.push_back(row);
        return WithButton.count(row) > 0;
    }
    void Event_ButtonAction(int row) override { Actions.push_back(row); }
};

class ButtonListTest : public ::testing::Test {
protected:
    void make(int rows, bool heading = true)
    {
        list = RectControl::Make<RevealList>();
        list->SetBounds(0, 0, 300, 200);
        list->SetColumnCount(2);
        list->SetColumnWidths(QStringLiteral("75%,25%"));
        list->SetHasHeading(heading);
        list->SetDefaultRowHeight(25);
        for (int i = 0; i < rows; ++i)
            list->AddRow(QStringLiteral("row %1").arg(i));
        list->Widget().show();
        // Pending show and layout events are handled first, since button() reads the heading
        // height and the scroll bar width afterwards.
        QApplication::processEvents();
    }

    // The centre of a row's button, in the list's coordinates.
    QPoint button(int row)
    {
        const int w = ButtonList::RevealMask()->Width(), h = ButtonList::RevealMask()->Height();
        // The scroll bar counts only when the rows do not fit. Without a heading, 200 / 25 gives 8
        // full rows, so 3 rows need no bar and 40 do. The 25 here and below has to match the row
        // height set in make().
        const bool overflow = (list->Height() - list->HeadingHeight()) / 25 < list->ListCount();
        const int bar = overflow ? list->ScrollBarWidth() : 0;
        // The button's right edge is 5 pixels from the list's edge or from the scroll bar.
        // Vertically it is centred in its row, which puts the point 12 pixels below the row's top
        // for any button no taller than the row.
        return {list->Width() - 5 - bar - w / 2,
                list->HeadingHeight() + (row - list->ScrollPosition()) * 25 + (25 - h) / 2 + h / 2};
    }

    std::shared_ptr<RevealList> list;
};

TEST_F(ButtonListTest, ButtonPicturesCarryTheirMask)
{
    for (const PictureRef &p : {ButtonList::Reveal(), ButtonList::Reveal_Selected(), ButtonList::RevealRollover(),
                                ButtonList::RevealPressed()}) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->Width(), ButtonList::RevealMask()->Width());
        ASSERT_TRUE(p->HasMask());
        EXPECT_EQ(qRed(p->Mask()->Plane().pixel(0, 0)), 255) << "the corner is transparent";
        EXPECT_EQ(qRed(p->Mask()->Plane().pixel(8, 8)), 0) << "the middle is opaque";
    }
}

TEST_F(ButtonListTest, ReleasingOffTheButtonDoesNothingAndTheNextClickSelects)
{
    make(3);
    list->WithButton = {1};
    const QPoint b = button(1);
    ListEvents::move(*list, b.x(), b.y());
    EXPECT_TRUE(list->OverButton);
    EXPECT_EQ(list->State, ButtonList::Rollover);
    EXPECT_EQ(list->ButtonRow, 1);
    ListEvents::press(*list, b.x(), b.y());
    EXPECT_EQ(list->State, ButtonList::Pressed);
    EXPECT_EQ(list->SelCount(), 0) << "the press is the button's";
    // Dragging off with the mouse still down falls back to Rollover, not to Idle; the press still
    // belongs to the button until the release.
    ListEvents::drag(*list, 20, b.y());
    EXPECT_EQ(list->State, ButtonList::Rollover);
    ListEvents::release(*list, 20, b.y());
    EXPECT_TRUE(list->Actions.empty());
    EXPECT_EQ(list->State, ButtonList::Idle);
    EXPECT_FALSE(list->OverButton);
    EXPECT_EQ(list->ButtonRow, -1);

    // A press left over from the button would swallow this click, so selecting row 1 proves that
    // the release cleared everything.
    ListEvents::click(*list, 20, b.y());
    EXPECT_EQ(list->ListIndex(), 1);
}

TEST_F(ButtonListTest, DraggingBackOntoTheButtonActsOnce)
{
    make(3);
    list->WithButton = {0, 2};
    const QPoint b = button(2);
    ListEvents::move(*list, b.x(), b.y());
    ListEvents::press(*list, b.x(), b.y());
    ListEvents::drag(*list, 20, b.y());
    ListEvents::drag(*list, b.x(), b.y());
    EXPECT_EQ(list->State, ButtonList::Pressed);
    ListEvents::release(*list, b.x(), b.y());
    // The comparison covers the whole list of actions: one entry, for row 2, although the pointer
    // entered the button twice.
    EXPECT_EQ(list->Actions, std::vector<int>{2});
    // The pointer is still on the button after the release, so the state is Rollover and not Idle.
    EXPECT_EQ(list->State, ButtonList::Rollover);
    EXPECT_EQ(list->SelCount(), 0);
}

TEST_F(ButtonListTest, RowsWithoutAButtonAndPlacesBelowTheRowsSelectAsUsual)
{
    make(3);
    list->WithButton = {0};
    // The point is where row 1 would have its button, so only the answer of Event_DrawButton makes
    // the difference here.
    const QPoint b = button(1);
    ListEvents::move(*list, b.x(), b.y());
    EXPECT_FALSE(list->OverButton);
    ListEvents::click(*list, b.x(), b.y());
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_TRUE(list->Actions.empty());

    // Earlier mouse events have already logged rows, so the log is emptied before the check.
    list->Asked.clear();
    // With three rows there is no row 5, but the point is still inside the 200 pixel high list.
    // MouseRow becomes -1, and that value must not be passed on to Event_DrawButton.
    const QPoint below = button(5);
    EXPECT_FALSE(list->isOverButton(below.x(), below.y()));
    EXPECT_EQ(list->MouseRow, -1);
    EXPECT_EQ(std::count(list->Asked.begin(), list->Asked.end(), -1), 0);
}

TEST_F(ButtonListTest, TheHitAreaFollowsTheHeadingAndTheScrollBar)
{
    struct Case {
        bool heading;
        int rows;
    };
    for (const Case &c : {Case{true, 3}, Case{false, 3}, Case{true, 40}, Case{false, 40}}) {
        SCOPED_TRACE(QStringLiteral("heading %1, %2 rows").arg(c.heading).arg(c.rows).toStdString());
        make(c.rows, c.heading);
        // The neighbouring rows have buttons too, so a row worked out wrongly would show up in
        // MouseRow and not simply as a miss.
        list->WithButton = {0, 1, 2};
        EXPECT_EQ(list->HeadingHeight() > 0, c.heading);
        EXPECT_EQ(list->ScrollBarWidth() > 0, c.rows > 10);
        const QPoint b = button(1);
        EXPECT_TRUE(list->isOverButton(b.x(), b.y()));
        EXPECT_EQ(list->MouseRow, 1);
        EXPECT_EQ(list->MouseColumn, 1);
        EXPECT_FALSE(list->isOverButton(b.x() + 10, b.y())) << "right of the button";
        // Ten pixels up from the centre is 2 pixels below the top of row 1, so the miss comes from
        // the button's own height and not from a change of row.
        EXPECT_FALSE(list->isOverButton(b.x(), b.y() - 10)) << "above the button";
    }
}

// The button's column is the column count less one, and it has to follow each change of the count,
// upwards and downwards.
TEST_F(ButtonListTest, TheButtonColumnIsTheLastColumn)
{
    make(1);
    EXPECT_EQ(list->ButtonColumn, 1);
    list->SetColumnCount(3);
    EXPECT_EQ(list->ButtonColumn, 2);
    list->SetColumnCount(1);
    EXPECT_EQ(list->ButtonColumn, 0);
}
}

namespace {
TEST_F(ButtonListTest, OnlyRowsWithAButtonShowOne)
{
    make(3);
    list->WithButton = {0};
    list->SetListIndex(2);
    // Row 2 gets its button only after it has been selected, so the check on it relies on the
    // answer given when the snapshot is painted.
    list->WithButton = {0, 2};
    const QImage shot = ControlEvents::snapshot(*list);
    // Reads the pixel 5 to the left of the button's centre, which is grey 150 on the normal button
    // and white on the selected one.
    auto look = [&](int row) {
        const QPoint b = button(row);
        return shot.pixel(b.x() - 5, b.y());
    };
    EXPECT_TRUE(sameColour(look(0), 150, 150, 150)) << "the normal button";
    EXPECT_FALSE(sameColour(look(1), 150, 150, 150)) << "no button";
    EXPECT_TRUE(sameColour(look(2), 255, 255, 255)) << "the button of a selected row " << std::hex << look(2);
}
}
