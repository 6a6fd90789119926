/*
 * Drives a RecordingList through new arrays, sorting, clicks, selection and removal, and compares
 * the rows, the document's selection and the reported changes with written-out results. A typical
 * test gives the list an array of fake items through SetObjects, acts on the list, its document or
 * an item's model, then reads the outcome. SetObjects reports a change of its own, so tests that
 * check later reports clear Changes first. The fake items count how often they are asked for data,
 * which lets some tests bound the work done as well as the result.
 */
#include "ObjectsListSupport.h"

#include "support/ControlEvents.h"
#include "views/NameOrderCases.h"

#include <gtest/gtest.h>
#include <utility>

namespace {
class ObjectsListTest : public ::testing::Test {
protected:
    void SetUp() override { list = RecordingList::Make(); }

    // The flags follow the order of the array, not that of the rows, so the two can be matched by
    // position only while the list is unsorted.
    std::vector<bool> selectedFlags() const
    {
        std::vector<bool> flags;
        for (const DraggableObjectRef &item : list->Objects()->Items)
            flags.push_back(list->Document()->IsSelected(item->DragObject.get()));
        return flags;
    }

    std::shared_ptr<RecordingList> list;
};

TEST_F(ObjectsListTest, TheListOpensWithBigIconsAndTheArraysLock)
{
    EXPECT_TRUE(list->ShowBigPicture());
    EXPECT_EQ(list->DefaultRowHeight(), 45);
    EXPECT_EQ(list->TextFont(), QStringLiteral("System"));
    EXPECT_EQ(list->TextSize(), 13);
    EXPECT_EQ(&list->Busy(), &list->Objects()->Busy);

    const ObjectArrayRef shared = itemsNamed({"a"});
    list->SetObjects(shared);
    EXPECT_EQ(list->Objects(), shared) << "the very array, not a copy";
    EXPECT_EQ(&list->Busy(), &shared->Busy) << "and its lock";
}

TEST_F(ObjectsListTest, AnEmptyArrayGivesNoRowsAndStillReportsTheChange)
{
    list->UpdateList(true);
    EXPECT_EQ(list->ListCount(), 0);
    EXPECT_EQ(list->Changes, std::vector<bool>{true});
    EXPECT_EQ(list->ObjectsCount(), 0);
    EXPECT_TRUE(list->SelObjects().empty());
    EXPECT_FALSE(list->SelectNone());
}

// A refresh asked for from the change a rebuild reports (or at a turn it
// gives) runs after it, never into the same rows.
TEST_F(ObjectsListTest, ARebuildAskedForDuringOneRunsOnceAfterItWithOneRowPerItem)
{
    list->SetObjects(itemsNamed({"a", "b", "c"}));
    list->Changes.clear();
    bool asked = false;
    // The exchange lets only the first report ask for a refresh. Without it the refresh's own
    // report would ask for another, and the rebuilds would never end.
    list->OnChange = [&] {
        if (!std::exchange(asked, true))
            list->Refresh();
    };
    list->UpdateList(true);
    // The handler holds a reference to a local of this test, and the list outlives that local, so
    // the handler goes first.
    list->OnChange = nullptr;
    ASSERT_TRUE(asked);
    EXPECT_EQ(list->Rows(), (QStringList{"a", "b", "c"}));
    // True comes from UpdateList(true), false from the Refresh asked for inside its report.
    EXPECT_EQ(list->Changes, (std::vector<bool>{true, false})) << "each rebuild reports once, in turn";
}

TEST_F(ObjectsListTest, CellsComeFromTheItemsListDataByHeading)
{
    const ObjectArrayRef array = itemsNamed({"shown", "hidden-", "plain"});
    fake(array, 2)->Model->WithStatus = false;
    list->SetHeading(0, QStringLiteral("Title"));
    list->SetObjects(array);
    ASSERT_EQ(list->ListCount(), 3);
    EXPECT_EQ(list->Rows(), (QStringList{"shown", "hidden", "plain"})) << "no Title: the name";
    EXPECT_EQ(list->Cell(0, 1), QStringLiteral("Visible"));
    EXPECT_EQ(list->Cell(1, 1), QStringLiteral("Invisible"));
    EXPECT_EQ(list->Cell(2, 1), QString());
    EXPECT_EQ(list->RowObject(1), array->Items[1]);
    EXPECT_EQ(list->Changes, std::vector<bool>{false});
}

TEST_F(ObjectsListTest, SortingByAColumnOrdersEveryRebuild)
{
    struct Case {
        int column, direction;
        QStringList rows;
    };
    // The array is c, b, d, a with b and a hidden. Column -1 leaves that order. By status,
    // Invisible comes before Visible, which gives b, a, c, d; descending swaps the two groups but
    // not the items in them, so c still precedes d and b precedes a.
    const std::vector<Case> cases{
        {-1, Listbox::SortAscending, {"c", "b", "d", "a"}}, {1, Listbox::SortAscending, {"b", "a", "c", "d"}},
        {1, Listbox::SortDescending, {"c", "d", "b", "a"}}, {0, Listbox::SortAscending, {"a", "b", "c", "d"}},
        {0, Listbox::SortDescending, {"d", "c", "b", "a"}},
    };
    list->SetObjects(itemsNamed({"c", "b-", "d", "a-"}));
    for (const Case &c : cases) {
        list->SetSortedColumn(c.column);
        if (c.column >= 0)
            list->SetColumnSortDirection(c.column, c.direction);
        list->Refresh();
        EXPECT_EQ(list->Rows(), c.rows) << c.column << " " << c.direction;
    }
}

TEST_F(ObjectsListTest, NamesSortAsAFileManagerSortsThem)
{
    list->SetObjects(itemsNamed(kNamesUnordered));
    list->SetSortedColumn(0);
    list->SetColumnSortDirection(0, Listbox::SortAscending);
    list->Refresh();
    EXPECT_EQ(list->Rows(), kNamesInOrder);
}

// A long list asks its items only for the texts of the rows it shows, and
// asks again after each rebuild.
TEST_F(ObjectsListTest, OnlyTheRowsShownAskTheirItemsForTexts)
{
    QStringList names;
    for (int i = 0; i < 100; ++i)
        names << QStringLiteral("item %1").arg(i, 3, 10, QLatin1Char('0'));
    const ObjectArrayRef array = itemsNamed(names);
    list->SetObjects(array);
    // Grabbing the widget paints it at once, and painting is what makes the visible rows ask for
    // their texts.
    list->Widget().grab();
    int asked = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_LE(fake(array, i)->Model->ListDataReads, 1) << i;
        asked += fake(array, i)->Model->ListDataReads;
    }
    EXPECT_GT(asked, 0);
    // The list is 300 pixels high and 300 / 45 is a little under 7, so even without the heading
    // about seven rows fit; the bound of 10 leaves some slack.
    EXPECT_LT(asked, 10) << "six rows of 45 pixels show";

    EXPECT_EQ(list->Cell(80, 0), QStringLiteral("item 080"));
    EXPECT_EQ(list->Cell(80, 1), QStringLiteral("Visible"));
    // Row 80 lies far below the painted part, so the two cells above caused its first read. One
    // read serves both columns.
    EXPECT_EQ(fake(array, 80)->Model->ListDataReads, 1);

    fake(array, 80)->Model->mName = QStringLiteral("renamed");
    EXPECT_EQ(list->Cell(80, 0), QStringLiteral("item 080")) << "kept until the rows are made again";
    list->Refresh();
    EXPECT_EQ(list->Cell(80, 0), QStringLiteral("renamed"));
}

TEST_F(ObjectsListTest, ASortAsksEachItemForItsSortValueOnce)
{
    const ObjectArrayRef array = itemsNamed({"d", "b-", "e", "a-", "c", "f-", "g", "h-", "i"});
    list->SetObjects(array);
    // Sort orders the rows as they stand. The pass by name leaves a to i, and the pass by status
    // then moves the hidden a, b, f and h ahead of c, d, e, g and i. Starting from the array again
    // would put b before a.
    for (int column : {0, 1}) {
        list->SetSortedColumn(column);
        list->Sort();
    }
    EXPECT_EQ(list->Rows(), (QStringList{"a", "b", "f", "h", "c", "d", "e", "g", "i"}))
        << "hidden first, equals kept in their order by name";
    // Two sorts allow two reads for each item. Asking from within the comparisons would take more,
    // as items are compared several times.
    for (std::size_t i = 0; i < array->Items.size(); ++i)
        EXPECT_EQ(fake(array, int(i))->Model->SortDataReads, 2) << i;
}

TEST_F(ObjectsListTest, AClickOnAHeadingSortsAndASecondTurnsTheDirection)
{
    list->SetObjects(itemsNamed({"b", "c", "a"}));
    const int y = list->HeadingHeight() / 2;
    // x = 10 falls in the Name column, which takes 75% of the 300 pixels.
    ListEvents::click(*list, 10, y);
    EXPECT_EQ(list->SortedColumn(), 0);
    EXPECT_EQ(list->HeadingIndex(), 0);
    EXPECT_EQ(list->Rows(), (QStringList{"a", "b", "c"}));
    ListEvents::click(*list, 10, y);
    EXPECT_EQ(list->Rows(), (QStringList{"c", "b", "a"}));
}

TEST_F(ObjectsListTest, TheRowSelectionAndTheDocumentsFollowEachOther)
{
    const ObjectArrayRef array = itemsNamed({"a", "b", "c", "d"});
    // The choice is made before the list gets the array, so the rows have to pick it up as they
    // are built.
    list->Document()->Select(array->Items[1]->DragObject);
    list->SetObjects(array);
    EXPECT_EQ(list->ListIndex(), 1) << "rows selected from the document";

    int reported = 0;
    // The connection ends with this object, which is destroyed before the counter it was declared
    // after.
    QObject context;
    QObject::connect(list->Document().get(), &ItemList::SelectionChanged, &context, [&] { ++reported; });
    list->Changes.clear();
    // Two rows of 45 pixels below the heading and 10 more land in the third row, c.
    ListEvents::click(*list, 20, list->HeadingHeight() + 2 * 45 + 10);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, true, false}));
    EXPECT_EQ(reported, 1) << "the document reports the user's choice, once";
    EXPECT_TRUE(list->Changes.empty());

    list->SetSelected(3, true);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(list->SelObjects().size(), 2u);

    // The icon view changes the document's selection: the rows follow at once,
    // and a rebuild keeps them.
    list->Document()->Select(array->Items[0]->DragObject);
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->SelCount(), 1);
    list->Refresh();
    EXPECT_EQ(list->ListIndex(), 0);
    EXPECT_EQ(list->SelCount(), 1);

    list->SetListIndex(-1);
    EXPECT_EQ(selectedFlags(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(ObjectsListTest, RemovingTheSelectionHonoursEachVetoAndRebuildsOnce)
{
    const ObjectArrayRef array = itemsNamed({"a", "b", "c", "d"});
    list->SetObjects(array);
    list->Document()->SelectAll();
    // Two different vetoes are set: b refuses through its own model, d through the list's
    // Event_CancelRemove, which looks in Keep.
    fake(array, 1)->Model->Veto = true;
    list->Keep.insert(array->Items[3].get());
    list->SetObjects(array);
    list->Changes.clear();

    ControlEvents::key(*list, Qt::Key_Backspace);
    EXPECT_EQ(list->Rows(), (QStringList{"b", "d"}));
    EXPECT_EQ(list->ObjectsCount(), 2);
    // After a and c go, d has moved from index 3 to 1 and must know its new place.
    EXPECT_EQ(array->Items[1]->Index, 1);
    EXPECT_EQ(list->Changes, std::vector<bool>{true});

    list->Changes.clear();
    list->RemoveSelected();
    EXPECT_EQ(list->ObjectsCount(), 2) << "every removal vetoed";
    EXPECT_TRUE(list->Changes.empty());
    EXPECT_FALSE(list->RemoveObject(makeItem(QStringLiteral("stranger")), true));
}

// The items let go leave the array together: the entries after the first
// that went are numbered again once, not once for each item removed.
TEST_F(ObjectsListTest, RemovingManyItemsWalksTheArrayOnce)
{
    QStringList names;
    for (int n = 0; n < 2000; ++n)
        names << QStringLiteral("item %1").arg(n);
    const ObjectArrayRef array = itemsNamed(names);
    list->SetObjects(array);
    std::vector<DragObjectRef> odd;
    for (int n = 1; n < 2000; n += 2)
        odd.push_back(array->Items[std::size_t(n)]->DragObject);
    list->Document()->SetSelection(odd);
    const std::size_t before = array->Renumbered();
    list->RemoveSelected();
    ASSERT_EQ(list->ObjectsCount(), 1000);
    // The first item to go is at index 1; behind it 999 items stay, 2 to 1998 by twos, and each
    // needs one new number. Removing one at a time would renumber 1998 entries for the first item
    // alone.
    EXPECT_LE(array->Renumbered() - before, std::size_t(1000));
    for (int n = 0; n < 1000; ++n) {
        EXPECT_EQ(array->Items[std::size_t(n)]->Index, n);
        EXPECT_EQ(array->Items[std::size_t(n)]->Name(), QStringLiteral("item %1").arg(2 * n));
    }
}

TEST_F(ObjectsListTest, RowIconsButtonsAndDoubleClicksComeFromTheItems)
{
    const ObjectArrayRef array = itemsNamed({"shown", "hidden-"});
    list->SetObjects(array);
    list->Document()->Select(array->Items[0]->DragObject);
    EXPECT_EQ(list->Event_RowIcon(0), fake(array, 0)->Model->Big);
    EXPECT_TRUE(list->Event_DrawButton(0));
    EXPECT_FALSE(list->Event_DrawButton(1)) << "hidden items have no reveal button";

    list->SetShowBigPicture(false);
    EXPECT_EQ(list->DefaultRowHeight(), 25);
    EXPECT_EQ(list->Event_RowIcon(0), fake(array, 0)->Model->Small);
    list->SetShowBigPicture(true);
    EXPECT_EQ(list->DefaultRowHeight(), 45);

    // Ten pixels below the heading is the first row, so only its item may open.
    ListEvents::mouse(*list, QEvent::MouseButtonDblClick, 20, list->HeadingHeight() + 10);
    EXPECT_EQ(fake(array, 0)->Model->Opened, 1);
    EXPECT_EQ(fake(array, 1)->Model->Opened, 0);
}

TEST_F(ObjectsListTest, AddingAndTheTextSizeReportTheirChanges)
{
    const ObjectArrayRef array = itemsNamed({"a"});
    list->SetObjects(array);
    list->Changes.clear();
    list->AddObjects(arrayOf({makeItem(QStringLiteral("b")), makeItem(QStringLiteral("c"))}), false);
    list->AddObject(makeItem(QStringLiteral("d")));
    EXPECT_EQ(list->Rows(), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(list->Objects(), array);
    const ObjectArrayRef replacement = arrayOf({makeItem(QStringLiteral("z"))});
    list->AddObjects(replacement, true);
    EXPECT_EQ(list->Rows(), QStringList{"z"});
    EXPECT_EQ(list->Objects(), replacement) << "replacing takes the given array";
    // The two appends report true each. Replacing reports twice: false, as setting an array does,
    // then true.
    EXPECT_EQ(list->Changes, (std::vector<bool>{true, true, false, true}));

    list->Changes.clear();
    list->SetTextSize(16);
    EXPECT_EQ(list->TextSize(), 16);
    EXPECT_EQ(list->Changes, std::vector<bool>{false});
}
}
