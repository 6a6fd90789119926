/*
 * Answers accessibility questions about one drawn part by looking it up on the canvas by its index
 * at each call. A widget that is gone, a canvas that let its widget go and an index past the end
 * all come out alike, as no part: state() then reports invalid, and the name, description and role
 * fall back to those of a default AccessiblePart.
 */
#include "platform/ui/AccessibleCanvasPart.h"

#include "platform/ui/AccessibleCanvas.h"
#include "platform/ui/Canvas.h"

#include <QWindow>

QAccessible::Role AccessibleCanvasPart::QtRole(AccessibleRole role)
{
    switch (role) {
    case AccessibleRole::Decoration:
    case AccessibleRole::Graphic: return QAccessible::Graphic;
    case AccessibleRole::Button:
    case AccessibleRole::ToggleButton: return QAccessible::Button;
    case AccessibleRole::MenuButton: return QAccessible::ButtonMenu;
    case AccessibleRole::RadioButton: return QAccessible::RadioButton;
    case AccessibleRole::PageTab: return QAccessible::PageTab;
    case AccessibleRole::List: return QAccessible::List;
    case AccessibleRole::ListItem: return QAccessible::ListItem;
    case AccessibleRole::StaticText: return QAccessible::StaticText;
    case AccessibleRole::StatusBar: return QAccessible::StatusBar;
    case AccessibleRole::Grouping: return QAccessible::Grouping;
    case AccessibleRole::Link: return QAccessible::Link;
    }
    // The switch names every role and has no default label, so a compiler can warn here when a
    // role is added.
    return QAccessible::Client;
}

AccessiblePart AccessibleCanvasPart::part() const
{
    const Canvas *canvas = Canvas::FromWidget(mWidget.data());
    // The canvas may have fewer parts than when this interface was made. With 3 parts left, index
    // 3 gets a default part and never reaches AccessiblePartAt.
    if (!canvas || mIndex >= canvas->AccessiblePartCount())
        return {};
    return canvas->AccessiblePartAt(mIndex);
}

bool AccessibleCanvasPart::isValid() const
{
    const Canvas *canvas = Canvas::FromWidget(mWidget.data());
    return canvas && mIndex < canvas->AccessiblePartCount();
}

QWindow *AccessibleCanvasPart::window() const
{
    return mWidget ? mWidget->window()->windowHandle() : nullptr;
}

QAccessibleInterface *AccessibleCanvasPart::parent() const
{
    return mWidget ? QAccessible::queryAccessibleInterface(mWidget.data()) : nullptr;
}

QString AccessibleCanvasPart::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return part().name;
    if (t == QAccessible::Description)
        return part().description;
    return QString();
}

QRect AccessibleCanvasPart::rect() const
{
    if (!mWidget)
        return QRect();
    const AccessiblePart p = part();
    // The corner moves from canvas to screen coordinates and the size stays: a part at 10, 20 in a
    // widget standing at 300, 200 starts at 310, 220.
    return QRect(mWidget->mapToGlobal(QPoint(p.left, p.top)), QSize(p.width, p.height));
}

QAccessible::Role AccessibleCanvasPart::role() const
{
    return QtRole(part().role);
}

QAccessible::State AccessibleCanvasPart::state() const
{
    QAccessible::State s;
    // This has to come first: the lines below use the canvas and the widget without a check of
    // their own.
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    const AccessiblePart p = part();
    const Canvas *canvas = Canvas::FromWidget(mWidget.data());
    // The widget stays enabled while its canvas is disabled, so the canvas itself is asked as well
    // as the part.
    s.disabled = !p.enabled || !canvas->Enabled();
    s.invisible = !mWidget->isVisible();
    s.selectable = p.selectable;
    s.selected = p.selected;
    s.focusable = p.selectable;
    s.focused = p.focused && mWidget->hasFocus();
    s.checkable = p.checkable;
    s.checked = p.checked;
    return s;
}
