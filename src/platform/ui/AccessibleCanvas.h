#pragma once

#include <QAccessibleWidget>
#include <vector>

class Canvas;

// The canvas as assistive technology sees it: the role, name and states the
// canvas gives (Canvas::AccessibleKind and the rest), the states a canvas keeps
// itself (a canvas's widget stays enabled while the canvas is disabled), and
// the parts it draws as children, before the controls placed on it. Qt makes
// one for each canvas widget when asked, through the factory Install adds.
class AccessibleCanvas : public QAccessibleWidget {
public:
    explicit AccessibleCanvas(QWidget *widget);
    ~AccessibleCanvas() override;

    // Adds the factory, once: it makes an interface for each object that
    // isCanvasWidget accepts, also while the canvas is being made.
    static void Install(bool (*isCanvasWidget)(QObject *));

    QString text(QAccessible::Text t) const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The canvas, or nil once it let its widget go.
    Canvas *Owner() const;
    int PartCount() const;
    // The interface of a part, made on the first call and kept until the
    // parts change (ForgetParts) or the canvas is gone.
    QAccessibleInterface *Part(int index) const;
    // Lets the interfaces of the parts go: the parts came, went or moved, and
    // an index may stand for another part now. Each is made anew when asked
    // for, with an identity of its own, so that what assistive technology
    // kept of the old one is not taken for the new.
    void ForgetParts();

private:
    mutable std::vector<QAccessible::Id> mParts;
};
