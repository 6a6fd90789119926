#include "views/icons/PoofThread.h"

PoofThread::PoofThread(IconOverlayRef overlay, int x, int y, int width, int height)
    : mo(std::move(overlay)), mx(x), my(y), mw(width), mh(height)
{
}

void PoofThread::Event_Run()
{
    // Counted down however the poof ends, so the overlay still closes.
    struct Ending {
        IconOverlay &overlay;
        ~Ending() { overlay.poofEnded(); }
    } ending{*mo};
    mo->Poof(mx, my, mw, mh);
}
