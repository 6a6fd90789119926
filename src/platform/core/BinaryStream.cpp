/*
 * Moves typed values between a byte buffer and a position that advances by the bytes handled.
 * Reads go through take, which checks the range before it moves anything; writes go through Write,
 * which grows the buffer when needed. Larger forms rest on smaller ones, so a short string is a
 * length byte followed by raw bytes. Nothing marks a value's type, so values must be read in the
 * order and types they were written.
 */
#include "platform/core/BinaryStream.h"

#include "platform/core/Exceptions.h"

#include <QtEndian>
#include <bit>
#include <cstring>

void BinaryStream::SetPosition(qint64 position)
{
    if (position < 0 || position > Length())
        throw OutOfBoundsException(QStringLiteral("Stream position %1 of %2").arg(position).arg(Length()));
    mPosition = position;
}

const char *BinaryStream::take(qint64 count)
{
    if (count < 0 || count > Remaining())
        throw OutOfBoundsException(
            QStringLiteral("Read of %1 bytes at %2 of %3").arg(count).arg(mPosition).arg(Length()));
    // Points into mBytes itself, so callers decode or copy from it before the buffer changes.
    const char *at = mBytes.constData() + mPosition;
    mPosition += count;
    return at;
}

std::uint8_t BinaryStream::ReadUInt8()
{
    return std::uint8_t(*take(1));
}

std::int32_t BinaryStream::ReadInt32()
{
    return qFromBigEndian<std::int32_t>(take(4));
}

double BinaryStream::ReadDouble()
{
    return std::bit_cast<double>(qFromBigEndian<std::uint64_t>(take(8)));
}

bool BinaryStream::ReadBoolean()
{
    return ReadUInt8() != 0;
}

QByteArray BinaryStream::Read(qint64 count)
{
    const char *at = take(count);
    return QByteArray(at, count);
}

QByteArray BinaryStream::ReadPString()
{
    const qint64 start = mPosition;
    const int n = ReadUInt8();
    if (n > Remaining()) {
        // The length byte is already consumed, so the position goes back to it before raising.
        mPosition = start;
        throw OutOfBoundsException(
            QStringLiteral("Short string of %1 bytes at %2 of %3").arg(n).arg(start).arg(Length()));
    }
    return Read(n);
}

void BinaryStream::Write(const QByteArray &bytes)
{
    // With 10 bytes, position 8 and 4 bytes to write, end is 12: two bytes are overwritten and two
    // added.
    const qint64 end = mPosition + bytes.size();
    if (end > Length())
        mBytes.resize(end);
    std::memcpy(mBytes.data() + mPosition, bytes.constData(), std::size_t(bytes.size()));
    mPosition = end;
}

void BinaryStream::WriteUInt8(std::uint8_t value)
{
    Write(QByteArray(1, char(value)));
}

void BinaryStream::WriteInt32(std::int32_t value)
{
    char b[4];
    qToBigEndian(value, b);
    Write(QByteArray(b, 4));
}

void BinaryStream::WriteDouble(double value)
{
    char b[8];
    qToBigEndian(std::bit_cast<std::uint64_t>(value), b);
    Write(QByteArray(b, 8));
}

void BinaryStream::WriteBoolean(bool value)
{
    WriteUInt8(value ? 1 : 0);
}

void BinaryStream::WritePString(const QByteArray &bytes)
{
    // Checked before the length byte is written, so a refused string leaves the buffer unchanged.
    if (bytes.size() > 255)
        throw InvalidArgumentException(QStringLiteral("A short string holds at most 255 bytes"));
    WriteUInt8(std::uint8_t(bytes.size()));
    Write(bytes);
}
