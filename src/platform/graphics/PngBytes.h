#pragma once

#include <QByteArray>
#include <QImage>

class Picture;

// The PNG bytes of a picture (Picture::ToPNG), kept for as long as the picture
// stays as it was. The keeper shares the planes it last encoded; drawing into
// a plane, or replacing it, parts the picture from that copy, so a picture
// whose planes are still the very ones shared is known to be unchanged and is
// not encoded again.
class PngBytes {
public:
    QByteArray Of(const Picture &picture);

private:
    QImage mPlane;
    QImage mMask;
    bool mHadMask = false;
    QByteArray mBytes;
};
