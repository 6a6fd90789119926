#pragma once

#include <QAccessibleInterface>

// An accessible object with no children and no QObject of its own, such as a
// part a control draws or a notice under a label: what is the same for all of
// them, so that each says only what it is.
class AccessibleLeaf : public QAccessibleInterface {
public:
    QObject *object() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
};
