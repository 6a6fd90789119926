/*
 * Drives an opened container through its two views, icons on page 0 and a list on page 1, and
 * checks that they behave as one. Both hold the same item array with the same lock, so additions,
 * selection and replacement made through one must show in the other. The fixture records the
 * container's events as strings, and tests clear that record just before the step they measure.
 * Later tests cover cooperative threads and item names, which are read from the event loop after a
 * refresh and therefore have to be waited for.
 */
#include "ContainerFixture.h"
#include "../icons/ItemFixtures.h"

#include "base/MenuItemNames.h"
#include "platform/core/Exceptions.h"
#include "platform/threads/CooperativeYield.h"
#include "platform/threads/CriticalSection.h"
#include "platform/threads/Thread.h"
#include "platform/ui/PagePanel.h"
#include "support/ControlEvents.h"
#include "support/EventWaiting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QTimer>
#include <chrono>
#include <functional>
#include <thread>

TEST_F(ContainerFixture, AfterOpeningTheIconViewIsShownAndBothViewsHoldOneArrayWithOneLock)
{
    EXPECT_EQ(container->View(), 0);
    EXPECT_EQ(container->ObjectsCount(), 0);
    EXPECT_EQ(container->mContainer, container->theCanvas());
    const ObjectArrayRef array = container->theCanvas()->Objects();
    EXPECT_EQ(container->objList->Objects(), array);
    EXPECT_EQ(container->Objects(), array);
    // Addresses are compared because two equal-looking locks would not protect anything: code that
    // holds the container's Busy must shut out code that enters the list's or the array's.
    EXPECT_EQ(&container->Busy(), &array->Busy);
    EXPECT_EQ(&container->objList->Busy(), &array->Busy);
    // The list took the array (and said so), then the container opened.
    EXPECT_EQ(container->events, (QStringList{"change", "open"}));
}

TEST_F(ContainerFixture, ItemsAddedInTheIconViewShowOnTheListPageWithTheirSelection)
{
    container->AddObjects(itemsNamed({"Notes", "Taxes", "Photos"}), false);
    const ObjectArrayRef array = container->Objects();
    // The selection is made in the document, by the item's DragObject, and not in a view. Both
    // pages then have to show it: as a selected row in the list, and as a selected icon after
    // switching back.
    container->Document()->Select(array->Items[1]->DragObject);
    container->SetView(1);
    EXPECT_EQ(container->mContainer, container->objList);
    EXPECT_FALSE(container->objCanvas->Visible());
    EXPECT_EQ(rows(), (QStringList{"Notes", "Taxes", "Photos"}));
    EXPECT_FALSE(container->objList->Selected(0));
    EXPECT_TRUE(container->objList->Selected(1));
    EXPECT_EQ(container->SelCount(), 1);
    EXPECT_EQ(container->SelObjects(), (std::vector<DraggableObjectRef>{array->Items[1]}));

    container->SetView(0);
    EXPECT_TRUE(container->objCanvas->Visible());
    EXPECT_TRUE(container->theCanvas()->IsSelected(*array->Items[1]));
    EXPECT_EQ(container->Objects(), array);
}

TEST_F(ContainerFixture, SettingTheShownViewAgainSwitchesNothingAndRaisesNoChange)
{
    const auto palette = std::make_shared<SwitchRecorder>();
    container->SetViewSwitchObserver(palette);
    // Opening already recorded events of its own, so they are dropped to leave only what the two
    // SetView calls raise. The second call asks for the page already shown and must add neither a
    // switch nor a change.
    container->events.clear();
    container->SetView(1);
    container->SetView(1);
    EXPECT_EQ(palette->switches, std::vector<int>{1});
    // Only the list's rebuild at the switch.
    EXPECT_EQ(container->events, QStringList{"change"});
    container->SetView(0);
    EXPECT_EQ(palette->switches, (std::vector<int>{1, 0}));
}

TEST_F(ContainerFixture, ThePalettePageFollowsOnlyWhileAPaletteIsOpen)
{
    {
        // The test's only reference to the palette ends with this inner block. The later switch
        // therefore runs with an observer that was registered but is no longer there.
        const auto palette = std::make_shared<SwitchRecorder>();
        container->SetViewSwitchObserver(palette);
        container->SetView(1);
        EXPECT_EQ(palette->switches, std::vector<int>{1});
    }
    container->SetView(0);   // the palette has gone: nobody is told, nothing fails
    EXPECT_EQ(container->View(), 0);
}

TEST_F(ContainerFixture, TheViewCommandsSwitchAndAlwaysRaiseAChange)
{
    struct Case {
        const char *command;
        int before;
        int after;
        QStringList events;
    };
    // The number of changes depends on the direction. Going from icons to list gives two, while
    // list to icons gives one, as no list has to be rebuilt. Asking for the page already shown
    // still gives the command's own change, unlike SetView.
    const Case cases[] = {
        {"ViewAsList", 0, 1, {"change", "change"}},   // the list's rebuild, then the command's
        {"ViewAsList", 1, 1, {"change"}},
        {"ViewAsIcons", 1, 0, {"change"}},
        {"ViewAsIcons", 0, 0, {"change"}},
    };
    for (const Case &c : cases) {
        // The starting page is set before the record is cleared, so the changes raised by this
        // preparation are not counted as the command's.
        container->SetView(c.before);
        container->events.clear();
        window.HandleMenuCommand(QString::fromLatin1(c.command));
        EXPECT_EQ(container->View(), c.after) << c.command << " from " << c.before;
        EXPECT_EQ(container->events, c.events) << c.command << " from " << c.before;
    }
}

TEST_F(ContainerFixture, AddingWhileTheListIsShownSnapsTheNewItemsAndRestoresSnapping)
{
    ObjectsCanvas &canvas = *container->theCanvas();
    // Without snapping off at the start, finding it off at the end would not show that the
    // container restored it. The check ends the test if the default ever differs.
    ASSERT_FALSE(canvas.SnapToGrid());
    container->SetView(1);
    container->events.clear();
    container->AddObjects(itemsNamed({"Notes", "Taxes"}), false);

    EXPECT_EQ(container->events, (QStringList{"change", "change items", "change", "change"}));
    EXPECT_FALSE(canvas.SnapToGrid());
    EXPECT_EQ(rows(), (QStringList{"Notes", "Taxes"}));
    for (const DraggableObjectRef &item : container->Objects()->Items) {
        // GridCoordinates changes its arguments in place, so copies are passed and compared with
        // the item afterwards. A place already on a grid cell comes back unchanged, which is how
        // the snapping is recognised without knowing the cell size.
        int x = item->Left, y = item->Top;
        canvas.GridCoordinates(x, y);
        EXPECT_EQ(QPoint(x, y), QPoint(item->Left, item->Top)) << "on a grid cell";
    }

    // With the icons shown only the addition is reported.
    container->SetView(0);
    container->events.clear();
    container->AddObjects(itemsNamed({"Photos"}), false);
    EXPECT_EQ(container->events, QStringList{"change items"});
}

TEST_F(ContainerFixture, ReplacingTheArrayGivesItToBothViews)
{
    const auto replacement = itemsNamed({"Notes"});
    // With true the given array itself becomes the container's, not a copy of its items, so the
    // pointers are compared. SetObjects must do the same while the list is shown, and Busy must
    // then lead to the new array's lock.
    container->AddObjects(replacement, true);
    EXPECT_EQ(container->theCanvas()->Objects(), replacement);
    EXPECT_EQ(container->objList->Objects(), replacement);

    container->SetView(1);
    const auto other = itemsNamed({"Taxes", "Photos"});
    container->SetObjects(other);
    EXPECT_EQ(container->theCanvas()->Objects(), other);
    EXPECT_EQ(container->objList->Objects(), other);
    EXPECT_EQ(&container->Busy(), &other->Busy);
    EXPECT_EQ(rows(), (QStringList{"Taxes", "Photos"}));
}

TEST_F(ContainerFixture, TheButtonOfARowRaisesActionWithItsItem)
{
    container->AddObjects(itemsNamed({"Notes", "Taxes"}), false);
    container->SetView(1);
    ObjectsList &list = *container->objList;
    // The window is shown and its pending events handled before measuring, because the click point
    // below is computed from the list's actual width.
    window.Show();
    QApplication::processEvents();
    const int rowHeight = list.DefaultRowHeight();
    const int w = ButtonList::RevealMask()->Width(), h = ButtonList::RevealMask()->Height();
    // Aims at the middle of the button in the second row, near the right edge. Vertically that is
    // the heading, one full row, the gap above the button and half its height: with a row of 20
    // and a button of 12 the last two give 4 + 6 = 10, the middle of the row. The second row
    // belongs to Items[1].
    const QPoint button(list.Width() - 5 - w / 2, list.HeadingHeight() + rowHeight + (rowHeight - h) / 2 + h / 2);
    ListEvents::move(list, button.x(), button.y());
    ListEvents::click(list, button.x(), button.y());
    ASSERT_EQ(container->actions.size(), 1u);
    EXPECT_EQ(container->actions[0], container->Objects()->Items[1]);
}

TEST(ObjectsContainerUnopened, EveryOperationButTheCountFailsBeforeOpening)
{
    // Made without opening, as a container is while its window is being built.
    auto container = std::make_shared<ObjectsContainer>();
    // The count is the exception because it has a sensible answer without any views: zero. The
    // operations below need what opening creates and must raise NilObjectException, not touch a
    // view that does not exist.
    EXPECT_EQ(container->ObjectsCount(), 0);
    const std::vector<std::function<void()>> operations = {
        [&] { container->Objects(); },
        [&] { container->LoadDictionary(NewDictionary()); },
        [&] { container->SetObjects(itemsNamed({"Notes"})); },
        [&] { container->Refresh(); },
        [&] { container->SelCount(); },
        [&] { container->SelObjects(); },
        [&] { container->SelectNone(); },
        [&] { container->AddObjects(itemsNamed({"Notes"}), false); },
        [&] { container->Busy(); },
        [&] { container->toDictionary(true); },
        [&] { container->RemoveSelected(); },
    };
    for (std::size_t i = 0; i < operations.size(); ++i)
        EXPECT_THROW(operations[i](), NilObjectException) << "operation " << i;
}

TEST_F(ContainerFixture, AWalkUnderBusyHoldsOffAnAdditionThroughTheIconView)
{
    container->AddObjects(itemsNamed({"Notes", "Taxes", "Photos"}), false);
    container->SetView(1);   // Busy is the list's, the addition goes through the canvas
    QStringList walked;
    bool addedDuringWalk = false;
    auto walker = std::make_shared<Thread>([&] {
        // The lock is held for the whole loop, across the yields inside it. The loop walks the
        // live Items vector, so an item appended meanwhile could move its storage and leave the
        // iterator dangling.
        EnteredSection hold(container->Busy());
        for (const DraggableObjectRef &item : container->Objects()->Items) {
            walked << item->Name();
            YieldToOtherThreads();
            // Checked right after each yield, the moment at which another thread may have run. A
            // count other than 3 would mean that the addition got in despite the lock.
            addedDuringWalk = addedDuringWalk || container->ObjectsCount() != 3;
        }
    });
    walker->Run();
    Thread::Yield();   // the walker holds the lock now
    // Confirms that the walker has stopped inside its loop after one name, with the lock held. If
    // it had not begun or had already finished, the addition below would meet no lock and the test
    // would prove nothing.
    ASSERT_EQ(walked, QStringList{"Notes"});
    container->AddObjects(itemsNamed({"Music"}), false);
    // The turns are limited to ten so that a walker which never ends fails the state check below
    // and does not hang the run. It must be finished before the test returns, since it works on
    // local variables by reference.
    for (int turn = 0; turn < 10 && walker->State() != ThreadState::NotRunning; ++turn)
        Thread::Yield();
    EXPECT_EQ(walker->State(), ThreadState::NotRunning);
    EXPECT_EQ(walked, (QStringList{"Notes", "Taxes", "Photos"}));
    EXPECT_FALSE(addedDuringWalk);
    EXPECT_EQ(container->ObjectsCount(), 4);
}

TEST_F(ContainerFixture, ContextualClicksOverEitherViewReachTheContainer)
{
    window.Show();
    QApplication::processEvents();
    const auto rightClick = [&](RectControl &view, int x, int y) {
        QWidget &widget = view.Widget();
        // A real right click goes to the innermost widget under the pointer, which may be a child
        // of the view. The event is sent there with the point converted to that widget's
        // coordinates, and the container must still report it in its own.
        QWidget *target = widget.childAt(x, y) ? widget.childAt(x, y) : &widget;
        const QPoint local = target->mapFrom(&widget, QPoint(x, y));
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QApplication::sendEvent(target, &event);
    };
    container->events.clear();
    rightClick(*container->theCanvas(), 30, 40);
    EXPECT_EQ(container->events, QStringList{"menu at 30,40"});
    container->SetView(1);
    container->events.clear();
    rightClick(*container->objList, 50, 200);   // the list lies one pixel left of the page
    EXPECT_EQ(container->events, QStringList{"menu at 49,200"});
}

TEST_F(ContainerFixture, TheIconViewShowsTheNameAnItemHasNowAfterARenameOutside)
{
    const struct {
        const char *what;
        std::function<void(ObjectsContainer &)> show;
    } cases[] = {
        {"refreshed", [](ObjectsContainer &c) { c.Refresh(); }},
        {"back from the list",
         [](ObjectsContainer &c) {
             c.SetView(1);
             c.SetView(0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const DraggableObjectRef item = MakeItem(QStringLiteral("Taxes"));
        // Each round replaces the array with one new item, so the rename in the first case cannot
        // make the second pass without its own work.
        container->AddObjects(arrayOf({item}), true);
        ASSERT_EQ(item->LabelFirstLine, QStringLiteral("Taxes"));
        // The name changes in the model alone and nobody is told, like a rename by another
        // program. The label keeps the old text until the view reads the names again, which
        // happens from the event loop; hence the wait below.
        static_cast<FakeModel &>(*item->DragObject).name = QStringLiteral("Taxes 2023");
        c.show(*container);
        EXPECT_TRUE(WaitFor([&] { return item->LabelFirstLine == QStringLiteral("Taxes 2023"); }))
            << item->LabelFirstLine.toStdString();
    }
}

// A long list's names are read a few milliseconds at a time, the event loop
// turning between; a refresh asked for meanwhile reads them all again after,
// as a name read already may have changed since.
TEST_F(ContainerFixture, ALongListsNamesAreReadInSlicesAndAgainAfterARefreshMeanwhile)
{
    // A real model looks at the file system for each name.
    struct SlowName : FakeModel {
        QString Name() override
        {
            // At 100 microseconds or more a name, 400 names take at least 40 milliseconds, far
            // more than one slice of a few milliseconds. The reading is thus certain to be spread
            // over several turns.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            return FakeModel::Name();
        }
    };
    std::vector<DraggableObjectRef> items;
    for (int i = 0; i < 400; ++i) {
        auto model = std::make_shared<SlowName>();
        model->name = QStringLiteral("item %1").arg(i);
        items.push_back(std::make_shared<DraggableObject>(model));
    }
    container->AddObjects(arrayOf(items), true);
    // The condition is never true, so this simply lets the event loop run until the time is up.
    // The names read because of the addition are then done, and what follows measures the refresh
    // alone.
    WaitFor([] { return false; }, 300);
    auto &first = static_cast<FakeModel &>(*items.front()->DragObject);
    auto &last = static_cast<FakeModel &>(*items.back()->DragObject);
    first.name = QStringLiteral("first renamed");
    last.name = QStringLiteral("last renamed");
    int turns = 0;
    QTimer turn;
    // A timer of zero fires on each turn of the event loop, so it gets its chance between two
    // slices. It waits for the state where the first label is new and the last is still old, then
    // renames the first item once more and asks for a refresh in the middle of the reading.
    QObject::connect(&turn, &QTimer::timeout, [&] {
        ++turns;
        // The first name is read, the last not yet: it changes again.
        if (items.front()->LabelFirstLine == QStringLiteral("first renamed") && first.name != QStringLiteral("again")
            && items.back()->LabelFirstLine != QStringLiteral("last renamed")) {
            // The first name has already been read in this pass, so the new one can reach the
            // label only if the refresh makes the names be read again from the start. The test on
            // the name in the condition keeps this from happening twice.
            first.name = QStringLiteral("again");
            container->Refresh();
        }
    });
    turn.start(0);
    container->Refresh();
    ASSERT_TRUE(WaitFor([&] { return items.back()->LabelFirstLine == QStringLiteral("last renamed"); }));
    EXPECT_GE(turns, 2) << "the event loop turned while the names were read";
    // Shows that the timer really stepped in during the reading. Without it, the wait below would
    // fail for a reason that has nothing to do with the second pass.
    EXPECT_EQ(first.name, QStringLiteral("again")) << "the first name was read before the last";
    EXPECT_TRUE(WaitFor([&] { return items.front()->LabelFirstLine == QStringLiteral("again"); }))
        << items.front()->LabelFirstLine.toStdString();
}

// Every item of a Hide All reports its rename and refreshes the view: the
// names are read after the burst, and the labels still follow.
TEST_F(ContainerFixture, ABurstOfRefreshesReadsTheNamesOnceAfterIt)
{
    std::vector<DraggableObjectRef> items;
    for (const char *name : {"One", "Two", "Three"})
        items.push_back(MakeItem(QString::fromLatin1(name)));
    container->AddObjects(arrayOf(items), true);
    auto &first = static_cast<FakeModel &>(*items[0]->DragObject);
    auto &third = static_cast<FakeModel &>(*items[2]->DragObject);
    first.name = QStringLiteral("One renamed");
    third.name = QStringLiteral("Three renamed");
    // Counted after the addition, which may read names itself. The event loop does not run between
    // here and the check after the three refreshes, so an unchanged count shows that Refresh only
    // schedules the reading.
    const int readsBefore = first.nameReads;
    for (int i = 0; i < 3; ++i)
        container->Refresh();
    EXPECT_EQ(first.nameReads, readsBefore) << "a refresh read the names at once";
    ASSERT_TRUE(WaitFor([&] { return items[2]->LabelFirstLine == QStringLiteral("Three renamed"); }));
    // No further wait is needed for the first label once the third has followed, since names are
    // read in item order. The second item was not renamed and must keep its label.
    EXPECT_EQ(items[0]->LabelFirstLine, QStringLiteral("One renamed"));
    EXPECT_EQ(items[1]->LabelFirstLine, QStringLiteral("Two"));
}
