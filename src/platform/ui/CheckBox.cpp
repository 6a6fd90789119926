/*
 * Wraps a QCheckBox that itself holds the caption and the value. User clicks, Push and SetValue
 * all reach Action by one path, the widget's toggled signal.
 */
#include "platform/ui/CheckBox.h"

#include "platform/core/Guard.h"

#include <QCheckBox>

namespace {
QCheckBox &box(const RectControl &control)
{
    return static_cast<QCheckBox &>(control.Widget());
}
}

CheckBox::CheckBox(ControlHolder holder) : RectControl(holder, new QCheckBox)
{
    QCheckBox &widget = box(*this);
    widget.setFocusPolicy(Qt::TabFocus);
    QObject::connect(&widget, &QCheckBox::toggled, &widget, [this] {
        // Holds a shared reference until Action returns, in case the handler drops the last other
        // one.
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Action(); });
    });
}

QString CheckBox::Caption() const
{
    return box(*this).text();
}

void CheckBox::SetCaption(const QString &caption)
{
    box(*this).setText(caption);
    FitText();
}

int CheckBox::TextWidthNeeded() const
{
    // The size hint covers the indicator as well as the text.
    return Caption().isEmpty() ? 0 : box(*this).sizeHint().width();
}

bool CheckBox::Value() const
{
    return box(*this).isChecked();
}

void CheckBox::SetValue(bool value)
{
    box(*this).setChecked(value);
}

void CheckBox::Push()
{
    QCheckBox &widget = box(*this);
    if (widget.isEnabled())
        widget.click();
}
