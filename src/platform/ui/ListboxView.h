#pragma once

#include "platform/core/Variant.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <vector>

class Listbox;

// The Qt side of a Listbox: the rows and cells as a table model, the delegate
// that hands each cell to the list's paint events, and the tree view that turns
// Qt's input into the list's events. For the platform only.

class ListboxModel : public QAbstractTableModel {
public:
    struct Row {
        std::vector<QString> cells;
        std::vector<Variant> tags;
        bool expanded = false;
        // The cells are still to be asked of the text source.
        bool textsPending = false;
    };
    // Gives the texts of a row added without them, from its first column on.
    using TextSource = std::function<std::vector<QString>(int row)>;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void AddRow(const QString &text);
    // Appends the rows in one step: the view lays itself out once.
    void AddRows(std::vector<Row> rows);
    // Where the texts of pending rows come from: asked once a row, when a cell
    // of it is first read.
    void SetTextSource(TextSource source) { mTextSource = std::move(source); }
    void RemoveRow(int row);
    // Takes out the rows flagged in gone (one flag a row), in one reset; the
    // others keep their order, and kept (one flag a row) is compacted
    // alongside them.
    void RemoveRows(const std::vector<char> &gone, std::vector<char> &kept);
    void Clear();
    void SetColumnCount(int count);
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    Variant Tag(int row, int column) const;
    void SetTag(int row, int column, const Variant &tag);
    Row &At(int row) { return mRows[std::size_t(row)]; }
    const Row &At(int row) const { return mRows[std::size_t(row)]; }
    QString Heading(int column) const;
    void SetHeading(int column, const QString &text);
    int Direction(int column) const;
    void SetDirection(int column, int direction);
    // Puts the rows into the given order (order[i] is the old row of new row i),
    // keeping the selection with its rows.
    void Reorder(const std::vector<int> &order);

private:
    Row &withTexts(int row) const;

    // Mutable: reading a pending row's cells fills them in.
    mutable std::vector<Row> mRows;
    TextSource mTextSource;
    int mColumns = 1;
    std::vector<QString> mHeadings;
    std::vector<int> mDirections;
};

class ListboxDelegate : public QStyledItemDelegate {
public:
    explicit ListboxDelegate(QObject *parent) : QStyledItemDelegate(parent) {}
    void Attach(Listbox *owner) { mOwner = owner; }
    void Detach() { mOwner = nullptr; }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Listbox *mOwner = nullptr;
};

class ListboxView : public QTreeView {
public:
    ListboxView();
    ~ListboxView() override;
    // The list's events reach the owner from Attach until Detach.
    void Attach(Listbox *owner);
    void Detach();

    ListboxModel &Model() { return mModel; }
    const ListboxModel &Model() const { return mModel; }
    ListboxDelegate &Delegate() { return *mDelegate; }
    // The viewport's offset inside the list: list coordinates minus these are
    // viewport coordinates.
    QPoint ViewportOffset() const { return viewport()->pos(); }
    void ApplyWidths();
    void SetAcceptedDrops(bool value)
    {
        mAcceptsFiles = value;
        setAcceptDrops(value);
        viewport()->setAcceptDrops(value);
    }
    void keyboardSearch(const QString &) override {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Qt's own keys (Left and Right, Space, Shift with an arrow) start from
    // the current row, which the program's selections never set and a reset
    // of the rows loses: without one Qt takes the first row as reached and
    // selects it alone, until a focus-in sets one again. So before Qt takes
    // a key the view sets one where there is none, as a focus-in would (the
    // first selected row, or the first row), without scrolling to it.
    void keepCurrentRow();

    // A press in list coordinates: true when the list's MouseDown took it.
    bool pressTaken(QMouseEvent *event, QPoint listPoint);
    bool takenMove(QMouseEvent *event, QPoint listPoint);
    bool takenRelease(QMouseEvent *event, QPoint listPoint);

    Listbox *mOwner = nullptr;
    ListboxModel mModel;
    ListboxDelegate *mDelegate;
    bool mPressTaken = false;
    bool mAcceptsFiles = false;
    Qt::MouseButton mPressButton = Qt::NoButton;
};
