#pragma once

#include "platform/core/Color.h"
#include "platform/core/Object.h"

#include <QByteArray>
#include <QImage>
#include <optional>
#include <QString>
#include <functional>
#include <memory>

class FolderItem;
class Graphics;
class Picture;
class RGBSurface;
using PictureRef = std::shared_ptr<Picture>;

// A picture: a colour plane and, when it has one, a mask of the same size. The
// mask is a grey picture of its own: white leaves a pixel fully transparent,
// black makes it opaque and a grey partly opaque, the darker the more opaque. A
// picture without a mask is opaque. Drawing a picture into a Graphics blends it
// through its mask, also when the target is itself a mask.
//
// A new picture is white; its mask is made on first use, all black, so asking
// for the mask never changes how the picture draws. Pictures read from a file
// (OpenAsPicture) have no drawing context, as their pixels are the file's.
class Picture : public Object {
public:
    // width and height of at least 1 pixel; depth is the colour depth the
    // caller asked for (1, 2, 4, 8, 16, 24 or 32 bits). The planes are kept at
    // 32 bits whatever the depth, so colours read back as they were written.
    Picture(int width, int height, int depth = 32);
    ~Picture() override;
    Picture(const Picture &) = delete;
    Picture &operator=(const Picture &) = delete;

    static PictureRef Create(int width, int height, int depth = 32);
    // A picture whose pixels are made only when first used: its size is known
    // now, and make is called once, the first time either plane is asked for;
    // the planes of the picture it gives become this one's. A make that gives
    // nil, or a picture of another size, leaves the picture white.
    static PictureRef WhenUsed(int width, int height, std::function<PictureRef()> make);
    // FromPNG, decoded when first used; nil at once for bytes whose header is
    // not a PNG's.
    static PictureRef FromPNGWhenUsed(const QByteArray &bytes);
    // Whether FromPNGWhenUsed would give a picture for the bytes.
    static bool ReadsAsPNG(const QByteArray &bytes);
    // Whether the bytes decode whole as a picture. What is decoded is kept for
    // a picture FromPNGWhenUsed makes of the same bytes.
    static bool DecodesAsPNG(const QByteArray &bytes);
    // A picture of its own with the same pixels and mask, which share their
    // memory with this one's until either is drawn into.
    PictureRef Copy() const;

    int Width() const { return mMake ? mMadeWidth : mPlane.width(); }
    int Height() const { return mMake ? mMadeHeight : mPlane.height(); }
    int Depth() const { return mDepth; }

    // The drawing context of the colour plane; NilObjectException for a
    // picture that has none.
    bool HasGraphics() const
    {
        made();
        return mGraphics != nullptr;
    }
    ::Graphics &Graphics();

    // The mask, made on first use (8 bits deep, all black). A mask has no mask
    // of its own: asking one for it raises UnsupportedOperationException.
    bool HasMask() const
    {
        made();
        return mMask != nullptr;
    }
    bool IsMask() const { return mIsMask; }
    PictureRef Mask();
    // The mask when there is one, else nil; never makes one.
    PictureRef ExistingMask() const
    {
        made();
        return mMask;
    }

    // Pixel access to the colour plane.
    ::RGBSurface &RGBSurface();

    // The picture with its mask as alpha (fully transparent where the mask is
    // white); without a mask, an opaque image with no alpha channel.
    QImage ToQImage() const;
    // A picture from an image; an alpha channel becomes the mask. Nil for a
    // null image.
    static PictureRef FromQImage(const QImage &image);

    // A picture of the program's own, resources/<name>.png built into the
    // program (as in "AppIcon" or "controls/button"); nil when there is none.
    static PictureRef Named(const QString &name);

    // PNG bytes of ToQImage, and back; nil for bytes that are not a picture.
    // An encoding that fails raises IOException, whose message names the
    // picture by its size and gives the cause (the library's text, or the
    // system's for a lack of memory).
    QByteArray ToPNG() const;
    // How many times ToPNG has encoded a picture since the program started,
    // on any thread: tests tell by it what a save encoded.
    static long long PngEncodings();
    static PictureRef FromPNG(const QByteArray &bytes);
    // While set, every encoding as PNG fails with this text as the library's
    // cause; none: the real encoder. For the tests.
    static void SetPngFailureForTesting(std::optional<QString> cause);

    // Writing to and reading from files. SaveAsPicture writes PNG, which keeps
    // the mask; JPEG has no transparency, so SaveAsJPEG writes the picture as it
    // would show over white. Failures to write raise IOException.
    // OpenAsPicture gives nil for a file that cannot be read as a picture.
    void SaveAsPicture(const FolderItem &file, int format = 0) const;
    void SaveAsJPEG(const FolderItem &file) const;
    static PictureRef OpenAsPicture(const FolderItem &file);

    // Equality of size, colour plane and mask, pixel by pixel (a missing mask
    // counts as all black). FirstDifference names the first pixel that differs,
    // or gives an empty text; tests print it.
    static bool PixelsEqual(const Picture &a, const Picture &b);
    static QString FirstDifference(const Picture &a, const Picture &b);

    // For the platform: the colour plane itself (RGB32), and the part of the
    // picture at source as an image with the mask's transparency as alpha.
    QImage &Plane()
    {
        made();
        return mPlane;
    }
    const QImage &Plane() const
    {
        made();
        return mPlane;
    }
    // The whole composite is kept until either plane changes (QImage counts
    // every write access), so a picture drawn again and again is composed once;
    // small pictures that share their planes share it too.
    QImage CompositeImage(const QRect &source) const;

private:
    struct MadeWhenUsed;
    Picture(QImage plane, int depth, bool isMask, bool withGraphics);
    Picture(int width, int height, std::function<PictureRef()> make);
    // Makes the pixels of a picture made WhenUsed, once.
    void made() const
    {
        if (mMake)
            makeNow();
    }
    void makeNow() const;
    static PictureRef decodedOnce(const QByteArray &bytes);
    QImage compose() const;

    QImage mPlane;
    int mDepth = 32;
    bool mIsMask = false;
    std::unique_ptr<::Graphics> mGraphics;
    std::unique_ptr<::RGBSurface> mSurface;
    PictureRef mMask;
    mutable QImage mComposite;
    mutable qint64 mCompositePlaneKey = 0;
    mutable qint64 mCompositeMaskKey = 0;
    // Until the pixels are made: what makes them, and the size.
    mutable std::function<PictureRef()> mMake;
    int mMadeWidth = 0;
    int mMadeHeight = 0;
};
