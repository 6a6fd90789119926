#include "platform/ui/Canvas.h"

#include "platform/graphics/Graphics.h"
#include "platform/core/Guard.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QWidget>

// The Qt side of a canvas: turns Qt's events into the canvas's events.
class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas *owner) : mOwner(owner)
    {
        setFocusPolicy(Qt::NoFocus);
    }
    void Detach() { mOwner = nullptr; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!mOwner)
            return;
        Guard::Run([this] {
            Graphics g(*static_cast<QPaintDevice *>(this));
            mOwner->Paint(g);
        });
    }

    void mousePressEvent(QMouseEvent *event) override { press(event); }
    // A second click comes from Qt as a double click; the canvas sees presses.
    void mouseDoubleClickEvent(QMouseEvent *event) override { press(event); }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!mOwner || !mPressAccepted)
            return;
        const QPoint p = event->position().toPoint();
        Keyboard::EventModifiers modifiers(event->modifiers());
        Guard::Run([&] { mOwner->MouseDrag(p.x(), p.y()); });
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (!mOwner || !mPressAccepted || event->button() != mPressButton)
            return;
        Keyboard::EventModifiers modifiers(event->modifiers());
        release(event->position().toPoint());
    }

    void enterEvent(QEnterEvent *) override
    {
        if (mOwner)
            Guard::Run([this] { mOwner->MouseEnter(); });
    }

    void leaveEvent(QEvent *) override
    {
        if (mOwner)
            Guard::Run([this] { mOwner->MouseExit(); });
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        bool handled = false;
        if (mOwner) {
            const QString key = keyText(event);
            Keyboard::EventModifiers modifiers(event->modifiers());
            Guard::Run([&] { handled = mOwner->KeyDown(key); });
        }
        event->setAccepted(handled);
    }

private:
    void press(QMouseEvent *event)
    {
        if (!mOwner)
            return;
        const QPoint p = event->position().toPoint();
        Keyboard::EventModifiers modifiers(event->modifiers());
        bool accepted = false;
        Guard::Run([&] { accepted = mOwner->MouseDown(p.x(), p.y()); });
        mPressAccepted = accepted && mOwner;
        mPressButton = event->button();
        event->setAccepted(accepted);
        // A pop-up or modal loop run by MouseDown may have taken the release;
        // the press must still end. Only presses from the window system can tell,
        // as only they keep the application's record of the buttons.
        if (mPressAccepted && event->spontaneous() && !(QGuiApplication::mouseButtons() & mPressButton))
            release(mapFromGlobal(QCursor::pos()));
    }

    void release(QPoint p)
    {
        mPressAccepted = false;
        Guard::Run([&] { mOwner->MouseUp(p.x(), p.y()); });
    }

    static QString keyText(const QKeyEvent *event) { return KeyText(*event); }

    Canvas *mOwner;
    bool mPressAccepted = false;
    Qt::MouseButton mPressButton = Qt::NoButton;
};

Canvas::Canvas(ControlHolder holder) : RectControl(holder, new CanvasWidget(this)) {}

Canvas::~Canvas()
{
    // The widget may outlive this object by a moment in Qt's hands; it must not
    // call back into a canvas that is being destroyed.
    if (QWidget *w = WidgetIfAlive())
        static_cast<CanvasWidget *>(w)->Detach();
}

CanvasWidget &Canvas::canvasWidget() const
{
    return static_cast<CanvasWidget &>(Widget());
}

bool Canvas::AcceptFocus() const
{
    return canvasWidget().focusPolicy() != Qt::NoFocus;
}

void Canvas::SetAcceptFocus(bool value)
{
    canvasWidget().setFocusPolicy(value ? Qt::StrongFocus : Qt::NoFocus);
}

void Canvas::SetFocus()
{
    canvasWidget().setFocus(Qt::OtherFocusReason);
}

void Canvas::ApplyEnabled(bool)
{
    // The widget stays enabled so that presses still arrive; the look changes.
    canvasWidget().update();
}
