#pragma once

#include <algorithm>
#include <cstdint>

// Whether a state changed since it was last saved, kept as a count of changes
// against the count a save wrote. A save notes the count before it builds its
// record and marks that count saved only once the record is written, so a
// change made while the save runs stays unsaved. Assigning true counts a change;
// assigning false marks everything so far saved.
class ChangeGeneration {
public:
    ChangeGeneration &operator=(bool changed)
    {
        if (changed)
            ++mChanges;
        else
            mSaved = mChanges;
        return *this;
    }
    operator bool() const { return mChanges != mSaved; }

    std::uint64_t Current() const { return mChanges; }
    void MarkSaved(std::uint64_t generation) { mSaved = std::max(mSaved, generation); }
    // The changes up to that count were saved.
    bool SavedUpTo(std::uint64_t generation) const { return mSaved >= generation; }

private:
    std::uint64_t mChanges = 0;
    std::uint64_t mSaved = 0;
};
