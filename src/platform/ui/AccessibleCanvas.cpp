/*
 * Describes a canvas widget to assistive technology through Qt. Install registers a factory that
 * makes this interface for the widgets its predicate accepts; name, role and state are then read
 * from the Canvas behind the widget at each call. The canvas's parts come first among the children
 * and the real child widgets follow. Part interfaces are made on first request, and mParts keeps
 * their ids until ForgetParts deletes them.
 */
#include "platform/ui/AccessibleCanvas.h"

#include "platform/ui/AccessibleCanvasPart.h"
#include "platform/ui/Canvas.h"

namespace {
bool (*gIsCanvasWidget)(QObject *) = nullptr;

QAccessibleInterface *canvasFactory(const QString &, QObject *object)
{
    // Null tells Qt to try its other factories. The cast is unchecked, so the predicate must
    // accept nothing but widgets.
    return gIsCanvasWidget && gIsCanvasWidget(object) ? new AccessibleCanvas(static_cast<QWidget *>(object)) : nullptr;
}
}

AccessibleCanvas::AccessibleCanvas(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

AccessibleCanvas::~AccessibleCanvas()
{
    // Qt's registry holds the part interfaces by id, so they would outlive this object if they
    // were not deleted here.
    ForgetParts();
}

void AccessibleCanvas::Install(bool (*isCanvasWidget)(QObject *))
{
    gIsCanvasWidget = isCanvasWidget;
    // The static's initializer runs once, so a second Install swaps the predicate without
    // registering the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(canvasFactory);
        return true;
    }();
    (void)installed;
}

Canvas *AccessibleCanvas::Owner() const
{
    return Canvas::FromWidget(object());
}

int AccessibleCanvas::PartCount() const
{
    const Canvas *canvas = Owner();
    return canvas ? canvas->AccessiblePartCount() : 0;
}

QString AccessibleCanvas::text(QAccessible::Text t) const
{
    const Canvas *canvas = Owner();
    if (t == QAccessible::Name && canvas)
        return canvas->AccessibleText();
    return QAccessibleWidget::text(t);
}

QAccessible::Role AccessibleCanvas::role() const
{
    const Canvas *canvas = Owner();
    return canvas ? AccessibleCanvasPart::QtRole(canvas->AccessibleKind()) : QAccessible::Client;
}

QAccessible::State AccessibleCanvas::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const Canvas *canvas = Owner();
    if (!canvas)
        return s;
    const AccessibleRole kind = canvas->AccessibleKind();
    if (!canvas->Enabled()) {
        s.disabled = true;
        s.focusable = false;
    }
    if (kind == AccessibleRole::Decoration)
        s.invisible = true;
    if (kind == AccessibleRole::ToggleButton || kind == AccessibleRole::RadioButton
        || kind == AccessibleRole::PageTab) {
        // Set even while unchecked, so that a reader can tell an unchecked button from one that
        // has no such state.
        s.checkable = true;
        s.checked = canvas->AccessibleChecked();
    }
    if (kind == AccessibleRole::MenuButton)
        s.hasPopup = true;
    if (kind == AccessibleRole::List)
        s.multiSelectable = true;
    if (kind == AccessibleRole::Link)
        s.linked = true;
    return s;
}

int AccessibleCanvas::childCount() const
{
    return PartCount() + QAccessibleWidget::childCount();
}

QAccessibleInterface *AccessibleCanvas::child(int index) const
{
    const int parts = PartCount();
    if (index < 0)
        return nullptr;
    // With 3 parts and 2 child widgets, index 2 is the last part and index 3 is widget child 0.
    return index < parts ? Part(index) : QAccessibleWidget::child(index - parts);
}

int AccessibleCanvas::indexOfChild(const QAccessibleInterface *child) const
{
    // A part made while the canvas had more parts can still exist; once its index is out of range
    // it is no longer a child.
    if (const auto *part = dynamic_cast<const AccessibleCanvasPart *>(child))
        return part->parent() == this && part->Index() < PartCount() ? part->Index() : -1;
    const int index = QAccessibleWidget::indexOfChild(child);
    return index < 0 ? -1 : index + PartCount();
}

QAccessibleInterface *AccessibleCanvas::childAt(int x, int y) const
{
    if (const Canvas *canvas = Owner()) {
        const QPoint local = widget()->mapFromGlobal(QPoint(x, y));
        if (const int part = canvas->AccessiblePartUnder(local.x(), local.y()); part >= 0 && part < PartCount())
            return Part(part);
    }
    return QAccessibleWidget::childAt(x, y);
}

QAccessibleInterface *AccessibleCanvas::focusChild() const
{
    const Canvas *canvas = Owner();
    if (!canvas || !widget()->hasFocus())
        return QAccessibleWidget::focusChild();
    const int part = canvas->AccessibleFocusedPart();
    // The widget holds the keyboard focus for all its parts, so the canvas has to say which one it
    // is on.
    return part >= 0 && part < PartCount() ? Part(part) : QAccessibleWidget::focusChild();
}

QAccessibleInterface *AccessibleCanvas::Part(int index) const
{
    if (index < 0)
        return nullptr;
    // Parts may be asked for in any order: the gap is filled with 0, which marks a part not made
    // yet.
    if (std::size_t(index) >= mParts.size())
        mParts.resize(std::size_t(index) + 1, 0);
    QAccessible::Id &id = mParts[std::size_t(index)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new AccessibleCanvasPart(widget(), index));
    return QAccessible::accessibleInterface(id);
}

void AccessibleCanvas::ForgetParts()
{
    for (const QAccessible::Id id : mParts)
        if (id)
            QAccessible::deleteAccessibleInterface(id);
    // The deleted ids must not be looked up again; the next Part call registers new interfaces.
    mParts.clear();
}
