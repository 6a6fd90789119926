/*
 * Connects a Listbox to Qt: a table model holds the rows, a delegate draws the cells, and a tree
 * view passes input on to the list. Rows are stored sparsely, so a cell, heading or direction that
 * was never set reads as a default, and a row's texts may be fetched only when first read.
 * Painting goes from drawRow to the delegate, which lets the owner draw into an image of the cell.
 * Input goes to the owner first and reaches QTreeView only when the owner did not take it. View,
 * delegate and text source share a raw owner pointer from Attach to Detach, and a handler may end
 * that link in mid-event, hence the repeated tests of mOwner.
 */
#include "platform/ui/ListboxView.h"

#include "platform/core/Guard.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/PixelMath.h"
#include "platform/ui/KeyText.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Listbox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// ---- Model -----------------------------------------------------------------

int ListboxModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent stands for a row, and rows have no children, which keeps the tree view flat.
    return parent.isValid() ? 0 : int(mRows.size());
}

int ListboxModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : mColumns;
}

QVariant ListboxModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    // A pending row's texts are the program's to give.
    QString text;
    // If the source fails, text stays empty. withTexts has cleared the pending flag by then, so
    // later repaints do not ask again.
    Guard::Run([&] { text = Cell(index.row(), index.column()); });
    return text;
}

QVariant ListboxModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return Heading(section);
}

void ListboxModel::AddRow(const QString &text)
{
    const int row = int(mRows.size());
    beginInsertRows({}, row, row);
    Row r;
    r.cells.push_back(text);
    mRows.push_back(std::move(r));
    endInsertRows();
}

void ListboxModel::AddRows(std::vector<Row> rows)
{
    // An empty batch would announce a last row before the first. With 10 rows present and 3 added,
    // the inclusive range is 10 to 12.
    if (rows.empty())
        return;
    const int first = int(mRows.size());
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    mRows.insert(mRows.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
    endInsertRows();
}

void ListboxModel::RemoveRow(int row)
{
    // The row is not checked here; it must be from 0 to rowCount() - 1.
    beginRemoveRows({}, row, row);
    mRows.erase(mRows.begin() + row);
    endRemoveRows();
}

void ListboxModel::RemoveRows(const std::vector<char> &gone, std::vector<char> &kept)
{
    // A reset makes the selection model forget selection and current row. The flags in kept move
    // with their rows, so a caller can still match them afterwards.
    beginResetModel();
    // The next free place, never beyond i. For rows A B C D with B and D flagged, A stays at 0, C
    // moves to 1 and both vectors end with size 2. Both need one entry a row on entry.
    std::size_t out = 0;
    for (std::size_t i = 0; i < mRows.size(); ++i) {
        if (gone[i])
            continue;
        // A row already in its place is skipped, because moving its vectors onto themselves could
        // lose their contents.
        if (out != i) {
            mRows[out] = std::move(mRows[i]);
            kept[out] = kept[i];
        }
        ++out;
    }
    mRows.resize(out);
    kept.resize(out);
    endResetModel();
}

void ListboxModel::Clear()
{
    if (mRows.empty())
        return;
    // Only the rows go; column count, headings and sort directions stay.
    beginResetModel();
    mRows.clear();
    endResetModel();
}

void ListboxModel::SetColumnCount(int count)
{
    // There is at least one column, so 0 or a negative count becomes 1.
    count = std::max(1, count);
    if (count == mColumns)
        return;
    // The announced ranges are inclusive: going from 2 to 5 columns inserts 2 to 4, going back
    // removes 2 to 4. The rows are not touched, so texts and tags of removed columns show up again
    // when the columns return.
    if (count > mColumns) {
        beginInsertColumns({}, mColumns, count - 1);
        mColumns = count;
        endInsertColumns();
    } else {
        beginRemoveColumns({}, count, mColumns - 1);
        mColumns = count;
        endRemoveColumns();
    }
}

// The row is marked done before its source is asked, so a source that reads
// the row (or fails) is not asked again.
ListboxModel::Row &ListboxModel::withTexts(int row) const
{
    Row &r = mRows[std::size_t(row)];
    if (!r.textsPending)
        return r;
    r.textsPending = false;
    if (mTextSource) {
        // The source may add rows and so move the storage, which would leave r dangling; from here
        // on the row is looked up by number again. An empty answer leaves the cells as they were.
        std::vector<QString> texts = mTextSource(row);
        if (!texts.empty())
            mRows[std::size_t(row)].cells = std::move(texts);
    }
    return mRows[std::size_t(row)];
}

QString ListboxModel::Cell(int row, int column) const
{
    const Row &r = withTexts(row);
    // A column past the row's texts reads as empty, and so does -1, which becomes the largest
    // size_t.
    return std::size_t(column) < r.cells.size() ? r.cells[std::size_t(column)] : QString();
}

void ListboxModel::SetCell(int row, int column, const QString &text)
{
    // Pending texts are fetched before the change; fetched later, they would replace the text set
    // here.
    Row &r = withTexts(row);
    // The row grows only as far as needed: setting column 3 of a row with one cell makes four,
    // with 1 and 2 empty.
    if (r.cells.size() <= std::size_t(column))
        r.cells.resize(std::size_t(column) + 1);
    r.cells[std::size_t(column)] = text;
    const QModelIndex i = index(row, column);
    Q_EMIT dataChanged(i, i, {Qt::DisplayRole});
}

Variant ListboxModel::Tag(int row, int column) const
{
    // Reading a tag does not go through withTexts, so looking through tags leaves pending rows
    // pending.
    const Row &r = At(row);
    return std::size_t(column) < r.tags.size() ? r.tags[std::size_t(column)] : Variant();
}

void ListboxModel::SetTag(int row, int column, const Variant &tag)
{
    Row &r = At(row);
    if (r.tags.size() <= std::size_t(column))
        r.tags.resize(std::size_t(column) + 1);
    // No dataChanged follows, since data() does not serve tags. A cell drawn from its tag needs a
    // repaint of its own.
    r.tags[std::size_t(column)] = tag;
}

QString ListboxModel::Heading(int column) const
{
    return std::size_t(column) < mHeadings.size() ? mHeadings[std::size_t(column)] : QString();
}

void ListboxModel::SetHeading(int column, const QString &text)
{
    if (mHeadings.size() <= std::size_t(column))
        mHeadings.resize(std::size_t(column) + 1);
    mHeadings[std::size_t(column)] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int ListboxModel::Direction(int column) const
{
    return std::size_t(column) < mDirections.size() ? mDirections[std::size_t(column)] : Listbox::SortAscending;
}

void ListboxModel::SetDirection(int column, int direction)
{
    // Columns skipped over by the growth are filled with ascending, the same answer Direction
    // gives for columns never set.
    if (mDirections.size() <= std::size_t(column))
        mDirections.resize(std::size_t(column) + 1, Listbox::SortAscending);
    mDirections[std::size_t(column)] = direction;
}

void ListboxModel::Reorder(const std::vector<int> &order)
{
    // The order must name each old row exactly once. This signal has to come before the rows move,
    // because the selection model then turns its ranges into persistent indexes.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The inverse of order. For rows A B C and order {2, 0, 1} the new rows are C A B and newRowOf
    // is {1, 2, 0}, so a selection on old row 2 moves to row 0.
    std::vector<int> newRowOf(order.size());
    std::vector<Row> rows;
    rows.reserve(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        newRowOf[std::size_t(order[i])] = int(i);
        rows.push_back(std::move(mRows[std::size_t(order[i])]));
    }
    mRows = std::move(rows);
    // Read only after the signal above, so that the indexes the selection model has just made are
    // among those moved.
    const QModelIndexList old = persistentIndexList();
    QModelIndexList moved;
    moved.reserve(old.size());
    for (const QModelIndex &i : old)
        moved.push_back(index(newRowOf[std::size_t(i.row())], i.column()));
    changePersistentIndexList(old, moved);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- Delegate --------------------------------------------------------------

void ListboxDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // An empty rectangle would give a null image, which cannot be painted on.
    if (!mOwner || option.rect.isEmpty())
        return;
    const int row = index.row(), column = index.column();
    // The image gives the handlers an origin at the cell's corner and cuts off whatever they draw
    // outside it. Pixels left transparent show the view's own background.
    QImage cell(option.rect.size(), QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    Guard::Run([&] {
        const bool selected = mOwner->Selected(row);
        Graphics background(cell);
        background.TextFont = mOwner->TextFont();
        background.TextSize = mOwner->TextSize();
        // The handler is asked first, and for unselected rows too; the highlight is only for a
        // selected row it declined.
        if (!mOwner->CellBackgroundPaint(background, row, column) && selected) {
            QPainter p(&cell);
            p.fillRect(cell.rect(), option.palette.highlight());
        }
        // A fresh Graphics, so settings the background handler changed do not carry over to the
        // text.
        Graphics text(cell);
        text.TextFont = mOwner->TextFont();
        text.TextSize = mOwner->TextSize();
        // On the palette's highlight, the palette's colour for text on it.
        if (selected) {
            const QColor on = option.palette.color(QPalette::HighlightedText);
            text.ForeColor = Color::FromRGB(on.red(), on.green(), on.blue());
        }
        const int x = 2;
        // Centres the line and then goes down to its baseline. A cell 22 high with text 16 high
        // and an ascent of 12 gives 3 + 12 = 15.
        const int y = Truncate((cell.height() - text.TextHeight()) / 2.0) + text.TextAscent();
        // Two pixels stay free on each side: a cell 100 wide leaves 96 for the text. The minimum
        // of 1 keeps the width positive in very narrow columns.
        if (!mOwner->CellTextPaint(text, row, column, x, y))
            text.DrawString(mOwner->Cell(row, column), x, y, std::max(1, cell.width() - x - 2), true);
    });
    painter->drawImage(option.rect.topLeft(), cell);
}

QSize ListboxDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    // The width is 0 because column widths are set by the owner, not by the contents. The fallback
    // equals the row height a Listbox starts with.
    return QSize(0, mOwner ? mOwner->DefaultRowHeight() : 22);
}

// ---- View ------------------------------------------------------------------

ListboxView::ListboxView() : mDelegate(new ListboxDelegate(this))
{
    // Comes before the connection to selectionModel() below, because setModel installs a new
    // selection model.
    setModel(&mModel);
    setItemDelegate(mDelegate);
    setRootIsDecorated(false);
    // Holds because sizeHint answers the same for every row; Qt then need not measure each one.
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    // Qt's own sorting stays off; heading clicks go to the owner's headingClicked instead.
    setSortingEnabled(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports moves only while a button is down, and MouseMove would not be
    // raised.
    viewport()->setMouseTracking(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Together with the fixed mode, this lets code make a column 0 wide while the user cannot drag
    // its edge.
    header()->setMinimumSectionSize(0);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    header()->setSectionsClickable(true);
    header()->viewport()->installEventFilter(this);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (mOwner)
            Guard::Run([&] { mOwner->headingClicked(column); });
    });
    // The user's own scrolling replaces a first row that was asked for early.
    connect(verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] {
        if (mOwner)
            mOwner->mWantedTop = -1;
    });
    // While mKeepingSelection is set, the owner is restoring a selection, which does not count as
    // a change.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (mOwner && !mOwner->mKeepingSelection)
            Guard::Run([this] { mOwner->Change(); });
    });
}

ListboxView::~ListboxView()
{
    // The owner hears of the view's end only while still attached; after Detach this does nothing.
    if (mOwner)
        Guard::Run([this] { mOwner->closed(); });
}

void ListboxView::Attach(Listbox *owner)
{
    // The pointer must not be null, and the text source captures it as well, so Detach has to run
    // before the owner is destroyed.
    mOwner = owner;
    mDelegate->Attach(owner);
    mModel.SetTextSource([owner](int row) { return owner->RowTexts(row); });
}

void ListboxView::Detach()
{
    mOwner = nullptr;
    mDelegate->Detach();
    // With no source, a pending row that is read is marked done and keeps the cells it has.
    mModel.SetTextSource(nullptr);
}

void ListboxView::ApplyWidths()
{
    if (mOwner)
        mOwner->applyColumnWidths();
}

bool ListboxView::pressTaken(QMouseEvent *event, QPoint p)
{
    Keyboard::EventModifiers modifiers(event->modifiers());
    bool taken = false;
    Guard::Run([&] { taken = mOwner->MouseDown(p.x(), p.y()); });
    // Callers test mOwner before the call; it is tested again because MouseDown may have detached
    // the view. The button is remembered so that only its release ends the press.
    mPressTaken = taken && mOwner;
    mPressButton = event->button();
    return mPressTaken;
}

bool ListboxView::takenMove(QMouseEvent *event, QPoint p)
{
    if (!mOwner)
        return false;
    Keyboard::EventModifiers modifiers(event->modifiers());
    // Returning true keeps the move from Qt, so a taken press does not stretch the selection.
    // Moves with a button down after an untaken press go to Qt alone.
    if (mPressTaken) {
        Guard::Run([&] { mOwner->MouseDrag(p.x(), p.y()); });
        return true;
    }
    if (event->buttons() == Qt::NoButton)
        Guard::Run([&] { mOwner->MouseMove(p.x(), p.y()); });
    return false;
}

bool ListboxView::takenRelease(QMouseEvent *event, QPoint p)
{
    // Releasing another button leaves a taken press going: after a taken left press, a right
    // release goes to Qt and the drag continues.
    if (!mOwner || !mPressTaken || event->button() != mPressButton)
        return false;
    // Cleared before the handler runs, so later moves are not taken for drags even if MouseUp
    // fails.
    mPressTaken = false;
    Keyboard::EventModifiers modifiers(event->modifiers());
    Guard::Run([&] { mOwner->MouseUp(p.x(), p.y()); });
    return true;
}

// Presses on the heading come here, so that the list's MouseDown sees them too.
bool ListboxView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != header()->viewport() || !mOwner)
        return QTreeView::eventFilter(watched, event);
    auto *mouse = dynamic_cast<QMouseEvent *>(event);
    if (!mouse)
        return QTreeView::eventFilter(watched, event);
    // Heading positions are converted to list coordinates, the same system the viewport's events
    // are brought into.
    const QPoint p = header()->viewport()->mapTo(this, mouse->position().toPoint());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    // Answering true hides the press from the header, so no sectionClicked follows and nothing is
    // sorted. A double click here counts as another press and raises no DoubleClick.
    case QEvent::MouseButtonDblClick: return pressTaken(mouse, p);
    case QEvent::MouseMove: return takenMove(mouse, p);
    case QEvent::MouseButtonRelease: return takenRelease(mouse, p);
    default: return false;
    }
}

void ListboxView::mousePressEvent(QMouseEvent *event)
{
    // Event positions are relative to the viewport. Under a heading 24 pixels high, y 5 in the
    // viewport is y 29 in the list.
    if (!mOwner || pressTaken(event, event->position().toPoint() + ViewportOffset()))
        return;
    QTreeView::mousePressEvent(event);
}

void ListboxView::mouseMoveEvent(QMouseEvent *event)
{
    if (!takenMove(event, event->position().toPoint() + ViewportOffset()))
        QTreeView::mouseMoveEvent(event);
}

void ListboxView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!takenRelease(event, event->position().toPoint() + ViewportOffset()))
        QTreeView::mouseReleaseEvent(event);
}

void ListboxView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!mOwner || pressTaken(event, event->position().toPoint() + ViewportOffset()))
        return;
    // Qt gets the second click as a plain press, so it selects as a single click does. The
    // selection is thus up to date when DoubleClick is raised, and the owner is tested again
    // because earlier handlers may have detached it.
    QTreeView::mousePressEvent(event);
    Keyboard::EventModifiers modifiers(event->modifiers());
    if (mOwner && event->button() == Qt::LeftButton)
        Guard::Run([this] { mOwner->DoubleClick(); });
}

void ListboxView::keyPressEvent(QKeyEvent *event)
{
    bool handled = false;
    if (mOwner) {
        const QString key = KeyText(*event);
        Keyboard::EventModifiers modifiers(event->modifiers());
        // Keys without text or code skip the owner and go to Qt.
        if (!key.isEmpty())
            Guard::Run([&] { handled = mOwner->KeyDown(key); });
    }
    if (handled) {
        event->accept();
        return;
    }
    keepCurrentRow();
    QTreeView::keyPressEvent(event);
}

void ListboxView::focusInEvent(QFocusEvent *event)
{
    QTreeView::focusInEvent(event);
    if (mOwner)
        Guard::Run([this] { mOwner->GotFocus(); });
}

void ListboxView::focusOutEvent(QFocusEvent *event)
{
    QTreeView::focusOutEvent(event);
    if (mOwner)
        Guard::Run([this] { mOwner->LostFocus(); });
}

void ListboxView::resizeEvent(QResizeEvent *event)
{
    QTreeView::resizeEvent(event);
    // Shares such as "75%" and "*" depend on the list's size, so widths are worked out again after
    // Qt has handled the resize.
    ApplyWidths();
}

// Every cell is the program's drawing: no selection, focus or branch look of
// the style goes under or over it.
void ListboxView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    for (int column = 0; column < mModel.columnCount(); ++column) {
        const int width = columnWidth(column);
        if (width <= 0 || isColumnHidden(column))
            continue;
        QStyleOptionViewItem cell(option);
        // The column position includes horizontal scrolling: a column starting at 120 in a list
        // scrolled by 30 is drawn at x 90.
        cell.rect = QRect(columnViewportPosition(column), option.rect.y(), width, option.rect.height());
        mDelegate->paint(painter, cell, index.siblingAtColumn(column));
    }
}

void ListboxView::keepCurrentRow()
{
    if (currentIndex().isValid() || mModel.rowCount() == 0)
        return;
    int row = -1;
    // Ranges are not sorted by row, so the smallest top is sought: with 8 to 9 and 3 to 4 selected
    // the result is 3. With no selection, row stays -1 and becomes 0 below.
    for (const QItemSelectionRange &range : selectionModel()->selection())
        if (row < 0 || range.top() < row)
            row = range.top();
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    // NoUpdate moves only the current row, so the selection stays and no Change is raised.
    selectionModel()->setCurrentIndex(mModel.index(std::max(row, 0), 0), QItemSelectionModel::NoUpdate);
    setAutoScroll(scrolls);
}

void ListboxView::dragEnterEvent(QDragEnterEvent *event)
{
    if (mAcceptsFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListboxView::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test as on entering, since Qt asks again as the drag moves.
    if (mAcceptsFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void ListboxView::dropEvent(QDropEvent *event)
{
    if (!mOwner || !mAcceptsFiles) {
        event->ignore();
        return;
    }
    // Accepted before the owner is called, so the answer does not depend on how its handler ends.
    event->acceptProposedAction();
    Guard::Run([&] { mOwner->dropped(event); });
}
