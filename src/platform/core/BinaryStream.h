#pragma once

#include <QByteArray>
#include <cstdint>

// Typed reading and writing at a position in a buffer of bytes, which a file is
// read into or written from whole. Numbers are big-endian, a Boolean is one byte
// (1 for True; any other byte than 0 reads as True). A read past the end raises
// OutOfBoundsException and leaves the position where it was.
class BinaryStream {
public:
    BinaryStream() = default;
    explicit BinaryStream(QByteArray bytes) : mBytes(std::move(bytes)) {}

    qint64 Length() const { return mBytes.size(); }
    qint64 Position() const { return mPosition; }
    // OutOfBoundsException outside 0..Length.
    void SetPosition(qint64 position);
    bool EndOfFile() const { return mPosition >= Length(); }
    qint64 Remaining() const { return Length() - mPosition; }

    std::uint8_t ReadUInt8();
    std::int32_t ReadInt32();
    double ReadDouble();
    bool ReadBoolean();
    QByteArray Read(qint64 count);
    // A length byte followed by that many bytes.
    QByteArray ReadPString();

    // Writing overwrites at the position and extends the buffer as needed.
    void WriteUInt8(std::uint8_t value);
    void WriteInt32(std::int32_t value);
    void WriteDouble(double value);
    void WriteBoolean(bool value);
    void Write(const QByteArray &bytes);
    // InvalidArgumentException for more than 255 bytes.
    void WritePString(const QByteArray &bytes);

    const QByteArray &Data() const { return mBytes; }

private:
    const char *take(qint64 count);

    QByteArray mBytes;
    qint64 mPosition = 0;
};
