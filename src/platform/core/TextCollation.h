#pragma once

#include <QCollatorSortKey>
#include <QString>
#include <functional>

// How the program orders and finds names, as the desktop's file managers
// do: by the user's locale, ignoring case, with the numbers in a name in
// their numeric order ("file 2" before "file 10"). Every sorted column and
// every arranged order of the views goes through here, so the two views
// agree.
namespace TextCollation {
// Below 0, 0 or above 0 as a sorts before, with or after b.
int Compare(const QString &a, const QString &b);
// The same order, for a text compared many times (a sort).
QCollatorSortKey SortKey(const QString &text);

// A text as typed search compares it: in composed form (a name copied from
// another system may hold "é" as "e" and a combining accent) and with its
// case folded fully, as Unicode folds whole texts: "ß" is "ss", "ﬁ" is "fi"
// and "İ" is "i" with its dot, so typing the plain letters finds them.
QString SearchForm(const QString &text);

// The entry typed search chooses among count entries for what was typed:
// the first whose name begins with it; failing that, the one whose
// beginning comes last before it in the order above (the first of equals);
// failing that, entry 0.
int ChosenByTyping(const QString &typed, int count, const std::function<QString(int)> &nameAt);
}
