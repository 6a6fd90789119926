// The free-cell search over many items finds what a walk from each item's
// place would, spot for spot, and tries a number of spots that grows with
// the items placed, not with its square.
#include "CanvasFixture.h"
#include "views/icons/FreeCells.h"
#include "views/icons/OccupiedCells.h"

#include <random>
#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace {
// The walk of one item: right from its snapped place, then from the top, as
// the view's clean-up is defined; rows below the reach are walked again
// from the top in the band of columns right of the last, and a place beyond
// the reach is no place to start from.
QPoint walk(const OccupiedCells &occupied, const FreeCells::Lattice &l, const FreeCells::Shape &s, int x, int y)
{
    const auto pastEdge = [&](int at) { return l.RightEdge < s.At(at, 0).right() + 1; };
    int columns = 1;
    while (!pastEdge(l.Left + columns * l.ColumnStep))
        ++columns;
    const int bandWidth = columns * l.ColumnStep;
    int firstRow = 0;
    if (x <= l.Reach && y <= l.Reach) {
        const bool onFirstRow = y == l.Top;
        for (;;) {
            if (!occupied.Occupied(s.At(x, y)))
                return {x, y};
            x += l.ColumnStep;
            if (pastEdge(x))
                break;
        }
        firstRow = onFirstRow ? 1 : 0;
    }
    int band = 0;
    x = l.Left;
    y = l.Top + firstRow * l.RowStep;
    while (occupied.Occupied(s.At(x, y))) {
        x += l.ColumnStep;
        if (x - l.Left - band * bandWidth < bandWidth)
            continue;
        y += l.RowStep;
        if (y > l.Reach) {
            ++band;
            y = l.Top + firstRow * l.RowStep;
        }
        x = l.Left + band * bandWidth;
    }
    return {x, y};
}

// Boxes of several widths lie about at random; items, each on a box of its
// own there, are placed one after the other from snapped places in the
// rows, on the first row, beyond the right edge and beyond the reach, where
// some lattices end their rows.
TEST(FreeCells, FindsWhatAWalkFromEachItemsPlaceFinds)
{
    const FreeCells::Lattice lattices[] = {{89, 8, 200, 82, 404},     {73, 11, 154, 114, 900},
                                           {20, 3, 60, 50, 90},       {89, 8, 200, 82, 404, 1000},
                                           {20, 3, 60, 50, 130, 400}, {73, 11, 154, 114, 900, 125}};
    const int widths[] = {37, 60, 110, 160, 250};
    for (const FreeCells::Lattice &lattice : lattices) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", columns every " << lattice.ColumnStep);
            std::mt19937 random(seed);
            const auto uniform = [&random](int low, int high) {
                return std::uniform_int_distribution<int>(low, high)(random);
            };
            const int items = 160;
            std::vector<int> names(std::size_t(items) + 40);
            std::vector<QRect> boxes;
            OccupiedCells plain(lattice.ColumnStep, lattice.RowStep), indexed(lattice.ColumnStep, lattice.RowStep);
            // Items of the view that stay, and the given boxes of those placed.
            for (std::size_t n = 0; n < names.size(); ++n) {
                boxes.emplace_back(uniform(0, 1200), uniform(0, 3000), widths[uniform(0, 4)], uniform(40, 80));
                plain.Add(&names[n], boxes.back());
                indexed.Add(&names[n], boxes.back());
            }
            FreeCells cells(indexed, lattice);
            for (int n = 0; n < items; ++n) {
                const FreeCells::Shape shape{widths[uniform(0, 4)], 37, uniform(60, 70)};
                const int row = uniform(0, 3) == 0 ? 0 : uniform(0, 30);
                const int column = uniform(0, 3) == 0 ? 50 : uniform(0, 4);
                const int x = lattice.Left + column * lattice.ColumnStep, y = lattice.Top + row * lattice.RowStep;
                const QRect parked(-shape.Width, -shape.Height, shape.Width, shape.Height);
                QRect &box = boxes[std::size_t(n)];
                for (OccupiedCells *occupied : {&plain, &indexed}) {
                    occupied->Remove(&names[std::size_t(n)], box);
                    occupied->Add(&names[std::size_t(n)], parked);
                }
                cells.Vacated(box);
                const QPoint expected = walk(plain, lattice, shape, x, y);
                const QPoint found = cells.Find(shape, x, y);
                ASSERT_EQ(found, expected) << "item " << n;
                ASSERT_LE(found.y(), lattice.Reach) << "item " << n;
                box = shape.At(found.x(), found.y());
                for (OccupiedCells *occupied : {&plain, &indexed}) {
                    occupied->Remove(&names[std::size_t(n)], parked);
                    occupied->Add(&names[std::size_t(n)], box);
                }
                cells.Vacated(parked);
            }
        }
    }
}

using FreeCellsInTheView = CanvasFixture;

// An add of many items with snapping, as the list view shown makes it: each
// new item, given its place down the diagonal as the window gives it, goes
// to the first free cell, mostly from the top.
TEST_F(FreeCellsInTheView, AnAddWithSnappingTriesAFewSpotsForEachItem)
{
    for (const int count : {200, 2000}) {
        SCOPED_TRACE(count);
        SetUp();
        canvas->SetSnapToGrid(true);
        std::vector<DraggableObjectRef> items;
        for (int n = 0; n < count; ++n)
            items.push_back(MakeItem(QStringLiteral("item %1").arg(n), 100 + 25 * n, 50 + 25 * n));
        const std::size_t before = canvas->SpotsTried();
        canvas->AddObjects(arrayOf(items), false);
        // A walk from the top for each item tries every cell taken before
        // it: a thousand for each of 2,000 items.
        EXPECT_LE(canvas->SpotsTried() - before, std::size_t(8 * count));
        std::set<std::pair<int, int>> cells;
        for (const QPoint &p : positions()) {
            EXPECT_EQ((p.x() - 89) % 200, 0) << p.x();
            EXPECT_EQ((p.y() - 8) % 82, 0) << p.y();
            cells.insert({p.x(), p.y()});
        }
        EXPECT_EQ(cells.size(), std::size_t(count)) << "each item has a cell of its own";
    }
}
}
