#pragma once

#include <QAccessibleInterface>
#include <QPointer>
#include <QWidget>

// What a label announced last (StaticText::Announce), as assistive technology
// reads it: a notification under the label, named by that text. A screen
// reader speaks a notification as it shows, wherever the focus is; Qt's bridge
// to AT-SPI tells an object that shows, where it drops an alert. It holds no
// text of its own: each question reads the label anew.
class AccessibleNotice : public QAccessibleInterface {
public:
    explicit AccessibleNotice(QWidget *label) : mLabel(label) {}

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
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override;

private:
    QPointer<QWidget> mLabel;
};
