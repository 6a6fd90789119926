/*
 * Shows a see-through picture above other windows without taking mouse or keyboard input. Create
 * makes the surface and its widget, ClearRect and DrawPicture change the surface alone, and Flush
 * brings the changes to the screen. The widget is a window of its own, or a child of the host's
 * content where the platform cannot place windows. Close drops the widget but keeps the surface,
 * so later drawing still works and is simply not shown.
 */
#include "platform/ui/OverlayWindow.h"

#include "platform/ui/RectControl.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {
std::function<void(OverlayWindow &)> &flushObserver()
{
    static std::function<void(OverlayWindow &)> observer;
    return observer;
}

// Paints the owner's surface by reference, not from a copy, so drawing shows at the next paint and
// the surface must outlive any painting.
class OverlayWidget : public QWidget {
public:
    OverlayWidget(const QImage &surface, QWidget *parent) : QWidget(parent), mSurface(surface)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        // Only for a window of its own: Qt::Tool would turn a child into a separate window again.
        if (!parent)
            setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Replaces the pixels, alpha included. Blending would leave the previous frame visible
        // wherever the surface has been cleared.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(0, 0, mSurface);
    }

private:
    const QImage &mSurface;
};
}

OverlayWindow::OverlayWindow() = default;

OverlayWindow::~OverlayWindow()
{
    Close();
}

int OverlayWindow::Create(int left, int top, int width, int height, ::Window *host)
{
    // One widget at a time: a second call before Close, or an empty size, returns -1 and changes
    // nothing.
    if (mWidget || width <= 0 || height <= 0)
        return -1;
    mSurface = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    mSurface.fill(Qt::transparent);
    mLeft = left;
    mTop = top;
    mHost = host;
    QWidget *parent = nullptr;
    if (host && !::Window::CanPlaceWindows()) {
        parent = &WindowContent(*host);
        mChild = true;
    }
    mWidget = new OverlayWidget(mSurface, parent);
    mWidget->resize(width, height);
    place();
    return 0;
}

void OverlayWindow::place()
{
    if (!mWidget)
        return;
    if (!mChild) {
        mWidget->move(mLeft, mTop);
        return;
    }
    QWidget *parent = mWidget->parentWidget();
    QPoint at = parent->mapFromGlobal(QPoint(mLeft, mTop));
    // Keeps a child wholly inside its parent: with a parent 400 wide and an overlay 100 wide, x
    // stays within 0 to 300, so 350 becomes 300. The inner max keeps the upper bound at 0 when the
    // overlay is the larger, as std::clamp needs ordered bounds. mLeft and mTop keep the position
    // asked for.
    at.setX(std::clamp(at.x(), 0, std::max(0, parent->width() - Width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, parent->height() - Height())));
    mWidget->move(at);
}

void OverlayWindow::Show()
{
    if (!mWidget)
        return;
    mWidget->show();
    if (mChild)
        mWidget->raise();   // above the window's controls
}

void OverlayWindow::Close()
{
    if (!mWidget)
        return;
    QWidget *widget = mWidget;
    // Cleared first, so the other methods treat the overlay as closed while the widget waits for
    // the event loop to delete it.
    mWidget = nullptr;
    widget->hide();
    widget->deleteLater();
}

bool OverlayWindow::Visible() const
{
    return mWidget && mWidget->isVisible();
}

void OverlayWindow::SetLeft(int left)
{
    if (left == mLeft)
        return;
    mLeft = left;
    place();
}

void OverlayWindow::SetTop(int top)
{
    if (top == mTop)
        return;
    mTop = top;
    place();
}

void OverlayWindow::ClearRect(int x, int y, int width, int height)
{
    if (mSurface.isNull())
        return;
    QPainter p(&mSurface);
    // Clear mode erases to full transparency; painting a transparent colour in the default mode
    // would change nothing.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRect(x, y, width, height), Qt::transparent);
}

void OverlayWindow::DrawPicture(const PictureRef &picture, int x, int y, int width, int height, double opacity)
{
    if (mSurface.isNull() || !picture)
        return;
    QPainter p(&mSurface);
    // The picture is scaled to the rectangle and blended over what is there, so an animation has
    // to clear the old frame first.
    p.setOpacity(opacity);
    p.drawImage(QRect(x, y, width, height), picture->ToQImage());
}

void OverlayWindow::Flush()
{
    if (!mWidget)
        return;
    // Painted at once: a poof on the main thread does not return to the event loop between frames.
    if (mWidget->isVisible())
        mWidget->repaint();
    // Told of each flush while the widget exists, even a hidden one, and after any repaint.
    if (flushObserver())
        flushObserver()(*this);
}

void OverlayWindow::SetFlushObserverForTesting(std::function<void(OverlayWindow &)> observer)
{
    flushObserver() = std::move(observer);
}
