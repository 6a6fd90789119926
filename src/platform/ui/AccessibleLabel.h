#pragma once

#include <QAccessibleWidget>

class StaticText;

// A text label as assistive technology sees it: named by its text (or the
// accessible name set), in the role the label plays (a plain text, the status
// line of a window, a link). Qt makes one for each label widget when asked,
// through the factory Install adds. A label that announced a text has that
// notice as its one child (AccessibleNotice).
class AccessibleLabel : public QAccessibleWidget {
public:
    explicit AccessibleLabel(QWidget *widget);
    ~AccessibleLabel() override;

    // Adds the factory, once: it makes an interface for each object that
    // isLabelWidget accepts, also while the label is being made.
    static void Install(bool (*isLabelWidget)(QObject *));

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    // The interface of the label's notice, made on the first call and kept
    // while the label's interface lives.
    QAccessibleInterface *Notice() const;

private:
    const StaticText *owner() const;
    bool hasNotice() const;

    mutable QAccessible::Id mNotice = 0;
};
