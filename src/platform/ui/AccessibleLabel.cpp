/*
 * Describes label widgets to assistive technology and puts the label's notice in front of the
 * widget's own children. Install stores a predicate and registers labelFactory, which makes an
 * interface for the objects the predicate accepts. Where owner() gives no label, the answers fall
 * back to those of a plain static text. childCount, child and indexOfChild all shift by one on
 * hasNotice(), and have to keep doing so together.
 */
#include "platform/ui/AccessibleLabel.h"

#include "platform/ui/AccessibleCanvasPart.h"
#include "platform/ui/AccessibleNotice.h"
#include "platform/ui/StaticText.h"

namespace {
// Qt takes a plain function as a factory, with no room for data, so the predicate is kept here.
bool (*gIsLabelWidget)(QObject *) = nullptr;

QAccessibleInterface *labelFactory(const QString &, QObject *object)
{
    // A null result lets Qt go on to other factories. The cast relies on the predicate accepting
    // widgets alone.
    return gIsLabelWidget && gIsLabelWidget(object) ? new AccessibleLabel(static_cast<QWidget *>(object)) : nullptr;
}
}

AccessibleLabel::AccessibleLabel(QWidget *widget) : QAccessibleWidget(widget, QAccessible::StaticText) {}

AccessibleLabel::~AccessibleLabel()
{
    // Qt's cache owns the registered interface and this class keeps its id; 0 means that none was
    // made.
    if (mNotice)
        QAccessible::deleteAccessibleInterface(mNotice);
}

void AccessibleLabel::Install(bool (*isLabelWidget)(QObject *))
{
    gIsLabelWidget = isLabelWidget;
    static const bool installed = [] {
        QAccessible::installFactory(labelFactory);
        return true;
    }();
    (void)installed;
}

const StaticText *AccessibleLabel::owner() const
{
    return StaticText::FromWidget(object());
}

QString AccessibleLabel::text(QAccessible::Text t) const
{
    const StaticText *label = owner();
    // An accessible name set on the widget wins over the label's text.
    if (t == QAccessible::Name && label && widget()->accessibleName().isEmpty())
        return label->Text();
    return QAccessibleWidget::text(t);
}

QAccessible::Role AccessibleLabel::role() const
{
    const StaticText *label = owner();
    return label ? AccessibleCanvasPart::QtRole(label->AccessibleKind()) : QAccessible::StaticText;
}

QAccessible::State AccessibleLabel::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    if (const StaticText *label = owner(); label && label->AccessibleKind() == AccessibleRole::Link) {
        s.linked = true;
        s.focusable = true;
    }
    s.readOnly = true;
    return s;
}

bool AccessibleLabel::hasNotice() const
{
    const StaticText *label = owner();
    return label && !label->Notice().isEmpty();
}

int AccessibleLabel::childCount() const
{
    return (hasNotice() ? 1 : 0) + QAccessibleWidget::childCount();
}

QAccessibleInterface *AccessibleLabel::child(int index) const
{
    const int notices = hasNotice() ? 1 : 0;
    if (index < 0)
        return nullptr;
    // With a notice, index 0 is the notice and index 1 is the widget's child 0; without one, the
    // indexes are the widget's own.
    return index < notices ? Notice() : QAccessibleWidget::child(index - notices);
}

int AccessibleLabel::indexOfChild(const QAccessibleInterface *child) const
{
    // A notice has no QObject by which the base class could find it, so it is told by its type.
    // Another label's notice gives -1.
    if (dynamic_cast<const AccessibleNotice *>(child))
        return child == Notice() && hasNotice() ? 0 : -1;
    const int index = QAccessibleWidget::indexOfChild(child);
    // A -1 must not be shifted, or it would turn into 0, the place of the notice.
    return index < 0 ? -1 : index + (hasNotice() ? 1 : 0);
}

QAccessibleInterface *AccessibleLabel::Notice() const
{
    if (!mNotice)
        mNotice = QAccessible::registerAccessibleInterface(new AccessibleNotice(widget()));
    return QAccessible::accessibleInterface(mNotice);
}
