#pragma once

#include "platform/ui/DragItem.h"

#include <QObject>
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
