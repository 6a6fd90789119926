/*
 * Holds a picture as a 32-bit colour plane plus an optional grey mask plane, and converts between
 * that pair and images with alpha, PNG, JPEG and files. A picture made on demand starts without
 * planes; made() runs its stored function before the pixels are touched. Composing joins both
 * planes into one ARGB image, remembered per picture by the planes' cache keys and, for small
 * pictures, in a table shared between pictures. Planes decoded for on-demand PNGs are shared
 * through a second table, keyed by the bytes. Each table has its own mutex, which is released
 * while the slow work runs.
 */
#include "platform/graphics/Picture.h"

#include <QFile>

#include "platform/core/Exceptions.h"
#include "platform/files/FolderItem.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PngReader.h"
#include "platform/graphics/RGBSurface.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

namespace {
constexpr int kMaskDepth = 8;
constexpr int kJpegQuality = 90;

bool validDepth(int depth)
{
    switch (depth) {
    case 1:
    case 2:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32: return true;
    default: return false;
    }
}

QImage newPlane(int width, int height, QRgb fill)
{
    QImage plane(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image instead of throwing, so this check has to
    // come before the fill.
    if (plane.isNull())
        throw RuntimeException(QStringLiteral("Not enough memory for a picture of %1 x %2").arg(width).arg(height));
    plane.fill(fill);
    return plane;
}

// A mask pixel's opacity: black is opaque, white transparent.
int opacityOfMask(QRgb maskPixel)
{
    // qGray weighs the three channels, so a coloured mask pixel counts by its brightness. A grey
    // of 64 gives an opacity of 191.
    return 255 - qGray(maskPixel);
}

QRgb maskPixelOfOpacity(int alpha)
{
    // The exact inverse of opacityOfMask: alpha 191 becomes grey 64, which reads back as 191.
    const int grey = 255 - alpha;
    return qRgb(grey, grey, grey);
}

// The size in a PNG's header, read without decoding; false when the bytes do
// not begin as a PNG does.
bool pngSize(const QByteArray &bytes, int &width, int &height)
{
    // The PNG signature, then the header chunk's length (13) and its type: 16 bytes, directly
    // followed by width and height. The text holds zero bytes, so its size comes from sizeof, less
    // the closing zero.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR";
    constexpr qsizetype kSignatureSize = sizeof kSignature - 1;
    // Asks for 24 bytes, so that the eight size bytes read below are sure to be there.
    if (bytes.size() < kSignatureSize + 8 || !bytes.startsWith(QByteArrayView(kSignature, kSignatureSize)))
        return false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData()) + kSignatureSize;
    // PNG stores numbers with the highest byte first: 00 00 01 00 is 256. Each byte is widened to
    // quint32 before its shift, as a byte of 0x80 or more would otherwise be shifted into an int's
    // sign bit.
    const quint32 w = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
    const quint32 h = quint32(p[4]) << 24 | quint32(p[5]) << 16 | quint32(p[6]) << 8 | p[7];
    // PNG allows 2^31 - 1; a picture here is far smaller.
    constexpr quint32 kLargest = 1u << 15;
    // 32768 still passes and 32769 does not, so both casts to int fit. Refusing 0 also keeps
    // WhenUsed from throwing for a size that FromPNGWhenUsed read here.
    if (w < 1 || h < 1 || w > kLargest || h > kLargest)
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// Pictures made from the same planes (the icons of many items, decoded once)
// compose to the same image: a small one is composed once and shared. An
// image's cache key names its contents and changes with every write access,
// so a kept composite is never stale.
QImage composedOnce(qint64 planeKey, qint64 maskKey, QSize size, const std::function<QImage()> &compose)
{
    constexpr qsizetype kMostKept = 16;
    constexpr qint64 kLargestShared = 128 * 128;
    // The area counts, not the sides: 256 x 64 is shared just as 128 x 128 is. Multiplying as
    // qint64 keeps large sizes from overflowing.
    if (qint64(size.width()) * size.height() > kLargestShared)
        return compose();
    struct Kept {
        qint64 Plane = 0, Mask = 0;
        QImage Composite;
    };
    static std::mutex lock;
    static std::vector<Kept> kept;   // the most recently used last
    {
        // Held for the lookup only, so other threads need not wait while one composes. Two threads
        // that miss together both compose and both add an entry; the two are equal, so the
        // duplicate merely takes a slot.
        const std::lock_guard guard(lock);
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const Kept &k) { return k.Plane == planeKey && k.Mask == maskKey; });
        if (found != kept.end()) {
            // Moves the hit to the back and keeps the order of the rest: with A found, A B C
            // becomes B C A. The front is therefore the least recently used entry, the one dropped
            // when the table is full.
            std::rotate(found, found + 1, kept.end());
            return kept.back().Composite;
        }
    }
    QImage composite = compose();
    const std::lock_guard guard(lock);
    if (qsizetype(kept.size()) >= kMostKept)
        kept.erase(kept.begin());
    kept.push_back({planeKey, maskKey, composite});
    return composite;
}

QRgb pixelAt(const QImage &plane, int x, int y)
{
    // Sets the unused top byte of an RGB32 pixel to 255, so that comparing two pixels compares
    // their colours only.
    return reinterpret_cast<const QRgb *>(plane.constScanLine(y))[x] | 0xFF000000u;
}
}

Picture::Picture(int width, int height, int depth)
{
    if (width < 1 || height < 1)
        throw InvalidArgumentException(
            QStringLiteral("A picture needs a size of at least 1 x 1, not %1 x %2").arg(width).arg(height));
    if (!validDepth(depth))
        throw InvalidArgumentException(QStringLiteral("No picture has a depth of %1 bits").arg(depth));
    mPlane = newPlane(width, height, qRgb(255, 255, 255));
    mDepth = depth;
    // The context refers to mPlane itself, so code that later assigns a new image to mPlane, as
    // FromQImage does, need not make a new context.
    mGraphics = std::make_unique<::Graphics>(mPlane);
    mSurface = std::make_unique<::RGBSurface>(mPlane);
}

Picture::Picture(QImage plane, int depth, bool isMask, bool withGraphics)
    : mPlane(std::move(plane)), mDepth(depth), mIsMask(isMask)
{
    // Without a context, Graphics() raises NilObjectException. Copy passes on whether the original
    // had one.
    if (withGraphics)
        mGraphics = std::make_unique<::Graphics>(mPlane);
    mSurface = std::make_unique<::RGBSurface>(mPlane);
}

Picture::Picture(int width, int height, std::function<PictureRef()> make)
    : mMake(std::move(make)), mMadeWidth(width), mMadeHeight(height)
{
}

// Defined here because the unique_ptr members need Graphics and RGBSurface as complete types to
// delete them, and the header only declares those.
Picture::~Picture() = default;

// Made with its count of owners in one block: a launch makes a few of these
// for each of its items.
struct Picture::MadeWhenUsed : Picture {
    // std::make_shared needs a constructor it can reach; being nested, this type may call
    // Picture's private one.
    MadeWhenUsed(int width, int height, std::function<PictureRef()> make) : Picture(width, height, std::move(make)) {}
};

PictureRef Picture::WhenUsed(int width, int height, std::function<PictureRef()> make)
{
    // Checked now, so that a bad size is raised at the call and not at some later first use.
    if (width < 1 || height < 1)
        throw InvalidArgumentException(
            QStringLiteral("A picture needs a size of at least 1 x 1, not %1 x %2").arg(width).arg(height));
    return std::make_shared<MadeWhenUsed>(width, height, std::move(make));
}

PictureRef Picture::FromPNGWhenUsed(const QByteArray &bytes)
{
    int width = 0, height = 0;
    if (!pngSize(bytes, width, height))
        return nullptr;
    // The lambda holds its own QByteArray, so the bytes last until the first use. If they turn out
    // not to decode then, makeNow leaves the picture white at the size the header gave.
    return WhenUsed(width, height, [bytes] { return decodedOnce(bytes); });
}

PictureRef Picture::Copy() const
{
    // The planes must exist before they are copied; a copy taken earlier would hold a null image.
    made();
    PictureRef copy(new Picture(mPlane, mDepth, mIsMask, mGraphics != nullptr));
    if (mMask)
        copy->mMask = PictureRef(new Picture(mMask->Plane(), mMask->mDepth, true, mMask->mGraphics != nullptr));
    return copy;
}

bool Picture::ReadsAsPNG(const QByteArray &bytes)
{
    int width = 0, height = 0;
    return pngSize(bytes, width, height);
}

bool Picture::DecodesAsPNG(const QByteArray &bytes)
{
    int width = 0, height = 0;
    if (!pngSize(bytes, width, height))
        return false;
    // A good header says nothing of the data after it, so the bytes are really decoded and the
    // result's size is held against the header's.
    const PictureRef picture = decodedOnce(bytes);
    return picture && picture->Width() == width && picture->Height() == height;
}

// Many items show the same icon: the planes decoded from the same bytes are
// kept and shared, and a picture that is drawn into copies them first (QImage
// detaches on every write access).
PictureRef Picture::decodedOnce(const QByteArray &bytes)
{
    constexpr qsizetype kMostKept = 64;
    struct Planes {
        QImage Colour, Mask;
        int Depth = 32;
    };
    static std::mutex lock;
    static QHash<QByteArray, Planes> kept;
    {
        const std::lock_guard guard(lock);
        if (const auto found = kept.constFind(bytes); found != kept.cend()) {
            // Each hit gets new Picture objects around the kept planes, so callers have drawing
            // contexts and masks of their own while the pixels stay shared.
            PictureRef picture(new Picture(found->Colour, found->Depth, false, true));
            if (!found->Mask.isNull())
                picture->mMask = PictureRef(new Picture(found->Mask, kMaskDepth, true, true));
            return picture;
        }
    }
    // Decoded with the lock released. Bytes that fail to decode are not kept, so they are tried
    // again at the next call.
    const PictureRef picture = FromPNG(bytes);
    if (!picture)
        return nullptr;
    const std::lock_guard guard(lock);
    // At 64 entries the whole table is emptied instead of choosing one to drop. Pictures already
    // given out keep their planes, since QImage counts its references.
    if (kept.size() >= kMostKept)
        kept.clear();
    kept.insert(bytes, Planes{picture->mPlane, picture->mMask ? picture->mMask->mPlane : QImage(), picture->mDepth});
    return picture;
}

// The picture was never shared with a caller as const, so its planes may be
// filled in here.
void Picture::makeNow() const
{
    auto *self = const_cast<Picture *>(this);
    // Taken out and cleared before it runs, so that made() does not start it a second time and
    // whatever it captured is released at the end of this call.
    const auto make = std::move(mMake);
    mMake = nullptr;
    if (const PictureRef source = make(); source && source->Width() == mMadeWidth && source->Height() == mMadeHeight) {
        // The source may itself be made on demand: until this call its Width and Height only give
        // the promised size and its planes are null.
        source->made();
        self->mPlane = source->mPlane;
        self->mMask = source->mMask;
        self->mDepth = source->mDepth;
    } else {
        self->mPlane = newPlane(mMadeWidth, mMadeHeight, qRgb(255, 255, 255));
    }
    self->mGraphics = std::make_unique<::Graphics>(self->mPlane);
    self->mSurface = std::make_unique<::RGBSurface>(self->mPlane);
}

PictureRef Picture::Create(int width, int height, int depth)
{
    return std::make_shared<Picture>(width, height, depth);
}

::Graphics &Picture::Graphics()
{
    // Has to come before the test below, since a picture not yet made has no context either and
    // would be refused.
    made();
    if (!mGraphics)
        throw NilObjectException(QStringLiteral("This picture has no drawing context"));
    return *mGraphics;
}

PictureRef Picture::Mask()
{
    if (mIsMask)
        throw UnsupportedOperationException(QStringLiteral("A mask has no mask of its own"));
    made();
    if (!mMask)
        mMask = PictureRef(new Picture(newPlane(Width(), Height(), qRgb(0, 0, 0)), kMaskDepth, true, true));
    return mMask;
}

::RGBSurface &Picture::RGBSurface()
{
    made();
    return *mSurface;
}

QImage Picture::CompositeImage(const QRect &source) const
{
    made();
    const qint64 planeKey = mPlane.cacheKey();
    // 0 stands for no mask, so gaining a mask changes the key and the picture is composed anew.
    const qint64 maskKey = mMask ? mMask->mPlane.cacheKey() : 0;
    if (mComposite.isNull() || planeKey != mCompositePlaneKey || maskKey != mCompositeMaskKey) {
        mComposite = composedOnce(planeKey, maskKey, mPlane.size(), [this] { return compose(); });
        mCompositePlaneKey = planeKey;
        mCompositeMaskKey = maskKey;
    }
    // The whole picture is the common case and is given as the kept image, without copying pixels.
    if (source == mPlane.rect())
        return mComposite;
    // Outside the picture the copy is transparent.
    return mComposite.copy(source);
}

QImage Picture::compose() const
{
    QImage out(mPlane.size(), QImage::Format_ARGB32);
    const int width = mPlane.width();
    // The colour's channels with the opacity as alpha; plain loops over whole
    // rows, which the compiler vectorises.
    for (int y = 0; y < mPlane.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(out.scanLine(y));
        const auto *colour = reinterpret_cast<const QRgb *>(mPlane.constScanLine(y));
        if (!mMask) {
            for (int x = 0; x < width; ++x)
                row[x] = colour[x] | 0xFF000000u;
            continue;
        }
        const auto *mask = reinterpret_cast<const QRgb *>(mMask->mPlane.constScanLine(y));
        // Colour 336699 under a mask grey of 64 becomes BF336699, as 255 - 64 is 191, or BF. The
        // colour is not multiplied by the alpha, which is what Format_ARGB32 expects.
        for (int x = 0; x < width; ++x)
            row[x] = (colour[x] & 0x00FFFFFFu) | QRgb(opacityOfMask(mask[x])) << 24;
    }
    return out;
}

QImage Picture::ToQImage() const
{
    made();
    if (mMask)
        return CompositeImage(mPlane.rect());
    // The plane is RGB32, so this result has no alpha channel, and copy() gives it pixels of its
    // own.
    return mPlane.copy();
}

PictureRef Picture::FromQImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    auto picture = Create(image.width(), image.height());
    if (!image.hasAlphaChannel()) {
        picture->mPlane = image.convertToFormat(QImage::Format_RGB32);
        return picture;
    }
    // ARGB32 keeps colours unmultiplied, so the loop below can take colour and alpha apart without
    // dividing.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    // Made for every image with an alpha channel, even when all its pixels are opaque; the loop
    // then overwrites the black it starts with.
    PictureRef mask = picture->Mask();
    for (int y = 0; y < straight.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(straight.constScanLine(y));
        auto *colour = reinterpret_cast<QRgb *>(picture->mPlane.scanLine(y));
        auto *grey = reinterpret_cast<QRgb *>(mask->mPlane.scanLine(y));
        for (int x = 0; x < straight.width(); ++x) {
            // A pixel of 80FF0000 gives the colour FF0000 and a mask grey of 127, that is 255 -
            // 128.
            colour[x] = in[x] | 0xFF000000u;
            grey[x] = maskPixelOfOpacity(qAlpha(in[x]));
        }
    }
    return picture;
}

namespace {
std::atomic<long long> gPngEncodings{0};
std::mutex gPngFailureLock;
std::optional<QString> gPngFailure;

std::optional<QString> pngFailure()
{
    // Gives a copy taken under the lock, so the caller can use the text after the lock has gone.
    const std::lock_guard lock(gPngFailureLock);
    return gPngFailure;
}
}

long long Picture::PngEncodings()
{
    return gPngEncodings.load();
}

void Picture::SetPngFailureForTesting(std::optional<QString> cause)
{
    const std::lock_guard lock(gPngFailureLock);
    gPngFailure = std::move(cause);
}

QByteArray Picture::ToPNG() const
{
    // Counted before anything can fail, so failed encodings count too.
    ++gPngEncodings;
    const auto failed = [this](const QString &cause) {
        return IOException(QStringLiteral("A picture of %1 \u00D7 %2 pixels could not be encoded as PNG: %3")
                               .arg(Width())
                               .arg(Height())
                               .arg(cause));
    };
    if (std::optional<QString> cause = pngFailure())
        throw failed(*cause);
    // An image that could not be made had no room in memory.
    const QImage image = ToQImage();
    if (image.isNull() && Width() > 0 && Height() > 0)
        throw failed(SystemErrorText(ENOMEM));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image))
        throw failed(writer.errorString());
    return bytes;
}

PictureRef Picture::FromPNG(const QByteArray &bytes)
{
    // PngReader tries first; when it gives a null image, Qt's reader takes the same bytes. If that
    // fails as well, FromQImage turns the null image into nil.
    if (QImage plain = PngReader::ReadPlain(bytes); !plain.isNull())
        return FromQImage(plain);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return FromQImage(reader.read());
}

void Picture::SaveAsPicture(const FolderItem &file, int /*format*/) const
{
    QImageWriter writer(file.NativePath(), "png");
    if (!writer.write(ToQImage()))
        throw IOException(writer.errorString());
}

void Picture::SaveAsJPEG(const FolderItem &file) const
{
    // Starts from white, so the mask's transparency shows as white: black under a mask grey of 64
    // comes out as grey 64.
    QImage flat = newPlane(Width(), Height(), qRgb(255, 255, 255));
    {
        // The block ends the painter before the image is written.
        QPainter painter(&flat);
        painter.drawImage(0, 0, ToQImage());
    }
    QImageWriter writer(file.NativePath(), "jpeg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(flat))
        throw IOException(writer.errorString());
}

PictureRef Picture::OpenAsPicture(const FolderItem &file)
{
    QImageReader reader(file.NativePath());
    PictureRef read = FromQImage(reader.read());
    if (!read)
        return nullptr;
    // A picture read from a file keeps the file's pixels: it has no drawing
    // context of its own (its mask still has one).
    read->mGraphics.reset();
    return read;
}

QString Picture::FirstDifference(const Picture &a, const Picture &b)
{
    // Sizes are known without making pixels, so they come first. The loops below also index both
    // pictures by a's size and rely on this check.
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return QStringLiteral("size %1 x %2 against %3 x %4")
            .arg(a.Width())
            .arg(a.Height())
            .arg(b.Width())
            .arg(b.Height());
    a.made();
    b.made();
    // A missing mask reads as black with the top byte set, just what pixelAt gives for an
    // all-black mask, so the two compare equal.
    const auto maskAt = [](const Picture &p, int x, int y) {
        return p.mMask ? pixelAt(p.mMask->mPlane, x, y) : qRgb(0, 0, 0);
    };
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const QRgb ca = pixelAt(a.mPlane, x, y), cb = pixelAt(b.mPlane, x, y);
            if (ca != cb)
                return QStringLiteral("colour at (%1, %2): #%3 against #%4")
                    .arg(x)
                    .arg(y)
                    .arg(ca & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(cb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
            const QRgb ma = maskAt(a, x, y), mb = maskAt(b, x, y);
            if (ma != mb)
                return QStringLiteral("mask at (%1, %2): #%3 against #%4")
                    .arg(x)
                    .arg(y)
                    .arg(ma & 0xFFFFFF, 6, 16, QLatin1Char('0'))
                    .arg(mb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
        }
    }
    return {};
}

bool Picture::PixelsEqual(const Picture &a, const Picture &b)
{
    // Each difference gives a text that is not empty, so an empty one means equal.
    return FirstDifference(a, b).isEmpty();
}

PictureRef Picture::Named(const QString &name)
{
    QFile file(QStringLiteral(":/%1.png").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return FromPNG(file.readAll());
}
