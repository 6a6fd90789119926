#pragma once

#include <QString>
#include <Qt>
#include <vector>

// Key presses as X11 reports them: Ctrl with a letter carries that letter's
// control character as its text (Ctrl+H that of Backspace, Ctrl+M that of
// Return, Ctrl+[ that of Escape); Alt with a letter carries the letter.
struct ReportedKey {
    const char *what;
    int qtKey;
    QString text;
    Qt::KeyboardModifiers held;
};

// Combinations that must neither remove, command nor be typed into a search.
inline std::vector<ReportedKey> CombinationsWithText()
{
    return {
        {"Ctrl+H", Qt::Key_H, QString(QChar(8)), Qt::ControlModifier},
        {"Ctrl+Shift+H", Qt::Key_H, QString(QChar(8)), Qt::ControlModifier | Qt::ShiftModifier},
        {"Ctrl+M", Qt::Key_M, QString(QChar(13)), Qt::ControlModifier},
        {"Ctrl+[", Qt::Key_BracketLeft, QString(QChar(27)), Qt::ControlModifier},
        {"Alt+K", Qt::Key_K, QStringLiteral("k"), Qt::AltModifier},
    };
}
