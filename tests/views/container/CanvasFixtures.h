#pragma once

// A window holding a canvas of the chain and its two bars, the canvas recording
// every event of the chain, and the seams of the clock and the pointer.

#include "platform/core/Clock.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/System.h"
#include "platform/ui/Window.h"
#include "support/QtPrinting.h"
#include "views/container/CanvasScrollBar.h"
#include "views/container/DragTrackCanvas.h"
#include "views/container/DragTrackContainer.h"
#include "views/container/ScrollTimer.h"

#include <QRect>
#include <QWidget>
#include <QStringList>
#include <memory>

#include <gtest/gtest.h>

// The tick count and the double-click interval, set by the test.
struct TestTicks {
    long long now = 1000;
    explicit TestTicks(int doubleClickTicks = 20)
    {
        Clock::SetTicksForTesting([this] { return now; });
        System::SetDoubleClickTicksForTesting(doubleClickTicks);
    }
    ~TestTicks()
    {
        Clock::SetTicksForTesting({});
        System::SetDoubleClickTicksForTesting({});
    }
};

// Puts the pointer at a screen position while it lives.
struct PointerAt {
    PointerAt() = default;
    void Set(QPoint screen) { System::SetMousePositionForTesting(screen); }
    ~PointerAt() { System::SetMousePositionForTesting({}); }
};

// What a chain canvas is made with: its bounds and, for its Open, its bars.
struct ChainSetup {
    QRect bounds{0, 0, 404, 404};
    std::shared_ptr<CanvasScrollBar> h, v;
    bool hideScrollBars = false;
};

// Records the events of every level of the chain; answers as told.
class ChainCanvas : public DragTrackCanvas {
public:
    ChainCanvas(ControlHolder holder, ChainSetup setup) : DragTrackCanvas(holder), mSetup(std::move(setup))
    {
        SetBounds(mSetup.bounds.x(), mSetup.bounds.y(), mSetup.bounds.width(), mSetup.bounds.height());
    }

    QStringList events;
    bool wantPress = true;
    bool resizedAnswer = false;
    bool accept = true;
    bool dropAnswer = true;
    DragItemRef acceptedItem, droppedItem;
    quint32 paintColor = 0x345487;

protected:
    void Event_Open() override
    {
        events << QStringLiteral("open");
        hScrollBar = mSetup.h;
        vScrollBar = mSetup.v;
        HideScrollBars = mSetup.hideScrollBars;
    }
    void Event_DoubleClick(int x, int y) override { events << QStringLiteral("double %1,%2").arg(x).arg(y); }
    bool Event_MouseDown(int x, int y) override
    {
        events << QStringLiteral("down %1,%2").arg(x).arg(y);
        return wantPress;
    }
    void Event_MouseDrag(int x, int y) override { events << QStringLiteral("drag %1,%2").arg(x).arg(y); }
    void Event_MouseUp(int x, int y) override { events << QStringLiteral("up %1,%2").arg(x).arg(y); }
    bool Event_Resized() override
    {
        events << QStringLiteral("resized");
        return resizedAnswer;
    }
    void Event_Scroll() override { events << QStringLiteral("scroll %1,%2").arg(scLeft).arg(scTop); }
    bool Event_AcceptDrag(const DragItemRef &item, int x, int y) override
    {
        events << QStringLiteral("accept? %1,%2").arg(x).arg(y);
        acceptedItem = item;
        return accept;
    }
    bool Event_HandleDrop(const DragItemRef &item, int x, int y) override
    {
        events << QStringLiteral("drop %1,%2").arg(x).arg(y);
        droppedItem = item;
        return dropAnswer;
    }
    void Event_Paint(Graphics &g) override
    {
        g.ForeColor = Color::FromInteger(paintColor);
        g.FillRect(0, 0, Width(), Height());
    }

private:
    ChainSetup mSetup;
};

// Welcomes drags that carry files, showing the ring as its owner would, and
// notes what was dropped.
class FilesCanvas : public ChainCanvas {
public:
    using ChainCanvas::ChainCanvas;
    QStringList dropped;

protected:
    bool Event_AcceptDrag(const DragItemRef &item, int x, int y) override
    {
        ChainCanvas::Event_AcceptDrag(item, x, y);
        const bool files = item->ItemCount() > 0;
        if (files)
            DrawDragFocus(true);
        return files;
    }
    bool Event_HandleDrop(const DragItemRef &item, int x, int y) override
    {
        ChainCanvas::Event_HandleDrop(item, x, y);
        for (int n = 1; n <= item->ItemCount(); ++n)
            dropped << item->FlavorFileReference(item->ItemID(n))->Name();
        events << QStringLiteral("tracking %1").arg(mHandled);
        return true;
    }
};

// A window holding a drag tracking container at (20, 30) with a files canvas at
// (10, 10) and its two bars, over content of 1000 x 1000.
struct DragPane {
    Window window;
    std::shared_ptr<DragTrackContainer> container;
    std::shared_ptr<FilesCanvas> canvas;

    explicit DragPane(QRect frame)
    {
        window.SetBounds(frame);
        container = RectControl::Make<DragTrackContainer>(&window);
        container->SetBounds(20, 30, 440, 440);
        ChainSetup setup;
        setup.bounds = QRect(10, 10, 404, 404);
        setup.h = RectControl::Make<CanvasScrollBar>(container.get(), false);
        setup.v = RectControl::Make<CanvasScrollBar>(container.get(), true);
        canvas = RectControl::Make<FilesCanvas>(container.get(), setup);
        canvas->scWidth = canvas->scHeight = 1000;
        canvas->ResetScrollBars();
        container->RegisterReceiver(canvas);
        canvas->events.clear();
    }
};

// A window at (100, 80) with a 404 x 404 canvas at (0, 0) and 16-pixel bars.
class ChainFixture : public ::testing::Test {
protected:
    void SetUp() override { window.SetBounds(QRect(100, 80, 500, 500)); }

    std::shared_ptr<ChainCanvas> Open(ChainSetup setup = {})
    {
        if (!setup.h) {
            setup.h = RectControl::Make<CanvasScrollBar>(&window, false);
            setup.h->SetBounds(0, 0, 100, 16);
        }
        if (!setup.v) {
            setup.v = RectControl::Make<CanvasScrollBar>(&window, true);
            setup.v->SetBounds(0, 0, 16, 100);
        }
        h = setup.h;
        v = setup.v;
        canvas = RectControl::Make<ChainCanvas>(&window, setup);
        canvas->events.clear();
        return canvas;
    }

    // Content of the given size, with the bars' ranges set from it.
    void Content(int width, int height)
    {
        canvas->scWidth = width;
        canvas->scHeight = height;
        canvas->ResetScrollBars();
    }

    Window window;
    std::shared_ptr<CanvasScrollBar> h, v;
    std::shared_ptr<ChainCanvas> canvas;
};
