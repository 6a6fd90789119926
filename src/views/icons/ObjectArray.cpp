/*
 * Both public erasures hand a test to one shared walk, which takes the matching entries out,
 * records their addresses and renumbers the entries that moved up.
 */
#include "views/icons/ObjectArray.h"

#include <algorithm>

template <class Goes>
int ObjectArray::erase(const Goes &goes, Taken *taken, int from)
{
    // Clamped to between 0 and the size: a from past the end finds nothing.
    const auto start = Items.begin() + std::ptrdiff_t(std::min(std::size_t(std::max(from, 0)), Items.size()));
    const auto first =
        std::find_if(start, Items.end(), [&goes](const DraggableObjectRef &item) { return goes(*item); });
    const auto firstGone = std::size_t(first - Items.begin());
    mErased.clear();
    const int gone = EraseFrom(
        Items,
        [this, &goes](const DraggableObject &item) {
            if (!goes(item))
                return false;
            mErased.insert(&item);
            return true;
        },
        taken, int(firstGone));
    // When six items lose 2 and 4, firstGone is 2 and the remaining two get Index 2 and 3; with no
    // match it equals the size and nothing is renumbered.
    for (std::size_t i = firstGone; i < Items.size(); ++i)
        Items[i]->Index = int(i);
    mRenumbered += Items.size() - std::min(firstGone, Items.size());
    return gone;
}

int ObjectArray::Erase(const std::unordered_set<const DragObjectInterface *> &objects, Taken *taken, int from)
{
    return erase([&objects](const DraggableObject &item) { return objects.contains(item.DragObject.get()); }, taken,
                 from);
}

int ObjectArray::EraseItems(const std::unordered_set<const DraggableObject *> &items)
{
    return erase([&items](const DraggableObject &item) { return items.contains(&item); }, nullptr, 0);
}
