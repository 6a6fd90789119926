#pragma once

#include "platform/core/Variant.h"
#include "platform/ui/RectControl.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class DragItem;
class Graphics;
class ListboxView;

// A list of rows in columns, drawn cell by cell by the program. Rows hold one
// text and one tag per cell; the first row and the first column are 0.
//
// Events are virtual functions that a subclass overrides; Qt reaches them
// through the platform's guard, so an exception never unwinds into Qt.
//
// Painting: for every visible cell the list makes a Graphics of the cell's size
// with its origin at the cell's top-left corner. CellBackgroundPaint comes
// first; when it answers false the list fills a selected row with the
// selection colour and leaves other rows white. CellTextPaint follows on a new
// Graphics that carries the list's text font and size; when it answers false
// the list draws the cell's text with that Graphics' settings as the handler
// left them (colour, boldness, font), from x at baseline y, cut with an
// ellipsis at the cell's right edge.
//
// Mouse: coordinates are relative to the whole list, heading included.
// MouseDown is raised for every press, on the heading too; when it answers
// true the press is the program's: the list neither selects nor sorts, and the
// MouseDrag and MouseUp of that press follow. MouseMove comes while no button
// is down. KeyDown gets the typed text, or for keys without text the
// characters the program's keyboard handling expects (arrows 28 to 31, Return
// 13, Enter 3, Tab 9, Backspace 8, Delete 127, Escape 27, Home 1, End 4, Page
// Up 11, Page Down 12); when it answers false the list moves its selection as
// usual. The list does no search of its own when letters are typed.
//
// Sorting: a click on a heading sorts by that column (a second click on the
// same heading turns the direction around). Sort compares two rows through
// CompareRows; an undecided pair compares the cells' texts as the desktop
// orders names (TextCollation).
// Rows that compare equal keep their order.
//
// Change is raised whenever the set of selected rows changes, by the user or by
// code, but not when removing a row takes its selection with it.
class Listbox : public RectControl {
public:
    // The codes of ColumnSortDirection.
    enum SortDirection { SortAscending = 0, SortDescending = 1 };

    explicit Listbox(ControlHolder holder = nullptr);
    ~Listbox() override;

    // Rows. AddRow puts the text into the first cell of a new last row.
    int ListCount() const;
    void AddRow(const QString &text);
    // Appends a row for each tag, which its first cell takes, in one step.
    // Their texts are asked of RowTexts once a row, when a cell of it is
    // first read (drawn, compared, searched or copied): rows never shown
    // cost no texts.
    void AddTaggedRows(std::vector<Variant> tags);
    // The row added or inserted last; -1 before any.
    int LastIndex() const { return mLastIndex; }
    // OutOfBoundsException for a row outside the list.
    void RemoveRow(int row);
    // Takes out, in one step, the rows whose first cell's tag gone answers
    // true for: the rows left keep their order, their texts and their
    // selection, and the first visible row number stays. Raises no Change.
    // Answers how many rows went.
    int RemoveTaggedRows(const std::function<bool(const Variant &tag)> &gone);
    virtual void DeleteAllRows();
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString &text);
    Variant CellTag(int row, int column) const;
    void SetCellTag(int row, int column, const Variant &tag);
    // The list shows no tree; a row keeps the flag, and setting it true raises
    // ExpandRow.
    bool Expanded(int row) const;
    void SetExpanded(int row, bool value);

    // Columns. Widths are a comma-separated list, one entry a column: pixels
    // ("120"), a share of the list's width ("75%") or an equal share of what is
    // left ("*"); missing entries count as "*".
    int ColumnCount() const;
    void SetColumnCount(int count);
    QString ColumnWidths() const { return mColumnWidths; }
    void SetColumnWidths(const QString &widths);
    int ColumnWidthActual(int column) const;
    QString Heading(int column) const;
    void SetHeading(int column, const QString &text);
    bool HasHeading() const;
    void SetHasHeading(bool value);
    // The heights and widths the list really has: the heading (0 while it is
    // hidden) and the vertical scroll bar (0 while it is not shown).
    int HeadingHeight() const;
    int ScrollBarWidth() const;
    bool ScrollBarVertical() const { return mScrollBarVertical; }
    void SetScrollBarVertical(bool value);

    // Selection. ListIndex is the first selected row, -1 for none; setting it
    // selects that row alone (or nothing, outside the list).
    int ListIndex() const;
    void SetListIndex(int row);
    bool Selected(int row) const;
    void SetSelected(int row, bool value);
    // Adds the rows (ascending) to the selection in one step: one change
    // reported, however many rows.
    void SelectRows(const std::vector<int> &rows);
    int SelCount() const;
    bool MultipleSelection() const;
    void SetMultipleSelection(bool value);

    // Rows are DefaultRowHeight pixels high. The text font and size are those
    // of the cells' Graphics ("System" and 0, the desktop's size, as made).
    int DefaultRowHeight() const { return mRowHeight; }
    void SetDefaultRowHeight(int height);
    QString TextFont() const { return mTextFont; }
    void SetTextFont(const QString &font);
    int TextSize() const { return mTextSize; }
    void SetTextSize(int size);

    // Sorting: the column sorted by (-1 none), each column's direction, and the
    // heading marked as the sort heading (-1 none).
    int SortedColumn() const { return mSortedColumn; }
    void SetSortedColumn(int column);
    int ColumnSortDirection(int column) const;
    void SetColumnSortDirection(int column, int direction);
    int HeadingIndex() const { return mHeadingIndex; }
    void SetHeadingIndex(int column);
    virtual void Sort();

    // The first visible row and the horizontal scroll in pixels. A first row
    // asked for before the rows are there is kept and read back until the list
    // has rows enough or is scrolled otherwise.
    int ScrollPosition() const;
    void SetScrollPosition(int row);
    int ScrollPositionX() const;
    void SetScrollPositionX(int pixels);

    // The row and column at a point of the list; -1 where there is none.
    int RowFromXY(int x, int y) const;
    int ColumnFromXY(int x, int y) const;
    // Redraws one cell; a row of -1 stands for every row, a column of -1 for
    // every column.
    void InvalidateCell(int row, int column);

    // Whether the window that holds the list is the active one.
    bool Active() const;
    void SetFocus();

    // Files dropped on the list raise DropObject. The type names what is
    // accepted; every type accepts files and folders.
    void AcceptFileDrop(const QString &type);

protected:
    // Raised once, when the window that holds the list closes.
    virtual void Close() {}
    virtual bool CellBackgroundPaint(Graphics &g, int row, int column)
    {
        (void)g, (void)row, (void)column;
        return false;
    }
    virtual bool CellTextPaint(Graphics &g, int row, int column, int x, int y)
    {
        (void)g, (void)row, (void)column, (void)x, (void)y;
        return false;
    }
    // The texts of a row added by AddTaggedRows, from its first column on.
    virtual std::vector<QString> RowTexts(int row)
    {
        (void)row;
        return {};
    }
    virtual bool MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual void MouseDrag(int x, int y) { (void)x, (void)y; }
    virtual void MouseUp(int x, int y) { (void)x, (void)y; }
    virtual void MouseMove(int x, int y) { (void)x, (void)y; }
    virtual bool KeyDown(const QString &key)
    {
        (void)key;
        return false;
    }
    virtual void Change() {}
    virtual void DoubleClick() {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}
    // True when the handler decided; result is then -1, 0 or 1 for the rows in
    // ascending order.
    virtual bool CompareRows(int row1, int row2, int column, int &result)
    {
        (void)row1, (void)row2, (void)column, (void)result;
        return false;
    }
    virtual void EnableMenuItems() {}
    virtual void ExpandRow(int row) { (void)row; }
    virtual void DropObject(DragItem &item) { (void)item; }

private:
    friend class ListboxView;
    friend class ListboxDelegate;
    ListboxView &view() const;
    void checkRow(int row) const;
    void applyColumnWidths();
    void headingClicked(int column);
    void showSortIndicator();
    void dropped(class QDropEvent *event);
    void closed();

    int mLastIndex = -1;
    QString mColumnWidths;
    bool mScrollBarVertical = true;
    int mRowHeight = 22;
    QString mTextFont = QStringLiteral("System");
    int mTextSize = 0;
    int mSortedColumn = -1;
    int mHeadingIndex = -1;
    mutable int mWantedTop = -1;
    bool mClosed = false;
    bool mKeepingSelection = false;   // a change of the rows selects again what was
};
