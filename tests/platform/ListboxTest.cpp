/*
 * Drives the Listbox through its own calls and through events sent to its Qt widget, from column
 * widths, selection and sorting to scrolling, tagged rows, file drops and closing. A subclass
 * notes the events the list raises and answers its requests for row texts and comparisons; the
 * fixture gives each test a fresh list of two columns, 400 wide and 200 high. A test that counts
 * changes clears the counter just before the step it measures, because preparing a selection can
 * count too. A last test covers the clipboard.
 */
#include "platform/core/Exceptions.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/Listbox.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFocusEvent>
#include <QMimeData>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

namespace {
// A list that notes its events and decides rows of one column by their number.
class NotingList : public Listbox {
public:
    using Listbox::Listbox;
    std::vector<int> ExpandedRows;
    QStringList Dropped;
    int Closes = 0;
    int Changes = 0;
    // Lets CompareRows settle column 1 by the numbers in its cells; while false, that column is
    // left to the list's own comparison.
    bool NumbersDecide = false;
    // Lets CompareRows settle column 0 by the tags alone; no cell is read, so sorting needs no
    // texts.
    bool TagsDecide = false;
    std::vector<int> TextsAsked;   // the tags of the rows asked for their texts

protected:
    void ExpandRow(int row) override { ExpandedRows.push_back(row); }
    void DropObject(DragItem &item) override
    {
        // Items are numbered from 1, and the number has to be turned into the item's ID before its
        // file can be asked for.
        for (int n = 1; n <= item.ItemCount(); ++n)
            Dropped << item.FlavorFileReference(item.ItemID(n))->Name();
    }
    void Close() override { ++Closes; }
    void Change() override { ++Changes; }
    std::vector<QString> RowTexts(int row) override
    {
        // The texts are made from the tag and not from the row number, so they belong to the row
        // wherever a sort has put it.
        const int tag = CellTag(row, 0).Int32Value();
        TextsAsked.push_back(tag);
        // Tag 99 gives "row 099" and "1", the remainder of 99 by 7.
        return {QStringLiteral("row %1").arg(tag, 3, 10, QLatin1Char('0')), QString::number(tag % 7)};
    }
    bool CompareRows(int row1, int row2, int column, int &result) override
    {
        if (TagsDecide && column == 0) {
            const int a = CellTag(row1, 0).Int32Value(), b = CellTag(row2, 0).Int32Value();
            result = a < b ? -1 : (a > b ? 1 : 0);
            return true;
        }
        // False means undecided: the list then compares the two rows itself.
        if (!NumbersDecide || column != 1)
            return false;
        // As numbers 9 comes before 10, where plain texts would put "10" first.
        const int a = Cell(row1, 1).toInt(), b = Cell(row2, 1).toInt();
        result = a < b ? -1 : (a > b ? 1 : 0);
        return true;
    }
};

class ListboxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = RectControl::Make<NotingList>();
        list->SetBounds(0, 0, 400, 200);
        list->SetColumnCount(2);
        list->Widget().show();
    }
    void rows(const QStringList &texts)
    {
        for (const QString &t : texts) {
            // "b|10" fills both cells; "a" has no second part, and value(1) then gives an empty
            // string.
            const QStringList cells = t.split(QLatin1Char('|'));
            list->AddRow(cells[0]);
            // LastIndex names the row just added, so this must follow AddRow directly.
            list->SetCell(list->LastIndex(), 1, cells.value(1));
        }
    }
    QStringList firstColumn() const
    {
        QStringList texts;
        for (int r = 0; r < list->ListCount(); ++r)
            texts << list->Cell(r, 0);
        return texts;
    }
    std::shared_ptr<NotingList> list;
};

TEST_F(ListboxTest, ColumnWidthsShareTheListsWidth)
{
    struct Case {
        QString widths;
        int first, second;
    };
    // Of the 400 pixels, 75% takes 300, a star takes what the fixed widths leave (400 - 100 = 300,
    // 400 - 50 = 350), and no widths at all share them equally.
    for (const Case &c : {Case{"75%,25%", 300, 100}, Case{"100,*", 100, 300}, Case{"0,*", 0, 400}, Case{"", 200, 200},
                          Case{"*,50", 350, 50}}) {
        list->SetColumnWidths(c.widths);
        EXPECT_EQ(list->ColumnWidthActual(0), c.first) << c.widths.toStdString();
        EXPECT_EQ(list->ColumnWidthActual(1), c.second) << c.widths.toStdString();
    }
    EXPECT_THROW(list->ColumnWidthActual(2), OutOfBoundsException);
}

TEST_F(ListboxTest, ListIndexSelectsOneRowAndNothingOutsideTheList)
{
    list->SetListIndex(0);
    EXPECT_EQ(list->ListIndex(), -1) << "an empty list selects nothing";
    rows({"a", "b", "c", "d"});
    // Row 3 is selected before row 1, so the answer 1 below shows that ListIndex goes by position
    // and not by which was selected first.
    list->SetSelected(3, true);
    list->SetSelected(1, true);
    EXPECT_EQ(list->ListIndex(), 1) << "the first selected row";
    EXPECT_EQ(list->SelCount(), 2);
    list->SetListIndex(2);
    EXPECT_EQ(list->SelCount(), 1);
    EXPECT_TRUE(list->Selected(2));
    // An index past the end clears the selection without an exception, while reading a cell past
    // the end throws.
    list->SetListIndex(9);
    EXPECT_EQ(list->SelCount(), 0);
    EXPECT_THROW(list->Cell(4, 0), OutOfBoundsException);
    EXPECT_EQ(list->Cell(0, 1), QString()) << "a cell never set is empty";
}

// Rows chosen elsewhere (a select-all in another view) are taken in one step,
// so the list reports one change however many rows follow.
TEST_F(ListboxTest, RowsSelectedTogetherAreOneChange)
{
    rows({"a", "b", "c", "d", "e", "f", "g"});
    list->SetSelected(1, true);
    list->Changes = 0;
    // Row 1 is selected already; the four rows that join it must still count as one change.
    list->SelectRows({0, 1, 2, 4, 6});
    EXPECT_EQ(list->Changes, 1);
    std::vector<int> selected;
    for (int r = 0; r < list->ListCount(); ++r)
        if (list->Selected(r))
            selected.push_back(r);
    EXPECT_EQ(selected, (std::vector<int>{0, 1, 2, 4, 6}));
    list->SelectRows({});
    // The counter was not cleared in between, so this 1 is still the change made by the five rows.
    EXPECT_EQ(list->Changes, 1) << "no rows, no change";
    // Row 5 exists and row 7 does not: one row outside the list is enough to make the call throw.
    EXPECT_THROW(list->SelectRows({5, 7}), OutOfBoundsException);
}

// The keys the list leaves to Qt (Left and Right, Shift with them, Space)
// act from the current row. Rows rebuilt with one reset, or added where there
// were none, lose it, and a key must still do there what it does where a
// focus-in set it: Left and Right move no selection, Space adds nothing to a
// selection of all.
TEST_F(ListboxTest, QtsOwnKeysActAlikeHoweverTheRowsCame)
{
    const auto focusIn = [this] {
        QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(&list->Widget(), &event);
    };
    const struct {
        const char *what;
        std::function<void()> rowsCome;
    } states[] = {
        {"rows added, then a focus-in",
         [&] {
             rows({"a", "b", "c", "d"});
             focusIn();
         }},
        {"rows added",
         [this] {
             rows({"a", "b", "c", "d"});
         }},
        {"rows rebuilt",
         [&] {
             rows({"a", "b", "c", "d"});
             focusIn();
             list->DeleteAllRows();
             rows({"a", "b", "c", "d"});
         }},
    };
    const struct {
        const char *what;
        int qtKey;
        Qt::KeyboardModifiers held;
    } keys[] = {
        {"Left", Qt::Key_Left, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier},
        {"Shift-Right", Qt::Key_Right, Qt::ShiftModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    for (const auto &state : states) {
        for (const auto &key : keys) {
            SCOPED_TRACE(std::string(key.what) + " after " + state.what);
            // Each of the twelve pairings of state and key starts from an empty list, so no
            // current row is carried over from the pairing before.
            list->DeleteAllRows();
            state.rowsCome();
            list->SelectRows({0, 1, 2, 3});
            // A press of Space carries its character as text, as it would from a keyboard; the
            // arrow keys carry none.
            QKeyEvent press(QEvent::KeyPress, key.qtKey, key.held,
                            key.qtKey == Qt::Key_Space ? QStringLiteral(" ") : QString());
            QApplication::sendEvent(&list->Widget(), &press);
            // All four rows were selected before the press, so a key that moved the selection or
            // toggled a row would leave fewer.
            EXPECT_EQ(list->SelCount(), 4);
        }
    }
}

TEST_F(ListboxTest, SortingKeepsTheSelectionWithItsRows)
{
    rows({"b|10", "A|9", "c|100", "a|9"});
    // Row 2 is "c", which sorting by the first column moves to row 3; the selection has to go with
    // it.
    list->SetListIndex(2);
    list->SetSortedColumn(0);
    list->Sort();
    EXPECT_EQ(firstColumn(), (QStringList{"A", "a", "b", "c"})) << "texts ignore case; equals keep their order";
    EXPECT_EQ(list->ListIndex(), 3);
    EXPECT_EQ(list->Cell(3, 1), QStringLiteral("100"));

    list->SetSortedColumn(1);
    list->Sort();
    // The order is 9, 9, 10, 100, and the two nines stay as they were, "A" before "a".
    EXPECT_EQ(firstColumn(), (QStringList{"A", "a", "b", "c"})) << "undecided: the texts, numbers by value";
    list->NumbersDecide = true;
    list->SetColumnSortDirection(1, Listbox::SortDescending);
    list->Sort();
    // Descending turns the values round but not the equals: "A" still comes before "a".
    EXPECT_EQ(firstColumn(), (QStringList{"c", "b", "A", "a"}));
    // 7 is no sort direction, and the column falls back to ascending.
    list->SetColumnSortDirection(1, 7);
    EXPECT_EQ(list->ColumnSortDirection(1), Listbox::SortAscending);
}

TEST_F(ListboxTest, AFirstRowAskedForEarlyIsKeptUntilTheRowsAreThere)
{
    list->SetScrollPosition(12);
    EXPECT_EQ(list->ScrollPosition(), 12);
    for (int i = 0; i < 50; ++i)
        list->AddRow(QString::number(i));
    // Setting the position just read must change nothing, now that there are rows enough for it.
    list->SetScrollPosition(list->ScrollPosition());
    EXPECT_EQ(list->ScrollPosition(), 12);
    list->SetScrollPosition(70);
    EXPECT_EQ(list->ScrollPosition(), 70) << "more than the rows allow: kept";
    // triggerAction moves the bar as a user's action does and emits actionTriggered, which a plain
    // setValue would not.
    static_cast<QAbstractScrollArea &>(list->Widget())
        .verticalScrollBar()
        ->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(list->ScrollPosition(), 0) << "until the user scrolls";
    list->SetScrollPosition(12);
    // One pixel below the heading lies the first row shown, which is row 12 and not row 0; one
    // pixel above its edge there is no row.
    EXPECT_EQ(list->RowFromXY(5, list->HeadingHeight() + 1), 12);
    EXPECT_EQ(list->RowFromXY(5, list->HeadingHeight() - 1), -1);
    list->SetColumnWidths(QStringLiteral("100,*"));
    // The first column is 100 wide, so x 99 falls in it and x 101 in the second.
    EXPECT_EQ(list->ColumnFromXY(99, 50), 0);
    EXPECT_EQ(list->ColumnFromXY(101, 50), 1);
}

// Rows added by their tags cost no texts until a cell of theirs is read:
// drawn, searched or compared. Each row is asked once, as the row it is then.
TEST_F(ListboxTest, TaggedRowsAskForTheirTextsOnceWhenFirstRead)
{
    // The tags equal the row numbers at first, so a tag tells later which row has moved where.
    std::vector<Variant> tags;
    for (int i = 0; i < 200; ++i)
        tags.emplace_back(i);
    list->AddTaggedRows(std::move(tags));
    ASSERT_EQ(list->ListCount(), 200);
    EXPECT_EQ(list->LastIndex(), 199);
    EXPECT_EQ(list->CellTag(150, 0).Int32Value(), 150);
    EXPECT_TRUE(list->TextsAsked.empty()) << "adding asks nothing";

    // This must be set before Sort: a comparison by cells would read them and so ask for the
    // texts.
    list->TagsDecide = true;
    list->SetSortedColumn(0);
    list->SetColumnSortDirection(0, Listbox::SortDescending);
    list->Sort();
    EXPECT_TRUE(list->TextsAsked.empty()) << "the tags decided";
    EXPECT_EQ(list->Cell(0, 0), QStringLiteral("row 199")) << "asked as the row it is after the sort";

    // Drawing the widget into a pixmap makes the list paint the rows in view, which reads their
    // cells.
    list->Widget().grab();
    const std::vector<int> drawn = list->TextsAsked;
    EXPECT_GT(drawn.size(), 1u);
    EXPECT_LT(drawn.size(), 20u) << "only the rows shown were drawn";
    for (int tag : drawn)
        EXPECT_GT(tag, 180);

    // Row 100 now has the tag 99 (199 - 100) and lies far below the rows drawn, so its texts have
    // not been asked for yet.
    list->SetCell(100, 1, QStringLiteral("set"));
    EXPECT_EQ(list->Cell(100, 1), QStringLiteral("set")) << "a text set is not overwritten by the row's texts";
    EXPECT_EQ(list->Cell(100, 0), QStringLiteral("row 099"));
    list->Cell(100, 0);
    list->Widget().grab();
    // The one more is row 100, asked at its first reading; reading it again and drawing the list
    // again add nothing.
    EXPECT_EQ(list->TextsAsked.size(), drawn.size() + 1) << "each row once";

    std::vector<Variant> more{Variant(500)};
    list->AddTaggedRows(std::move(more));
    // The new row goes to the end, after the 200 sorted ones, and is not sorted in.
    EXPECT_EQ(list->Cell(200, 0), QStringLiteral("row 500"));
}

// Rows taken out together leave the others in their order with their texts,
// their selection and the first row shown, and raise no change: what the
// user selected did not change but for the rows that went.
TEST_F(ListboxTest, RowsTakenOutTogetherKeepTheOthersAndTheirSelection)
{
    const struct {
        const char *name;
        std::vector<int> selected, goes;   // by tag
        std::vector<int> left, leftSelected;
    } cases[] = {
        {"every other", {0, 1, 2, 3}, {1, 3, 5, 7, 9}, {0, 2, 4, 6, 8}, {0, 2}},
        {"the selection", {4, 5, 6}, {4, 5, 6}, {0, 1, 2, 3, 7, 8, 9}, {}},
        {"around the selection", {5}, {0, 4, 6, 9}, {1, 2, 3, 5, 7, 8}, {5}},
        {"none", {2}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        list->DeleteAllRows();
        std::vector<Variant> tags;
        for (int i = 0; i < 10; ++i)
            tags.emplace_back(i);
        list->AddTaggedRows(std::move(tags));
        // Tags and row numbers are still the same here, so the tags of the case can be given as
        // rows.
        list->SelectRows(c.selected);
        // A text set by hand on the row with tag 8 shows later whether cells move along with their
        // row.
        list->SetCell(8, 1, QStringLiteral("kept"));
        list->Changes = 0;
        const auto goes = [&c](const Variant &tag) {
            return std::find(c.goes.begin(), c.goes.end(), tag.Int32Value()) != c.goes.end();
        };
        EXPECT_EQ(list->RemoveTaggedRows(goes), int(c.goes.size()));
        std::vector<int> left, leftSelected;
        for (int r = 0; r < list->ListCount(); ++r) {
            left.push_back(list->CellTag(r, 0).Int32Value());
            if (list->Selected(r))
                leftSelected.push_back(left.back());
        }
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(leftSelected, c.leftSelected);
        EXPECT_EQ(list->Changes, 0);
        // The row with tag 8 is looked up by its tag, because its number changes: with every other
        // row gone it is row 4.
        const auto eight = std::find(left.begin(), left.end(), 8);
        if (eight != left.end()) {
            EXPECT_EQ(list->Cell(int(eight - left.begin()), 1), QStringLiteral("kept"));
        }
    }
    // The first row shown stays, as a rebuild keeps it.
    list->DeleteAllRows();
    std::vector<Variant> many;
    for (int i = 0; i < 60; ++i)
        many.emplace_back(i);
    list->AddTaggedRows(std::move(many));
    list->SetScrollPosition(20);
    // The ten rows that go, 50 to 59, all lie below row 20, so the first row shown has no reason
    // to move.
    list->RemoveTaggedRows([](const Variant &tag) { return tag.Int32Value() >= 50; });
    EXPECT_EQ(list->ListCount(), 50);
    EXPECT_EQ(list->ScrollPosition(), 20);
}

TEST_F(ListboxTest, ExpandingARowRaisesExpandRowOnce)
{
    rows({"a", "b"});
    list->SetExpanded(1, true);
    list->SetExpanded(1, true);
    EXPECT_TRUE(list->Expanded(1));
    list->SetExpanded(1, false);
    EXPECT_FALSE(list->Expanded(1));
    // The second call with true found the row expanded already, and collapsing it raises no
    // ExpandRow.
    EXPECT_EQ(list->ExpandedRows, std::vector<int>{1});
}

TEST_F(ListboxTest, DroppedFilesReachDropObject)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("dropped.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QMimeData data;
    // The web address names no local file; only the text file may reach DropObject.
    data.setUrls({QUrl::fromLocalFile(file.fileName()), QUrl(QStringLiteral("http://example.com/x"))});
    // The drag events go to the child at this point, which covers the rows, and not to the outer
    // widget.
    QWidget *viewport = list->Widget().childAt(10, 100);
    ASSERT_TRUE(viewport);

    // A drag enters, then drops, as the window system delivers it.
    auto dragAndDrop = [&] {
        // The events keep only a pointer to the data, which therefore has to outlive them both.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        // The drop is sent even when the entering drag was refused, so the first round also shows
        // that the list ignores such a drop.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return enter.isAccepted();
    };
    EXPECT_FALSE(dragAndDrop());
    EXPECT_TRUE(list->Dropped.isEmpty()) << "no drops before AcceptFileDrop";

    list->AcceptFileDrop(QStringLiteral("AnyType"));
    EXPECT_TRUE(dragAndDrop());
    EXPECT_EQ(list->Dropped, QStringList{"dropped.txt"});
}

TEST_F(ListboxTest, CloseComesOnceWhenTheHoldingWidgetGoes)
{
    EXPECT_EQ(list->Closes, 0);
    // The test still holds the control when its widget is deleted, so the counter can be read
    // afterwards.
    delete &list->Widget();
    EXPECT_EQ(list->Closes, 1);
}

TEST(ClipboardTest, TextGoesToTheDesktopsClipboard)
{
    Clipboard writer;
    writer.SetText(QStringLiteral("a\rb"));
    writer.Close();
    // Read through a new Clipboard after the writer has closed; the carriage return must come back
    // as it was and not as a line feed.
    EXPECT_EQ(Clipboard().Text(), QStringLiteral("a\rb"));
    EXPECT_TRUE(Clipboard().TextAvailable());
}
}
