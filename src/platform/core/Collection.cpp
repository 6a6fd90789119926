/*
 * Maps item numbers that start at 1 onto a vector that starts at 0, with check raising before an
 * access outside the list.
 */
#include "platform/core/Collection.h"

#include "platform/core/Exceptions.h"

void Collection::check(int index) const
{
    if (index < 1 || index > Count())
        throw OutOfBoundsException(QStringLiteral("Collection item %1 of %2").arg(index).arg(Count()));
}

Variant Collection::Item(int index) const
{
    check(index);
    return mItems[std::size_t(index - 1)];
}

void Collection::SetItem(int index, const Variant &value)
{
    check(index);
    mItems[std::size_t(index - 1)] = value;
}

void Collection::Remove(int index)
{
    check(index);
    // Later items move down: after Remove(2), the former item 3 is item 2.
    mItems.erase(mItems.begin() + (index - 1));
}
