#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstring>

// The bytes of a text being written, appended straight into room kept ahead:
// a data file's text is made of many short appends (names, tabs, a few
// characters of markup), each of which costs QByteArray more in its checks
// than in its copy. The room grows as a QByteArray does, by doubling.
class XmlTextOut {
public:
    qsizetype size() const { return mLength; }
    void reserve(qsizetype bytes)
    {
        if (bytes > mRoom.size())
            grow(bytes - mLength);
    }

    XmlTextOut &operator+=(char c)
    {
        if (mLength == mRoom.size())
            grow(1);
        mAt[mLength++] = c;
        return *this;
    }
    XmlTextOut &operator+=(const char *text) { return append(text, qsizetype(std::strlen(text))); }
    XmlTextOut &operator+=(const QByteArray &bytes) { return append(bytes.constData(), bytes.size()); }
    XmlTextOut &append(const char *bytes, qsizetype count)
    {
        if (count <= 0)
            return *this;   // and no copy from or to nowhere before the first room
        if (mLength + count > mRoom.size())
            grow(count);
        std::memcpy(mAt + mLength, bytes, std::size_t(count));
        mLength += count;
        return *this;
    }
    XmlTextOut &append(qsizetype count, char c)
    {
        if (count <= 0)
            return *this;
        if (mLength + count > mRoom.size())
            grow(count);
        std::memset(mAt + mLength, c, std::size_t(count));
        mLength += count;
        return *this;
    }

    // The text from `from` on, as a copy.
    QByteArray mid(qsizetype from) const { return QByteArray(mAt + from, mLength - from); }
    // The text from `from` on, where it lies: valid until the next write.
    QByteArrayView viewFrom(qsizetype from) const { return QByteArrayView(mAt + from, mLength - from); }
    // The text written, handed over; the writing starts again from nothing.
    QByteArray Take();
    // Writes on in the room of `room`, an array handed over before and done
    // with (it may be empty), in place of its own; only at the start.
    void Use(QByteArray room);

private:
    void grow(qsizetype more);

    QByteArray mRoom;   // its size is the room; the first mLength bytes are the text
    char *mAt = nullptr;
    qsizetype mLength = 0;
};
