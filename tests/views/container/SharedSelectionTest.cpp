// Both views draw the one selection of their document and hand the user's
// choices to it: what one view or a command selects, the other shows, and
// each choice is reported once.
#include "ContainerFixture.h"
#include "../icons/ItemFixtures.h"

#include "support/ControlEvents.h"

#include <QObject>

namespace {
class SharedSelectionTest : public ContainerFixture {
protected:
    void SetUp() override
    {
        ContainerFixture::SetUp();
        // As the main window hands its list to the views.
        document->SetSource([this] { return container->Objects(); });
        container->SetDocument(document);
        QObject::connect(document.get(), &ItemList::SelectionChanged, &context, [this] { ++reports; });
        auto array = std::make_shared<ObjectArray>();
        for (const auto &[name, x] : {std::pair{"Alpha", 20}, {"Bravo", 150}, {"Charlie", 280}}) {
            auto item = MakeItem(QString::fromLatin1(name), x, 20);
            array->Items.push_back(item);
        }
        container->AddObjects(array, false);
        canvas = container->theCanvas();
        reports = 0;
    }

    DraggableObjectRef named(const QString &name) const
    {
        for (const DraggableObjectRef &item : container->Objects()->Items)
            if (item->Name() == name)
                return item;
        return nullptr;
    }
    // The names the document has selected, in the array's order.
    QStringList inDocument() const
    {
        QStringList names;
        for (const DragObjectRef &record : document->SelectedRecords())
            names << record->Name();
        return names;
    }
    QStringList shownByCanvas() const
    {
        QStringList names;
        for (const DraggableObjectRef &item : container->Objects()->Items)
            if (canvas->IsSelected(*item))
                names << item->Name();
        return names;
    }
    // The selected rows' names, top to bottom.
    QStringList shownByList() const
    {
        QStringList names;
        for (int r = 0; r < container->objList->ListCount(); ++r)
            if (container->objList->Selected(r))
                names << container->objList->Cell(r, 0);
        return names;
    }
    // The content point at the middle of the item's icon.
    QPoint iconOf(const QString &name) const
    {
        const DraggableObjectRef item = named(name);
        return {item->Left + item->ImageWidth() / 2 + canvas->scLeft,
                item->Top + item->ImageHeight() / 2 + canvas->scTop};
    }

    std::shared_ptr<ItemList> document = std::make_shared<ItemList>();
    std::shared_ptr<ObjectsCanvas> canvas;
    QObject context;
    int reports = 0;
};
}

TEST_F(SharedSelectionTest, WhatTheDocumentSelectsBothViewsShow)
{
    struct Case {
        const char *what;
        std::function<void()> edit;
        QStringList selected;
    };
    const Case cases[] = {
        {"one", [&] { document->Select(named("Bravo")->DragObject); }, {"Bravo"}},
        {"another too", [&] { document->Extend(named("Alpha")->DragObject); }, {"Alpha", "Bravo"}},
        {"all", [&] { document->SelectAll(); }, {"Alpha", "Bravo", "Charlie"}},
        {"none", [&] { document->SelectNone(); }, {}},
    };
    // The list shown, so that it has its rows; the icon view follows hidden.
    container->SetView(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.edit();
        QStringList byCanvas = shownByCanvas(), byList = shownByList();
        byCanvas.sort();
        byList.sort();
        EXPECT_EQ(byCanvas, c.selected);
        EXPECT_EQ(byList, c.selected);
        EXPECT_EQ(container->SelCount(), int(c.selected.size()));
    }
    document->Select(named("Charlie")->DragObject);
    container->SetView(0);
    EXPECT_EQ(shownByCanvas(), QStringList{"Charlie"});
    EXPECT_EQ(container->SelCount(), 1);
}

// The icon view draws an item's selected look once the document selects it,
// and its plain look again once the document lets it go.
TEST_F(SharedSelectionTest, TheIconViewDrawsTheLookTheDocumentGives)
{
    const DraggableObjectRef bravo = named("Bravo");
    const QRect box(bravo->ActualLeft() + canvas->scLeft, bravo->Top + canvas->scTop, bravo->Width(), bravo->Height());
    const QImage plain = ControlEvents::snapshot(*canvas).copy(box);
    document->Select(bravo->DragObject);
    const QImage selected = ControlEvents::snapshot(*canvas).copy(box);
    EXPECT_NE(selected, plain);
    document->SelectNone();
    EXPECT_EQ(ControlEvents::snapshot(*canvas).copy(box), plain);
}

// A click, a Shift-click, a band and an arrow key in the icon view, and a
// click on a row of the list: the document has the choice, reported once, and
// the other view shows it.
TEST_F(SharedSelectionTest, EachChoiceInAViewReachesTheDocumentOnce)
{
    canvas->SelectionType = 1;
    const QPoint bravo = iconOf("Bravo");
    ControlEvents::click(*canvas, bravo.x(), bravo.y());
    EXPECT_EQ(inDocument(), QStringList{"Bravo"});
    EXPECT_EQ(shownByCanvas(), QStringList{"Bravo"});
    EXPECT_EQ(reports, 1);

    {
        HeldModifiers shift(Qt::NoModifier, Qt::ShiftModifier);
        const QPoint alpha = iconOf("Alpha");
        ControlEvents::click(*canvas, alpha.x(), alpha.y());
    }
    QStringList extended = inDocument();
    extended.sort();
    EXPECT_EQ(extended, (QStringList{"Alpha", "Bravo"}));
    EXPECT_EQ(reports, 2);

    // A band from below the items across Bravo and Charlie, dragged in steps.
    reports = 0;
    const QPoint from(iconOf("Bravo").x(), 200), to(iconOf("Charlie").x(), iconOf("Charlie").y());
    ControlEvents::press(*canvas, from.x(), from.y());
    ControlEvents::drag(*canvas, from.x() + 3, from.y() - 3);
    ControlEvents::drag(*canvas, from.x() + 20, bravo.y());
    ControlEvents::drag(*canvas, to.x(), to.y());
    EXPECT_EQ(reports, 1) << "the press on the empty place deselected";
    ControlEvents::release(*canvas, to.x(), to.y());
    QStringList banded = inDocument();
    banded.sort();
    EXPECT_EQ(banded, (QStringList{"Bravo", "Charlie"}));
    EXPECT_EQ(reports, 2) << "one report for the whole band";

    // The arrow key selects the nearest item to the left of the selection.
    reports = 0;
    document->Select(named("Charlie")->DragObject);
    ControlEvents::key(*canvas, Qt::Key_Left);
    EXPECT_EQ(inDocument(), QStringList{"Bravo"});
    EXPECT_EQ(reports, 2);

    // The list hands its rows over without hearing them back.
    container->SetView(1);
    EXPECT_EQ(shownByList(), QStringList{"Bravo"}) << "the rows made from the document";
    reports = 0;
    container->objList->SetListIndex(int(rows().indexOf("Alpha")));
    EXPECT_EQ(inDocument(), QStringList{"Alpha"});
    EXPECT_EQ(shownByList(), QStringList{"Alpha"});
    EXPECT_EQ(shownByCanvas(), QStringList{"Alpha"});
    EXPECT_EQ(reports, 1);
}
