// The icon view as a screen reader reads it at any length of the list: each
// item's question costs the same at 10,000 items as at 1,000, the item under
// a point is found without asking every item, and what is read follows each
// change of the items, their places and their boxes.
#include "CanvasFixture.h"

#include "support/AccessibleTree.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <algorithm>
#include <chrono>
#include <optional>

using namespace AccessibleTree;

namespace {
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An item as an add makes it, before the view lays it out: no looks drawn,
// which would take most of a test of ten thousand items.
DraggableObjectRef bareItem(const QString &name, int left, int top)
{
    auto model = std::make_shared<FakeModel>();
    model->name = name;
    auto item = std::make_shared<DraggableObject>(model, DraggableObject::LaidOutByView{});
    item->Left = left;
    item->Top = top;
    return item;
}

struct ObjectsCanvasAccessTest : CanvasFixture {
    // Assistive technology listens for the whole test: the view works out
    // what it tells only then.
    Events events;

    // A new array of `count` items along rows of 100, 80 pixels apart, put
    // in the view as a stored list is: a change of the whole list.
    void fill(int count)
    {
        std::vector<DraggableObjectRef> items;
        items.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            items.push_back(bareItem(QStringLiteral("item-%1").arg(i), 20 + (i % 100) * 80, 20 + (i / 100) * 80));
        // Listed from the last row up: the array's order is not the reading order.
        std::reverse(items.begin(), items.end());
        canvas->AddObjects(arrayOf(std::move(items)), true);
    }
    QAccessibleInterface *list() const { return Of(canvas->Widget()); }
    RecordingCanvas &view() const { return *canvas; }

    // The item's box where assistive technology is told it lies: on screen.
    QRect screenBox(const DraggableObject &item) const
    {
        const QPoint at =
            canvas->Widget().mapToGlobal(QPoint(item.ActualLeft() + canvas->scLeft, item.Top + canvas->scTop));
        return QRect(at, QSize(item.Width(), item.Height()));
    }
    // The names of the items in reading order, worked out from their places.
    QStringList expectedOrder() const
    {
        std::vector<DraggableObjectRef> items = canvas->Objects()->Items;
        std::stable_sort(items.begin(), items.end(), [](const DraggableObjectRef &a, const DraggableObjectRef &b) {
            return a->Top != b->Top ? a->Top < b->Top : a->Left < b->Left;
        });
        QStringList names;
        for (const DraggableObjectRef &item : items)
            names << item->Name();
        return names;
    }
    const DraggableObject *named(const QString &name) const
    {
        for (const DraggableObjectRef &item : canvas->Objects()->Items)
            if (item->Name() == name)
                return item.get();
        return nullptr;
    }

    // Asks of each item what a screen reader asks after a change of the list,
    // until the deadline; the milliseconds per item, or nothing when the
    // deadline came first.
    std::optional<double> readEveryItem(Clock::time_point deadline) const
    {
        const auto start = Clock::now();
        QAccessibleInterface *view = list();
        const int count = view->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface *item = view->child(i);
            if (!item || view->indexOfChild(item) != i || item->text(QAccessible::Name).isEmpty()
                || !item->state().selectable || item->rect().isEmpty()) {
                ADD_FAILURE() << "item " << i << " does not read";
                return std::nullopt;
            }
            if (i % 64 == 0 && Clock::now() > deadline)
                return std::nullopt;
        }
        return msSince(start) / std::max(count, 1);
    }
    // The best of a few readings of a list of `count` items, each made anew,
    // each given `within` milliseconds an item (and a second more).
    std::optional<double> perItem(int count, double within)
    {
        std::optional<double> best;
        for (int run = 0; run < 3; ++run) {
            fill(count);
            const auto deadline = Clock::now() + std::chrono::milliseconds(int(within * count) + 1000);
            const std::optional<double> ms = readEveryItem(deadline);
            if (!ms)
                return std::nullopt;
            best = std::min(best.value_or(*ms), *ms);
        }
        return best;
    }
    // A point of the view's content below the item's box that no item's box
    // holds, on screen.
    QPoint emptyPointBelow(const DraggableObject &item) const
    {
        const auto boxOf = [](const DraggableObject &i) { return QRect(i.ActualLeft(), i.Top, i.Width(), i.Height()); };
        const QRect box = boxOf(item);
        for (int dy = 1; dy < 80; ++dy) {
            const QPoint point(box.center().x(), box.bottom() + dy);
            const auto &items = canvas->Objects()->Items;
            if (std::none_of(items.begin(), items.end(),
                             [&](const DraggableObjectRef &i) { return boxOf(*i).contains(point); }))
                return canvas->Widget().mapToGlobal(point + QPoint(canvas->scLeft, canvas->scTop));
        }
        ADD_FAILURE() << "no empty point below the item";
        return {};
    }
};
}

TEST_F(ObjectsCanvasAccessTest, ReadingEveryItemCostsPerItemAt10000WhatItCostsAt1000)
{
    const std::optional<double> small = perItem(1000, 60.0);
    ASSERT_TRUE(small);
    // Linear within a generous factor; the floor keeps a machine's pause out
    // of a reading of a few microseconds an item.
    const double budget = std::max(3 * *small, 0.02);
    const std::optional<double> large = perItem(10000, budget);
    ASSERT_TRUE(large) << "10,000 items not read within three times the cost of 1,000 (" << *small << " ms an item)";
    EXPECT_LE(*large, budget) << "1,000 items: " << *small << " ms an item";
}

TEST_F(ObjectsCanvasAccessTest, TheItemUnderAPointIsFoundWithoutAskingEveryItem)
{
    fill(10000);
    QAccessibleInterface *view = list();
    const DraggableObject *middle = named(QStringLiteral("item-5050"));
    ASSERT_TRUE(middle);
    const QRect box = screenBox(*middle);
    QAccessibleInterface *hit = view->childAt(box.center().x(), box.center().y());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text(QAccessible::Name), QStringLiteral("item-5050"));
    EXPECT_EQ(view->indexOfChild(hit), 5050);

    // Over the gaps between rows of items: nothing, and soon (the best of a
    // few, so that a pause of a loaded machine is not taken for the cost).
    double best = 1e9;
    for (const char *name : {"item-5050", "item-120", "item-9999", "item-4242", "item-7"}) {
        const QPoint gap = emptyPointBelow(*named(QLatin1String(name)));
        const auto start = Clock::now();
        QAccessibleInterface *nothing = view->childAt(gap.x(), gap.y());
        best = std::min(best, msSince(start));
        EXPECT_EQ(nothing, nullptr) << nothing->text(QAccessible::Name).toStdString();
    }
    EXPECT_LT(best, 10.0);
}

TEST_F(ObjectsCanvasAccessTest, OfItemsAtOnePlaceThePointFindsTheOneOnTop)
{
    const DraggableObjectRef under = MakeItem(QStringLiteral("under"), 100, 100);
    const DraggableObjectRef over = MakeItem(QStringLiteral("over"), 100, 100);
    canvas->AddObjects(arrayOf({under, over}), true);
    const QPoint centre = screenBox(*over).center();
    EXPECT_EQ(list()->childAt(centre.x(), centre.y())->text(QAccessible::Name), QStringLiteral("over"));
    // A click selects the one under and brings it on top.
    canvas->SelectObject(0, false);
    ASSERT_EQ(canvas->Objects()->Items.back(), under);
    EXPECT_EQ(list()->childAt(centre.x(), centre.y())->text(QAccessible::Name), QStringLiteral("under"));
}

// Each change leaves the children read as the items now lie, each child's
// rectangle on its item's box, and the change is told once.
TEST_F(ObjectsCanvasAccessTest, WhatIsReadFollowsEveryChangeOfTheItemsAndTheirBoxes)
{
    canvas->AddObjects(arrayOf({MakeItem(QStringLiteral("delta"), 300, 20), MakeItem(QStringLiteral("bravo"), 20, 20),
                                MakeItem(QStringLiteral("alpha"), 20, 200),
                                MakeItem(QStringLiteral("charlie"), 150, 20)}),
                       true);
    const struct {
        const char *change;
        std::function<void(ObjectsCanvasAccessTest &)> make;
        bool told;   // as a change of the children
    } changes[] = {
        {"an item added", [](auto &t) { t.view().AddObject(MakeItem(QStringLiteral("echo"), 20, 120)); }, true},
        {"an item removed", [](auto &t) { t.view().RemoveObject(t.view().Objects()->Items.front()); }, true},
        {"arranged by a key", [](auto &t) { t.view().Cleanup(-1); }, true},
        {"a new icon size", [](auto &t) { t.view().SetIconSize(64); }, false},
        {"a label laid out anew",
         [](auto &t) {
             auto *model = static_cast<FakeModel *>(t.view().Objects()->Items.front()->DragObject.get());
             model->name = QStringLiteral("a much longer name than it had");
             ASSERT_TRUE(t.view().UpdateRenamedLabels());
         },
         false},
        {"moved by a clean-up of one item",
         [](auto &t) {
             t.view().Objects()->Items.front()->Left = 900;
             t.view().Cleanup(std::vector<DraggableObjectRef>{t.view().Objects()->Items.front()});
         },
         true},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        (void)list()->child(0);   // read before the change
        events.Clear();
        c.make(*this);
        QAccessibleInterface *view = list();
        ASSERT_EQ(ChildNames(view), expectedOrder());
        for (int i = 0; i < view->childCount(); ++i) {
            const DraggableObject *item = named(view->child(i)->text(QAccessible::Name));
            ASSERT_TRUE(item) << i;
            EXPECT_EQ(view->child(i)->rect(), screenBox(*item)) << i;
        }
        const auto told = events.Of(QAccessible::ObjectCreated, &canvas->Widget());
        EXPECT_EQ(told.size(), c.told ? 1u : 0u);
        EXPECT_TRUE(events.Of(QAccessible::ObjectReorder, &canvas->Widget()).empty());
    }
}
