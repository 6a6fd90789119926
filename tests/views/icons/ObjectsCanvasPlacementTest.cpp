#include "CanvasFixture.h"
#include "platform/threads/CooperativeYield.h"
#include "views/NameOrderCases.h"
#include "views/container/StoredSizes.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace {
using ObjectsCanvasPlacementTest = CanvasFixture;
}

TEST_F(ObjectsCanvasPlacementTest, GridMeasuresFollowFontAndIconSize)
{
    EXPECT_EQ(canvas->IconSize(), 32);
    EXPECT_EQ(canvas->GridHorizontal(), 82);
    EXPECT_EQ(canvas->StartVerticalGrid(), 89);
    EXPECT_EQ(canvas->FirstRowTop(), 8);
    const int columns[] = {154, 169, 184, 200, 215, 231, 246};   // 10 to 16 points, truncated
    for (int size = 10; size <= 16; ++size) {
        canvas->mFontSize = size;
        EXPECT_EQ(canvas->GridVertical(), columns[size - 10]) << size;
    }
    canvas->mFontSize = 13;
    canvas->SetIconSize(64);
    EXPECT_EQ(canvas->GridHorizontal(), 114);
    EXPECT_EQ(canvas->StartVerticalGrid(), 73);
    EXPECT_EQ(canvas->FirstRowTop(), 11);
}

TEST_F(ObjectsCanvasPlacementTest, GridCoordinatesTakeTheCellOfTheIconsCorner)
{
    const struct {
        QPoint in, out;
    } cases[] = {{{50, 30}, {89, 8}},
                 {{250, 100}, {289, 90}},
                 {{0, 0}, {89, 8}},
                 {{199, 81}, {89, 8}},
                 {{-250, -100}, {-200, -82}}};
    for (const auto &c : cases) {
        int x = c.in.x(), y = c.in.y();
        canvas->GridCoordinates(x, y);
        EXPECT_EQ(QPoint(x, y), c.out) << c.in.x() << "," << c.in.y();
    }
}

TEST_F(ObjectsCanvasPlacementTest, NewItemsKeepTheirPlaceWithinTheMarginsWithoutSnapping)
{
    canvas->AddObjects(arrayOf({MakeItem("A", 3, 4), MakeItem("B", 150, 60)}), false);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{10, 10}, {150, 60}}));
    EXPECT_EQ(canvas->changes, QStringList{"items"});
    const auto &items = canvas->Objects()->Items;
    EXPECT_EQ(items[1]->Index, 1);
    EXPECT_EQ(items[1]->mWidth, 32);
    EXPECT_EQ(items[1]->FontColor(), Color::FromRGB(0, 0, 0));
}

// An add grows the content to take its items, without measuring the items
// listed before again (a later scroll does); a label that reaches into the
// left margin moves every item, as a whole measure of the content does.
TEST_F(ObjectsCanvasPlacementTest, AnAddGrowsTheContentToItsItemsAndALabelInTheMarginMovesThemAll)
{
    canvas->AddObjects(arrayOf({MakeItem("A", 30, 20)}), false);
    canvas->scWidth = 2000;
    canvas->AddObjects(arrayOf({MakeItem("B", 600, 500), MakeItem("C", 40, 900)}), false);
    const auto &items = canvas->Objects()->Items;
    EXPECT_EQ(canvas->scWidth, 2000);
    EXPECT_EQ(canvas->scHeight, items[2]->Top + items[2]->Height() + 10);
    EXPECT_TRUE(canvas->NeedBarCheck);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{30, 20}, {600, 500}, {40, 900}}));

    const QString wide = NameOfWidth(100);   // 110 wide over a 37-pixel picture
    ASSERT_FALSE(wide.isEmpty());
    canvas->AddObjects(arrayOf({MakeItem(wide, 3, 300)}), false);
    const int shift = items[0]->Left - 30;
    EXPECT_GT(shift, 0);
    EXPECT_NEAR(items[3]->ActualLeft(), 10, 1);   // its half-pixel truncated
    EXPECT_EQ(positions(),
              (std::vector<QPoint>{{30 + shift, 20}, {600 + shift, 500}, {40 + shift, 900}, {10 + shift, 300}}));
    EXPECT_EQ(canvas->scWidth, items[1]->ActualLeft() + items[1]->Width() + 10);
}

TEST_F(ObjectsCanvasPlacementTest, SnappingFindsTheNextFreeCellAcrossCalls)
{
    canvas->SetSnapToGrid(true);
    canvas->AddObjects(arrayOf({MakeItem("A", 50, 30)}), false);
    canvas->AddObjects(arrayOf({MakeItem(NameOfWidth(100), 50, 30)}), false);   // 110 wide: fits
    canvas->AddObjects(arrayOf({MakeItem(NameOfWidth(110), 50, 30)}), false);   // 120 wide: next row
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 8}, {289, 8}, {89, 90}}));
}

TEST_F(ObjectsCanvasPlacementTest, ItemsOfOneCallStillOccupyTheirGivenBoxes)
{
    canvas->SetSnapToGrid(true);
    const QString wide = NameOfWidth(50);   // 60 wide: the box at (50, 30) reaches into the first cell
    canvas->AddObjects(arrayOf({MakeItem(wide, 50, 30), MakeItem(wide, 50, 30)}), false);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{289, 8}, {89, 8}}));
}

TEST_F(ObjectsCanvasPlacementTest, CommandInvertsSnapping)
{
    for (bool snap : {false, true}) {
        SetUp();
        HeldModifiers command(Qt::ControlModifier);
        canvas->SetSnapToGrid(snap);
        canvas->AddObjects(arrayOf({MakeItem("A", 50, 30)}), false);
        EXPECT_EQ(positions().front(), snap ? QPoint(50, 30) : QPoint(89, 8)) << snap;
    }
}

TEST_F(ObjectsCanvasPlacementTest, ReplacingTakesTheArrayAsItIs)
{
    canvas->SetSnapToGrid(true);
    auto array = arrayOf({MakeItem("A", 300, 300), MakeItem("B", 300, 300)});
    array->Items[1]->Index = 7;
    canvas->changes.clear();
    canvas->AddObjects(array, true);
    EXPECT_EQ(canvas->Objects(), array);
    EXPECT_EQ(&canvas->Busy(), &array->Busy);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{300, 300}, {300, 300}}));
    EXPECT_EQ(array->Items[1]->Index, 7);
    EXPECT_EQ(canvas->changes, QStringList{"items"});
}

TEST_F(ObjectsCanvasPlacementTest, ANarrowCanvasStartsEveryItemOnANewRow)
{
    canvas->SetBounds(0, 0, 100, 404);
    const QString wide = NameOfWidth(50);   // 60 wide
    std::vector<DraggableObjectRef> list{MakeItem(wide), MakeItem(wide), MakeItem(wide)};
    canvas->AddObjects(arrayOf(list), false);
    canvas->Arrange(canvas->Objects()->Items);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 90}, {89, 172}, {89, 254}}));
    // The free-cell search from a taken cell goes back to the first row, which is free.
    canvas->SetSnapToGrid(true);
    canvas->AddObjects(arrayOf({MakeItem(wide, 89, 90)}), false);
    EXPECT_EQ(positions().back(), QPoint(89, 8));
}

// The boxes of the items from `from` on lie on no other item's box.
::testing::AssertionResult noneOverlaps(const std::vector<DraggableObjectRef> &items, std::size_t from)
{
    for (std::size_t a = from; a < items.size(); ++a)
        for (std::size_t b = 0; b < items.size(); ++b) {
            const QRect boxA(items[a]->ActualLeft(), items[a]->Top, items[a]->Width(), items[a]->Height());
            const QRect boxB(items[b]->ActualLeft(), items[b]->Top, items[b]->Width(), items[b]->Height());
            if (a != b && boxA.intersects(boxB))
                return ::testing::AssertionFailure() << "items " << a << " and " << b << " overlap";
        }
    return ::testing::AssertionSuccess();
}

// An add as given whose places run past the canvas's reach, as a long add
// down the window's diagonal gives them: the items given a place within
// reach keep it, the others go to free cells from the top, on no other item.
// In one add or in two, the second meeting the first's items.
TEST_F(ObjectsCanvasPlacementTest, AnAddAsGivenPlacesNoItemBeyondTheCanvasReach)
{
    constexpr int kWithin = 40, kBeyond = 60;
    for (const int calls : {1, 2}) {
        SCOPED_TRACE(calls);
        SetUp();
        canvas->AddObjects(arrayOf({MakeItem("first", 89, 10)}), false);
        std::vector<QPoint> given{{89, 10}};
        std::vector<std::vector<DraggableObjectRef>> adds{std::size_t(calls)};
        for (int n = 0; n < kWithin + kBeyond; ++n) {
            const int along = StoredSizes::kFarthest - 25 * kWithin + 25 * (n + 1);
            adds[std::size_t(n * calls / (kWithin + kBeyond))].push_back(
                MakeItem(QStringLiteral("item %1").arg(n), along, along));
            given.emplace_back(along, along);
        }
        for (const std::vector<DraggableObjectRef> &add : adds)
            canvas->AddObjects(arrayOf(add), false);
        const std::vector<QPoint> placed = positions();
        ASSERT_EQ(placed.size(), given.size());
        for (std::size_t n = 0; n < placed.size(); ++n) {
            SCOPED_TRACE(n);
            EXPECT_TRUE(StoredSizes::Reaches(placed[n].x()) && StoredSizes::Reaches(placed[n].y()))
                << placed[n].x() << ", " << placed[n].y();
            if (n <= std::size_t(kWithin)) {
                EXPECT_EQ(placed[n], given[n]) << "an item given a place within reach moved";
            }
        }
        EXPECT_TRUE(noneOverlaps(canvas->Objects()->Items, std::size_t(kWithin) + 1));
    }
}

// Kept arranged, a list whose rows would run past the canvas's reach goes
// on from the top in the band of columns right of the first.
TEST_F(ObjectsCanvasPlacementTest, ArrangedRowsPastTheReachGoOnInTheNextBand)
{
    canvas->SetIconSize(128);
    canvas->SetBounds(0, 0, 250, 404);   // one column
    const int rows = (StoredSizes::kFarthest - canvas->FirstRowTop()) / canvas->GridHorizontal() + 1;
    std::vector<DraggableObjectRef> list;
    for (int n = 0; n < rows + 2; ++n)
        list.push_back(MakeItem(QStringLiteral("item %1").arg(n)));
    // Laid out as they are: their boxes are no wider than a column.
    canvas->Arrange(list);
    std::vector<QPoint> placed;
    for (const DraggableObjectRef &item : list) {
        ASSERT_LE(item->Width(), canvas->GridVertical());
        placed.emplace_back(item->Left, item->Top);
    }
    const int left = canvas->StartVerticalGrid(), top = canvas->FirstRowTop(), row = canvas->GridHorizontal();
    EXPECT_EQ(placed[1], QPoint(left, top + row));
    EXPECT_EQ(placed[std::size_t(rows - 1)], QPoint(left, top + (rows - 1) * row));
    EXPECT_LE(placed[std::size_t(rows - 1)].y(), StoredSizes::kFarthest);
    const int band = placed[std::size_t(rows)].x();
    EXPECT_GE(band, left + canvas->GridVertical());
    EXPECT_EQ(placed[std::size_t(rows)].y(), top);
    EXPECT_EQ(placed[std::size_t(rows + 1)], QPoint(band, top + row));
}

// A label wider than its icon reaches as far left of the icon as right of
// it: a cell is taken where the item's whole box fits, not where a box that
// starts at the icon's left edge would.
TEST_F(ObjectsCanvasPlacementTest, AWideLabelTakesTheLastCellOfARowWhereItsBoxFits)
{
    const QString wide = NameOfWidth(150);   // 160 wide: at (289, 8) it spans 228 to 388 of 404
    ASSERT_FALSE(wide.isEmpty());
    canvas->AddObjects(arrayOf({MakeItem("A"), MakeItem(wide)}), false);
    canvas->Arrange(canvas->Objects()->Items);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 8}, {289, 8}})) << "arranged";

    SetUp();
    canvas->SetSnapToGrid(true);
    canvas->AddObjects(arrayOf({MakeItem("A", 89, 8)}), false);
    canvas->AddObjects(arrayOf({MakeItem(wide, 89, 8)}), false);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 8}, {289, 8}})) << "placed in the free cell";
}

TEST_F(ObjectsCanvasPlacementTest, ArrangeFillsRowsToTheVisibleRightEdge)
{
    const QString wide = NameOfWidth(50);
    canvas->AddObjects(arrayOf({MakeItem(wide), MakeItem(wide), MakeItem(wide)}), false);
    canvas->Arrange(canvas->Objects()->Items);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 8}, {289, 8}, {89, 90}}));
    canvas->scLeft = -200;
    canvas->Arrange(canvas->Objects()->Items);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 8}, {289, 8}, {489, 8}}));
}

TEST_F(ObjectsCanvasPlacementTest, CleanupSortsTheArrayStablyAndConvertsOtherKinds)
{
    struct Case {
        std::vector<Variant> values;
        QStringList order;
    };
    const Case cases[] = {
        {{"b", "a", "c"}, {"0", "1", "2"}},
        {{10000.0, 900.0, 5000.0}, {"0", "1", "2"}},
        {{"2024-03-01 10:00", "2023-12-31 09:00", "2024-01-15 08:00"}, {"0", "1", "2"}},
        // Mixed kinds: taken as the first one's kind; where the model has no
        // value the item's Top (10) stands in.
        {{5, Variant(QStringLiteral("2")), Variant()}, {"0", "1", "2"}},
        {{"b", 3, "a"}, {"0", "1", "2"}},
        {{1, 1, 0}, {"0", "1", "2"}},
    };
    const QStringList expected[] = {
        {"a", "b", "c"},        {"n900", "n5000", "n10000"}, {"d2023", "d2024-01", "d2024-03"},
        {"two", "five", "nil"}, {"three", "a", "b"},         {"hidden", "first", "second"}};
    const QStringList names[] = {{"b", "a", "c"},        {"n10000", "n900", "n5000"}, {"d2024-03", "d2023", "d2024-01"},
                                 {"five", "two", "nil"}, {"b", "three", "a"},         {"first", "second", "hidden"}};
    for (size_t c = 0; c < std::size(cases); ++c) {
        SetUp();
        std::vector<DraggableObjectRef> list;
        for (size_t i = 0; i < 3; ++i) {
            auto model = std::make_shared<FakeModel>();
            model->name = names[c][int(i)];
            model->sortValue = cases[c].values[i];
            list.push_back(std::make_shared<DraggableObject>(model));
        }
        canvas->AddObjects(arrayOf(list), false);
        canvas->changes.clear();
        canvas->Cleanup(0);
        QStringList sorted;
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            sorted << item->Name();
        EXPECT_EQ(sorted, expected[c]) << c;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(canvas->Objects()->Items[size_t(i)]->Index, i);
        // Arranged on the first row, then moved down to the free placement's margin.
        EXPECT_EQ(positions().front(), QPoint(89, 10));
        EXPECT_TRUE(canvas->changes.isEmpty());
    }
}

TEST_F(ObjectsCanvasPlacementTest, ArrangingByNamePutsThemInAFileManagersOrder)
{
    std::vector<DraggableObjectRef> list;
    for (const QString &name : kNamesUnordered) {
        auto model = std::make_shared<FakeModel>();
        model->name = name;
        model->sortValue = name;
        list.push_back(std::make_shared<DraggableObject>(model));
    }
    canvas->AddObjects(arrayOf(list), false);
    canvas->Cleanup(0);
    QStringList sorted;
    for (const DraggableObjectRef &item : canvas->Objects()->Items)
        sorted << item->Name();
    EXPECT_EQ(sorted, kNamesInOrder);
}

TEST_F(ObjectsCanvasPlacementTest, KeepingArrangedSortsAtEveryAdditionAndResize)
{
    auto add = [&](const QString &name, int key) {
        auto model = std::make_shared<FakeModel>();
        model->name = name;
        model->sortValue = key;
        canvas->AddObjects(arrayOf({std::make_shared<DraggableObject>(model)}), false);
    };
    canvas->SetKeepArranged(1);
    EXPECT_EQ(canvas->changes, QStringList{"options"});
    add("visible", 1);
    add("hidden", 0);
    EXPECT_EQ(canvas->Objects()->Items.front()->Name(), QStringLiteral("hidden"));
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 10}, {289, 10}}));
    canvas->SetBounds(0, 0, 250, 404);
    canvas->Resize();
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 10}, {89, 92}}));
    canvas->SetKeepArranged(-1);
    EXPECT_EQ(positions(), (std::vector<QPoint>{{89, 10}, {89, 92}}));
}

TEST_F(ObjectsCanvasPlacementTest, CleanUpMovesOnlyTheSelectionIntoFreeCells)
{
    canvas->AddObjects(arrayOf({MakeItem("A", 95, 12), MakeItem("B", 95, 100), MakeItem("C", 60, 30)}), false);
    canvas->Document()->SetSelection(
        {canvas->Objects()->Items[1]->DragObject, canvas->Objects()->Items[2]->DragObject});
    canvas->CleanupSelection();
    // B snaps to its own cell; C's cell is A's, so it goes on to the next one;
    // then all move down to the free placement's margin.
    EXPECT_EQ(positions(), (std::vector<QPoint>{{95, 14}, {89, 92}, {289, 10}}));
}

TEST_F(ObjectsCanvasPlacementTest, ASpotTouchingABoxOnlyAtItsEdgeIsFree)
{
    auto item = MakeItem("A", 100, 100);
    canvas->Objects()->Items.push_back(item);
    const QRect box(item->ActualLeft(), item->Top, item->Width(), item->Height());
    struct Case {
        QRect spot;
        bool taken;
    };
    const Case cases[] = {
        {QRect(box.right() + 1, box.top(), 20, 20), false},   {QRect(box.left() - 20, box.top(), 20, 20), false},
        {QRect(box.left(), box.bottom() + 1, 20, 20), false}, {QRect(box.right(), box.bottom(), 20, 20), true},
        {QRect(box.left() + 5, box.top() + 5, 0, 20), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(canvas->ObjectsInSpot(c.spot.x(), c.spot.y(), c.spot.width(), c.spot.height(), false), c.taken)
            << c.spot.x() << "," << c.spot.y();
    EXPECT_FALSE(canvas->IsSelected(*item));
}

TEST_F(ObjectsCanvasPlacementTest, TheBandSelectsOnlyItemsWithAVisiblePixelUnderIt)
{
    auto model = std::make_shared<FakeModel>();
    model->picture = HalfOpaqueIcon(32);   // the right half of the icon is transparent
    auto item = std::make_shared<DraggableObject>(model);
    item->Left = 100;
    item->Top = 100;
    canvas->Objects()->Items.push_back(item);
    const int iconX = item->ActualLeft() + (item->Width() - 32) / 2, iconY = 100 + (item->ImageHeight() - 32) / 2;
    // The band starts from the document's selection: none.
    canvas->SaveObjectsSelectStatus();
    // Over the transparent half only: the box is crossed, nothing visible is.
    EXPECT_TRUE(canvas->ObjectsInSpot(iconX + 20, iconY + 2, 8, 8, true));
    EXPECT_FALSE(canvas->IsSelected(*item));
    // Dragged up and left over the opaque half.
    EXPECT_TRUE(canvas->ObjectsInSpot(iconX + 10, iconY + 10, -6, -6, true));
    EXPECT_TRUE(canvas->IsSelected(*item));
    // With Shift, items under the band take the opposite of their saved selection.
    canvas->Document()->Select(item->DragObject);
    canvas->SaveObjectsSelectStatus();
    HeldModifiers shift(Qt::NoModifier, Qt::ShiftModifier);
    canvas->ObjectsInSpot(iconX + 10, iconY + 10, -6, -6, true);
    EXPECT_FALSE(canvas->IsSelected(*item));
    canvas->ObjectsInSpot(0, 0, 5, 5, true);   // away from it: the saved selection
    EXPECT_TRUE(canvas->IsSelected(*item));
}

// Clean Up over a long list goes in slices of time, the event loop turning
// between them, and places every item where the clean-up at once does; an
// item added while it runs has the rest placed around it.
TEST_F(ObjectsCanvasPlacementTest, ALongCleanUpGoesInSlicesAndPlacesAsAtOnce)
{
    // The same items each time, put back where they lay.
    std::vector<DraggableObjectRef> items;
    for (int i = 0; i < 1000; ++i)
        items.push_back(MakeItem(QStringLiteral("item %1").arg(i), (i * 7919) % 3000, (i * 104729) % 2000));
    const auto scattered = [&] {
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->Left = int(i * 7919 % 3000);
            items[i]->Top = int(i * 104729 % 2000);
        }
        return items;
    };
    canvas->SetObjects(arrayOf(scattered()));
    canvas->Cleanup(canvas->Objects()->Items);
    const std::vector<QPoint> atOnce = positions();

    // Each run of items placed takes a while, so that the clean-up lasts.
    const auto earlier = SetYieldHandler([] { std::this_thread::sleep_for(std::chrono::milliseconds(3)); });
    int turns = 0;
    bool addLate = false;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        ++turns;
        // On the cell the clean-up at once gave one of the last items.
        if (std::exchange(addLate, false))
            canvas->AddObjects(arrayOf({MakeItem(QStringLiteral("late"), atOnce[900].x(), atOnce[900].y())}), false);
    });
    probe.start();
    for (const bool adding : {false, true}) {
        canvas->SetObjects(arrayOf(scattered()));
        canvas->SelectAll();
        addLate = adding;
        turns = 0;
        canvas->CleanUp();
        EXPECT_GT(turns, 0) << "adding " << adding;
        if (!adding) {
            EXPECT_EQ(positions(), atOnce);
        }
    }
    probe.stop();
    SetYieldHandler(earlier);
    items = canvas->Objects()->Items;
    ASSERT_EQ(items.size(), 1001u);
    EXPECT_EQ(items.back()->Name(), QStringLiteral("late"));
    // No two boxes overlap: each is compared with those whose tops lie
    // within its height.
    std::sort(items.begin(), items.end(), [](const auto &a, const auto &b) { return a->Top < b->Top; });
    const auto boxOf = [](const DraggableObject &item) {
        return QRect(item.ActualLeft(), item.Top, item.Width(), item.Height());
    };
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size() && items[j]->Top < items[i]->Top + items[i]->Height(); ++j)
            ASSERT_FALSE(boxOf(*items[i]).intersects(boxOf(*items[j])))
                << items[i]->Name().toStdString() << " and " << items[j]->Name().toStdString();
}
