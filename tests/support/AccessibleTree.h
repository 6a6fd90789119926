#pragma once

// What assistive technology (a screen reader over AT-SPI) is told of the
// program's windows, read through Qt's accessibility interfaces as the
// platform's bridge reads them: the tree of a window, its controls that say
// nothing, and the events sent while a test runs.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QMenuBar>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

// Qt hands its events to an update handler only while assistive technology
// is active, which the platform's bridge to AT-SPI says; the offscreen
// platform has no bridge, so the tests say it through the platform's own
// switch (Qt's platform classes, whose headers Debian does not ship).
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility *accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration *platform_integration;
};

namespace AccessibleTree {

// Tells Qt that assistive technology listens, or no longer does.
inline void SetActive(bool active)
{
    if (QPlatformIntegration *integration = QGuiApplicationPrivate::platform_integration)
        if (QPlatformAccessibility *accessibility = integration->QPlatformIntegration::accessibility())
            accessibility->setActive(active);
}

// Every interface of the tree below (and with) the root, depth first. The
// rows of Qt's own item views and menus are theirs and left out.
inline std::vector<QAccessibleInterface *> Walk(QAccessibleInterface *root)
{
    std::vector<QAccessibleInterface *> all;
    if (!root)
        return all;
    all.push_back(root);
    QObject *object = root->object();
    if (qobject_cast<QAbstractItemView *>(object) || qobject_cast<QMenuBar *>(object))
        return all;
    for (int i = 0; i < root->childCount(); ++i)
        for (QAccessibleInterface *child : Walk(root->child(i)))
            all.push_back(child);
    return all;
}

inline std::vector<QAccessibleInterface *> Walk(QWidget *root)
{
    return Walk(QAccessible::queryAccessibleInterface(root));
}

// The roles of controls a user works or reads: each must have a name.
inline bool Speaks(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::Graphic:
    case QAccessible::Grouping:
    case QAccessible::Animation:
    case QAccessible::ProgressBar: return true;
    default: return false;
    }
}

// How an interface reads, for a failure's message.
inline QString Describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    const QString kind = object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("part");
    return QStringLiteral("%1 role %2 name \"%3\"")
        .arg(kind)
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name));
}

// What a screen reader cannot read of the window's shown controls: a control
// that says nothing (no name), and a drawn leaf with no role but the plain
// client area's. A hidden control or a decoration (invisible to it) is
// passed over.
inline QStringList Mute(QWidget *window, const std::function<bool(QAccessibleInterface *)> &drawn)
{
    QStringList mute;
    for (QAccessibleInterface *iface : Walk(window)) {
        if (iface->state().invisible)
            continue;
        const bool named = !iface->text(QAccessible::Name).trimmed().isEmpty();
        const bool isDrawn = drawn(iface);
        const bool plain = iface->role() == QAccessible::Client || iface->role() == QAccessible::NoRole;
        if ((isDrawn && (plain || !named)) || (Speaks(iface->role()) && !named))
            mute << Describe(iface);
    }
    return mute;
}

// The events sent while it lives, in order, with assistive technology
// active meanwhile; the handler before it comes back after it.
class Events {
public:
    struct Event {
        QAccessible::Event type;
        QObject *object;
        int child;
        QString name;                                   // of the object or the child, as it read then
        QAccessible::Role role = QAccessible::NoRole;   // the same
        QString carried;                                // the text or value a text or value change carries
        QAccessible::State changed;                     // the states a state change names
    };

    Events()
    {
        Current() = this;
        mBefore = QAccessible::installUpdateHandler(&Events::record);
        SetActive(true);
    }
    ~Events()
    {
        SetActive(false);
        QAccessible::installUpdateHandler(mBefore);
        Current() = nullptr;
    }
    Events(const Events &) = delete;
    Events &operator=(const Events &) = delete;

    std::vector<Event> All;

    void Clear() { All.clear(); }
    // The texts announced, in order: the notifications that showed, which a
    // screen reader speaks wherever the focus is.
    QStringList Notices() const
    {
        QStringList texts;
        for (const Event &e : All)
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
                texts << e.name;
        return texts;
    }
    // The events of the type about the object.
    std::vector<Event> Of(QAccessible::Event type, const QObject *object = nullptr) const
    {
        std::vector<Event> found;
        for (const Event &e : All)
            if (e.type == type && (!object || e.object == object))
                found.push_back(e);
        return found;
    }

private:
    static Events *&Current()
    {
        static Events *current = nullptr;
        return current;
    }
    static void record(QAccessibleEvent *event)
    {
        Events *events = Current();
        if (!events)
            return;
        QString name;
        QAccessible::Role role = QAccessible::NoRole;
        if (QAccessibleInterface *iface = event->accessibleInterface()) {
            name = iface->text(QAccessible::Name);
            role = iface->role();
        }
        QAccessible::State changed;
        if (event->type() == QAccessible::StateChanged)
            changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        events->All.push_back({event->type(), event->object(), event->child(), name, role, carried(event), changed});
    }
    static QString carried(QAccessibleEvent *event)
    {
        if (const auto *inserted = dynamic_cast<QAccessibleTextInsertEvent *>(event))
            return inserted->textInserted();
        if (const auto *removed = dynamic_cast<QAccessibleTextRemoveEvent *>(event))
            return removed->textRemoved();
        if (const auto *updated = dynamic_cast<QAccessibleTextUpdateEvent *>(event))
            return updated->textRemoved() + updated->textInserted();
        if (const auto *changed = dynamic_cast<QAccessibleValueChangeEvent *>(event))
            return changed->value().toString();
        return QString();
    }

    QAccessible::UpdateHandler mBefore = nullptr;
};

// The interface of a widget.
inline QAccessibleInterface *Of(QWidget &widget)
{
    return QAccessible::queryAccessibleInterface(&widget);
}

// The names of an interface's children, in order.
inline QStringList ChildNames(QAccessibleInterface *iface)
{
    QStringList names;
    for (int i = 0; iface && i < iface->childCount(); ++i)
        names << iface->child(i)->text(QAccessible::Name);
    return names;
}

}
