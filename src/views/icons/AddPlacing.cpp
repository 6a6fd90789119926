/*
 * Carries an add's placing from slice to slice: Placed records where a slice ended, and Holds
 * tests the next one against it.
 */
#include "views/icons/AddPlacing.h"

AddPlacing::AddPlacing(const ObjectArrayRef &array, Way way, const FreeCells::Lattice &lattice,
                       const FreeCells::Lattice &cells)
    : Occupied(lattice.ColumnStep, lattice.RowStep), Cells(Occupied, cells), mArray(array), mWay(way), mLattice(lattice)
{
}

bool AddPlacing::Holds(const ObjectArrayRef &array, std::size_t from, std::uint64_t moves,
                       const FreeCells::Lattice &lattice) const
{
    // An expired array locks to null; the first test keeps a null argument from matching it.
    return array && array == mArray.lock() && from == mNext && moves == mMoves && lattice == mLattice;
}

void AddPlacing::Placed(std::size_t next, std::uint64_t moves)
{
    mNext = next;
    mMoves = moves;
}
