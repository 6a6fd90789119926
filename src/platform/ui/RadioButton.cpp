#include "platform/ui/RadioButton.h"

#include "platform/core/Guard.h"

#include <QRadioButton>

namespace {
QRadioButton &radio(const RectControl &control)
{
    return static_cast<QRadioButton &>(control.Widget());
}
}

RadioButton::RadioButton(ControlHolder holder) : RectControl(holder, new QRadioButton)
{
    QRadioButton &widget = radio(*this);
    widget.setFocusPolicy(Qt::NoFocus);
    QObject::connect(&widget, &QRadioButton::toggled, &widget, [this](bool selected) {
        if (!selected)
            return;
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Action(); });
    });
}

QString RadioButton::Caption() const
{
    return radio(*this).text();
}

void RadioButton::SetCaption(const QString &caption)
{
    radio(*this).setText(caption);
    FitText();
}

int RadioButton::TextWidthNeeded() const
{
    return Caption().isEmpty() ? 0 : radio(*this).sizeHint().width();
}

bool RadioButton::Value() const
{
    return radio(*this).isChecked();
}

void RadioButton::SetValue(bool selected)
{
    radio(*this).setChecked(selected);
}

void RadioButton::Push()
{
    QRadioButton &widget = radio(*this);
    if (widget.isEnabled())
        widget.click();
}

void RadioButton::Action()
{
    if (mHandler)
        mHandler();
}
