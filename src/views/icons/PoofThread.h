#pragma once

#include "platform/threads/Thread.h"
#include "views/icons/IconOverlay.h"

// Runs the poof of one part of an overlay, so that several play together.
class PoofThread : public Thread {
public:
    PoofThread(IconOverlayRef overlay, int x, int y, int width, int height);

    IconOverlayRef mo;
    int mx = 0, my = 0, mw = 0, mh = 0;

protected:
    void Event_Run() override;
};
