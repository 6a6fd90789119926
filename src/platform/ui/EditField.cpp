#include "platform/ui/EditField.h"

#include "platform/ui/MaskedTextEvents.h"

#include <QLineEdit>

namespace {
QLineEdit &lineEdit(const RectControl &control)
{
    return static_cast<QLineEdit &>(control.Widget());
}
}

EditField::EditField(ControlHolder holder) : RectControl(holder, new QLineEdit)
{
    QLineEdit &field = lineEdit(*this);
    field.setFrame(true);
    field.setFocusPolicy(Qt::StrongFocus);
}

QString EditField::Text() const
{
    return lineEdit(*this).text();
}

void EditField::SetText(const QString &text)
{
    lineEdit(*this).setText(text);
}

bool EditField::Password() const
{
    return lineEdit(*this).echoMode() == QLineEdit::Password;
}

void EditField::SetPassword(bool masked)
{
    // Qt's line edit would tell assistive technology the typed text itself,
    // dots or not; the masking in front of its events hides it.
    if (masked)
        MaskedTextEvents::Install();
    // Qt's password echo refuses copy, cut and drags and marks the text hidden
    // and sensitive for the input method; without the context menu nothing even
    // offers to copy.
    QLineEdit &field = lineEdit(*this);
    field.setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    field.setContextMenuPolicy(masked ? Qt::NoContextMenu : Qt::DefaultContextMenu);
}

void EditField::SetFocus()
{
    lineEdit(*this).setFocus(Qt::OtherFocusReason);
}

bool EditField::HasFocus() const
{
    const QLineEdit &field = lineEdit(*this);
    return field.hasFocus() || field.window()->focusWidget() == &field;
}
