/*
 * Shows a translucent picture in an overlay window and plays the animation that makes it, or a
 * part of it, vanish. The public Poof methods lead to the protected one, which clears the part in
 * this overlay and then plays the strip in the window it is given, this one or a temporary one.
 * Threaded poofs share ThreadCount, and the overlay closes when poofEnded brings it to zero.
 */
#include "views/icons/IconOverlay.h"

#include "platform/core/Clock.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RGBSurface.h"
#include "platform/threads/Thread.h"
#include "platform/ui/Application.h"
#include "views/icons/PoofThread.h"

#include <algorithm>

namespace {
const double kOpacity = 0.45;
const int kFrames = 5;
const int kFrameHeight = 128;
const int kFrameTicks = 5;

std::optional<PictureRef> &poofPictureForTesting()
{
    static std::optional<PictureRef> picture;
    return picture;
}

// The frame's band of a plane of the strip, scaled to width x height.
void drawBand(Graphics &g, const PictureRef &plane, int frame, int stripWidth, int width, int height)
{
    // Frames lie below one another in the strip: frame 2 is taken from rows 256 to 383.
    g.DrawPicture(plane, 0, 0, width, height, 0, kFrameHeight * frame, stripWidth, kFrameHeight);
}
}

IconOverlay::IconOverlay(const PictureRef &picture, const PictureRef &mask, int left, int top, ::Window *host)
{
    // The null test must come first, as the picture gives the window its size. A nonzero result
    // from Create means failure and leaves Icon and PoofIcon unset.
    if (!picture || Create(left, top, picture->Width(), picture->Height(), host) != 0)
        return;
    SetPoof();
    Show();
    SetImage(picture, mask);
}

IconOverlay::IconOverlay(int left, int top, int width, int height, ::Window *host)
{
    if (Create(left, top, width, height, host) == 0)
        SetPoof();
}

void IconOverlay::SetImage(const PictureRef &picture, const PictureRef &mask)
{
    Icon = picture;
    Mask = mask ? mask : (picture ? picture->ExistingMask() : nullptr);
    DrawImage();
}

void IconOverlay::DrawImage()
{
    if (!Icon)
        return;
    PictureRef shown = Icon;
    if (Mask && Mask != Icon->ExistingMask()) {
        // Another mask than the picture's own: a copy of the picture carries it.
        shown = Picture::Create(Icon->Width(), Icon->Height());
        shown->Graphics().DrawPicture(Icon, 0, 0);
        shown->Mask()->Graphics().DrawPicture(Mask, 0, 0);
    }
    // Without clearing, the translucent picture would blend with what was drawn before.
    ClearRect(0, 0, Icon->Width(), Icon->Height());
    DrawPicture(shown, 0, 0, Icon->Width(), Icon->Height(), kOpacity);
    Flush();
}

void IconOverlay::SetPoof()
{
    // The replacement is looked up only here, so a later change reaches an existing overlay only
    // when SetPoof is called again.
    PoofIcon = poofPictureForTesting() ? *poofPictureForTesting() : Picture::Named(QStringLiteral("poof"));
}

void IconOverlay::Poof()
{
    if (Icon)
        Poof(*this, 0, 0, Icon->Width(), Icon->Height());
    // Needed even after a poof, because the protected Poof returns before its own Close when there
    // is no strip or no area.
    Close();
}

void IconOverlay::Poof(int x, int y, int width, int height)
{
    OverlayWindow part;
    // x and y count from this overlay's corner and are turned into screen coordinates for the new
    // window. If that window cannot be made, the part stays drawn.
    if (part.Create(x + Left(), y + Top(), width, height, Host()) == 0)
        Poof(part, x, y, width, height);
}

void IconOverlay::ThreadPoof(int x, int y, int width, int height)
{
    // Counted before the thread starts, so another poof ending meanwhile does not bring the count
    // to zero.
    ++ThreadCount;
    // shared_from_this needs an overlay already owned by a shared_ptr, so this cannot be called
    // from a constructor.
    std::make_shared<PoofThread>(shared_from_this(), x, y, width, height)->Run();
}

void IconOverlay::poofEnded()
{
    // Also releases the extra count InternalDragItem holds while it starts its poofs.
    --ThreadCount;
    if (ThreadCount <= 0)
        Close();
}

void IconOverlay::Poof(OverlayWindow &window, int x, int y, int width, int height)
{
    // Clears in this overlay, not in window, so the frames do not play over the vanished part.
    ClearRect(x, y, width, height);
    Flush();
    // No poof sound exists on this desktop: the poof is silent.
    if (!PoofIcon || width <= 0 || height <= 0)
        return;
    // Held locally because waitFrame lets other threads run, and PoofIcon can be replaced
    // meanwhile.
    const PictureRef strip = PoofIcon;
    const PictureRef stripMask = strip->ExistingMask();
    window.Show();
    for (int i = 0; i < kFrames; ++i) {
        const PictureRef frame = Picture::Create(width, height);
        drawBand(frame->Graphics(), strip, i, strip->Width(), width, height);
        if (stripMask)
            drawBand(frame->Mask()->Graphics(), stripMask, i, strip->Width(), width, height);
        window.ClearRect(0, 0, width, height);
        window.DrawPicture(frame, 0, 0, width, height, 1.0);
        window.Flush();
        waitFrame();
    }
    window.Close();
}

void IconOverlay::waitFrame()
{
    const long long start = Clock::Ticks();
    while (Clock::Ticks() - start < kFrameTicks) {
        // Sleeping needs a Thread object; where there is no current one, the loop yields until the
        // ticks have passed.
        if (Thread::Current())
            Thread::Current()->Sleep(1000 / 60);
        else
            Thread::Yield();
    }
    Thread::Yield();
}

void IconOverlay::Dimm(const PictureRef &picture)
{
    RGBSurface &surface = picture->RGBSurface();
    for (int y = 0; y < picture->Height(); ++y)
        for (int x = 0; x < picture->Width(); ++x) {
            // The cap keeps channels in range: 100 becomes 115, but 250 becomes 255.
            const Color c = surface.Pixel(x, y);
            surface.SetPixel(x, y,
                             Color::FromRGB(std::min(255, c.Red + 15), std::min(255, c.Green + 15),
                                            std::min(255, c.Blue + 15)));
        }
}

void IconOverlay::SetPoofPictureForTesting(std::optional<PictureRef> picture)
{
    poofPictureForTesting() = std::move(picture);
}
