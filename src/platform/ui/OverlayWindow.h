#pragma once

#include "platform/graphics/Picture.h"

#include <QImage>
#include <functional>
#include <memory>

class QWidget;
class Window;

// A picture floating over the desktop at a screen position: a frameless tool
// window that takes no input and no focus, drawn from a transparent surface of
// its own size. Drawing goes to the surface; Flush puts it on the screen.
//
// Where the window system does not let a program place its windows (Wayland),
// the overlay is a transparent child of the given host window's content
// instead, kept inside it: its screen position is then that of the host's
// content plus its place in it, and a position outside the host shows at the
// nearest place inside.
//
// Close removes the window; it may be called any number of times. The
// destructor closes.
class OverlayWindow {
public:
    OverlayWindow();
    virtual ~OverlayWindow();
    OverlayWindow(const OverlayWindow &) = delete;
    OverlayWindow &operator=(const OverlayWindow &) = delete;

    // Makes the window at a screen rectangle, not yet shown; 0 when made, -1
    // for an empty size or an overlay made already.
    int Create(int left, int top, int width, int height, ::Window *host = nullptr);
    bool IsCreated() const { return mWidget != nullptr; }
    ::Window *Host() const { return mHost; }
    void Show();
    void Close();
    bool Visible() const;

    int Left() const { return mLeft; }
    int Top() const { return mTop; }
    void SetLeft(int left);
    void SetTop(int top);
    int Width() const { return mSurface.width(); }
    int Height() const { return mSurface.height(); }

    // Drawing on the surface, in pixels from its top-left corner.
    void ClearRect(int x, int y, int width, int height);
    // The picture through its mask, scaled into the rectangle, at an opacity
    // from 0 to 1.
    void DrawPicture(const PictureRef &picture, int x, int y, int width, int height, double opacity);
    void Flush();

    // What the surface holds (for tests) and where the window shows now.
    const QImage &Surface() const { return mSurface; }
    QWidget *WidgetForTesting() const { return mWidget; }
    // Called at every Flush of any overlay, after it showed.
    static void SetFlushObserverForTesting(std::function<void(OverlayWindow &)> observer);

private:
    void place();

    QWidget *mWidget = nullptr;
    QImage mSurface;
    int mLeft = 0;
    int mTop = 0;
    bool mChild = false;
    ::Window *mHost = nullptr;
};
