#include "platform/ui/RadioButton.h"

#include "platform/core/Guard.h"

#include <QRadioButton>
#include <algorithm>

namespace {
QRadioButton &radio(const RectControl &control)
{
    return static_cast<QRadioButton &>(control.Widget());
}
}

namespace {
// The Tab key stops at the selected button of a group (the buttons that share
// a parent), or at each while none is selected; the arrows move among them.
// Qt keeps this only as the user clicks: a selection made by the program is
// followed here too.
void tabStopsOfGroup(const QRadioButton &changed)
{
    if (!changed.parentWidget())
        return;
    const auto group = changed.parentWidget()->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    const bool anySelected =
        std::any_of(group.begin(), group.end(), [](const QRadioButton *b) { return b->isChecked(); });
    for (QRadioButton *button : group)
        if (button->autoExclusive())
            button->setFocusPolicy(!anySelected || button->isChecked() ? Qt::TabFocus : Qt::NoFocus);
}
}

RadioButton::RadioButton(ControlHolder holder) : RectControl(holder, new QRadioButton)
{
    QRadioButton &widget = radio(*this);
    widget.setFocusPolicy(Qt::TabFocus);
    QObject::connect(&widget, &QRadioButton::toggled, &widget, [this, &widget](bool selected) {
        tabStopsOfGroup(widget);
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
