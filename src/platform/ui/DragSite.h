#pragma once

#include "platform/ui/DragItem.h"

#include <QObject>
#include <QPointer>
#include <vector>

class DragReceiver;
class DragTracker;
class QDropEvent;
class QWidget;

// For the drag tracker and receiver: takes the desktop's drag events of one
// widget and hands them to the trackers and receivers attached to it. One site
// per widget, made with the first attachment and gone with the widget.
class DragSite : public QObject {
public:
    static DragSite &For(QWidget &widget);
    // A widget that goes in the middle of a drag leaves no drag position behind.
    ~DragSite() override;

    // Attaches a tracker or receiver to the widget's site, leaving the site it
    // was attached to before; and takes it off again.
    template <class Client>
    static void Attach(Client *client, QPointer<DragSite> &site, QWidget &widget)
    {
        Detach(client, site);
        site = &For(widget);
        site->Add(client);
    }
    template <class Client>
    static void Detach(Client *client, QPointer<DragSite> &site)
    {
        if (site)
            site->Remove(client);
        site = nullptr;
    }

    void Add(DragTracker *tracker);
    void Add(DragReceiver *receiver);
    void Remove(DragTracker *tracker);
    void Remove(DragReceiver *receiver);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DragSite(QWidget &widget);
    bool track(int message);
    bool receive();
    void load(QDropEvent &event);
    void end();
    static void accept(QDropEvent &event);

    QWidget &mWidget;
    std::vector<DragTracker *> mTrackers;
    std::vector<DragReceiver *> mReceivers;
    DragItemRef mItem;
};
