/*
 * Connects a Qt slider's signals to the control: a changed value goes to ValueChanged and on to
 * the handler if one is set, while a single or page step first passes through SteppedTo, which may
 * choose another position.
 */
#include "platform/ui/Slider.h"

#include "platform/core/Guard.h"

#include <QSlider>

namespace {
QSlider &slider(const RectControl &control)
{
    return static_cast<QSlider &>(control.Widget());
}
}

Slider::Slider(ControlHolder holder) : RangeControl(holder, new QSlider(Qt::Horizontal))
{
    QSlider &widget = slider(*this);
    widget.setFocusPolicy(Qt::TabFocus);
    QObject::connect(&widget, &QSlider::valueChanged, &widget, [this] {
        // Keeps the control alive until the call returns, even if the handler drops the last other
        // reference.
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { ValueChanged(); });
    });
    // Qt reports a step after it moved the thumb and before it sets the value.
    QObject::connect(&widget, &QAbstractSlider::actionTriggered, &widget, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
        case QAbstractSlider::SliderSingleStepSub:
        case QAbstractSlider::SliderPageStepAdd:
        case QAbstractSlider::SliderPageStepSub: break;
        default: return;
        }
        QSlider &moved = slider(*this);
        const int reached = moved.sliderPosition();
        int target = reached;
        Guard::Run([&] { target = SteppedTo(moved.value(), reached); });
        // Qt takes the value from this position after the signal: going from 10 to a reached 11, a
        // target of 15 makes the value 15.
        if (target != reached)
            moved.setSliderPosition(target);
    });
}

void Slider::ValueChanged()
{
    if (mHandler)
        mHandler();
}
