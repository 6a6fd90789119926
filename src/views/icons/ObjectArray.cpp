#include "views/icons/ObjectArray.h"

#include <algorithm>

template <class Goes>
int ObjectArray::erase(const Goes &goes)
{
    const auto first = std::find_if(Items.begin(), Items.end(), goes);
    const std::size_t from = std::size_t(first - Items.begin());
    const auto kept = std::remove_if(first, Items.end(), goes);
    const int gone = int(Items.end() - kept);
    Items.erase(kept, Items.end());
    for (std::size_t i = from; i < Items.size(); ++i)
        Items[i]->Index = int(i);
    mRenumbered += Items.size() - std::min(from, Items.size());
    return gone;
}

int ObjectArray::Erase(const std::unordered_set<const DragObjectInterface *> &objects)
{
    return erase([&objects](const DraggableObjectRef &item) { return objects.contains(item->DragObject.get()); });
}

int ObjectArray::EraseItems(const std::unordered_set<const DraggableObject *> &items)
{
    return erase([&items](const DraggableObjectRef &item) { return items.contains(item.get()); });
}
