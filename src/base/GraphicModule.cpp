/*
 * Scales, dims, copies and converts pictures, and measures text. On the scaling path a picture
 * that already fits goes on as it is, another goes through a shared store to drawScaled, and
 * applyFormat then converts the result. Masks follow one convention throughout: black is opaque,
 * white is transparent and greys lie between. Most results are new pictures or the input itself,
 * but Copy writes into its destination and DimRect draws on the context it is given.
 */
#include "base/GraphicModule.h"

#include "platform/threads/CooperativeYield.h"
#include "platform/core/Exceptions.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PicturesMadeOnce.h"
#include "platform/graphics/PixelMath.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/files/TemporaryFolderItem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

namespace {
constexpr int kNewDepth = 32;
constexpr int kMeasuringDepth = 16;

// The layer laid over a dimmed picture: white, 130 of 255 opaque.
const Color kDimLayerColour = Color::FromInteger(0xFFFFFF);
// A mask value is 255 minus the opacity: 0x7D is 125, and 255 - 125 = 130.
const Color kDimLayerMask = Color::FromInteger(0x7D7D7D);
// The rubber band: faint interior (59 of 255 opaque), strong frame (190 of 255).
const Color kBandFrame = Color::FromInteger(0xDDDDDD);
// By the same inversion 0xC4 is 196, leaving 59, and 0x41 below is 65, leaving 190.
const Color kBandFillMask = Color::FromInteger(0xC4C4C4);
const Color kBandFrameMask = Color::FromInteger(0x414141);
const Color kTransparent = Color::FromInteger(0xFFFFFF);

void requirePicture(const PictureRef &picture)
{
    if (!picture)
        throw NilObjectException();
}

PictureRef drawScaled(const PictureRef &source, int width, int height, bool keepAspect, bool centre)
{
    const int w = source->Width(), h = source->Height();
    // The result has the full size asked for, even when the drawn part is smaller.
    auto result = Picture::Create(width, height, kNewDepth);
    int drawnWidth = width, drawnHeight = height;
    if (keepAspect) {
        // The smaller ratio keeps both sides inside the box: 400 by 200 into 100 by 100 gives
        // min(0.25, 0.5) = 0.25, so 100 by 50 is drawn.
        const double factor = std::min(double(width) / w, double(height) / h);
        drawnWidth = Truncate(factor * w);
        drawnHeight = Truncate(factor * h);
    }
    int x = 0, y = 0;
    if (centre) {
        // In that example x is 0 and y is 25. Without keepAspect the drawn size equals the box and
        // both offsets are 0.
        x = Truncate((width - drawnWidth) / 2.0);
        y = Truncate((height - drawnHeight) / 2.0);
    }
    result->Graphics().DrawPicture(source, x, y, drawnWidth, drawnHeight, 0, 0, w, h);
    // A source without a mask is opaque, as the new mask already is.
    if (source->HasMask())
        result->Mask()->Graphics().DrawPicture(source->Mask(), x, y, drawnWidth, drawnHeight, 0, 0, w, h);
    return result;
}

// Many items show the same icon at the same size: it is scaled once.
PictureRef scaledOnce(const PictureRef &source, int width, int height, bool keepAspect, bool centre)
{
    static PicturesMadeOnce scaled;
    // Width fills the upper 32 bits and height the lower. The unsigned cast stops a negative
    // height from spreading its sign bits over the width.
    const qint64 size = qint64(width) << 32 | quint32(height);
    // Bit 0 holds keepAspect and bit 1 centre, so the four combinations give 0 to 3 and have
    // separate keys.
    const qint64 placing = (keepAspect ? 1 : 0) | (centre ? 2 : 0);
    return scaled.Get({PicturesMadeOnce::PlaneKey(*source), PicturesMadeOnce::MaskKey(*source), size, placing},
                      [&] { return drawScaled(source, width, height, keepAspect, centre); });
}

PictureRef applyFormat(const PictureRef &picture, const QString &format)
{
    if (format.compare(QLatin1String("PICT"), Qt::CaseInsensitive) == 0)
        return GraphicModule::GetPict(picture);
    if (format.compare(QLatin1String("JPEG"), Qt::CaseInsensitive) == 0)
        return GraphicModule::GetJpeg(picture);
    if (format.compare(QLatin1String("GRPH"), Qt::CaseInsensitive) == 0)
        return GraphicModule::GetGraphicPict(picture);
    return picture;
}

// Writes the picture to a temporary file with save and reads it back. The file
// is removed afterwards, also when writing fails.
PictureRef passThroughFile(const PictureRef &picture, const std::function<void(const FolderItem &)> &save)
{
    if (!picture)
        return nullptr;
    FolderItemRef file = GetTemporaryFolderItem();
    // Without a temporary file the conversion is skipped and the input comes back.
    if (!file)
        return picture;
    // The destructor runs after the return value has been made, so the file is still there to be
    // read. The error_code overload reports a failed removal without throwing from the destructor.
    struct Remove {
        std::filesystem::path path;
        ~Remove()
        {
            std::error_code ignored;
            std::filesystem::remove(path, ignored);
        }
    } remove{std::filesystem::path(file->NativePath().toStdString())};
    save(*file);
    return Picture::OpenAsPicture(*file);
}

void fillWhole(Graphics &g, Color colour)
{
    g.ForeColor = colour;
    g.FillRect(0, 0, g.Width(), g.Height());
}
}

namespace GraphicModule {

PictureRef ScalePict(const PictureRef &picture, int width, int height, bool keepAspect, bool centre,
                     const QString &format)
{
    if (!picture)
        return nullptr;
    const int w = picture->Width(), h = picture->Height();
    // One side must match and the other must not exceed its limit. For a box of 100 by 100, a
    // picture of 100 by 40 passes unscaled and keeps its own size, while 50 by 40 is scaled, to
    // 100 by 80 with keepAspect.
    const bool fits = (w == width && h <= height) || (h == height && w <= width);
    return applyFormat(fits ? picture : scaledOnce(picture, width, height, keepAspect, centre), format);
}

PictureRef DimPicture(const PictureRef &picture)
{
    requirePicture(picture);
    const int w = picture->Width(), h = picture->Height();
    auto result = Picture::Create(w, h, kNewDepth);
    auto layer = Picture::Create(w, h, kNewDepth);
    fillWhole(layer->Graphics(), kDimLayerColour);
    fillWhole(layer->Mask()->Graphics(), kDimLayerMask);
    if (picture->HasMask())
        result->Mask()->Graphics().DrawPicture(picture->Mask(), 0, 0);
    result->Graphics().DrawPicture(picture, 0, 0);
    // The layer must go on last to lighten what is below: black ends near 130 and white stays
    // white.
    result->Graphics().DrawPicture(layer, 0, 0);
    return result;
}

void DimRect(Graphics &g, int x, int y, int width, int height)
{
    if (width == 0 || height == 0)
        return;
    // A negative size means the rectangle extends left of x or above y; the picture itself needs
    // positive sides.
    const int w = std::abs(width), h = std::abs(height);
    auto band = Picture::Create(w, h, kNewDepth);
    Graphics &colour = band->Graphics();
    colour.FillRect(0, 0, w, h);   // in the colour a new context starts with
    colour.ForeColor = kBandFrame;
    // The frame follows the fill so that it replaces the interior's edge; the mask below keeps the
    // same order.
    colour.DrawRect(0, 0, w, h);
    Graphics &mask = band->Mask()->Graphics();
    mask.ForeColor = kBandFillMask;
    mask.FillRect(0, 0, w, h);
    mask.ForeColor = kBandFrameMask;
    mask.DrawRect(0, 0, w, h);
    // Moves the corner back for negative sizes: x 50 with width -20 draws a band 20 wide starting
    // at 30.
    g.DrawPicture(band, x + std::min(0, width), y + std::min(0, height));
}

void Copy(const PictureRef &destination, const PictureRef &source, int x, int y)
{
    requirePicture(destination);
    requirePicture(source);
    RGBSurface &target = destination->RGBSurface();
    RGBSurface &targetMask = destination->Mask()->RGBSurface();
    RGBSurface &from = source->RGBSurface();
    // A source without a mask is opaque everywhere.
    const PictureRef sourceMask = source->ExistingMask();
    RGBSurface *fromMask = sourceMask ? &sourceMask->RGBSurface() : nullptr;
    const Color opaque = Color::FromInteger(0x000000);
    // Going from the bottom right lets a picture be copied onto itself with positive offsets: each
    // pixel is read before it is overwritten.
    for (int j = source->Height() - 1; j >= 0; --j) {
        for (int i = source->Width() - 1; i >= 0; --i) {
            const Color c = from.Pixel(i, j);
            const Color m = fromMask ? fromMask->Pixel(i, j) : opaque;
            // Only pure white is skipped. A partly transparent pixel replaces the destination's
            // colour and mask without blending.
            if (m != kTransparent) {
                target.SetPixel(x + i, y + j, c);
                targetMask.SetPixel(x + i, y + j, m);
            }
            // Other threads may run between two pixels, so they can see a half-copied destination.
            YieldToOtherThreads();
        }
        YieldToOtherThreads();
    }
}

int TextWidth(const QString &text, const QString &font, int size)
{
    // Made only for its graphics context; nothing is drawn on it.
    auto measuring = Picture::Create(1, 1, kMeasuringDepth);
    Graphics &g = measuring->Graphics();
    g.TextFont = font;
    g.TextSize = size;
    return Truncate(g.StringWidth(text));
}

PictureRef GetPict(const PictureRef &picture)
{
    // Nil is returned before this lambda is called, so the dereference inside it is not reached.
    return passThroughFile(picture, [&](const FolderItem &file) { picture->SaveAsPicture(file, 0); });
}

PictureRef GetJpeg(const PictureRef &picture)
{
    return passThroughFile(picture, [&](const FolderItem &file) { picture->SaveAsJPEG(file); });
}

PictureRef GetGraphicPict(const PictureRef &picture)
{
    // A picture that already has graphics is returned itself, not as a copy.
    if (!picture || picture->HasGraphics())
        return picture;
    auto copy = Picture::Create(picture->Width(), picture->Height(), kNewDepth);
    copy->Graphics().DrawPicture(picture, 0, 0);
    return copy;
}

}   // namespace GraphicModule
