/*
 * Keeps a byte array and converts numbers to and from it at any offset. The integer accessors and
 * the double ones go through readUnsigned and writeUnsigned, which check the range and apply
 * LittleEndian at each call, so changing the flag reinterprets the stored bytes without moving
 * them.
 */
#include "platform/core/MemoryBlock.h"

#include "platform/core/Exceptions.h"

#include <cstring>

MemoryBlock::MemoryBlock(int size)
{
    SetSize(size);
}

MemoryBlock::MemoryBlock(QByteArray bytes) : mBytes(std::move(bytes)) {}

void MemoryBlock::SetSize(int size)
{
    if (size < 0)
        throw OutOfBoundsException(QStringLiteral("negative size"));
    // Growing appends zero bytes; shrinking cuts the tail.
    mBytes.resize(size, '\0');
}

void MemoryBlock::check(int offset, int length) const
{
    // The sum is taken in 64 bits, since offset 2147483647 plus length 1 would overflow an int.
    // Length 0 at the very end passes.
    if (offset < 0 || length < 0 || qint64(offset) + length > mBytes.size())
        throw OutOfBoundsException(
            QStringLiteral("offset %1 length %2 outside %3 bytes").arg(offset).arg(length).arg(mBytes.size()));
}

std::uint64_t MemoryBlock::readUnsigned(int offset, int length) const
{
    check(offset, length);
    std::uint64_t v = 0;
    for (int i = 0; i < length; ++i) {
        // Visits the most significant byte first. Bytes 12 34 (hex) read as 0x1234 in big-endian
        // order and 0x3412 in little-endian.
        const int at = LittleEndian ? offset + length - 1 - i : offset + i;
        // Without the unsigned cast a byte of 0x80 or more could sign-extend and overwrite the
        // higher bits.
        v = (v << 8) | std::uint8_t(mBytes[at]);
    }
    return v;
}

void MemoryBlock::writeUnsigned(int offset, int length, std::uint64_t value)
{
    check(offset, length);
    for (int i = 0; i < length; ++i) {
        // Goes from the least significant byte up, the reverse of reading; bits beyond length
        // bytes are dropped.
        const int at = LittleEndian ? offset + i : offset + length - 1 - i;
        mBytes[at] = char(value & 0xFF);
        value >>= 8;
    }
}

std::uint8_t MemoryBlock::Byte(int offset) const
{
    return std::uint8_t(readUnsigned(offset, 1));
}
void MemoryBlock::SetByte(int offset, std::uint8_t v)
{
    writeUnsigned(offset, 1, v);
}
std::uint16_t MemoryBlock::UInt16Value(int offset) const
{
    return std::uint16_t(readUnsigned(offset, 2));
}
void MemoryBlock::SetUInt16Value(int offset, std::uint16_t v)
{
    writeUnsigned(offset, 2, v);
}
std::int32_t MemoryBlock::Int32Value(int offset) const
{
    return std::int32_t(std::uint32_t(readUnsigned(offset, 4)));
}
void MemoryBlock::SetInt32Value(int offset, std::int32_t v)
{
    writeUnsigned(offset, 4, std::uint32_t(v));
}
std::uint32_t MemoryBlock::UInt32Value(int offset) const
{
    return std::uint32_t(readUnsigned(offset, 4));
}
void MemoryBlock::SetUInt32Value(int offset, std::uint32_t v)
{
    writeUnsigned(offset, 4, v);
}

double MemoryBlock::DoubleValue(int offset) const
{
    const std::uint64_t bits = readUnsigned(offset, 8);
    double d;
    // Copies the bit pattern rather than converting the number: 1.0 is 0x3FF0000000000000.
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void MemoryBlock::SetDoubleValue(int offset, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    writeUnsigned(offset, 8, bits);
}

QByteArray MemoryBlock::StringValue(int offset, int length) const
{
    check(offset, length);
    return mBytes.mid(offset, length);
}

void MemoryBlock::SetStringValue(int offset, const QByteArray &value)
{
    // The text must fit in the present size, as the block does not grow here; neither length nor
    // terminator is stored.
    check(offset, int(value.size()));
    std::memcpy(mBytes.data() + offset, value.constData(), size_t(value.size()));
}
