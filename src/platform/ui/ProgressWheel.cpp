/*
 * Draws a wheel of fading spokes that a timer turns one spoke at a time. Showing and hiding the
 * widget start and stop the timer, so Spinning simply reports whether the timer runs. An
 * accessibility factory, installed by the first wheel, describes such widgets as busy animations.
 */
#include "platform/ui/ProgressWheel.h"

#include "platform/core/LocalizedStrings.h"

#include <QAccessibleWidget>
#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <QWidget>

namespace {
constexpr int kSpokes = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int kStepMilliseconds = 80;

void installWheelFactory();

class WheelWidget : public QWidget {
public:
    WheelWidget()
    {
        // Before the widget is placed: placing it may make its interface.
        installWheelFactory();
        mTimer.setInterval(kStepMilliseconds);
        QObject::connect(&mTimer, &QTimer::timeout, this, [this] {
            mStep = (mStep + 1) % kSpokes;
            update();
        });
    }
    bool Spinning() const { return mTimer.isActive(); }

protected:
    void showEvent(QShowEvent *) override { mTimer.start(); }
    void hideEvent(QHideEvent *) override { mTimer.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The shorter side sets the size, so the wheel stays round and centred in an oblong
        // widget.
        const qreal side = std::min(width(), height());
        p.translate(width() / 2.0, height() / 2.0);
        QPen pen(palette().color(QPalette::WindowText));
        pen.setWidthF(std::max(1.0, side / 10));
        pen.setCapStyle(Qt::RoundCap);
        for (int i = 0; i < kSpokes; ++i) {
            // The spoke at the current step is darkest; the others fade behind it.
            const int age = (mStep - i + kSpokes) % kSpokes;
            // Setting the alpha replaces the previous spoke's, so the fading doesn't build up
            // around the loop.
            QColor colour = pen.color();
            // At step 3, spoke 3 has age 0 and alpha 1, spoke 2 has age 1 and about 0.93, and
            // spoke 4, next in turn, has age 11 and about 0.27.
            colour.setAlphaF(1.0 - 0.8 * age / kSpokes);
            pen.setColor(colour);
            p.setPen(pen);
            p.save();
            p.rotate(360.0 * i / kSpokes);
            // The outer end at 0.45 plus the round cap, half of a pen one tenth wide, reaches 0.5:
            // just the widget's edge. A longer spoke would be clipped.
            p.drawLine(QPointF(0, -side * 0.22), QPointF(0, -side * 0.45));
            p.restore();
        }
    }

private:
    QTimer mTimer;
    int mStep = 0;
};

SHADEBOX_LOCALIZED(ProgressWheel, kBusy, "Busy")

// The wheel as assistive technology sees it: a busy animation, as Qt shows a
// progress bar of unknown length.
class AccessibleWheel : public QAccessibleWidget {
public:
    explicit AccessibleWheel(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Animation) {}

    QString text(QAccessible::Text t) const override
    {
        // A name set on the widget itself wins over the general one.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return kBusy();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.busy = true;
        return s;
    }
};

QAccessibleInterface *wheelFactory(const QString &, QObject *object)
{
    // Qt asks the factory about other objects too; null leaves those to the other factories. The
    // type is tested because WheelWidget declares no meta-object, so its class name wouldn't tell
    // it apart.
    auto *wheel = dynamic_cast<WheelWidget *>(object);
    return wheel ? new AccessibleWheel(wheel) : nullptr;
}

void installWheelFactory()
{
    // The static's initialiser runs once, however many wheels are made.
    static const bool installed = [] {
        QAccessible::installFactory(wheelFactory);
        return true;
    }();
    (void)installed;
}
}

ProgressWheel::ProgressWheel(ControlHolder holder) : RectControl(holder, new WheelWidget) {}

bool ProgressWheel::Spinning() const
{
    return static_cast<const WheelWidget &>(Widget()).Spinning();
}
