/*
 * Puts a QToolButton behind the RectControl interface. The Qt widget holds the caption, while the
 * picture is kept here beside the icon made from it. A user's click and Push both end in the
 * widget's clicked signal, which raises Action.
 */
#include "platform/ui/BevelButton.h"

#include "platform/core/Guard.h"

#include <QIcon>
#include <QPixmap>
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
    widget.setFocusPolicy(Qt::TabFocus);
    QObject::connect(&widget, &QToolButton::clicked, &widget, [this] {
        // Action may drop the last other reference to this button; this one keeps it alive until
        // the handler is done.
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
    FitText();
}

int BevelButton::TextWidthNeeded() const
{
    // An empty caption asks for no width, although the size hint would still count the frame.
    return Caption().isEmpty() ? 0 : button(*this).sizeHint().width();
}

void BevelButton::Push()
{
    QToolButton &widget = button(*this);
    if (widget.isEnabled())
        widget.click();
}

void BevelButton::SetIcon(const PictureRef &icon)
{
    mIcon = icon;
    QToolButton &widget = button(*this);
    if (!icon) {
        widget.setIcon(QIcon());
        widget.setToolButtonStyle(Qt::ToolButtonTextOnly);
        return;
    }
    // Without this, Qt would fit the picture to its default icon size.
    widget.setIconSize(QSize(icon->Width(), icon->Height()));
    widget.setIcon(QIcon(QPixmap::fromImage(icon->ToQImage())));
    widget.setToolButtonStyle(widget.text().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
}
