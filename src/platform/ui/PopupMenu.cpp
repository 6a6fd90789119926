/*
 * Wraps a combo box whose index is the only record of the selection. Index changes run through
 * Guard to Change, which a subclass overrides or which calls the stored handler. Font name and
 * size are kept here and resolved together whenever either is set.
 */
#include "platform/ui/PopupMenu.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Guard.h"
#include "platform/graphics/Graphics.h"

#include <QComboBox>

namespace {
QComboBox &combo(const RectControl &control)
{
    return static_cast<QComboBox &>(control.Widget());
}
}

PopupMenu::PopupMenu(ControlHolder holder) : RectControl(holder, new QComboBox)
{
    QComboBox &widget = combo(*this);
    widget.setFocusPolicy(Qt::NoFocus);
    // The width hint follows the minimum contents length, so a long row doesn't widen the menu.
    widget.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QObject::connect(&widget, &QComboBox::currentIndexChanged, &widget, [this] {
        // The handler may release the last reference to this menu; this one lasts until it
        // returns.
        const auto keep = weak_from_this().lock();
        Guard::Run([this] { Change(); });
    });
    applyFont();
}

void PopupMenu::AddRow(const QString &text)
{
    // Qt selects the first row added to an empty menu; a pop-up keeps what the
    // program selected, so the row is added without it.
    QComboBox &widget = combo(*this);
    const int selected = widget.currentIndex();
    // Silences both moves of the index: in an empty menu it goes from -1 to 0 with the new row,
    // then back to -1, and neither may raise Change.
    const QSignalBlocker quiet(widget);
    widget.addItem(text);
    widget.setCurrentIndex(selected);
}

void PopupMenu::DeleteAllRows()
{
    combo(*this).clear();
}

int PopupMenu::ListCount() const
{
    return combo(*this).count();
}

QString PopupMenu::List(int row) const
{
    if (row < 0 || row >= ListCount())
        throw OutOfBoundsException();
    return combo(*this).itemText(row);
}

int PopupMenu::ListIndex() const
{
    return combo(*this).currentIndex();
}

void PopupMenu::SetListIndex(int row)
{
    // Every row that doesn't exist becomes -1: with 3 rows, 2 is selected but 3 and -7 clear the
    // selection.
    combo(*this).setCurrentIndex(row >= 0 && row < ListCount() ? row : -1);
}

void PopupMenu::SetTextFont(const QString &name)
{
    mTextFont = name;
    applyFont();
}

void PopupMenu::SetTextSize(int points)
{
    mTextSize = points;
    applyFont();
}

void PopupMenu::Change()
{
    if (mHandler)
        mHandler();
}

void PopupMenu::applyFont()
{
    combo(*this).setFont(Graphics::ResolveFont(mTextFont, mTextSize, false, false, false));
}
