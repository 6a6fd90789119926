#include "platform/graphics/PngReader.h"

#include <QtEndian>
#include <cstring>
#include <png.h>

namespace {
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr int kColourRgb = 2;
constexpr int kColourRgba = 6;

struct Plain {
    bool Ok = false;
    bool Alpha = false;
    bool HasResolution = false;
    quint32 XPerMeter = 0;
    quint32 YPerMeter = 0;
};

// Walks the chunks: only IHDR (8-bit RGB or RGBA, not interlaced), pHYs,
// IDAT and IEND may be there, so that no colour, gamma, text or offset that
// Qt would read is left out.
Plain inspect(const QByteArray &bytes)
{
    Plain plain;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return plain;
    bool header = false;
    for (qsizetype at = 8; at + 12 <= size;) {
        const quint32 length = qFromBigEndian<quint32>(p + at);
        const char *type = reinterpret_cast<const char *>(p + at + 4);
        const unsigned char *data = p + at + 8;
        if (length > quint32(size - at - 12))
            return plain;
        if (!header) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13)
                return plain;
            const int depth = data[8], colour = data[9], interlace = data[12];
            if (depth != 8 || (colour != kColourRgb && colour != kColourRgba) || interlace != 0)
                return plain;
            plain.Alpha = colour == kColourRgba;
            header = true;
        } else if (std::memcmp(type, "pHYs", 4) == 0 && length == 9) {
            plain.HasResolution = data[8] == 1;   // a unit of metres
            plain.XPerMeter = qFromBigEndian<quint32>(data);
            plain.YPerMeter = qFromBigEndian<quint32>(data + 4);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            plain.Ok = true;
            return plain;
        } else if (std::memcmp(type, "IDAT", 4) != 0) {
            return plain;
        }
        at += 12 + qsizetype(length);
    }
    return plain;
}
}

QImage PngReader::ReadPlain(const QByteArray &bytes)
{
    const Plain plain = inspect(bytes);
    if (!plain.Ok)
        return QImage();
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.constData(), std::size_t(bytes.size())))
        return QImage();
    // Qt keeps 32-bit pixels as 0xAARRGGBB, which is B, G, R, A in memory on
    // this little-endian machine; without alpha, A is 0xFF.
    image.format = PNG_FORMAT_BGRA;
    QImage result(int(image.width), int(image.height), plain.Alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (result.isNull()
        || !png_image_finish_read(&image, nullptr, result.bits(), png_int_32(result.bytesPerLine()), nullptr)) {
        png_image_free(&image);
        return QImage();
    }
    if (plain.HasResolution) {
        result.setDotsPerMeterX(int(plain.XPerMeter));
        result.setDotsPerMeterY(int(plain.YPerMeter));
    }
    return result;
}
