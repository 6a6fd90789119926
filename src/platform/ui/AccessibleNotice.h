#pragma once

#include "platform/ui/AccessibleLeaf.h"

#include <QPointer>
#include <QWidget>

// What a label announced last (StaticText::Announce), as assistive technology
// reads it: a notification under the label, named by that text. A screen
// reader speaks a notification as it shows, wherever the focus is; Qt's bridge
// to AT-SPI tells an object that shows, where it drops an alert. It holds no
// text of its own: each question reads the label anew.
class AccessibleNotice : public AccessibleLeaf {
public:
    explicit AccessibleNotice(QWidget *label) : mLabel(label) {}

    bool isValid() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QString text(QAccessible::Text t) const override;
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override;

private:
    QPointer<QWidget> mLabel;
};
