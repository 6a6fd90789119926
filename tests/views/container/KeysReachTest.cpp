// A key acts on the item it reaches, in either view: after Select All a typed
// name, an arrow, Home, End, Page Up or Page Down leaves that item alone
// selected and scrolled into view, among more items than the view shows;
// Shift with an arrow extends the selection; Escape means the same in both
// views; a click inside a selection still keeps it, so that it can be
// dragged.
#include "ContainerFixture.h"
#include "../icons/ItemFixtures.h"

#include "support/ControlEvents.h"
#include "support/EventWaiting.h"
#include "views/container/CanvasScrollBar.h"

#include <QApplication>
#include <functional>

namespace {
constexpr int kItems = 200;
constexpr int kZebra = 117;   // the one name that begins with Z
constexpr int kColumns = 5;
constexpr int kStep = 80;

// A number of three digits, as the items are named.
QString item(int i)
{
    return QStringLiteral("Item %1").arg(i, 3, 10, QChar('0'));
}

class KeysReachTest : public ContainerFixture {
protected:
    void SetUp() override
    {
        ContainerFixture::SetUp();
        document->SetSource([this] { return container->Objects(); });
        container->SetDocument(document);
        auto array = std::make_shared<ObjectArray>();
        for (int i = 0; i < kItems; ++i) {
            const QString name =
                i == kZebra ? QStringLiteral("Zebra") : QStringLiteral("Item %1").arg(i, 3, 10, QChar('0'));
            array->Items.push_back(MakeItem(name, 20 + kStep * (i % kColumns), 20 + kStep * (i / kColumns)));
        }
        container->AddObjects(array, false);
        canvas = container->theCanvas();
        canvas->SelectionType = 1;   // as the main window sets it
        window.Show();
        QApplication::processEvents();
    }

    // The view shown, where the keys go.
    RectControl &view() const
    {
        if (container->View() == 0)
            return *canvas;
        return *container->objList;
    }
    void key(int qtKey, const QString &text = {}) { ControlEvents::key(view(), qtKey, text); }
    void type(const QString &letters)
    {
        for (const QChar c : letters)
            key(Qt::Key_A + (c.unicode() - 'a'), QString(c));
    }

    QStringList selected() const
    {
        QStringList names;
        for (const DragObjectRef &record : document->SelectedRecords())
            names << record->Name();
        names.sort();
        return names;
    }
    DraggableObjectRef named(const QString &name) const
    {
        for (const DraggableObjectRef &item : container->Objects()->Items)
            if (item->Name() == name)
                return item;
        return nullptr;
    }
    // Whether the view shows the whole of the item (icon view) or its row
    // (list view).
    bool inSight(const QString &name) const
    {
        if (container->View() == 0) {
            const DraggableObjectRef item = named(name);
            return item->ActualLeft() + canvas->scLeft >= 0
                && item->ActualLeft() + item->Width() + canvas->scLeft <= canvas->Width()
                && item->Top + canvas->scTop >= 0 && item->Top + item->Height() + canvas->scTop <= canvas->Height();
        }
        const auto &list = *container->objList;
        const int row = rows().indexOf(name);
        // The heading takes the first line's place.
        const int shown = list.Height() / list.DefaultRowHeight() - 1;
        return row >= list.ScrollPosition() && row < list.ScrollPosition() + shown;
    }
    // The first or the last item of the view shown: along the rows of icons,
    // or of the list's rows, which follow the stacking order; any other name
    // as it is.
    QString expected(const QString &reached) const
    {
        if (reached != "first" && reached != "last")
            return reached;
        if (container->View() == 1)
            return reached == "first" ? rows().front() : rows().back();
        return reached == "first" ? item(0) : item(kItems - 1);
    }
    // Shows the top of the items, or their end.
    void scrollTo(bool end)
    {
        if (container->View() == 0)
            canvas->vScrollBar.lock()->SetValue(end ? 1 << 20 : 0);   // the bar bounds it
        else
            container->objList->SetScrollPosition(end ? kItems - 1 : 0);
        QApplication::processEvents();
    }

    std::shared_ptr<ItemList> document = std::make_shared<ItemList>();
    std::shared_ptr<ObjectsCanvas> canvas;
};

const char *viewName(int view)
{
    return view == 0 ? "icon view" : "list view";
}

}

TEST_F(KeysReachTest, AfterSelectAllAKeySelectsTheItemItReachesAloneAndShowsIt)
{
    const struct {
        const char *what;
        bool fromEnd;   // the view shows the end of the items as the key comes
        bool inList;    // a key of the list too (left and right move in no list)
        std::function<void()> keys;
        QString reached;   // empty: whichever item the view's order gives; "first", "last": the view's
    } cases[] = {
        {"a typed name, its burst left to end", false, true,
         [this] {
             type(QStringLiteral("zeb"));
             ASSERT_TRUE(WaitFor([&] { return container->Typing().Letters().isEmpty(); }, 3000));
         },
         QStringLiteral("Zebra")},
        {"a typed name ended by Escape", false, true,
         [this] {
             type(QStringLiteral("zeb"));
             key(Qt::Key_Escape);
         },
         QStringLiteral("Zebra")},
        {"Home", true, true, [this] { key(Qt::Key_Home); }, "first"},
        {"End", false, true, [this] { key(Qt::Key_End); }, "last"},
        {"Down", false, true, [this] { key(Qt::Key_Down); }, {}},
        {"Up", false, true, [this] { key(Qt::Key_Up); }, {}},
        {"Right", false, false, [this] { key(Qt::Key_Right); }, {}},
        {"Left", false, false, [this] { key(Qt::Key_Left); }, {}},
        {"Page Down", false, true, [this] { key(Qt::Key_PageDown); }, {}},
        {"Page Up", false, true, [this] { key(Qt::Key_PageUp); }, {}},
    };
    for (const int v : {0, 1}) {
        for (const auto &c : cases) {
            if (v == 1 && !c.inList)
                continue;
            SCOPED_TRACE(std::string(c.what) + " in the " + viewName(v));
            container->SetView(v);
            container->FocusView();
            document->SelectAll();
            scrollTo(c.fromEnd);
            c.keys();
            const QStringList now = selected();
            ASSERT_EQ(now.size(), 1) << now.size() << " of " << kItems << " selected";
            if (!c.reached.isEmpty()) {
                EXPECT_EQ(now.front(), expected(c.reached));
            }
            EXPECT_TRUE(inSight(now.front())) << now.front().toStdString() << " is out of sight";
        }
    }
}

// From the item typed alone, Shift with an arrow adds the item it reaches.
TEST_F(KeysReachTest, ShiftWithAnArrowExtendsTheSelection)
{
    for (const int v : {0, 1}) {
        SCOPED_TRACE(viewName(v));
        container->SetView(v);
        container->FocusView();
        document->SelectAll();
        type(QStringLiteral("zeb"));
        key(Qt::Key_Escape);
        ASSERT_EQ(selected(), QStringList{"Zebra"});
        {
            HeldModifiers shift(Qt::ShiftModifier, Qt::ShiftModifier);
            ControlEvents::key(view(), Qt::Key_Down, {}, Qt::ShiftModifier);
        }
        // Below Zebra: the item a row of icons on, or the next row of the list
        // (the rows follow the stacking order, which the icon view's choices
        // changed).
        const QString below = v == 0 ? item(kZebra + kColumns) : rows().value(rows().indexOf("Zebra") + 1);
        EXPECT_EQ(selected(), (QStringList{below, "Zebra"}));
    }
}

// Escape is no command of either view: it ends a burst of typing, the item
// typed then selected alone, and with nothing typed the selection stays as it
// was, all of it.
TEST_F(KeysReachTest, EscapeAloneLeavesTheSelectionInBothViews)
{
    for (const int v : {0, 1}) {
        SCOPED_TRACE(viewName(v));
        container->SetView(v);
        container->FocusView();
        document->SelectAll();
        key(Qt::Key_Escape);
        EXPECT_EQ(int(selected().size()), kItems);
        type(QStringLiteral("zeb"));
        key(Qt::Key_Escape);
        EXPECT_EQ(selected(), QStringList{"Zebra"});
    }
}

// A click on an item of the selection keeps the selection, so that it can be
// dragged; a typed name after it still narrows it.
TEST_F(KeysReachTest, AClickInsideTheSelectionKeepsItForADrag)
{
    container->SetView(0);
    scrollTo(false);
    document->SelectAll();
    const DraggableObjectRef first = named(item(0));
    const int x = first->Left + first->ImageWidth() / 2 + canvas->scLeft;
    const int y = first->Top + first->ImageHeight() / 2 + canvas->scTop;
    ControlEvents::hover(*canvas, x, y);
    ControlEvents::click(*canvas, x, y);
    EXPECT_EQ(int(selected().size()), kItems);
    type(QStringLiteral("zeb"));
    container->EndTyping();
    EXPECT_EQ(selected(), QStringList{"Zebra"});
}
