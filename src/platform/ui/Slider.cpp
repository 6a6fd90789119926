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
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { ValueChanged(); });
    });
}

void Slider::ValueChanged()
{
    if (mHandler)
        mHandler();
}
