/*
 * Turns keys, clicks and menu commands on a list into selection moves, typed search and events
 * that a derived list answers. KeyDown splits commands from letters: commands end the typed search
 * and may move the selection, letters go to the search, which chooses a row by FindInitials.
 * Change compares the selection with LastPosition and LastSelCount and raises Event_Change only on
 * a difference. Removals hold Change back through Removing until the rows are gone.
 */
#include "views/list/BaseListBox.h"

#include "base/MenuItemNames.h"
#include "platform/core/TextCollation.h"
#include "platform/graphics/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuBar.h"

#include <algorithm>

namespace {
// Codes of a key's first character, as KeyDown hands them to selectReached.
constexpr int kHome = 1;
constexpr int kEnd = 4;
constexpr int kBackspace = 8;
constexpr int kPageUp = 11;
constexpr int kPageDown = 12;
constexpr int kUp = 30;
constexpr int kDown = 31;
constexpr int kDelete = 127;
// Clicks above this line count as clicks on the heading.
constexpr int kHeadingLine = 17;

// The menu bar's item of that name; nil without an application or a bar.
MenuItemRef menuItem(QLatin1String name)
{
    Application *app = Application::Current();
    if (!app || !app->MenuBar())
        return nullptr;
    return app->MenuBar()->FindItem(name);
}

// Leaves Removing as it was before, also when the removal fails.
class RemovingScope {
public:
    explicit RemovingScope(bool &flag) : mFlag(flag) { mFlag = true; }
    ~RemovingScope() { mFlag = false; }

private:
    bool &mFlag;
};
}

BaseListBox::BaseListBox(ControlHolder holder) : FSGradientListbox(holder)
{
    ControlMenuHandlers::Add(*this, MenuItemNames::EditCopy, [this] { return EditCopy_Action(); });
    ControlMenuHandlers::Add(*this, MenuItemNames::EditClear, [this] { return EditClear_Action(); });
}

BaseListBox::~BaseListBox()
{
    // The search is shared and may outlive this list, so it must let go of it here, even if Close
    // never ran.
    mTyping->Leave(*this);
}

void BaseListBox::Open()
{
    LastPosition = -1;
    Event_Open();
}

void BaseListBox::Close()
{
    mTyping->Leave(*this);
    Event_Close();
}

void BaseListBox::SetTyping(std::shared_ptr<TypedSearch> typing)
{
    // The former search has to let go of this list before it is replaced. The new one must not be
    // nil: the other methods use it unchecked.
    mTyping->Leave(*this);
    mTyping = std::move(typing);
}

// ---- Painting and focus ----------------------------------------------------

bool BaseListBox::Event_CellBackgroundPaint(Graphics &g, int row, int column)
{
    // Rows count from 0, so the first row is tinted. The event comes after the fill and can paint
    // over it.
    if (Striped && row % 2 == 0) {
        g.ForeColor = Color::FromRGB(236, 243, 254);
        g.FillRect(0, 0, g.Width(), g.Height());
    }
    return Event_BaseCellBackgroundPaint(g, row, column);
}

void BaseListBox::Event_GotFocus()
{
    HasFocus = true;
    Event_BaseGotFocus();
}

void BaseListBox::Event_LostFocus()
{
    HasFocus = false;
    // Letters typed after the focus comes back start a search of their own.
    mTyping->Settle();
    Event_BaseLostFocus();
}

// ---- Keys and type-ahead ---------------------------------------------------

bool BaseListBox::isaCommand(const QString &key) const
{
    // Characters below 32, the arrows 30 and 31 among them, and Delete are commands. An empty key
    // is none, so KeyDown passes it to the typed search.
    return !key.isEmpty() && (key.at(0).unicode() < 32 || key.at(0).unicode() == kDelete);
}

bool BaseListBox::KeyDown(const QString &key)
{
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (isaCommand(key)) {
        mTyping->Settle();
        // Delete removes as Backspace does.
        if (code == kBackspace || code == kDelete)
            Event_Delete();
        else if (selectReached(code)) {
            // The event still hears of a key that moved the selection, but its answer no longer
            // matters: the key is used up.
            Event_KeyDown(key);
            return true;
        }
    } else
        mTyping->Type(*this, key);
    return Event_KeyDown(key);
}

// The row typed search chooses (TextCollation::ChosenByTyping) in the
// first column that shows.
void BaseListBox::FindInitials(const QString &typed)
{
    int column = 0;
    for (int i = 0; i < ColumnCount(); ++i) {
        if (ColumnWidthActual(i) > 0) {
            column = i;
            break;
        }
    }
    const int row = TextCollation::ChosenByTyping(typed, ListCount(), [&](int r) { return Cell(r, column); });
    SetListIndex(row);
    showRow(row);
}

// Downward keys move on from the last selected row, upward ones from the
// first; with nothing selected Up and End start at the last row, the others
// at the first. A page is the rows the list shows but one.
bool BaseListBox::selectReached(int code)
{
    const int count = ListCount();
    // With a modifier held or no rows, nothing moves and KeyDown leaves the key to the event.
    if (count == 0 || Keyboard::ShiftKey() || Keyboard::CommandKey() || Keyboard::OptionKey() || Keyboard::ControlKey())
        return false;
    const int first = ListIndex();
    int last = first;
    // Searched from the bottom up. With rows 2 and 5 selected, first is 2 and last is 5, so Down
    // goes to 6 and Up to 1. With nothing selected the loop does not run and both stay negative.
    for (int r = count - 1; first >= 0 && r > first; --r) {
        if (Selected(r)) {
            last = r;
            break;
        }
    }
    // One row of the former page stays in sight: with 9 rows shown, a page is 8. A list showing a
    // single row still moves by one.
    const int page = std::max(1, shownRows() - 1);
    int row = 0;
    switch (code) {
    case kUp: row = first < 0 ? count - 1 : first - 1; break;
    case kDown: row = last < 0 ? 0 : last + 1; break;
    case kHome: row = 0; break;
    case kEnd: row = count - 1; break;
    case kPageUp: row = first < 0 ? 0 : first - page; break;
    case kPageDown: row = last < 0 ? 0 : last + page; break;
    default: return false;
    }
    // Moves stop at the ends instead of wrapping: Up from row 0 gives -1, which becomes 0.
    row = std::clamp(row, 0, count - 1);
    SetListIndex(row);
    showRow(row);
    return true;
}

int BaseListBox::shownRows() const
{
    // The heading takes the first line's place.
    return std::max(1, Height() / std::max(1, DefaultRowHeight()) - 1);
}

// Scrolls no further than needed. With 9 rows shown from row 10, rows 10 to 18 are in sight; row
// 20 sets the top to 20 - 9 + 1 = 12, which makes it the last one shown. A negative row, meaning
// none, scrolls nothing.
void BaseListBox::showRow(int row)
{
    if (row < 0)
        return;
    const int top = ScrollPosition();
    if (row < top)
        SetScrollPosition(row);
    else if (row >= top + shownRows())
        SetScrollPosition(row - shownRows() + 1);
}

// ---- Selection changes -----------------------------------------------------

void BaseListBox::Change()
{
    // Rows and selection are in flux during a removal.
    if (Removing)
        return;
    if (ListIndex() == LastPosition && SelCount() == LastSelCount)
        return;
    Event_Change();
    // Stored after the event, so its handler still finds the previous values here, and the
    // selection it leaves behind is the one remembered.
    LastSelCount = SelCount();
    LastPosition = ListIndex();
}

void BaseListBox::ForceChange()
{
    // Raised without comparing or storing anything, so the next Change still measures against the
    // last selection it stored.
    Event_Change();
}

void BaseListBox::ExpandRow(int row)
{
    Event_ExpandRow(row);
    // The row selected after the expansion counts as known, so Change does not report it as a new
    // position.
    LastPosition = ListIndex();
}

void BaseListBox::Remove(int row)
{
    int position = LastPosition;
    // Forgotten so that selecting the same row number again below counts as a change: another row
    // may stand there now.
    LastPosition = -1;
    {
        RemovingScope removing(Removing);
        // Collapsed while the row still exists, before its number passes to another.
        if (Expanded(row))
            SetExpanded(row, false);
        RemoveRow(row);
        // Keeps the position within the shortened list: with 5 rows and position 4, removing one
        // gives 3; removing the sole row gives -1, no selection.
        position = std::min(position, ListCount() - 1);
    }
    // Outside the scope, since Removing would otherwise hold back the Change for this selection.
    SetListIndex(position);
}

void BaseListBox::DeleteAllRows()
{
    RemovingScope removing(Removing);
    // No row is left to be known, so the first selection in the refilled list counts as a change.
    LastPosition = -1;
    FSGradientListbox::DeleteAllRows();
}

// ---- Mouse -----------------------------------------------------------------

bool BaseListBox::MouseDown(int x, int y)
{
    // A click ends the typed search, even one on a disabled heading, which then goes no further
    // than this method.
    mTyping->Settle();
    if (DisableHeader && y < kHeadingLine)
        return true;
    return Event_MouseDown(x, y);
}

void BaseListBox::DoubleClick()
{
    const bool option = Keyboard::OptionKey();
    const bool control = Keyboard::ControlKey();
    // Control alone counts as a plain double click, 0; it matters only together with Option.
    Event_DoubleClick(option && control ? 2 : option ? 1 : 0);
}

// ---- Edit menu -------------------------------------------------------------

void BaseListBox::EnableMenuItems()
{
    // Only ever enables: without a selection the items stay as they were.
    if (ListIndex() >= 0) {
        for (const QLatin1String name : {MenuItemNames::EditCopy, MenuItemNames::EditClear})
            if (const MenuItemRef item = menuItem(name))
                item->SetEnabled(true);
    }
    Event_EnableMenuItems();
}

// The first column of the selected rows, one a line (line feeds, as every
// Linux program pastes them); rows left empty before the first text add
// nothing.
bool BaseListBox::EditCopy_Action()
{
    // True means the derived list has done the copying, and the clipboard is left alone.
    if (Event_Copy())
        return true;
    QString text;
    if (SelCount() == 1) {
        text = Cell(ListIndex(), 0);
    } else {
        for (int r = 0; r < ListCount(); ++r) {
            if (Selected(r)) {
                // Once there is text, an empty cell still gets its line: "a", "" and "b" give "a",
                // an empty line and "b".
                if (!text.isEmpty())
                    text += QLatin1Char('\n');
                text += Cell(r, 0);
            }
        }
    }
    Clipboard clipboard;
    clipboard.SetText(text);
    clipboard.Close();
    return true;
}

bool BaseListBox::EditClear_Action()
{
    Event_Delete();
    return true;
}

// ---- Texts of rows ---------------------------------------------------------

int BaseListBox::FindString(const QString &text, int column)
{
    // Compares whole texts, case included, and gives the first match, or -1 for none.
    for (int r = 0; r < ListCount(); ++r) {
        if (Cell(r, column) == text)
            return r;
    }
    return -1;
}

QString BaseListBox::GetRowText(int row, const QString &separator, bool allColumns)
{
    // An empty separator stands for a tab.
    const QString sep = separator.isEmpty() ? QString(QChar(9)) : separator;
    if (row == -1)
        return {};
    QString text;
    for (int c = 0; c < ColumnCount(); ++c) {
        if (allColumns || ColumnWidthActual(c) > 0) {
            // No separator comes before the first text, so leading empty cells vanish while later
            // ones keep their place: "", "b", "" gives "b" and one separator.
            if (!text.isEmpty())
                text += sep;
            text += Cell(row, c);
        }
    }
    return text;
}

QString BaseListBox::GetListText(bool selectedOnly, const QString &separator, bool allColumns)
{
    const int selected = SelCount();
    // A single selected row comes back without a line end, unlike the rows gathered below.
    if (selectedOnly && selected == 1)
        return GetRowText(ListIndex(), {}, false);
    QString text;
    int taken = 0;
    for (int r = 0; r < ListCount(); ++r) {
        if (selectedOnly && !Selected(r))
            continue;
        text += GetRowText(r, separator, allColumns) + EndOfLine();
        // Stops at the last selected row instead of asking the rest.
        if (selectedOnly && ++taken == selected)
            break;
    }
    return text;
}
