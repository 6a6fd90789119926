#pragma once

// An icon view on a window, 404 x 404 at (0, 0) with its two bars, recording
// its Change events and its document's SelectionChanged ("selection"); font
// size 13 and icon size 32 unless a test changes them.

#include "ItemFixtures.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"
#include "views/container/CanvasScrollBar.h"
#include "views/icons/ObjectsCanvas.h"

#include <QRect>

#include <gtest/gtest.h>

class RecordingCanvas : public ObjectsCanvas {
public:
    RecordingCanvas(ControlHolder holder, std::shared_ptr<CanvasScrollBar> h, std::shared_ptr<CanvasScrollBar> v)
        : ObjectsCanvas(holder), mH(std::move(h)), mV(std::move(v))
    {
        SetBounds(0, 0, 404, 404);
        QObject::connect(Document().get(), &ItemList::SelectionChanged, &mContext, [this] { changes << "selection"; });
    }
    QStringList changes;
    QStringList refused;   // names whose removal the holder refuses

protected:
    void Event_Open() override
    {
        hScrollBar = mH;
        vScrollBar = mV;
    }
    void Event_Change(bool itemsChanged) override { changes << (itemsChanged ? "items" : "options"); }
    bool Event_CancelRemove(DraggableObject &item) override { return refused.contains(item.Name()); }

private:
    std::shared_ptr<CanvasScrollBar> mH, mV;
    QObject mContext;
};

class CanvasFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(100, 100, 600, 600));
        h = RectControl::Make<CanvasScrollBar>(&window, false);
        h->SetBounds(0, 0, 100, 16);
        v = RectControl::Make<CanvasScrollBar>(&window, true);
        v->SetBounds(0, 0, 16, 100);
        canvas = RectControl::Make<RecordingCanvas>(&window, h, v);
        // The bars hid themselves over the empty view: back to the view's own size.
        canvas->SetBounds(0, 0, 404, 404);
        canvas->changes.clear();
    }

    std::vector<QPoint> positions() const
    {
        std::vector<QPoint> list;
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            list.emplace_back(item->Left, item->Top);
        return list;
    }

    static ObjectArrayRef arrayOf(std::vector<DraggableObjectRef> items)
    {
        return std::make_shared<ObjectArray>(std::move(items));
    }

    HeldModifiers keys{Qt::NoModifier, Qt::NoModifier};
    Window window;
    std::shared_ptr<CanvasScrollBar> h, v;
    std::shared_ptr<RecordingCanvas> canvas;
};

inline void PrintTo(const QPoint &p, std::ostream *out)
{
    *out << "(" << p.x() << ", " << p.y() << ")";
}
