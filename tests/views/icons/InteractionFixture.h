#pragma once

// The icon view of CanvasFixture with items of plain opaque 32-pixel icons,
// driven by real mouse and key events, with double clicks switched off and a
// tick count that the test moves.

#include "CanvasFixture.h"

#include "platform/core/Clock.h"
#include "platform/ui/System.h"
#include "support/ControlEvents.h"

#include <QStringList>

// A model that notes what reaches it in a log shared by all items.
class LoggingModel : public FakeModel {
public:
    QStringList *log = nullptr;
    DictionaryRef dragData;
    DictionaryRef DragData() override { return dragData; }
    void SetDragData(const DictionaryRef &d) override { dragData = d; }
    void DoubleClick(ViewItem *item) override
    {
        FakeModel::DoubleClick(item);
        if (log)
            *log << QStringLiteral("double ") + name;
    }
    void OpenKey(ViewItem *item) override
    {
        FakeModel::OpenKey(item);
        if (log)
            *log << QStringLiteral("open ") + name;
    }
};

class InteractionFixture : public CanvasFixture {
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        System::SetDoubleClickTicksForTesting(-1);
        Clock::SetTicksForTesting([this] { return ticks++; });
    }
    void TearDown() override
    {
        System::SetDoubleClickTicksForTesting({});
        System::SetMousePositionForTesting({});
        Clock::SetTicksForTesting({});
        Keyboard::SetRecordedModifiersForTesting(Qt::NoModifier);
    }

    // An item with an opaque square icon, appended to the view's array.
    DraggableObjectRef add(const QString &name, int left, int top)
    {
        auto model = std::make_shared<LoggingModel>();
        model->name = name;
        model->log = &log;
        model->picture = Picture::Create(32, 32);
        model->picture->Graphics().ForeColor = Color::FromRGB(40, 80, 160);
        model->picture->Graphics().FillRect(0, 0, 32, 32);
        auto item = std::make_shared<DraggableObject>(model);
        item->Size(32, 32);
        item->Left = left;
        item->Top = top;
        item->Index = canvas->ObjectsCount();
        canvas->Objects()->Items.push_back(item);
        return item;
    }

    void hover(int x, int y) { ControlEvents::sendMouse(*canvas, QEvent::MouseMove, x, y, Qt::NoButton); }
    // A press where the pointer rests, as the user makes it.
    void pressAt(int x, int y)
    {
        hover(x, y);
        ControlEvents::press(*canvas, x, y);
    }
    void clickAt(int x, int y)
    {
        pressAt(x, y);
        ControlEvents::release(*canvas, x, y);
    }
    void recordedKeys(Qt::KeyboardModifiers m) { Keyboard::SetRecordedModifiersForTesting(m); }

    QStringList names() const
    {
        QStringList list;
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            list << item->Name();
        return list;
    }
    QStringList selectedNames() const
    {
        QStringList list;
        for (const DraggableObjectRef &item : canvas->SelObjects())
            list << item->Name();
        return list;
    }
    DraggableObjectRef named(const QString &name) const
    {
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            if (item->Name() == name)
                return item;
        return nullptr;
    }
    void select(const QStringList &list)
    {
        std::vector<DragObjectRef> chosen;
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            if (list.contains(item->Name()))
                chosen.push_back(item->DragObject);
        canvas->Document()->SetSelection(chosen);
    }

    long long ticks = 1000;
    QStringList log;
};
