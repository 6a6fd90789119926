/*
 * Runs a list of rows and columns on top of a ListboxView. The rows, headings and sort directions
 * live in the view's model and the selection in Qt's selection model; the list itself keeps what
 * belongs to neither, such as the width text, the sorted column and a scroll place not reached
 * yet. Cell, tag and selection calls throw for a row outside the list, while SetListIndex and
 * InvalidateCell give such a row a meaning of their own. Clicks on headings and drops come in
 * through headingClicked and dropped.
 */
#include "platform/ui/Listbox.h"

#include "platform/core/Exceptions.h"
#include "platform/core/TextCollation.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/DragItem.h"
#include "platform/ui/ListboxView.h"
#include "platform/ui/MenuBar.h"

#include <QDropEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QItemSelection>
#include <algorithm>
#include <utility>
#include <numeric>

// The view is told of its list so that it can call back into it; the destructor takes that back
// with Detach.
Listbox::Listbox(ControlHolder holder) : RectControl(holder, new ListboxView)
{
    view().Attach(this);
    ControlMenuHandlers::SetEnableMenuItems(*this, [this] { EnableMenuItems(); });
}

Listbox::~Listbox()
{
    // The widget may outlive this object by a moment in Qt's hands; it must not
    // call back into a list that is being destroyed.
    if (QWidget *w = WidgetIfAlive())
        static_cast<ListboxView *>(w)->Detach();
}

ListboxView &Listbox::view() const
{
    return static_cast<ListboxView &>(Widget());
}

void Listbox::closed()
{
    if (mClosed)
        return;
    // Set before Close runs, so that a call coming back in from there ends at the test above.
    mClosed = true;
    Close();
}

// Called before the model is touched, so a bad row changes nothing. In an empty list even row 0
// throws.
void Listbox::checkRow(int row) const
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException(QStringLiteral("Row %1 of a list of %2 rows").arg(row).arg(ListCount()));
}

// ---- Rows ------------------------------------------------------------------

int Listbox::ListCount() const
{
    return view().Model().rowCount();
}

void Listbox::AddRow(const QString &text)
{
    view().Model().AddRow(text);
    mLastIndex = ListCount() - 1;
}

// Adds one row for each tag, with a single empty cell and its texts marked as pending, all in one
// call to the model. The tags are moved out of the vector. Three tags added to a list of 10 rows
// leave mLastIndex at 12.
void Listbox::AddTaggedRows(std::vector<Variant> tags)
{
    if (tags.empty())
        return;
    std::vector<ListboxModel::Row> rows(tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) {
        rows[i].cells.resize(1);
        rows[i].tags.push_back(std::move(tags[i]));
        rows[i].textsPending = true;
    }
    view().Model().AddRows(std::move(rows));
    mLastIndex = ListCount() - 1;
}

void Listbox::RemoveRow(int row)
{
    checkRow(row);
    view().Model().RemoveRow(row);
}

// One reset of the model and one selection made again, however many rows
// go and however the selection lies: removing rows one by one would move the
// rows after each, and the selection's ranges with them.
int Listbox::RemoveTaggedRows(const std::function<bool(const Variant &tag)> &gone)
{
    ListboxModel &model = view().Model();
    const int count = ListCount();
    // Every row is judged before any is removed, so the row numbers hold throughout the loop. Only
    // a row's first tag is asked about, and a row without tags stays.
    std::vector<char> goes(std::size_t(count), 0);
    int going = 0;
    for (int r = 0; r < count; ++r) {
        const auto &tags = model.At(r).tags;
        goes[std::size_t(r)] = !tags.empty() && gone(tags.front());
        going += goes[std::size_t(r)];
    }
    // When nothing goes, the model is not reset, and the selection and scroll place are left as
    // they are.
    if (going == 0)
        return 0;
    // The selection is noted as one flag a row, because the model's reset drops it. Ranges that
    // overlap just set the same flag twice.
    std::vector<char> selected(std::size_t(count), 0);
    for (const QItemSelectionRange &range : view().selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            selected[std::size_t(r)] = 1;
    const int top = ScrollPosition();
    // The earlier value is put back at the end rather than false, so that a call made while the
    // flag is already set does not clear it. The catch below does the same, or an exception would
    // leave it set.
    const bool keeping = std::exchange(mKeepingSelection, true);
    try {
        // The loop below reads selected by the new row numbers, so it relies on the flags of the
        // removed rows being gone from it after this call: flags 1,0,0,1 with the second row
        // removed must come back as 1,0,1.
        model.RemoveRows(goes, selected);
        QItemSelection chosen;
        for (std::size_t r = 0; r < selected.size();) {
            if (!selected[r]) {
                ++r;
                continue;
            }
            // Neighbouring selected rows are joined into one range: flags 1,1,0,1 give the ranges
            // 0 to 1 and 3 to 3. Column 0 is enough, as the Rows flag widens each to the whole
            // row.
            std::size_t last = r;
            while (last + 1 < selected.size() && selected[last + 1])
                ++last;
            chosen.select(model.index(int(r), 0), model.index(int(last), 0));
            r = last + 1;
        }
        if (!chosen.isEmpty())
            view().selectionModel()->select(chosen, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    } catch (...) {
        mKeepingSelection = keeping;
        throw;
    }
    mKeepingSelection = keeping;
    // Kept inside the shorter list; it becomes -1 when no row is left.
    mLastIndex = std::min(mLastIndex, ListCount() - 1);
    SetScrollPosition(top);
    return going;
}

void Listbox::DeleteAllRows()
{
    view().Model().Clear();
    mLastIndex = -1;
}

QString Listbox::Cell(int row, int column) const
{
    checkRow(row);
    return view().Model().Cell(row, column);
}

// A negative column is taken as column 0 when writing, here and in SetCellTag; Cell and CellTag
// hand the column on as it is.
void Listbox::SetCell(int row, int column, const QString &text)
{
    checkRow(row);
    view().Model().SetCell(row, std::max(0, column), text);
}

Variant Listbox::CellTag(int row, int column) const
{
    checkRow(row);
    return view().Model().Tag(row, column);
}

void Listbox::SetCellTag(int row, int column, const Variant &tag)
{
    checkRow(row);
    view().Model().SetTag(row, std::max(0, column), tag);
}

bool Listbox::Expanded(int row) const
{
    checkRow(row);
    return view().Model().At(row).expanded;
}

void Listbox::SetExpanded(int row, bool value)
{
    checkRow(row);
    // A reference into the model's own row. It is written before ExpandRow and not used after it,
    // since a handler that adds rows could move the row's storage.
    bool &expanded = view().Model().At(row).expanded;
    // ExpandRow runs only when a closed row opens: setting true twice runs it once, and closing a
    // row only changes the flag.
    const bool opening = value && !expanded;
    expanded = value;
    if (opening)
        ExpandRow(row);
}

// ---- Columns ---------------------------------------------------------------

int Listbox::ColumnCount() const
{
    return view().Model().columnCount();
}

void Listbox::SetColumnCount(int count)
{
    view().Model().SetColumnCount(count);
    // The width text is shared out anew, since its entries now meet another number of columns.
    applyColumnWidths();
}

void Listbox::SetColumnWidths(const QString &widths)
{
    mColumnWidths = widths;
    applyColumnWidths();
}

// The widths are shared out over the viewport's width: fixed and percentage
// entries first, the rest in equal parts to the "*" entries.
void Listbox::applyColumnWidths()
{
    // With a viewport 500 pixels wide and the text "100,20%,*,*", the first two columns take 100
    // each, and the remaining 300 give each star 150.
    ListboxView &v = view();
    const int count = ColumnCount();
    const int total = v.viewport()->width();
    const QStringList entries = mColumnWidths.split(QLatin1Char(','));
    // A width still below zero after the loop marks a column that takes an equal part: one with
    // "*", with no entry, or with an entry that is not a number.
    std::vector<int> widths(std::size_t(count), -1);
    int used = 0, stars = 0;
    for (int c = 0; c < count; ++c) {
        const QString e = c < entries.size() ? entries[c].trimmed() : QString();
        bool ok = false;
        if (e.endsWith(QLatin1Char('%'))) {
            const double share = e.chopped(1).toDouble(&ok);
            if (ok)
                widths[std::size_t(c)] = Truncate(total * share / 100.0);
        } else if (!e.isEmpty() && e != QLatin1String("*")) {
            const int pixels = e.toInt(&ok);
            if (ok)
                widths[std::size_t(c)] = std::max(0, pixels);
        }
        if (widths[std::size_t(c)] < 0)
            ++stars;
        else
            used += widths[std::size_t(c)];
    }
    // Entries that use up more than the viewport leave the stars 0, not a negative width. The
    // division drops its remainder, so 100 pixels over three stars are 33 each.
    const int share = stars > 0 ? std::max(0, total - used) / stars : 0;
    for (int c = 0; c < count; ++c)
        v.header()->resizeSection(c, widths[std::size_t(c)] < 0 ? share : widths[std::size_t(c)]);
}

int Listbox::ColumnWidthActual(int column) const
{
    if (column < 0 || column >= ColumnCount())
        throw OutOfBoundsException(QStringLiteral("Column %1 of %2").arg(column).arg(ColumnCount()));
    return view().header()->sectionSize(column);
}

QString Listbox::Heading(int column) const
{
    return view().Model().Heading(column);
}

void Listbox::SetHeading(int column, const QString &text)
{
    view().Model().SetHeading(std::max(0, column), text);
}

bool Listbox::HasHeading() const
{
    return !view().isHeaderHidden();
}

void Listbox::SetHasHeading(bool value)
{
    view().setHeaderHidden(!value);
}

int Listbox::HeadingHeight() const
{
    if (!HasHeading())
        return 0;
    // Where the rows begin is the heading's height as laid out. Before the first layout that is 0,
    // so the height the header asks for stands in.
    const int placed = view().ViewportOffset().y();
    return placed > 0 ? placed : view().header()->sizeHint().height();
}

int Listbox::ScrollBarWidth() const
{
    const QScrollBar *bar = view().verticalScrollBar();
    // A bar shown only as needed is hidden while the rows fit, and then takes no width.
    return mScrollBarVertical && bar->isVisible() ? bar->width() : 0;
}

void Listbox::SetScrollBarVertical(bool value)
{
    mScrollBarVertical = value;
    view().setVerticalScrollBarPolicy(value ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// ---- Selection -------------------------------------------------------------

int Listbox::ListIndex() const
{
    // The ranges come in no set order of rows, so the smallest top is looked for; without a
    // selection the answer is -1.
    int first = -1;
    for (const QItemSelectionRange &range : view().selectionModel()->selection())
        if (first < 0 || range.top() < first)
            first = range.top();
    return first;
}

void Listbox::SetListIndex(int row)
{
    ListboxView &v = view();
    // A row outside the list, such as -1, means no selection rather than an error.
    if (row < 0 || row >= ListCount()) {
        v.selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = v.Model().index(row, 0);
    // The current row moves first without touching the selection; the next call then replaces the
    // selection in one step.
    v.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    v.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool Listbox::Selected(int row) const
{
    checkRow(row);
    return view().selectionModel()->isRowSelected(row, {});
}

// Changes this row alone: the others keep their state, unlike in SetListIndex.
void Listbox::SetSelected(int row, bool value)
{
    checkRow(row);
    const QModelIndex index = view().Model().index(row, 0);
    view().selectionModel()->select(index,
                                    (value ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                        | QItemSelectionModel::Rows);
}

void Listbox::SelectRows(const std::vector<int> &rows)
{
    // The rows are added to what is already selected. Runs of rising neighbours become one range,
    // so 2,3,4,7 gives 2 to 4 and 7 to 7. Nothing is selected until all rows have passed, so a bad
    // one leaves the selection as it was.
    QItemSelection chosen;
    const auto &model = view().Model();
    for (std::size_t i = 0; i < rows.size();) {
        checkRow(rows[i]);
        std::size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        // The run rises by one each time, so checking its two ends covers the rows between.
        checkRow(rows[last]);
        chosen.select(model.index(rows[i], 0), model.index(rows[last], 0));
        i = last + 1;
    }
    if (!chosen.isEmpty())
        view().selectionModel()->select(chosen, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Counted from the selection's ranges, each row once: a long selection is a
// few ranges, and listing its rows one by one would take as long as the
// list. A row counts when every column of it is selected, as the view
// selects whole rows.
int Listbox::SelCount() const
{
    const int lastColumn = view().Model().columnCount() - 1;
    std::vector<std::pair<int, int>> spans;
    for (const QItemSelectionRange &range : view().selectionModel()->selection())
        if (range.left() <= 0 && range.right() >= lastColumn)
            spans.emplace_back(range.top(), range.bottom());
    std::sort(spans.begin(), spans.end());
    int count = 0, counted = -1;   // the rows up to counted are counted
    for (const auto &[top, bottom] : spans) {
        // Sorted by top, a range can only overlap rows already counted. For 2 to 5 and 4 to 8, the
        // first adds 4 and the second starts at 6 and adds 3, which makes 7.
        const int from = std::max(top, counted + 1);
        if (bottom >= from) {
            count += bottom - from + 1;
            counted = bottom;
        }
    }
    return count;
}

bool Listbox::MultipleSelection() const
{
    return view().selectionMode() == QAbstractItemView::ExtendedSelection;
}

void Listbox::SetMultipleSelection(bool value)
{
    view().setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// ---- Look ------------------------------------------------------------------

void Listbox::SetDefaultRowHeight(int height)
{
    // At least one pixel; the layout is made again so that the rows already shown take the new
    // height.
    mRowHeight = std::max(1, height);
    view().doItemsLayout();
}

void Listbox::SetTextFont(const QString &font)
{
    mTextFont = font;
    view().viewport()->update();
}

void Listbox::SetTextSize(int size)
{
    mTextSize = std::max(0, size);
    view().viewport()->update();
}

// ---- Sorting ---------------------------------------------------------------

void Listbox::SetSortedColumn(int column)
{
    mSortedColumn = column;
}

int Listbox::ColumnSortDirection(int column) const
{
    return view().Model().Direction(std::max(0, column));
}

void Listbox::SetColumnSortDirection(int column, int direction)
{
    // Any direction other than SortDescending is stored as ascending.
    view().Model().SetDirection(std::max(0, column), direction == SortDescending ? SortDescending : SortAscending);
    showSortIndicator();
}

void Listbox::SetHeadingIndex(int column)
{
    mHeadingIndex = column;
    showSortIndicator();
}

// The arrow follows mHeadingIndex, not mSortedColumn: setting either alone leaves the other
// behind, and headingClicked sets both.
void Listbox::showSortIndicator()
{
    QHeaderView *h = view().header();
    const bool shown = mHeadingIndex >= 0 && mHeadingIndex < ColumnCount();
    h->setSortIndicatorShown(shown);
    if (shown)
        h->setSortIndicator(mHeadingIndex,
                            ColumnSortDirection(mHeadingIndex) == SortDescending ? Qt::DescendingOrder
                                                                                 : Qt::AscendingOrder);
}

void Listbox::Sort()
{
    const int column = mSortedColumn;
    if (column < 0 || column >= ColumnCount() || ListCount() < 2)
        return;
    const bool descending = ColumnSortDirection(column) == SortDescending;
    // Row numbers are sorted, not the rows, so the numbers handed to CompareRows stay true until
    // Reorder moves everything at once. Texts b, a, c sorted upwards give the order 1, 0, 2.
    std::vector<int> order(static_cast<std::size_t>(ListCount()));
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](int a, int b) {
        int result = 0;
        // CompareRows answers true when it has decided and put its answer in result; otherwise the
        // cells' texts are compared.
        if (!CompareRows(a, b, column, result))
            result = TextCollation::Compare(Cell(a, column), Cell(b, column));
        return result;
    };
    // Descending swaps the two rows instead of turning the finished order round, so equal rows
    // keep their present order in both directions.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? compare(b, a) < 0 : compare(a, b) < 0; });
    view().Model().Reorder(order);
}

void Listbox::headingClicked(int column)
{
    // Only a click on the column already sorted turns its direction; another column is sorted in
    // the direction it last had.
    if (column == mSortedColumn)
        SetColumnSortDirection(column, ColumnSortDirection(column) == SortDescending ? SortAscending : SortDescending);
    mSortedColumn = column;
    SetHeadingIndex(column);
    Sort();
}

// ---- Scrolling and places --------------------------------------------------

int Listbox::ScrollPosition() const
{
    const int top = view().verticalScrollBar()->value();
    // While the bar has not reached the row asked for, that row is still the answer; once it has,
    // the wish is dropped and the bar alone counts.
    if (mWantedTop > top)
        return mWantedTop;
    mWantedTop = -1;
    return top;
}

void Listbox::SetScrollPosition(int row)
{
    ListboxView &v = view();
    // Laid out first, so that the bar's range counts rows just added; setValue would otherwise
    // stop at the old end.
    v.doItemsLayout();
    v.verticalScrollBar()->setValue(std::max(0, row));
    // If the bar stops short, the row is remembered: asked for 40 with an end of 25, the bar
    // stands at 25 and ScrollPosition tells 40.
    mWantedTop = v.verticalScrollBar()->value() < row ? row : -1;
}

int Listbox::ScrollPositionX() const
{
    return view().horizontalScrollBar()->value();
}

void Listbox::SetScrollPositionX(int pixels)
{
    view().horizontalScrollBar()->setValue(std::max(0, pixels));
}

int Listbox::RowFromXY(int x, int y) const
{
    const ListboxView &v = view();
    // The point is counted from the control's corner and the rows from the viewport's. Under a
    // heading 20 pixels high, y 5 becomes -15, which is no row.
    const QPoint p = QPoint(x, y) - v.ViewportOffset();
    if (p.y() < 0 || p.x() < 0 || p.x() >= v.viewport()->width() || p.y() >= v.viewport()->height())
        return -1;
    const QModelIndex index = v.indexAt(p);
    return index.isValid() ? index.row() : -1;
}

int Listbox::ColumnFromXY(int x, int y) const
{
    const ListboxView &v = view();
    const QPoint p = QPoint(x, y) - v.ViewportOffset();
    // The height is tested against the whole control, not the viewport as in RowFromXY, so a point
    // in the heading has a column though it has no row.
    if (p.x() < 0 || p.x() >= v.viewport()->width() || y < 0 || y >= v.height())
        return -1;
    return v.header()->logicalIndexAt(p.x());
}

void Listbox::InvalidateCell(int row, int column)
{
    ListboxView &v = view();
    // An index outside the list, such as -1 for either, repaints all the cells in view.
    if (row < 0 || column < 0 || row >= ListCount() || column >= ColumnCount()) {
        v.viewport()->update();
        return;
    }
    v.update(v.Model().index(row, column));
}

bool Listbox::Active() const
{
    return view().isActiveWindow();
}

void Listbox::SetFocus()
{
    view().setFocus(Qt::OtherFocusReason);
}

// The type passed in is not looked at: drops are switched on for the view as a whole.
void Listbox::AcceptFileDrop(const QString &)
{
    view().SetAcceptedDrops(true);
}

void Listbox::dropped(QDropEvent *event)
{
    // Qt names a source only for a drag that began in this same program.
    const bool ours = event->source() != nullptr;
    DragItem item;
    item.Load(event->mimeData(), ours);
    // A drop from which nothing could be loaded does not reach DropObject.
    if (item.ItemCount() > 0)
        DropObject(item);
    // The item is emptied as soon as DropObject returns.
    item.Clear();
}
