#include "platform/ui/MaskedTextEvents.h"

#include <QAccessible>
#include <QLineEdit>

namespace {
QAccessible::UpdateHandler gBehind = nullptr;

bool masks(const QObject *object)
{
    const auto *field = qobject_cast<const QLineEdit *>(object);
    return field && field->echoMode() != QLineEdit::Normal;
}

QString bullets(const QString &text)
{
    return QString(text.size(), QChar(0x25CF));
}

void maskedUpdate(QAccessibleEvent *event);

// Hands the event to what stood behind the masking. With nothing there, Qt's
// own delivery runs while the masking steps aside, so it does not come back
// here.
void deliver(QAccessibleEvent *event)
{
    if (gBehind) {
        gBehind(event);
        return;
    }
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&maskedUpdate);
}

// The event with its text masked, when it carries any text of a masked field.
// The casts are checked: an event of these types made without its own class
// carries no text and goes on as it is.
void deliverMasked(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (const auto *inserted = dynamic_cast<QAccessibleTextInsertEvent *>(event)) {
        QAccessibleTextInsertEvent masked(object, inserted->changePosition(), bullets(inserted->textInserted()));
        deliver(&masked);
    } else if (const auto *removed = dynamic_cast<QAccessibleTextRemoveEvent *>(event)) {
        QAccessibleTextRemoveEvent masked(object, removed->changePosition(), bullets(removed->textRemoved()));
        deliver(&masked);
    } else if (const auto *updated = dynamic_cast<QAccessibleTextUpdateEvent *>(event)) {
        QAccessibleTextUpdateEvent masked(object, updated->changePosition(), bullets(updated->textRemoved()),
                                          bullets(updated->textInserted()));
        deliver(&masked);
    } else if (const auto *changed = dynamic_cast<QAccessibleValueChangeEvent *>(event)) {
        QAccessibleValueChangeEvent masked(object, bullets(changed->value().toString()));
        deliver(&masked);
    } else {
        deliver(event);
    }
}

void maskedUpdate(QAccessibleEvent *event)
{
    if (masks(event->object()))
        deliverMasked(event);
    else
        deliver(event);
}
}

void MaskedTextEvents::Install()
{
    const QAccessible::UpdateHandler before = QAccessible::installUpdateHandler(&maskedUpdate);
    if (before != &maskedUpdate)
        gBehind = before;
}
