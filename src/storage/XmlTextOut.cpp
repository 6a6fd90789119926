/*
 * Hands buffers over and enlarges them; mAt points into mRoom and must be renewed whenever mRoom
 * is resized or replaced.
 */
#include "storage/XmlTextOut.h"

#include <algorithm>
#include <utility>

QByteArray XmlTextOut::Take()
{
    mRoom.resize(mLength);
    mAt = nullptr;
    mLength = 0;
    return std::exchange(mRoom, QByteArray());
}

void XmlTextOut::Use(QByteArray room)
{
    if (mLength > 0 || room.capacity() <= mRoom.size())
        return;
    mRoom = std::move(room);
    mRoom.resize(mRoom.capacity());   // uninitialised: only what is written is read
    mAt = mRoom.data();
}

void XmlTextOut::grow(qsizetype more)
{
    // A full room of 256 bytes becomes 512 for one byte more.
    mRoom.resize(std::max(mLength + more, std::max<qsizetype>(2 * mRoom.size(), 256)));
    mAt = mRoom.data();
}
