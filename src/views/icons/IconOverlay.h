#pragma once

#include "platform/graphics/Picture.h"
#include "platform/ui/OverlayWindow.h"

#include <memory>
#include <optional>

class Window;

// A picture floating over the desktop at 45 % opacity, and the poof that
// makes parts of it vanish: five frames of the program's poof picture
// (resources/poof.png, a strip of frames 128 pixels high), each shown for at
// least 5 ticks, scaled to the part, either in the overlay itself or in a
// small overlay of its own over the part. There is no poof sound on this
// desktop; without the poof picture a poof only clears its part.
//
// Poofs on PoofThreads play together: the overlay counts them as they are
// started and closes after the last one ends.
class IconOverlay : public OverlayWindow, public std::enable_shared_from_this<IconOverlay> {
public:
    // Made and shown at once with the picture, at a screen position.
    IconOverlay(const PictureRef &picture, const PictureRef &mask, int left, int top, ::Window *host = nullptr);
    // Made at a screen rectangle, neither shown nor given a picture.
    IconOverlay(int left, int top, int width, int height, ::Window *host = nullptr);

    PictureRef Icon;
    PictureRef PoofIcon;
    PictureRef Mask;
    int ThreadCount = 0;

    // The picture shown, through the given mask or its own.
    void SetImage(const PictureRef &picture, const PictureRef &mask);
    void DrawImage();
    void SetPoof();
    // Poofs the whole overlay in place on the calling thread, then closes it.
    virtual void Poof();
    // Poofs a part of the picture in an overlay of its own over it.
    void Poof(int x, int y, int width, int height);
    // The same on a PoofThread of its own; counted at once.
    void ThreadPoof(int x, int y, int width, int height);
    // Lightens the picture in place, each channel by 15.
    static void Dimm(const PictureRef &picture);

    // The poof picture in place of the program's; nil for none. Empty: the program's.
    static void SetPoofPictureForTesting(std::optional<PictureRef> picture);

protected:
    void Poof(OverlayWindow &window, int x, int y, int width, int height);

protected:
    // One poof less; the overlay closes when none is left.
    void poofEnded();

private:
    friend class PoofThread;
    static void waitFrame();
};

using IconOverlayRef = std::shared_ptr<IconOverlay>;
