#pragma once

#include "platform/ui/AccessibleLeaf.h"
#include "platform/ui/AccessiblePart.h"

#include <QPointer>
#include <QWidget>

// One part a canvas draws (AccessiblePart), as a child of the canvas's
// interface. It holds no state of its own: each question reads the part anew
// from the canvas, so it never tells of an item that changed since.
class AccessibleCanvasPart : public AccessibleLeaf {
public:
    AccessibleCanvasPart(QWidget *widget, int index) : mWidget(widget), mIndex(index) {}

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override;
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
