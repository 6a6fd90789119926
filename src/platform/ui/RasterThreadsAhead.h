#pragma once

// Qt's raster paint engine splits a tall fill, line or image conversion over
// the threads of the global thread pool and waits for them. The pool makes
// its threads the first time they are asked for, so the first paint of a
// tall widget (a scroll bar's groove) would wait for every thread to be made
// and set up. Start has the pool's threads made now, by the pool itself: the
// caller pays for one task given to the pool, and the paint later finds the
// threads idle. The pixels a fill gives are the same whichever thread does it.
class RasterThreadsAhead {
public:
    // Fills the pool with threads, up to its most at once, and returns at once.
    // The threads made are idle after a short while; they end as the pool's
    // other idle threads do.
    static void Start();
};
