/*
 * Reads, writes and copies a list of 32-bit integers in its stored form, with the stated length
 * checked against the stream before memory is taken for it.
 */
#include "storage/PrefsIntArray.h"

#include "platform/core/Exceptions.h"

PrefsIntArray::~PrefsIntArray()
{
    arr.clear();
}

void PrefsIntArray::read(BinaryStream &bs)
{
    const std::int32_t upperBound = bs.ReadInt32();
    // Widened before adding, since 2147483647 + 1 would overflow 32 bits; -1 gives 0 elements.
    const qint64 count = qint64(upperBound) + 1;
    if (count < 0 || count * 4 > bs.Remaining())
        throw UnsupportedFormatException(QStringLiteral("An integer array of %1 elements does not fit").arg(count));
    arr.resize(std::size_t(count));
    for (auto &element : arr)
        element = bs.ReadInt32();
}

void PrefsIntArray::write(BinaryStream &bs) const
{
    bs.WriteInt32(std::int32_t(arr.size()) - 1);
    for (std::int32_t element : arr)
        bs.WriteInt32(element);
}

PrefsIntArrayRef PrefsIntArray::clone() const
{
    auto copy = std::make_shared<PrefsIntArray>();
    copy->arr = arr;
    return copy;
}
