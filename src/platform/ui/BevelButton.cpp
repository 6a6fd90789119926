#include "platform/ui/BevelButton.h"

#include "platform/core/Guard.h"

#include <QToolButton>

namespace {
QToolButton &button(const RectControl &control)
{
    return static_cast<QToolButton &>(control.Widget());
}
}

BevelButton::BevelButton(ControlHolder holder) : RectControl(holder, new QToolButton)
{
    QToolButton &widget = button(*this);
    widget.setToolButtonStyle(Qt::ToolButtonTextOnly);
    widget.setAutoRaise(false);
    widget.setFocusPolicy(Qt::NoFocus);
    QObject::connect(&widget, &QToolButton::clicked, &widget, [this] {
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Action(); });
    });
}

QString BevelButton::Caption() const
{
    return button(*this).text();
}

void BevelButton::SetCaption(const QString &caption)
{
    button(*this).setText(caption);
}

void BevelButton::Push()
{
    QToolButton &widget = button(*this);
    if (widget.isEnabled())
        widget.click();
}
