#pragma once

#include "platform/ui/AccessiblePart.h"

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

// One part a canvas draws (AccessiblePart), as a child of the canvas's
// interface. It holds no state of its own: each question reads the part anew
// from the canvas, so it never tells of an item that changed since.
class AccessibleCanvasPart : public QAccessibleInterface {
public:
    AccessibleCanvasPart(QWidget *widget, int index) : mWidget(widget), mIndex(index) {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    int Index() const { return mIndex; }

    // The Qt role that stands for a role of ours.
    static QAccessible::Role QtRole(AccessibleRole role);

private:
    AccessiblePart part() const;

    QPointer<QWidget> mWidget;
    int mIndex;
};
