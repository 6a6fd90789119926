#pragma once

#include "views/icons/OccupiedCells.h"

#include <QPoint>
#include <QRect>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// The icon view's search for a free grid cell, for many items placed one
// after the other (a clean-up, an add with snapping): each item goes to the
// first spot free of every other box, tried from its snapped place to the
// end of its row, then through the rows from the top, from the second row
// when it started on the first. The first cell of a row is always tried; the
// next ones while the item's box stays within the right edge.
//
// No row lies below the lattice's Reach: past its last row, the walk goes
// on from its first row in a band of as many columns right of the band
// before; an item's own place beyond Reach, either way, is not tried. So
// the many items of a long list lie where the stored list is read back
// (the canvas's reach), not on its edge.
//
// The rows from the top are walked once, not once per item: for each size
// of box the search keeps how far every spot was found taken, and tries
// again only the spots under a box that has left since (Vacated). Placing n
// items thus tries a number of spots that grows with n, not with its square.
// The answers are those of a walk from the top for each item.
class FreeCells {
public:
    // Columns from Left every ColumnStep, rows from Top every RowStep; a box
    // fits in a row while its right edge stays left of RightEdge; no row
    // lies below Reach.
    struct Lattice {
        int Left = 0;
        int Top = 0;
        int ColumnStep = 1;
        int RowStep = 1;
        int RightEdge = 0;
        int Reach = std::numeric_limits<int>::max();
        bool operator==(const Lattice &) const = default;
    };
    // An item's box at a spot (x, y): Width x Height, its left edge half the
    // difference of Width and ImageWidth left of x.
    struct Shape {
        int Width = 0;
        int ImageWidth = 0;
        int Height = 0;
        QRect At(int x, int y) const;
    };

    FreeCells(const OccupiedCells &occupied, Lattice lattice);

    // The free spot of an item snapped to (x, y), as the boxes lie now.
    QPoint Find(const Shape &shape, int x, int y);
    // A box left the occupied ones: the spots under it are tried again.
    void Vacated(const QRect &box);
    // The spots tried so far.
    std::size_t SpotsTried() const { return mTried; }
    const Lattice &Grid() const { return mLattice; }

private:
    // The walk from the top for one size of box and first row: every spot
    // before Frontier was found taken, but those in Again. A band holds
    // Rows rows of Columns spots.
    struct Walk {
        int Columns = 1;
        int FirstRow = 0;
        long long Rows = 1;
        long long Frontier = 0;
        std::set<long long> Again;
        std::size_t VacatedSeen = 0;
    };

    bool taken(const Shape &shape, int x, int y);
    bool fits(const Shape &shape, int x) const;
    QPoint spotOf(const Walk &walk, long long position) const;
    Walk &walkFor(const Shape &shape, int firstRow);
    void catchUp(Walk &walk, const Shape &shape);
    void catchUpInBand(Walk &walk, const Shape &shape, const QRect &box, long long bandStart, long long firstRow,
                       long long lastRow);
    QPoint fromTop(const Shape &shape, int firstRow);

    const OccupiedCells &mOccupied;
    Lattice mLattice;
    std::map<std::tuple<int, int, int, int>, Walk> mWalks;
    std::vector<QRect> mVacated;
    std::size_t mTried = 0;
};
