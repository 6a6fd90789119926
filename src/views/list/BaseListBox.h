#pragma once

#include "views/container/TypedSearch.h"
#include "views/list/BaseListboxInterface.h"
#include "views/list/FSGradientListbox.h"

#include <QString>
#include <memory>

// The list of the chain that adds type-ahead find, striped rows, a Change that
// comes only when the selection really changed, optional swallowing of clicks
// on the heading, the modifier code of a double click, the Delete key and the
// Edit menu's Copy and Clear, the texts of rows, and removing rows without
// reporting the selection changes on the way.
//
// Type-ahead (TypedSearch): each typed key searches the letters of its burst
// so far (FindInitials) at once; a quiet period ends the burst. A control
// character, a press or the focus leaving end it at once, so that the next
// letter starts a search of its own. Backspace and Delete then raise
// Event_Delete; Up, Down, Home, End, Page Up and Page Down select the row
// they reach alone and scroll it into sight (with Shift they extend the
// selection as the list does); Escape only ends the burst. The row a search
// chooses is selected alone and scrolled into sight too.
//
// Events raised (see FSGradientListbox for the naming): Event_KeyDown after the
// list's own key handling, for every key; Event_DoubleClick with 2 for Option
// and Control held (Alt and Meta, see Keyboard), 1 for Option alone, else 0;
// Event_Open when the list opens; Event_EnableMenuItems after Copy and Clear
// were enabled for a selected row; Event_Close once its letters are dropped;
// Event_Change when the selection changed; Event_BaseGotFocus and
// Event_BaseLostFocus after HasFocus changed; Event_MouseDown unless the press
// is a swallowed heading click; Event_BaseCellBackgroundPaint for the cells of
// unselected rows, after the stripe; Event_Delete on Backspace, Delete and
// Clear; Event_Copy before the list copies (true: handled); Event_ExpandRow
// when a row is expanded.
class BaseListBox : public FSGradientListbox, public BaseListboxInterface, public TypedSearch::Target {
public:
    explicit BaseListBox(ControlHolder holder = nullptr);
    ~BaseListBox() override;

    int LastPosition = 0;
    bool Removing = false;
    bool HasFocus = false;
    bool DisableHeader = false;
    bool Striped = false;
    int LastSelCount = 0;

    // Selects alone the row the letters choose (TextCollation::ChosenByTyping)
    // in the first column that shows; row 0 for no letters.
    void FindInitials(const QString &typed) override;
    // The letters typed; the container hands both views one, so that both
    // search by one rule and one call ends either's burst.
    TypedSearch &Typing() const { return *mTyping; }
    void SetTyping(std::shared_ptr<TypedSearch> typing);
    // Removes the row without reporting the selection changes on the way, then
    // selects the row that held the last reported position (or the new last row).
    void Remove(int row);
    // Raises Event_Change now, without the filter.
    void ForceChange();
    void DeleteAllRows() override;
    // Kept for the lists that ask for it; the type-ahead needs no setting.
    void SetSelTimer() {}
    // The first row whose cell in the column equals the text; -1 for none.
    int FindString(const QString &text, int column);
    QString GetListText(bool selectedOnly, const QString &separator, bool allColumns) override;
    QString GetRowText(int row, const QString &separator, bool allColumns);
    // True for a key whose first character is a control character (below 32) or
    // Delete (127): such keys are never typed text.
    bool isaCommand(const QString &key) const;
    // The Edit menu's Copy and Clear while the list has the focus; both answer true.
    bool EditCopy_Action();
    bool EditClear_Action();

    // The line end of row texts.
    static QString EndOfLine() { return QStringLiteral("\n"); }

protected:
    bool Event_CellBackgroundPaint(Graphics &g, int row, int column) final;
    void Event_GotFocus() final;
    void Event_LostFocus() final;
    bool MouseDown(int x, int y) final;
    void Change() final;
    void Close() final;
    void Open() final;
    void EnableMenuItems() final;
    void DoubleClick() final;
    bool KeyDown(const QString &key) final;
    void ExpandRow(int row) final;

    virtual bool Event_KeyDown(const QString &key)
    {
        (void)key;
        return false;
    }
    virtual void Event_DoubleClick(int modifier) { (void)modifier; }
    virtual void Event_Open() {}
    virtual void Event_EnableMenuItems() {}
    virtual void Event_Close() {}
    virtual void Event_Change() {}
    virtual void Event_BaseGotFocus() {}
    virtual void Event_BaseLostFocus() {}
    virtual bool Event_MouseDown(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual bool Event_BaseCellBackgroundPaint(Graphics &g, int row, int column)
    {
        (void)g, (void)row, (void)column;
        return false;
    }
    virtual void Event_Delete() {}
    virtual bool Event_Copy() { return false; }
    virtual void Event_ExpandRow(int row) { (void)row; }

private:
    // Up, Down, Home, End, Page Up and Page Down without a modifier: the row
    // reached is selected alone and shown, also at the first or the last
    // row, where the list's own move would leave a selection of many as it
    // is. False for any other key, or with a modifier held (Shift extends as
    // the list does).
    bool selectReached(int code);
    // The rows the list shows below its heading.
    int shownRows() const;
    // Scrolls the row into sight when it lies out of it.
    void showRow(int row);

    std::shared_ptr<TypedSearch> mTyping = std::make_shared<TypedSearch>();
};
