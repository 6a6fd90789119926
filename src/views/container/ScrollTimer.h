#pragma once

#include "platform/threads/Timer.h"

class ScrollableCanvas;

// Steps a canvas's bars every 50 ms while it runs: the horizontal bar by
// ScrollHorizontal, then the vertical bar by ScrollVertical (pixels, negative
// toward the top and left; 0 leaves that bar). The bars bound the values and
// scroll the canvas. The canvas owns its timer.
class ScrollTimer : public Timer {
public:
    explicit ScrollTimer(ScrollableCanvas &canvas);

    ScrollableCanvas &mCanvas;
    int ScrollVertical = 0;
    int ScrollHorizontal = 0;

    void ResetProperties();
    void Stop();
    // Running a running timer changes nothing: its countdown goes on.
    void Run();

protected:
    void Event_Action() override;
};
