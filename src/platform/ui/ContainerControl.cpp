/*
 * Turns Qt events on the container's widget into the container's own events. An event filter
 * reports resizes and sends contextual clicks through one sequence: build the menu, pop it up, act
 * on the chosen item. The result of that sequence decides whether the click stops here or travels
 * on to the holder.
 */
#include "platform/ui/ContainerControl.h"

#include "platform/ui/MenuItem.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

// Sees the events that reach the container's own widget: its resizing, and the
// contextual clicks that the controls inside it let through to it.
class ContainerControl::EventWatch : public QObject {
public:
    // The widget is the watch's QObject parent, so it deletes the watch along with itself.
    EventWatch(ContainerControl &owner, QWidget &widget) : QObject(&widget), mOwner(owner)
    {
        widget.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != parent())
            return false;
        switch (event->type()) {
        // Returning false lets the widget still handle its own resize.
        case QEvent::Resize: mOwner.Resized(); return false;
        case QEvent::ContextMenu: {
            const auto *menu = static_cast<QContextMenuEvent *>(event);
            return taken(event,
                         mOwner.contextualClick(menu->pos().x(), menu->pos().y(), menu->globalPos().x(),
                                                menu->globalPos().y()));
        }
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // A plain right press passes through, because Qt reports it separately as a
            // ContextMenu event.
            if (mouse->button() != Qt::LeftButton || !(mouse->modifiers() & Qt::MetaModifier))
                return false;
            const QPoint local = mouse->position().toPoint();
            const QPoint global = mouse->globalPosition().toPoint();
            return taken(event, mOwner.contextualClick(local.x(), local.y(), global.x(), global.y()));
        }
        default: return false;
        }
    }

private:
    static bool taken(QEvent *event, bool shown)
    {
        // Refused, the click goes on to what holds the container.
        event->setAccepted(shown);
        return shown;
    }

    ContainerControl &mOwner;
};

ContainerControl::ContainerControl(ControlHolder holder) : ContainerControl(holder, new QWidget) {}

ContainerControl::ContainerControl(ControlHolder holder, QWidget *widget) : RectControl(holder, widget)
{
    new EventWatch(*this, Widget());
}

ContainerControl::~ContainerControl() = default;

bool ContainerControl::Composite() const
{
    return HolderComposites();
}

// The local position goes to the handler that fills the menu, the global one places the pop-up.
bool ContainerControl::contextualClick(int x, int y, int globalX, int globalY)
{
    const MenuItemRef base = MenuItem::Create();
    if (!ConstructContextualMenu(*base, x, y))
        return false;
    // An empty menu still takes the click, but nothing pops up.
    if (base->Count() == 0)
        return true;
    if (const MenuItemRef hit = base->PopUp(globalX, globalY))
        ContextualMenuAction(*hit);
    return true;
}
