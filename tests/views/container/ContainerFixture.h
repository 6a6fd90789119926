#pragma once

// A window holding the view container at (0, 0), 420 x 420, which notes every
// event it raises, and a view-switch observer standing for the open palette.

#include "../list/ObjectsListSupport.h"
#include "platform/ui/Window.h"
#include "support/Seams.h"
#include "views/container/ObjectsContainer.h"
#include "views/container/ObjectsScrollCanvas.h"
#include "views/container/ViewSwitchObserver.h"
#include "views/icons/ObjectsCanvas.h"

#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

class RecordingContainer : public ObjectsContainer {
public:
    using ObjectsContainer::ObjectsContainer;
    QStringList events;
    std::vector<DraggableObjectRef> actions;

protected:
    bool ConstructContextualMenu(MenuItem &, int x, int y) override
    {
        events << QStringLiteral("menu at %1,%2").arg(x).arg(y);
        return true;
    }
    void Event_Change(bool flag) override { events << (flag ? "change items" : "change"); }
    void Event_Open() override { events << "open"; }
    void Event_Action(const DraggableObjectRef &obj) override { actions.push_back(obj); }
};

struct SwitchRecorder : ViewSwitchObserver {
    std::vector<int> switches;
    void ViewSwitched(int view) override { switches.push_back(view); }
};

class ContainerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.SetBounds(QRect(100, 80, 420, 420));
        container = RectControl::Make<RecordingContainer>(&window);
        // As the main window sets the list up.
        container->objList->SetColumnCount(2);
        container->objList->SetColumnWidths(QStringLiteral("75%,25%"));
    }

    // The names of the list's rows, top to bottom.
    QStringList rows() const
    {
        QStringList names;
        for (int r = 0; r < container->objList->ListCount(); ++r)
            names << container->objList->Cell(r, 0);
        return names;
    }

    Window window;
    std::shared_ptr<RecordingContainer> container;
};
