/*
 * Draws a ring over the control that got the focus from the keyboard. Follow installs one Follower
 * as event filter on the application, where it sees the events of all widgets. It notes in a
 * property of each window whether the focus there last moved by keyboard, and carries a single
 * RingWidget from control to control. mTarget is the control under the ring and null while the
 * ring is away; that control's own move, resize, show and hide events keep the ring in step.
 */
#include "platform/ui/FocusRing.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {
constexpr int kRingWidth = 2;
constexpr const char *kKeyboardFocus = "shadeboxKeyboardFocus";

// The ring itself: a see-through sibling stacked over the control.
class RingWidget : public QWidget {
public:
    RingWidget()
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setPen(Qt::NoPen);
        // The Active group is named outright, so the colour stays the same when the window is
        // inactive.
        p.setBrush(palette().color(QPalette::Active, QPalette::Highlight));
        const QRect outer = rect();
        // Four bars that do not overlap. For a control of 100 by 30, inner spans x 2 to 97 and y 2
        // to 27: the top bar covers rows 0 and 1, the bottom one rows 28 and 29, and the side bars
        // are 26 high.
        const QRect inner = outer.adjusted(kRingWidth, kRingWidth, -kRingWidth, -kRingWidth);
        p.drawRect(QRect(outer.left(), outer.top(), outer.width(), kRingWidth));
        p.drawRect(QRect(outer.left(), inner.bottom() + 1, outer.width(), kRingWidth));
        p.drawRect(QRect(outer.left(), inner.top(), kRingWidth, inner.height()));
        p.drawRect(QRect(inner.right() + 1, inner.top(), kRingWidth, inner.height()));
    }
};

// The ring only shows where the focus is, which assistive technology hears of
// from the control itself: it is left out of what a screen reader reads.
class AccessibleRing : public QAccessibleWidget {
public:
    explicit AccessibleRing(QWidget *ring) : QAccessibleWidget(ring, QAccessible::Graphic) {}
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface *ringFactory(const QString &, QObject *object)
{
    // Null for other objects lets Qt go on to its other accessibility factories.
    auto *ring = dynamic_cast<RingWidget *>(object);
    return ring ? new AccessibleRing(ring) : nullptr;
}

class Follower : public QObject {
public:
    Follower() : QObject(qApp)
    {
        qApp->installEventFilter(this);
        QAccessible::installFactory(ringFactory);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: focusIn(watched, static_cast<QFocusEvent *>(event)->reason()); break;
        case QEvent::FocusOut:
            if (watched == mTarget)
                putAway();
            break;
        case QEvent::MouseButtonPress: clicked(watched); break;
        // The ring shares the control's parent, so a move of that parent carries both along; only
        // the control's own changes need handling.
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            if (watched == mTarget)
                standOver(mTarget);
            break;
        case QEvent::Hide:
            if (watched == mTarget)
                putAway();
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool byKeyboard(Qt::FocusReason reason)
    {
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }

    void focusIn(QObject *watched, Qt::FocusReason reason)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // A widget that Tab cannot reach changes neither the ring nor the window's note.
        if (!widget || widget->isWindow() || widget == mRing || !(widget->focusPolicy() & Qt::TabFocus))
            return;
        QWidget *window = widget->window();
        // The window keeps showing the focus while it is away and back.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            window->setProperty(kKeyboardFocus, byKeyboard(reason));
        // After Tab the property is true. Switching to another window and back arrives as
        // ActiveWindowFocusReason, which leaves it true, so the ring returns.
        if (window->property(kKeyboardFocus).toBool())
            standOver(widget);
        else
            putAway();
    }

    void clicked(QObject *watched)
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget == mRing)
            return;
        widget->window()->setProperty(kKeyboardFocus, false);
        // A press in one window leaves a ring standing in another window alone.
        if (mTarget && mTarget->window() == widget->window())
            putAway();
    }

    void standOver(QWidget *widget)
    {
        if (!widget->isVisible() || !widget->parentWidget()) {
            putAway();
            return;
        }
        if (!mRing)
            mRing = new RingWidget;
        mTarget = widget;
        // setParent hides a widget, so it runs only when the parent changes, and show() has to
        // come after it.
        if (mRing->parentWidget() != widget->parentWidget())
            mRing->setParent(widget->parentWidget());
        mRing->setGeometry(widget->geometry());
        mRing->raise();
        mRing->show();
        mRing->update();
    }

    void putAway()
    {
        mTarget = nullptr;
        if (mRing)
            mRing->hide();
    }

    QPointer<QWidget> mTarget;
    // The ring belongs to the parent of the control it stands over and is deleted with it. The
    // pointer then turns null, and standOver makes a new ring.
    QPointer<RingWidget> mRing;
};
}

void FocusRing::Follow()
{
    // It goes with the application object; a later one gets its own.
    static QPointer<Follower> follower;
    if (!follower && qApp)
        follower = new Follower;
}
