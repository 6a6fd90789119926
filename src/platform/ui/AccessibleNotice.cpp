/*
 * Presents what a label announced as a read-only child that bears the text as its name. The text
 * and the validity are read from the label at each call, so once the label's notice is empty this
 * object reports itself invalid. The window, parent and rectangle need just the widget, through a
 * pointer that turns null when the widget is destroyed.
 */
#include "platform/ui/AccessibleNotice.h"

#include "platform/ui/StaticText.h"

#include <QWindow>

bool AccessibleNotice::isValid() const
{
    const StaticText *label = StaticText::FromWidget(mLabel.data());
    return label && !label->Notice().isEmpty();
}

QWindow *AccessibleNotice::window() const
{
    return mLabel ? mLabel->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleNotice::parent() const
{
    return mLabel ? QAccessible::queryAccessibleInterface(mLabel.data()) : nullptr;
}

QString AccessibleNotice::text(QAccessible::Text t) const
{
    const StaticText *label = StaticText::FromWidget(mLabel.data());
    // The text is given as the name alone; other kinds of text come back empty.
    return label && t == QAccessible::Name ? label->Notice() : QString();
}

// Where the label stands: the notice is what the label said.
QRect AccessibleNotice::rect() const
{
    return mLabel ? QRect(mLabel->mapToGlobal(QPoint(0, 0)), mLabel->size()) : QRect();
}

QAccessible::State AccessibleNotice::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.readOnly = true;
    s.invisible = !mLabel->isVisible();
    return s;
}
