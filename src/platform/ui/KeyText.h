#pragma once

#include <QKeyEvent>
#include <QString>

// The text a key press gives the program's key handlers: the typed text, or for
// keys without text the characters the program's keyboard handling expects
// (arrows left, right, up, down 28 to 31, Return 13, Enter 3, Tab 9, Backspace
// 8, Delete 127, Escape 27, Home 1, End 4, Page Up 11, Page Down 12).
//
// Only those keys give those characters. A key held with Ctrl or Alt gives no
// text at all: the window system reports Ctrl+H as character 8, Ctrl+M as 13
// and Ctrl+[ as 27, and such a combination must neither remove items nor be
// typed into a name search. Any other control character is dropped too.
inline QString KeyText(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Left: return QString(QChar(28));
    case Qt::Key_Right: return QString(QChar(29));
    case Qt::Key_Up: return QString(QChar(30));
    case Qt::Key_Down: return QString(QChar(31));
    case Qt::Key_Return: return QString(QChar(13));
    case Qt::Key_Enter: return QString(QChar(3));
    case Qt::Key_Tab: return QString(QChar(9));
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Delete: return QString(QChar(127));
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Home: return QString(QChar(1));
    case Qt::Key_End: return QString(QChar(4));
    case Qt::Key_PageUp: return QString(QChar(11));
    case Qt::Key_PageDown: return QString(QChar(12));
    default: break;
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    const QString text = event.text();
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() == 127)
            return {};
    return text;
}
