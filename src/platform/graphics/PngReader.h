#pragma once

#include <QByteArray>
#include <QImage>

// Reads the PNG pictures this program writes itself (8 bits a channel, RGB or
// RGBA, not interlaced, with no chunks but the size, the resolution and the
// pixels) straight through libpng, as Qt's reader would give them. Anything
// else, and anything that fails, gives a null image: the caller then asks Qt.
namespace PngReader {
QImage ReadPlain(const QByteArray &bytes);
}
