/*
 * Sets up a plain text editor for reading only and keeps the given string beside it. SetText
 * updates both; Text answers from the string, while the scroll positions come from the widget.
 */
#include "platform/ui/ReadOnlyTextField.h"

#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
QPlainTextEdit &editor(const RectControl &control)
{
    return static_cast<QPlainTextEdit &>(control.Widget());
}
}

ReadOnlyTextField::ReadOnlyTextField(ControlHolder holder) : RectControl(holder, new QPlainTextEdit)
{
    QPlainTextEdit &field = editor(*this);
    field.setReadOnly(true);
    // Must follow setReadOnly, which replaces the interaction flags with its own choice.
    field.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A bar that is always there keeps the wrapping width the same whether the text is short or
    // long.
    field.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    field.setLineWrapMode(QPlainTextEdit::WidgetWidth);
    field.setFrameShape(QFrame::Box);
    // Reached by the Tab key only, to read a long text with the keys: a click
    // never takes the focus from the window's buttons.
    field.setFocusPolicy(Qt::TabFocus);
    QPalette colours = field.palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    field.setPalette(colours);
}

QString ReadOnlyTextField::Text() const
{
    // Returns exactly what was set; the editor's document would give back altered line ends, such
    // as a line feed for a carriage return and line feed.
    return mText;
}

void ReadOnlyTextField::SetText(const QString &text)
{
    mText = text;
    editor(*this).setPlainText(text);
}

int ReadOnlyTextField::ScrollPosition() const
{
    return editor(*this).verticalScrollBar()->value();
}

int ReadOnlyTextField::ScrollMaximum() const
{
    return editor(*this).verticalScrollBar()->maximum();
}
