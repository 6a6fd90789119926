#include "platform/ui/Slider.h"

#include "platform/core/Guard.h"

#include <QSlider>

namespace {
QSlider &slider(const RectControl &control)
{
    return static_cast<QSlider &>(control.Widget());
}
}

Slider::Slider(ControlHolder holder) : RectControl(holder, new QSlider(Qt::Horizontal))
{
    QSlider &widget = slider(*this);
    widget.setFocusPolicy(Qt::NoFocus);
    QObject::connect(&widget, &QSlider::valueChanged, &widget, [this] {
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { ValueChanged(); });
    });
}

int Slider::Value() const
{
    return slider(*this).value();
}

void Slider::SetValue(int value)
{
    slider(*this).setValue(value);
}

int Slider::Minimum() const
{
    return slider(*this).minimum();
}

void Slider::SetMinimum(int value)
{
    slider(*this).setMinimum(value);
}

int Slider::Maximum() const
{
    return slider(*this).maximum();
}

void Slider::SetMaximum(int value)
{
    slider(*this).setMaximum(value);
}

int Slider::LineStep() const
{
    return slider(*this).singleStep();
}

void Slider::SetLineStep(int value)
{
    slider(*this).setSingleStep(value);
}

int Slider::PageStep() const
{
    return slider(*this).pageStep();
}

void Slider::SetPageStep(int value)
{
    slider(*this).setPageStep(value);
}

bool Slider::LiveScroll() const
{
    return slider(*this).hasTracking();
}

void Slider::SetLiveScroll(bool value)
{
    slider(*this).setTracking(value);
}

void Slider::ValueChanged()
{
    if (mHandler)
        mHandler();
}
