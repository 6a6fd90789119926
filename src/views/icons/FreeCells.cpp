/*
 * Finds a free grid spot for each box in turn and remembers which spots were already found taken.
 * Find tries the rest of the item's own row, then fromTop resumes a walk kept for that box size
 * and first row. The walk numbers its spots, and Frontier is the first number not yet passed.
 * Since passed spots are skipped, a box that leaves must be reported through Vacated, or its place
 * is not offered again.
 */
#include "views/icons/FreeCells.h"

#include "platform/graphics/PixelMath.h"

#include <algorithm>

namespace {
long long floorDiv(long long a, long long b)
{
    // Rounds down for negative values too, given a positive b: -7 by 5 gives -(11 / 5) = -2, where
    // plain division gives -1.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

long long ceilDiv(long long a, long long b)
{
    return -floorDiv(-a, b);
}
}

QRect FreeCells::Shape::At(int x, int y) const
{
    // A label wider than the icon reaches as far to the left of it as to the
    // right.
    return QRect(Truncate(x - (Width - ImageWidth) / 2.0), y, Width, Height);
}

FreeCells::FreeCells(const OccupiedCells &occupied, Lattice lattice) : mOccupied(occupied), mLattice(lattice)
{
    // A step of 0 would divide by zero in the row arithmetic and keep the column loops from
    // advancing.
    mLattice.ColumnStep = std::max(1, mLattice.ColumnStep);
    mLattice.RowStep = std::max(1, mLattice.RowStep);
}

bool FreeCells::taken(const Shape &shape, int x, int y)
{
    ++mTried;
    return mOccupied.Occupied(shape.At(x, y));
}

bool FreeCells::fits(const Shape &shape, int x) const
{
    // QRect::right() is the last column inside the box, so a box covering 30 to 129 fits from a
    // RightEdge of 130 on.
    return shape.At(x, 0).right() + 1 <= mLattice.RightEdge;
}

QPoint FreeCells::Find(const Shape &shape, int x, int y)
{
    const bool onFirstRow = y == mLattice.Top;
    // The walk starts at row 0 here, since no spot of the item's own row has been tried.
    if (x > mLattice.Reach || y > mLattice.Reach)
        return fromTop(shape, 0);
    // Its own row from its place on: a row holds few cells.
    for (;;) {
        if (!taken(shape, x, y))
            return {x, y};
        x += mLattice.ColumnStep;
        if (!fits(shape, x))
            break;
    }
    return fromTop(shape, onFirstRow ? 1 : 0);
}

void FreeCells::Vacated(const QRect &box)
{
    if (!box.isEmpty())
        mVacated.push_back(box);
}

QPoint FreeCells::spotOf(const Walk &walk, long long position) const
{
    // With 3 columns, 4 rows and FirstRow 1, position 14 is row 4 of the walk, so band 1, grid row
    // 1 and column 3 + 2 = 5.
    const long long rowOfWalk = position / walk.Columns;
    const long long band = rowOfWalk / walk.Rows;
    const long long row = walk.FirstRow + rowOfWalk % walk.Rows;
    const long long column = band * walk.Columns + position % walk.Columns;
    return {int(mLattice.Left + column * mLattice.ColumnStep), int(mLattice.Top + row * mLattice.RowStep)};
}

FreeCells::Walk &FreeCells::walkFor(const Shape &shape, int firstRow)
{
    // ImageWidth shifts the box and firstRow shifts the numbering, so walks differing in either
    // cannot share a Frontier.
    const auto key = std::make_tuple(shape.Width, shape.ImageWidth, shape.Height, firstRow);
    auto found = mWalks.find(key);
    if (found != mWalks.end())
        return found->second;
    Walk walk;
    walk.FirstRow = firstRow;
    // The boxes that left before the walk began are no spots it passed.
    walk.VacatedSeen = mVacated.size();
    // Columns starts at 1, so the first column counts even if the box is too wide.
    while (fits(shape, mLattice.Left + walk.Columns * mLattice.ColumnStep))
        ++walk.Columns;
    // Widened before subtracting, as Reach may be the largest int and Top negative. At least one
    // row remains, which keeps spotOf from dividing by zero.
    const long long lastRow = (static_cast<long long>(mLattice.Reach) - mLattice.Top) / mLattice.RowStep;
    walk.Rows = std::max(1LL, lastRow - firstRow + 1);
    return mWalks.emplace(key, std::move(walk)).first->second;
}

// The spots passed already that a box vacated since lay over.
void FreeCells::catchUp(Walk &walk, const Shape &shape)
{
    for (; walk.VacatedSeen < mVacated.size(); ++walk.VacatedSeen) {
        const QRect &box = mVacated[walk.VacatedSeen];
        // Narrows to rows whose boxes can touch the vacated one: with Top 0, RowStep 50, Height 40
        // and a box from 100 to 139, both bounds are row 2.
        const long long first =
            std::max<long long>(walk.FirstRow, ceilDiv(box.top() - shape.Height + 1 - mLattice.Top, mLattice.RowStep));
        const long long last =
            std::min<long long>(floorDiv(box.bottom() - mLattice.Top, mLattice.RowStep), walk.FirstRow + walk.Rows - 1);
        const long long bandSpots = walk.Rows * walk.Columns;
        for (long long bandStart = 0; bandStart < walk.Frontier; bandStart += bandSpots)
            catchUpInBand(walk, shape, box, bandStart, first, last);
    }
}

void FreeCells::catchUpInBand(Walk &walk, const Shape &shape, const QRect &box, long long bandStart, long long firstRow,
                              long long lastRow)
{
    for (long long row = firstRow; row <= lastRow; ++row) {
        const long long rowStart = bandStart + (row - walk.FirstRow) * walk.Columns;
        // Spots from Frontier on are still to be walked anyway, so Again holds only earlier ones.
        if (rowStart >= walk.Frontier)
            break;
        for (int column = 0; column < walk.Columns && rowStart + column < walk.Frontier; ++column) {
            const QPoint spot = spotOf(walk, rowStart + column);
            if (shape.At(spot.x(), spot.y()).intersects(box))
                walk.Again.insert(rowStart + column);
        }
    }
}

QPoint FreeCells::fromTop(const Shape &shape, int firstRow)
{
    Walk &walk = walkFor(shape, firstRow);
    catchUp(walk, shape);
    // These all lie before Frontier, and the set yields the lowest first, so the answer keeps the
    // walk's order. A free spot stays in the set for the next call.
    while (!walk.Again.empty()) {
        const QPoint spot = spotOf(walk, *walk.Again.begin());
        if (!taken(shape, spot.x(), spot.y()))
            return spot;
        walk.Again.erase(walk.Again.begin());
    }
    // The spot answered is tried again next time: the item placed there
    // takes it.
    for (;; ++walk.Frontier) {
        const QPoint spot = spotOf(walk, walk.Frontier);
        if (!taken(shape, spot.x(), spot.y()))
            return spot;
    }
}
