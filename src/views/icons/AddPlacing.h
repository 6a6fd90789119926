#pragma once

#include "views/icons/FreeCells.h"
#include "views/icons/ObjectArray.h"
#include "views/icons/OccupiedCells.h"

#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <memory>

// How the icon view places the entries of an add that joins the list in
// slices (ObjectsCanvas::EntriesAdded), kept from one slice to the next: the
// way of placing, fixed as the add began, and what the next slice goes on
// with. Snapped, the cells taken (Occupied) and the search for free ones
// over them (Cells), which each slice goes on with instead of indexing every
// item and walking the grid from the top again: the slices together try as
// many spots as one add of all the items would. Arranged, the cell the next
// item takes. As given, the items keep their places, but for those given one
// beyond the canvas's reach, which go to free cells (Occupied, Cells).
//
// It holds while the view keeps the array it was made for, the entries that
// the next slice brings begin where the last slice's ended, no placed item
// moved since (the view counts its moves) and the grid is the same. It holds
// plain data only: an index of one entry per item, freed on a worker.
class AddPlacing {
public:
    enum class Way { AsGiven, Snapped, Arranged };

    // The free cells are looked for on cells, which may lie off the view's
    // lattice (as given, within its margins).
    AddPlacing(const ObjectArrayRef &array, Way way, const FreeCells::Lattice &lattice,
               const FreeCells::Lattice &cells);
    AddPlacing(const AddPlacing &) = delete;
    AddPlacing &operator=(const AddPlacing &) = delete;

    Way How() const { return mWay; }
    bool Holds(const ObjectArrayRef &array, std::size_t from, std::uint64_t moves,
               const FreeCells::Lattice &lattice) const;
    // A slice was placed: the next one's entries begin at next, and the
    // view's moves are counted up to moves.
    void Placed(std::size_t next, std::uint64_t moves);

    OccupiedCells Occupied;
    FreeCells Cells;
    QPoint NextCell;
    // As given, the items of the list indexed in Occupied: none until an
    // item lies beyond reach.
    std::size_t Indexed = 0;

private:
    // Not held: the placing is freed on the pool once the add has ended.
    std::weak_ptr<ObjectArray> mArray;
    Way mWay;
    FreeCells::Lattice mLattice;
    std::size_t mNext = 0;
    std::uint64_t mMoves = 0;
};
