#include "platform/ui/Canvas.h"

#include "platform/graphics/Graphics.h"
#include "platform/core/Guard.h"
#include "platform/ui/AccessibleCanvas.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Keyboard.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPaintEvent>
#include <QRect>
#include <QStyleHints>
#include <QWheelEvent>
#include <QWidget>
#include <utility>

// The Qt side of a canvas: turns Qt's events into the canvas's events.
class CanvasWidget : public QWidget {
public:
    explicit CanvasWidget(Canvas *owner) : mOwner(owner)
    {
        // Before the widget is placed: placing it may make its interface.
        AccessibleCanvas::Install([](QObject *object) { return dynamic_cast<CanvasWidget *>(object) != nullptr; });
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
    }
    void Detach() { mOwner = nullptr; }
    // The canvas, once it is made: assistive technology may ask while it is
    // being made.
    Canvas *Owner() const { return mMade ? mOwner : nullptr; }
    void Made() { mMade = true; }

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
        if (!mOwner)
            return;
        const QPoint p = event->position().toPoint();
        Keyboard::EventModifiers modifiers(event->modifiers());
        if (mPressAccepted)
            Guard::Run([&] { mOwner->MouseDrag(p.x(), p.y()); });
        else if (event->buttons() == Qt::NoButton)
            Guard::Run([&] { mOwner->MouseMove(p.x(), p.y()); });
    }

    void wheelEvent(QWheelEvent *event) override
    {
        if (!mOwner)
            return;
        const QPoint p = event->position().toPoint();
        const QPoint pixels = event->pixelDelta();
        int dx = 0, dy = 0;
        if (!pixels.isNull()) {
            dx = -pixels.x();
            dy = -pixels.y();
        } else {
            dx = fromNotches(event->angleDelta().x(), false, mWheelRestX);
            dy = fromNotches(event->angleDelta().y(), true, mWheelRestY);
        }
        Keyboard::EventModifiers modifiers(event->modifiers());
        bool taken = false;
        Guard::Run([&] { taken = mOwner->MouseWheel(p.x(), p.y(), dx, dy); });
        event->setAccepted(taken);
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

    // Qt tells assistive technology of the canvas's own focus after this; the
    // part that has the focus is told after that, so that a screen reader
    // lands on it (the chosen segment of a switch, the current item of a
    // list) rather than on the whole.
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        if (!mOwner || !QAccessible::isActive())
            return;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (mOwner && hasFocus())
                    Guard::Run([this] { mOwner->NotifyAccessibleFocus(mOwner->AccessibleFocusedPart()); });
            },
            Qt::QueuedConnection);
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        if (mOwner)
            Guard::Run([this] { mOwner->FocusLost(); });
    }

private:
    // A wheel turns in eighths of a degree, 120 to a notch; fine-grained wheels
    // send parts of a notch, whose remainder is kept for the next turn.
    int fromNotches(int angle, bool vertical, int &rest)
    {
        int step = 1;
        Guard::Run([&] { step = mOwner->WheelLineStep(vertical); });
        const long long units = (long long)angle * QGuiApplication::styleHints()->wheelScrollLines() * step + rest;
        const long long pixels = units / 120;
        rest = int(units - pixels * 120);
        return -int(pixels);
    }

    void press(QMouseEvent *event)
    {
        if (!mOwner)
            return;
        const QPoint p = event->position().toPoint();
        Keyboard::EventModifiers modifiers(event->modifiers());
        bool accepted = false;
        mOwner->mContextualClick = event->button() == Qt::RightButton
            || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier));
        Guard::Run([&] { accepted = mOwner->MouseDown(p.x(), p.y()); });
        if (mOwner)
            mOwner->mContextualClick = false;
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
    bool mMade = false;
    bool mPressAccepted = false;
    int mWheelRestX = 0;
    int mWheelRestY = 0;
    Qt::MouseButton mPressButton = Qt::NoButton;
};

Canvas::Canvas(ControlHolder holder) : RectControl(holder, new CanvasWidget(this))
{
    canvasWidget().Made();
}

Canvas *Canvas::FromWidget(QObject *widget)
{
    const auto *canvasWidget = dynamic_cast<CanvasWidget *>(widget);
    return canvasWidget ? canvasWidget->Owner() : nullptr;
}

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

Color Canvas::TextColor() const
{
    const QColor c = Widget().palette().color(QPalette::WindowText);
    return Color::FromRGB(c.red(), c.green(), c.blue());
}

bool Canvas::AcceptFocus() const
{
    return (mFocusPolicy & Qt::ClickFocus) != 0;
}

void Canvas::SetAcceptFocus(bool value)
{
    mFocusPolicy = value ? Qt::StrongFocus : Qt::NoFocus;
    applyFocusPolicy();
}

bool Canvas::TabStop() const
{
    return (mFocusPolicy & Qt::TabFocus) != 0;
}

void Canvas::SetTabStop(bool value)
{
    if (AcceptFocus())
        return;
    mFocusPolicy = value ? Qt::TabFocus : Qt::NoFocus;
    applyFocusPolicy();
}

// A disabled canvas is passed over by the Tab key, as a disabled widget is,
// and gives up the focus it had.
void Canvas::applyFocusPolicy()
{
    CanvasWidget &widget = canvasWidget();
    widget.setFocusPolicy(Enabled() ? Qt::FocusPolicy(mFocusPolicy) : Qt::NoFocus);
    if (!Enabled() && widget.hasFocus())
        widget.clearFocus();
}

void Canvas::SetFocus()
{
    canvasWidget().setFocus(Qt::OtherFocusReason);
}

void Canvas::ApplyEnabled(bool value)
{
    // The widget stays enabled so that presses still arrive; the look changes,
    // and assistive technology hears of the state the widget cannot tell. A
    // command button is enabled anew at each change of the selection, mostly
    // to the state it had: a screen reader hears only of a change.
    applyFocusPolicy();
    canvasWidget().update();
    if (std::exchange(mToldEnabled, value) != value)
        NotifyAccessibleEnabled();
}

void Canvas::SetMouseCursor(Cursors cursor)
{
    mCursor = cursor;
    switch (cursor) {
    case Cursors::None: canvasWidget().unsetCursor(); break;
    case Cursors::HandOpen: canvasWidget().setCursor(Qt::OpenHandCursor); break;
    case Cursors::HandClosed: canvasWidget().setCursor(Qt::ClosedHandCursor); break;
    }
}

void Canvas::Scroll(int dx, int dy)
{
    canvasWidget().scroll(dx, dy);
}

bool Canvas::MouseTransparent() const
{
    return canvasWidget().testAttribute(Qt::WA_TransparentForMouseEvents);
}

void Canvas::SetMouseTransparent(bool value)
{
    canvasWidget().setAttribute(Qt::WA_TransparentForMouseEvents, value);
}

void Canvas::SetAccessibleRole(AccessibleRole role)
{
    mRole = role;
}

// A part takes the focus only while the canvas has it: assistive technology
// follows the focus there, and must not be drawn away from another control.
void Canvas::NotifyAccessibleFocus(int part)
{
    if (part < 0 || !canvasWidget().hasFocus())
        return;
    QAccessibleEvent event(&canvasWidget(), QAccessible::Focus);
    event.setChild(part);
    QAccessible::updateAccessibility(&event);
}

void Canvas::NotifyAccessibleSelection(int part)
{
    QAccessibleEvent event(&canvasWidget(), part < 0 ? QAccessible::SelectionWithin : QAccessible::Selection);
    if (part >= 0)
        event.setChild(part);
    QAccessible::updateAccessibility(&event);
}

// The parts came, went or moved: an index may stand for another part now, so
// their interfaces are made anew as they are asked for, and the change is
// told once, as a part added. The platform's bridge tells a reorder as one
// event for each child, which at tens of thousands of parts kept a screen
// reader busy for minutes; a canvas left with no part has none to name.
void Canvas::NotifyAccessibleParts()
{
    if (auto *accessible = dynamic_cast<AccessibleCanvas *>(QAccessible::queryAccessibleInterface(&canvasWidget())))
        accessible->ForgetParts();
    if (!QAccessible::isActive())
        return;
    const bool parts = AccessiblePartCount() > 0;
    QAccessibleEvent event(&canvasWidget(), parts ? QAccessible::ObjectCreated : QAccessible::ObjectReorder);
    if (parts)
        event.setChild(0);
    QAccessible::updateAccessibility(&event);
}

int Canvas::AccessiblePartUnder(int x, int y) const
{
    for (int i = AccessiblePartCount() - 1; i >= 0; --i) {
        const AccessiblePart part = AccessiblePartAt(i);
        if (QRect(part.left, part.top, part.width, part.height).contains(x, y))
            return i;
    }
    return -1;
}

void Canvas::NotifyAccessibleName()
{
    QAccessibleEvent event(&canvasWidget(), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

// One state to an event: the platform's bridge tells one state of the
// changes an event names (checked before disabled), so an event that named
// both told an enabled button as unchecked.
void Canvas::NotifyAccessibleEnabled(int part)
{
    QAccessible::State changed;
    changed.disabled = true;
    QAccessibleStateChangeEvent event(&canvasWidget(), changed);
    if (part >= 0)
        event.setChild(part);
    QAccessible::updateAccessibility(&event);
}

void Canvas::NotifyAccessibleChecked(int part)
{
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(&canvasWidget(), changed);
    if (part >= 0)
        event.setChild(part);
    QAccessible::updateAccessibility(&event);
}
