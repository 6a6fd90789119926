#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

// A block of bytes with typed access at byte offsets. Reads and writes outside
// the block raise OutOfBoundsException. LittleEndian chooses the byte order of
// the multi-byte values (big-endian when false).
class MemoryBlock {
public:
    MemoryBlock() = default;
    explicit MemoryBlock(int size);
    explicit MemoryBlock(QByteArray bytes);

    int Size() const { return int(mBytes.size()); }
    void SetSize(int size);
    bool LittleEndian = false;

    std::uint8_t Byte(int offset) const;
    void SetByte(int offset, std::uint8_t value);
    std::uint16_t UInt16Value(int offset) const;
    void SetUInt16Value(int offset, std::uint16_t value);
    std::int32_t Int32Value(int offset) const;
    void SetInt32Value(int offset, std::int32_t value);
    std::uint32_t UInt32Value(int offset) const;
    void SetUInt32Value(int offset, std::uint32_t value);
    double DoubleValue(int offset) const;
    void SetDoubleValue(int offset, double value);
    QByteArray StringValue(int offset, int length) const;
    void SetStringValue(int offset, const QByteArray &value);

    const QByteArray &Bytes() const { return mBytes; }
    bool operator==(const MemoryBlock &o) const { return mBytes == o.mBytes; }

private:
    void check(int offset, int length) const;
    std::uint64_t readUnsigned(int offset, int length) const;
    void writeUnsigned(int offset, int length, std::uint64_t value);

    QByteArray mBytes;
};
